#include "engine/output/value_description_html.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model/site_text.h"
#include "platform/text/markers.h"

namespace quillet {
namespace {

// Marks as the masked page text holds them: "<%=" and " " (a masked blank).
const std::wstring kExprMark(1, Marker(142));
const std::wstring kBlankMark(1, Marker(130));

TEST(ValueDescriptionHTMLTest, EachKindHasItsSentenceAndItsTextIsEscaped) {
  const std::wstring hostile = L"a & <b> \"c\" 'd' &amp; " + kExprMark + L"x";
  const std::wstring escaped = L"a &amp; &lt;b&gt; &quot;c&quot; 'd' &amp; &lt;%=x";
  struct Row {
    ValueKind kind;
    std::wstring text;
    std::wstring html;
  };
  const Row rows[] = {
      {ValueKind::kNone, L"ignored", L""},
      {ValueKind::kFormDefault, hostile, L"Default value: <i>" + escaped + L"</i> "},
      {ValueKind::kFormDefault, ScriptBlockValue(L"\"<b>\" & n"),
       L"Default value is from the ASP element: <i><nobr>&quot;&lt;b&gt;&quot; &amp; n</nobr>"
       L"</i>. "},
      // A label that only a masked blank completes has no script text after it.
      {ValueKind::kFormDefault, L"Value is from script block:" + kBlankMark,
       L"Value is from script block: "},
      {ValueKind::kAspDefault, hostile,
       L"Default value is from the ASP element: <nobr>&quot;" + escaped + L"&quot;. </nobr>"},
      {ValueKind::kEmptyString, L"", L"Value is an empty string."},
      {ValueKind::kWritten, hostile, L"Value is &quot;" + escaped + L"&quot;."},
      {ValueKind::kHardCoded, hostile,
       L"Value is hard coded to: <nobr>&quot;" + escaped + L"&quot;. </nobr>"},
      {ValueKind::kAspElement, hostile,
       L"Value is from the ASP element: <nobr>&quot;" + escaped + L"&quot;. </nobr>"},
      {ValueKind::kClientScript, hostile,
       L"Value is from the client side script element: <nobr>&quot;" + escaped +
           L"&quot;. </nobr>"},
      {ValueKind::kTagText, hostile, escaped},
      // A tag's text that is nothing but marks of nothing gives no sentence at all.
      {ValueKind::kTagText, std::wstring(1, Marker(99)), L""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ValueDescriptionHTML({row.kind, row.text}), row.html) << row.text;
  }
}

}  // namespace
}  // namespace quillet
