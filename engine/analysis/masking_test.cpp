/*
 * Checks the masking routines by exact expected strings and round trips. The marks are only ever
 * used symbolically, through S, never as literal characters.
 */
#include "engine/analysis/masking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error/error.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Turns a mark constant into a std::wstring so expected values can be built with +.
std::wstring S(std::wstring_view v) {
  return std::wstring(v);
}

TEST(Masking, RemoveASPTokenGroup) {
  // "<%  =" is one expression opener; the collapse of spaces then turns " x  %>" into " x %>".
  std::wstring text = L"<%  = x  %> and <%y%>";
  RemoveASPTokenGroup(text);
  EXPECT_EQ(text, S(ASPExprMark) + L" x " + S(ASPCloseMark) + L" and " + S(ASPOpenMark) + L"y" +
                      S(ASPCloseMark));
  // The two spaces come from removing the close mark that stood between " x " and " and ".
  EXPECT_EQ(StripASPMarks(text), L" x  and y");

  const std::wstring original = L"<%=a%>";
  EXPECT_EQ(RemoveASPTokenGroupOut(original), S(ASPExprMark) + L"a" + S(ASPCloseMark));
  // The Out variant works on a copy and leaves its argument as it was.
  EXPECT_EQ(original, L"<%=a%>");
}

TEST(Masking, RemoveTokens) {
  std::wstring text = L"a  Foo b   foo c";
  RemoveTokens(text, L"foo", L"x");
  EXPECT_EQ(text, L"a x b x c");

  // An invalid pattern raises an EngineError whose description starts with the RemoveTokens
  // context prefix.
  std::wstring bad = L"a";
  try {
    RemoveTokens(bad, L"(", L"");
    FAIL() << "an invalid pattern must raise";
  } catch (const EngineError& e) {
    EXPECT_TRUE(StartsWith(e.Description(), L"modGlobals::RemoveTokens::"))
        << ToUtf8(e.Description());
  }
}

TEST(Masking, CommentDelimitersRoundTrip) {
  const std::wstring text = L"a = 'x' + \"y\" // z /* w */ q";
  // Each selection is checked for the removal of the delimiters it selects, and for a round trip
  // back to the original.
  const std::vector<unsigned> selections = {
      kMaskDoubleSlash,
      kMaskTick | kMaskQuote | kMaskDoubleSlash,
      kMaskQuote | kMaskDoubleSlash | kMaskStars,
      kMaskTick | kMaskDoubleSlash | kMaskStars,
      kMaskTick | kMaskQuote | kMaskStars,
  };
  for (unsigned selection : selections) {
    const std::wstring masked = MaskCommentDelimiters(text, selection);
    EXPECT_EQ(masked.find(L"//") == std::wstring::npos, (selection & kMaskDoubleSlash) != 0);
    EXPECT_EQ(masked.find(L"'") == std::wstring::npos, (selection & kMaskTick) != 0);
    EXPECT_EQ(masked.find(L"/*") == std::wstring::npos, (selection & kMaskStars) != 0);
    EXPECT_EQ(UnmaskCommentDelimiters(masked), text) << selection;
  }
  EXPECT_EQ(MaskCommentDelimiters(L"/**/", kMaskStars), L"/" + S(StarMark) + S(StarMark) + L"/");
}

TEST(Masking, ScriptEscapes) {
  // As wide text this reads a, two backslashes, b, backslash-apostrophe, c, backslash-quote, d,
  // two backslashes, apostrophe.
  const std::wstring text = L"a\\\\b\\'c\\\"d\\\\'";
  const std::wstring masked = MaskScriptEscapes(text);
  EXPECT_EQ(masked, L"a" + S(EscBackslashMark) + L"b" + S(EscTickMark) + L"c" + S(EscQuoteMark) +
                        L"d" + S(EscBackslashMark) + L"'");
  EXPECT_EQ(UnmaskScriptEscapes(masked), text);
  EXPECT_TRUE(HoldsScriptEscapes(masked));
  for (std::wstring_view mark : {EscBackslashMark, EscTickMark, EscQuoteMark})
    EXPECT_TRUE(HoldsScriptEscapes(L"x" + S(mark)));
  EXPECT_FALSE(HoldsScriptEscapes(text));
  // Real escapes and an unrelated marker do not count; only the three escape marks do.
  EXPECT_FALSE(HoldsScriptEscapes(L"\\\\ \\' " + std::wstring(1, Marker(181))));
}

TEST(Masking, Anchors) {
  EXPECT_EQ(MaskAnchors(L"<a href><A HREF><abbr><a\thref>"),
            L"<" + S(AnchorMark) + L" href><" + S(AnchorUpperMark) + L" HREF><abbr><a\thref>");
}

}  // namespace
}  // namespace quillet
