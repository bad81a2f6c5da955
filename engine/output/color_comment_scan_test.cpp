/*
 * Runs ColourComments on short VBScript and JScript texts and shows its markers as bracketed tags,
 * so each expectation reads as the coloured spans plus the carry left open at the end of the text.
 * The rows check comments, strings and doubled quotes in each language, and a second test checks
 * what `stage` is left holding.
 */
#include "engine/output/color_comment_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/output/color_markers.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// The text with the comment and string markers shown as [c:...] and [s:...].
std::wstring Shown(std::wstring text) {
  // The two open markers become different tags, but both close markers become the same "]", so
  // only the opening tag tells a comment span from a string span.
  ReplaceAll(text, std::wstring(1, kCommentOpen), L"[c:");
  ReplaceAll(text, std::wstring(1, kStringOpen), L"[s:");
  ReplaceAll(text, std::wstring(1, kCommentClose), L"]");
  ReplaceAll(text, std::wstring(1, kStringClose), L"]");
  return text;
}

TEST(ColourCommentsTest, CommentsAndStringsOfEachLanguage) {
  const struct {
    bool vb;
    const wchar_t* text;
    const wchar_t* expected;
    const wchar_t* carry;
  } rows[] = {
      {true, L"x = 1 ' note\r\ny = 2", L"x = 1 [c:' note]\r\ny = 2", L""},
      {true, L"Rem note %> rest", L"[c:Rem note ]%> rest", L""},
      {true, L"s = \"say \"\"hi\"\"\" ' c", L"s = [s:\"say \"\"hi\"\"\"] [c:' c]", L""},
      {true, L"s = \"open", L"s = [s:\"open]", L"\""},
      {false, L"a = 'it' // c", L"a = [s:'it'] [c:// c]", L"//"},
      {false, L"b /* c */ d", L"b [c:/* c */] d", L""},
      {false, L"u = \"http://x\"", L"u = [s:\"http://x\"]", L""},
  };
  for (const auto& row : rows) {
    std::wstring carry;
    std::wstring stage;
    EXPECT_EQ(Shown(ColourComments(row.text, row.vb, carry, stage)), row.expected)
        << ToUtf8(row.text);
    // A JScript text that ends inside a line comment leaves "//" as the carry, as the "'it' // c"
    // row expects, because that comment runs to the end of the text.
    EXPECT_EQ(carry, row.carry) << ToUtf8(row.text);
  }
}

TEST(ColourCommentsTest, StageNamesTheTokenBeingHandled) {
  std::wstring carry;
  std::wstring stage;
  ColourComments(L"a = 1 ' b", true, carry, stage);
  // `stage` names the last token handled: in "a = 1 ' b" the apostrophe at index 6 is the only
  // token matched, so `stage` ends as " [6]".
  EXPECT_EQ(stage, L" [6]");
}

}  // namespace
}  // namespace quillet
