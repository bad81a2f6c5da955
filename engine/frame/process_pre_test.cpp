#include "engine/frame/process_pre.h"

#include <gtest/gtest.h>

#include "engine/analysis/marks.h"
#include "engine/common/yield.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Marks shown as readable stand-ins: "¶" for LineBreakMark, "§§" for DoubleSlashMark.
std::wstring Show(std::wstring text) {
  ReplaceAll(text, LineBreakMark, L"\u00B6");
  ReplaceAll(text, DoubleSlashMark, L"\u00A7\u00A7");
  return text;
}

TEST(ProcessPRETest, Rewrites) {
  struct Row {
    const wchar_t* text;
    const wchar_t* expected;
  };
  const Row rows[] = {
      // The character right after ">" stays outside the section.
      {L"<pre>a  b</pre>", L"<pre>a &nbsp;b</pre>"},
      {L"<pre>  a</pre>", L"<pre>  a</pre>"},
      {L"<pre>x    y</pre>", L"<pre>x &nbsp; &nbsp;y</pre>"},
      {L"<PRE class=\"c\">x\r\nline\r\n</PRE>", L"<PRE class=\"c\">x\u00B6line\u00B6</PRE>"},
      {L"<pre>x\na<br>\nb</pre>", L"<pre>x\u00B6a<br>\u00B6b</pre>"},
      {L"<pre>x\n<BR>\nb</pre>", L"<pre>x\u00B6\u00B6b</pre>"},
      {L"<pre>x\n<br> b</pre>", L"<pre>x\u00B6b</pre>"},
      {L"<pre>x http://host</pre>", L"<pre>x http:\u00A7\u00A7host</pre>"},
      // Only the sections change; the text around them and between them stays.
      {L"a  b<pre>x  y</pre>c  d<pre>x  y</pre>",
       L"a  b<pre>x &nbsp;y</pre>c  d<pre>x &nbsp;y</pre>"},
      // A closing tag without an opening one, an opening one inside a section, a section
      // never closed.
      {L"a  b</pre>", L"a  b</pre>"},
      {L"<pre>x  <pre>y  </pre>", L"<pre>x &nbsp;<pre>y &nbsp;</pre>"},
      {L"<pre>x  y", L"<pre>x  y"},
      {L"<prex>  </pre>", L"<prex>  </pre>"},
      {L"", L""},
  };
  for (const Row& row : rows) {
    std::wstring text = row.text;
    ProcessPRE(text);
    EXPECT_EQ(Show(text), row.expected) << row.text;
  }
}

TEST(ProcessPRETest, YieldsOncePerTag) {
  int yields = 0;
  SetYieldCallback([&] { ++yields; });
  std::wstring text = L"<pre>a</pre> <pre>b</pre> </pre>";
  ProcessPRE(text);
  SetYieldCallback(nullptr);
  EXPECT_EQ(yields, 5);
}

}  // namespace
}  // namespace quillet
