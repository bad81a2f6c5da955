/*
 * Checks that site text reaches a topic escaped once with its marks restored, and that a script
 * block value keeps its script on one line, with only the added no-break pair left as markup.
 */
#include "engine/output/site_text_html.h"

#include <gtest/gtest.h>

#include "engine/model/site_text.h"
#include "platform/text/markers.h"

namespace quillet {
namespace {

TEST(SiteTextHTMLTest, RestoresMarksThenEscapesOnce) {
  const std::wstring masked = std::wstring(1, Marker(142)) + L" x " + Marker(140);
  struct Row {
    std::wstring input;
    const wchar_t* expected;
  } rows[] = {
      {L"f<img src=x onerror=alert(1)>", L"f&lt;img src=x onerror=alert(1)&gt;"},
      {L"A &amp; B", L"A &amp; B"},
      {L"a.asp?x=1&y=\"2\"", L"a.asp?x=1&amp;y=&quot;2&quot;"},
      {masked, L"&lt;%= x %&gt;"},
      {std::wstring(L"a") + wchar_t(0xF123) + Marker(99) + L"b", L"ab"},
  };
  // Markup a page wrote is escaped, a character reference it wrote is kept, bare & and quotes are
  // escaped, masked text comes back as the text it stands for, and neither odd character of the
  // last row reaches the output.
  for (const Row& row : rows)
    EXPECT_EQ(SiteTextHTML(row.input), row.expected);
}

TEST(SiteTextHTMLTest, AScriptBlockValueIsShownOnOneLine) {
  EXPECT_EQ(SiteValueHTML(ScriptBlockValue(L"\" \" & rs(\"F_URL\") & \" <tr>\"")),
            L"Value is from script block: <nobr>&quot; &quot; &amp; rs(&quot;F_URL&quot;) &amp; "
            L"&quot; &lt;tr&gt;&quot;</nobr>");
  // After a caption, and with markup a page wrote: still text.
  EXPECT_EQ(SiteValueHTML(L"Label named: " + ScriptBlockValue(L"a & b")),
            L"Label named: Value is from script block: <nobr>a &amp; b</nobr>");
  // The page's own "<b>" and "<nobr>" are escaped; only the pair added after the label stays
  // markup.
  EXPECT_EQ(SiteValueHTML(L"<b>Value is from script block: <nobr><img onerror=x></nobr>"),
            L"&lt;b&gt;Value is from script block: <nobr>&lt;nobr&gt;&lt;img onerror=x&gt;"
            L"&lt;/nobr&gt;</nobr>");
  EXPECT_EQ(SiteValueHTML(L"No action"), L"No action");
}

}  // namespace
}  // namespace quillet
