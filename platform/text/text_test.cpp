/*
 * Checks the string helpers against the conventions their header promises: 1-based positions with
 * 0 for "not found", start positions that skip earlier matches, clamped slices, space-only
 * trimming, folded comparison, non-rescanning replacement, VB-style splitting and number reading,
 * and UTF-8 conversion with replacement characters. The larger cases are tables of rows run in a
 * loop, each failure streaming the row's text so the failing case can be told apart.
 */
#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quillet {
namespace {

TEST(TextTest, InStrIsOneBasedWithZeroForNotFound) {
  EXPECT_EQ(InStr(L"banana", L"an"), 2u);
  EXPECT_EQ(InStr(L"banana", L"an", 3), 4u);
  EXPECT_EQ(InStr(L"banana", L"x"), 0u);
  EXPECT_EQ(InStr(L"banana", L"AN", 1, Case::kInsensitive), 2u);
  // Start 7 lies just past the six characters, so no non-empty needle can fit and the result is 0.
  EXPECT_EQ(InStr(L"banana", L"an", 7), 0u);
  EXPECT_EQ(InStr(L"", L"a"), 0u);
}

// Tag and delimiter searches without regard to case, over texts of several scripts.
TEST(TextTest, InStrWithoutCaseFindsSymbolsAndFoldedLetters) {
  // `start` is the 1-based position the search begins at and `at` the expected position, 0 for
  // none. In the second row "##AN" sits at 4, before the start of 5, so the next match at 9 is the
  // answer. In the last row only one character remains from position 3, so "--" cannot fit.
  struct Row {
    std::wstring_view text, find;
    size_t start, at;
  } rows[] = {
      {L"' ##an_begin Home^^ x", L"##AN_BEGIN", 1, 3},
      {L"#x ##AN ##an", L"##an", 5, 9},
      {L"a#b", L"##", 1, 0},
      {L"<% x %><%= y %>", L"<%=", 1, 8},
      {L"<SCRIPT src=a.js>", L"<script", 1, 1},
      {L"\u00c9T\u00c9 \u00e9t\u00e9", L"\u00e9T\u00c9", 2, 5},
      {L"\u212a\u017fy", L"ksY", 1, 1},  // Kelvin sign and long s fold to k and s
      {L"\u00dcBER <b", L"\u00fcber <B", 1, 1},
      {L"x--", L"--", 3, 0},
  };
  for (const Row& c : rows) {
    EXPECT_EQ(InStr(c.text, c.find, c.start, Case::kInsensitive), c.at) << c.find.size();
  }
}

// The search for a needle that begins with an ASCII symbol looks for that symbol alone:
// nothing else folds to one.
TEST(TextTest, OnlyAsciiFoldsToAsciiSymbols) {
  for (uint32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const wchar_t folded = FoldChar(static_cast<wchar_t>(c));
    // Non-ASCII characters may fold to a lowercase ASCII letter (the Kelvin sign folds to k) but
    // never to a digit, symbol or control character; the assertion stops at the first code point
    // that breaks this and prints it in hex.
    ASSERT_FALSE(folded < 0x80 && !(folded >= L'a' && folded <= L'z')) << std::hex << c;
  }
}

TEST(TextTest, InStrRevFindsTheLastMatchWhollyWithinTheStart) {
  EXPECT_EQ(InStrRev(L"banana", L"an"), 4u);
  EXPECT_EQ(InStrRev(L"banana", L"an", 4), 2u);  // "an" at 4 ends at 5
  EXPECT_EQ(InStrRev(L"banana", L"an", 5), 4u);
  EXPECT_EQ(InStrRev(L"banana", L"AN", 0, Case::kInsensitive), 4u);
  EXPECT_EQ(InStrRev(L"banana", L"x"), 0u);
  // A needle longer than the text can never lie within it, so the result is 0 rather than a
  // negative position.
  EXPECT_EQ(InStrRev(L"a", L"ab"), 0u);
}

// Mid takes a start of 0 as 1 and gives empty text for a start past the end, while Left and Right
// clamp a length beyond the text to the whole text.
TEST(TextTest, MidLeftRight) {
  EXPECT_EQ(Mid(L"banana", 2, 3), L"ana");
  EXPECT_EQ(Mid(L"banana", 5), L"na");
  EXPECT_EQ(Mid(L"banana", 9), L"");
  EXPECT_EQ(Mid(L"banana", 0, 2), L"ba");
  EXPECT_EQ(Left(L"banana", 10), L"banana");
  EXPECT_EQ(Right(L"banana", 2), L"na");
  EXPECT_EQ(Right(L"banana", 20), L"banana");
}

TEST(TextTest, TrimRemovesSpacesOnly) {
  // The tab survives Trim because only U+0020 is removed; TrimWhitespace is the variant that also
  // strips tabs, carriage returns and line feeds.
  EXPECT_EQ(Trim(L"  a b \t "), L"a b \t");
  EXPECT_EQ(Trim(L"\ta "), L"\ta");
  EXPECT_EQ(Trim(L"   "), L"");
  EXPECT_EQ(TrimWhitespace(L"\r\n\t a b\t\n"), L"a b");
  EXPECT_EQ(LTrim(L"  a "), L"a ");
  EXPECT_EQ(RTrim(L"  a "), L"  a");
}

TEST(TextTest, CaseFoldingCoversNonAsciiLetters) {
  EXPECT_TRUE(SameText(L"ÉCOLE", L"école"));
  EXPECT_TRUE(SameText(L"Straße", L"STRAßE"));
  EXPECT_FALSE(SameText(L"a", L"ab"));
  // Both sides are folded before comparing, so "apple" sorts before "Banana" although "B" precedes
  // "a" in code order.
  EXPECT_LT(CompareText(L"apple", L"Banana"), 0);
  EXPECT_EQ(CompareText(L"ABC", L"abc"), 0);
  EXPECT_EQ(LCase(L"ÀB"), L"àb");
  EXPECT_EQ(UCase(L"àb"), L"ÀB");
}

TEST(TextTest, ReplaceAndSplit) {
  EXPECT_EQ(Replace(L"aXbXc", L"X", L"--"), L"a--b--c");
  EXPECT_EQ(Replace(L"aXbxc", L"x", L"_", Case::kInsensitive), L"a_b_c");
  // The match at 1 becomes "a" and the scan resumes at position 3, after the replaced "aa", so the
  // last "a" is kept and the result is "aa", not "a".
  EXPECT_EQ(Replace(L"aaa", L"aa", L"a"), L"aa");
  std::wstring text = L"one, two, three";
  EXPECT_EQ(ReplaceAll(text, L", ", L"|"), 2u);
  EXPECT_EQ(text, L"one|two|three");
  EXPECT_EQ(Split(L"a,,b", L","), (std::vector<std::wstring>{L"a", L"", L"b"}));
  EXPECT_TRUE(Split(L"", L",").empty());
  EXPECT_EQ(Split(L"abc", L","), (std::vector<std::wstring>{L"abc"}));
  EXPECT_EQ(Join({L"a", L"b"}, L"=="), L"a==b");
}

TEST(TextTest, LineEndsBecomeCrLf) {
  // A CR LF pair already present is kept as one line end, and the two trailing lone line feeds
  // become two separate CR LF pairs.
  EXPECT_EQ(ToCrLfLineEnds(L"a\nb\r\nc\rd\n\n"), L"a\r\nb\r\nc\r\nd\r\n\r\n");
  EXPECT_EQ(ToCrLfLineEnds(L"no end"), L"no end");
}

TEST(TextTest, Numbers) {
  // Val trims the leading space and then stops at the first non-digit, so "42abc" reads as 42.
  EXPECT_EQ(Val(L" 42abc"), 42);
  EXPECT_EQ(Val(L"-7"), -7);
  EXPECT_EQ(Val(L"x"), 0);
  EXPECT_EQ(ParseInt32(L" 255 "), 255);
  // Both ends of the 32-bit range are checked exactly: INT32_MIN is accepted and one above
  // INT32_MAX is refused.
  EXPECT_EQ(ParseInt32(L"-2147483648"), INT32_MIN);
  EXPECT_FALSE(ParseInt32(L"2147483648"));
  EXPECT_FALSE(ParseInt32(L"1x"));
}

TEST(TextTest, ParseNumberAndBoolean) {
  struct Row {
    const wchar_t* text;
    std::optional<double> number;
    std::optional<bool> boolean;
  };
  // A number reads as a Boolean that is true when not zero, so "0.0" is false and ".5" is true.
  // "True" is not a number, and "1e" lacks exponent digits, so both parsers refuse it.
  const Row rows[] = {
      {L"2", 2.0, true},
      {L" 0 ", 0.0, false},
      {L"-1", -1.0, true},
      {L"+1.5", 1.5, true},
      {L"0.0", 0.0, false},
      {L".5", 0.5, true},
      {L"1e3", 1000.0, true},
      {L"True", std::nullopt, true},
      {L" tRUE ", std::nullopt, true},
      {L"false", std::nullopt, false},
      {L"", std::nullopt, std::nullopt},
      {L"yes", std::nullopt, std::nullopt},
      {L"1x", std::nullopt, std::nullopt},
      {L"-", std::nullopt, std::nullopt},
      {L"1e", std::nullopt, std::nullopt},
      {L".", std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ParseNumber(row.text), row.number) << row.text;
    EXPECT_EQ(ParseBoolean(row.text), row.boolean) << row.text;
  }
  EXPECT_EQ(ToText(-12), L"-12");
}

TEST(TextTest, Utf8RoundTripAndBrokenBytes) {
  // The round trip includes a character outside the Basic Multilingual Plane, which needs a
  // four-byte UTF-8 sequence.
  const std::wstring text = L"a€ф😀";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  // A lead byte cut off at the end becomes one U+FFFD, and an invalid byte is replaced without
  // swallowing the "b" that follows it.
  EXPECT_EQ(FromUtf8("a\xC3"), L"a\uFFFD");
  EXPECT_EQ(FromUtf8("\xFF"
                     "b"),
            L"\uFFFDb");
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

TEST(TextTest, IsNumericReadsDecimalAndPrefixedText) {
  struct Row {
    const wchar_t* text;
    bool numeric;
  };
  // "&o17" shows the prefix letter in either case, "&O8" fails because 8 is not an octal digit,
  // "&H" needs at least one digit, and a blank is allowed only around the number, not inside "1
  // 2".
  const Row rows[] = {
      {L"2", true},   {L" -1 ", true}, {L"2.5", true},  {L".5", true},
      {L"1e3", true}, {L"&H1F", true}, {L"&o17", true}, {L"", false},
      {L"-", false},  {L".", false},   {L"1e", false},  {L"2a", false},
      {L"&H", false}, {L"&O8", false}, {L"x2", false},  {L"1 2", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(IsNumeric(row.text), row.numeric) << row.text;
}

}  // namespace
}  // namespace quillet
