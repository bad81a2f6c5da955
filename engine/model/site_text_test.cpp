/*
 * Checks that RestoreMarks turns marker characters back into text and that a script block value
 * keeps its script text exactly.
 */
#include "engine/model/site_text.h"

#include <gtest/gtest.h>

#include "platform/text/markers.h"

namespace quillet {
namespace {

TEST(SiteTextTest, RestoresMarksAndDropsOtherPrivateUseCharacters) {
  const std::wstring masked = std::wstring(1, Marker(142)) + L" x " + Marker(140);
  struct Row {
    std::wstring input;
    const wchar_t* expected;
  } rows[] = {
      {masked, L"<%= x %>"},
      {std::wstring(L"a") + wchar_t(0xF123) + Marker(99) + L"b", L"ab"},
      {L"a.asp?x=1&y=\"2\"", L"a.asp?x=1&y=\"2\""},
  };
  // In the second row a private-use character and a marker with no text both vanish, leaving "ab";
  // the third row holds no marker and comes back unchanged.
  for (const Row& row : rows)
    EXPECT_EQ(RestoreMarks(row.input), row.expected);
}

TEST(SiteTextTest, AScriptBlockValueIsPlainText) {
  EXPECT_EQ(ScriptBlockValue(L"\" \" & rs(\"F_URL\") & \" <tr>\""),
            L"Value is from script block: \" \" & rs(\"F_URL\") & \" <tr>\"");
}

}  // namespace
}  // namespace quillet
