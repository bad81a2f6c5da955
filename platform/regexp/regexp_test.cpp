/*
 * Tests RegExp only through its public calls. Table-driven cases run Execute or Replace over fixed
 * texts and compare the result with an expected string. Single tests cover Test, MultiLine, flag
 * changes between queries, invalid patterns, character values that are not Unicode scalar values,
 * the match limit, use from several threads, and EscapeRegExp. Execute results are compared as the
 * compact text built by Dump, so one string states every match's position, value and groups.
 */
#include "platform/regexp/regexp.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/error/error.h"

namespace quillet {
namespace {

// A compact dump of a match collection: "index:value[sub|sub]" per match, space separated.
std::wstring Dump(const RegExpMatches& matches) {
  std::wstring out;
  for (const RegExpMatch& m : matches) {
    if (!out.empty()) out += L' ';
    out += std::to_wstring(m.FirstIndex) + L':' + m.Value;
    // Every dumped match also checks that Length equals the size of Value, so each Execute case
    // tests that field without listing it; for example, matches of "a" at 1 and 3 dump as "1:a
    // 3:a".
    EXPECT_EQ(m.Length, m.Value.size());
    // A match without groups gets no brackets, so "[]" means one group that did not take part, as
    // in "0:y[]", while "[a|]" means two groups with the second empty.
    if (!m.SubMatches.empty()) {
      out += L'[';
      for (size_t i = 0; i < m.SubMatches.size(); ++i) {
        if (i > 0) out += L'|';
        out += m.SubMatches[i];
      }
      out += L']';
    }
  }
  return out;
}

// expected is the Dump of the whole collection, so an empty string means that nothing matched.
struct ExecuteCase {
  const wchar_t* pattern;
  bool global;
  bool ignore_case;
  const wchar_t* text;
  const wchar_t* expected;
};

class ExecuteTest : public ::testing::TestWithParam<ExecuteCase> {};

TEST_P(ExecuteTest, Matches) {
  const ExecuteCase& c = GetParam();
  RegExp re(c.pattern, c.global, c.ignore_case);
  // Streaming the pattern and the text names the failing case in the test output.
  EXPECT_EQ(Dump(re.Execute(c.text)), c.expected) << c.pattern << L" over " << c.text;
}

// The expected strings follow the stated semantics. For example, "a*" with Global over "baa" gives
// an empty match at 0, "aa" at 1, then an empty match at 3 at the end of the text, because an
// empty match moves the search on by one character. "\U0001F600b" puts "b" at 1 because FirstIndex
// counts characters, not code units.
INSTANTIATE_TEST_SUITE_P(
    Semantics, ExecuteTest,
    ::testing::Values(
        // The first match only, or every match without overlap.
        ExecuteCase{L"a", false, false, L"banana", L"1:a"},
        ExecuteCase{L"ana", true, false, L"banana", L"1:ana"},
        ExecuteCase{L"a", true, false, L"banana", L"1:a 3:a 5:a"},
        ExecuteCase{L"x", true, false, L"banana", L""}, ExecuteCase{L"", true, false, L"", L"0:"},
        // An empty match advances the search by one.
        ExecuteCase{L"a*", true, false, L"baa", L"0: 1:aa 3:"},
        ExecuteCase{L"x*", true, false, L"ab", L"0: 1: 2:"},
        // "^" and "$" only at the ends of the whole text; "$" not before a final line break.
        ExecuteCase{L"^b", true, false, L"a\nb", L""},
        ExecuteCase{L"a$", true, false, L"a\nb\na", L"4:a"},
        ExecuteCase{L"a$", true, false, L"a\n", L""},
        ExecuteCase{L"^a", true, false, L"aa", L"0:a"},
        // Alternatives from left to right; greedy quantifiers.
        ExecuteCase{L"-->|-->$", true, false, L"x-->", L"1:-->"},
        ExecuteCase{L"<.*>", false, false, L"<a><b>", L"0:<a><b>"},
        ExecuteCase{L"a{2,3}", true, false, L"aaaaaaa", L"0:aaa 3:aaa"},
        // Groups that did not take part are empty text.
        ExecuteCase{L"(a)|(b)", true, false, L"ab", L"0:a[a|] 1:b[|b]"},
        ExecuteCase{L"(x)?y", false, false, L"y", L"0:y[]"},
        // IgnoreCase folds letters of every script.
        ExecuteCase{L"straße", false, true, L"STRAẞE", L"0:STRAẞE"},
        ExecuteCase{L"ÄÖÜ", false, true, L"xäöü", L"1:äöü"},
        ExecuteCase{L"привет", false, true, L"ПРИВЕТ", L"0:ПРИВЕТ"},
        ExecuteCase{L"abc", false, false, L"ABC", L""},
        // Positions count characters, also past characters outside the BMP.
        ExecuteCase{L"b", false, false, L"\U0001F600b", L"1:b"},
        // \w, \b and \d are ASCII classes.
        ExecuteCase{L"\\w+", true, false, L"ab é_1", L"0:ab 4:_1"},
        ExecuteCase{L"\\d+", true, false, L"a12٣", L"1:12"},
        // Escapes in the script-language form.
        ExecuteCase{L"\\u0041\\x42", false, false, L"xAB", L"1:AB"},
        // A back reference to a group that did not take part matches empty text.
        ExecuteCase{L"(a)?b\\1", false, false, L"b", L"0:b[]"}));

// The patterns the engine scans pages with.
INSTANTIATE_TEST_SUITE_P(
    EnginePatterns, ExecuteTest,
    ::testing::Values(
        ExecuteCase{L"<%@?|%>|<script\\b|</script>|%>$|<!--|-->|-->$", true, true,
                    L"<%@ Language=VBScript %><SCRIPT language=x></Script><!-- c --><scripts>",
                    L"0:<%@ 22:%> 24:<SCRIPT 43:</Script> 52:<!-- 59:-->"},
        ExecuteCase{L"<%@?|%>|<script\\b|</script>|%>$|<!--|-->|-->$", true, true, L"a %>",
                    L"2:%>"},
        ExecuteCase{L"\\bWith\\s+", true, true, L"With  x\nwithout\nEnd With\tobj",
                    L"0:With   20:With\t"},
        ExecuteCase{L"\"[^\"]*\"", true, false, L"a \"b\" \"\" \"c", L"2:\"b\" 6:\"\""},
        ExecuteCase{L"Request\\s*\\.\\s*Form\\s*\\(\\s*\"([^\"]*)\"\\s*\\)", true, true,
                    L"x = request.form(\"Name\") & Request . Form ( \"Age\" )",
                    L"4:request.form(\"Name\")[Name] 27:Request . Form ( \"Age\" )[Age]"},
        ExecuteCase{L"(Sub|Function)\\s+(\\w+)", true, true,
                    L"Private Sub Main()\r\nEnd Sub ()\r\nfunction Calc(a)",
                    L"8:Sub Main[Sub|Main] 32:function Calc[function|Calc]"},
        ExecuteCase{L"<a\\s[^>]*href\\s*=\\s*['\"]?([^'\" >]*)", true, true,
                    L"<A HREF=\"x.asp?a=1\">y</a><a name=z href=w.htm>",
                    L"0:<A HREF=\"x.asp?a=1[x.asp?a=1] 25:<a name=z href=w.htm[w.htm]"}));

// ReplaceCase has no ignore_case field, so every replacement case is case-sensitive.
struct ReplaceCase {
  const wchar_t* pattern;
  bool global;
  const wchar_t* text;
  const wchar_t* replacement;
  const wchar_t* expected;
};

class ReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTest, Replaces) {
  const ReplaceCase& c = GetParam();
  RegExp re(c.pattern, c.global);
  EXPECT_EQ(re.Replace(c.text, c.replacement), c.expected);
}

// In "$2$1$" over "ba" with one group, "$2" names no group and stays as written, and a final lone
// "$" stays too, which gives "b$2a$". "$&" inserts the whole match. "x*" matches empty at 0, 1 and
// 2, which gives "-a-b-". In the last case the lone surrogate around the match is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Replacement, ReplaceTest,
    ::testing::Values(ReplaceCase{L"(a)(n)", true, L"banana", L"$2$1", L"bnanaa"},
                      ReplaceCase{L"(a)(n)", false, L"banana", L"$2$1", L"bnaana"},
                      ReplaceCase{L"a", true, L"banana", L"$$", L"b$n$n$"},
                      ReplaceCase{L"a", true, L"banana", L"[$&]", L"b[a]n[a]n[a]"},
                      ReplaceCase{L"(a)", true, L"ba", L"$2$1$", L"b$2a$"},
                      ReplaceCase{L"(x)?a", false, L"ba", L"<$1>", L"b<>"},
                      ReplaceCase{L"x", true, L"banana", L"y", L"banana"},
                      ReplaceCase{L"x*", true, L"ab", L"-", L"-a-b-"},
                      ReplaceCase{L"\\s+", true, L" a  b ", L" ", L" a b "},
                      ReplaceCase{L"n", true, L"ba\xD800na", L"N", L"ba\xD800Na"}));

// The empty text gives false because "b+" needs at least one character.
TEST(RegExpTest, TestTellsWhetherThePatternMatchesAnywhere) {
  RegExp re(L"b+");
  EXPECT_TRUE(re.Test(L"aab"));
  EXPECT_FALSE(re.Test(L"aaa"));
  EXPECT_FALSE(re.Test(L""));
}

TEST(RegExpTest, MultiLineMakesAnchorsWorkPerLine) {
  // The second argument sets Global. Without MultiLine, "^" and "$" hold only at the ends of the
  // whole text, so the "b" at index 2 is found only after SetMultiLine.
  RegExp re(L"^b$", true);
  EXPECT_EQ(Dump(re.Execute(L"a\nb\nc")), L"");
  re.SetMultiLine(true);
  EXPECT_EQ(Dump(re.Execute(L"a\nb\nc")), L"2:b");
}

TEST(RegExpTest, ChangingPatternOrFlagsTakesEffect) {
  RegExp re(L"a");
  EXPECT_EQ(Dump(re.Execute(L"A a")), L"2:a");
  re.SetIgnoreCase(true);
  // With IgnoreCase on and Global off, only the first match "A" at 0 is reported.
  EXPECT_EQ(Dump(re.Execute(L"A a")), L"0:A");
  re.SetPattern(L"\\s");
  // IgnoreCase stays on after the pattern changes; "\s" finds the space at 1.
  EXPECT_EQ(Dump(re.Execute(L"A a")), L"1: ");
  re.SetGlobal(true);
  re.SetPattern(L"a");
  // Both flags now apply together, so the capital and the small "a" are both found.
  EXPECT_EQ(Dump(re.Execute(L"A a")), L"0:A 2:a");
}

// Constructing with a bad pattern does not throw. The error comes from the first query and comes
// again from every later one. Its description holds the pattern and the compile message with an
// offset.
TEST(RegExpTest, InvalidPatternRaisesSyntaxError) {
  RegExp re(L"(ab");
  try {
    re.Execute(L"ab");
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), 5017);
    EXPECT_EQ(e.Description(),
              L"Syntax error in regular expression: (ab (missing closing parenthesis at offset 3)");
  }
  EXPECT_THROW(re.Test(L"x"), EngineError);
  EXPECT_THROW(re.Replace(L"x", L"y"), EngineError);
  // A quantifier whose lower bound exceeds its upper bound is also rejected as a syntax error.
  EXPECT_THROW(RegExp(L"a{2,1}").Test(L"x"), EngineError);
}

TEST(RegExpTest, CharactersOutsideUnicodeAreMatchedSafely) {
  const std::wstring text = {L'a',
                             static_cast<wchar_t>(0xDC00),
                             L'b',
                             static_cast<wchar_t>(0x110000),
                             static_cast<wchar_t>(-1),
                             L'c'};
  // "[^ab]" matches each of the three odd values, which are read as U+FFFD, and "c", so there are
  // four matches. Each reported Value is the original character, not U+FFFD.
  RegExp re(L"[^ab]", true);
  const RegExpMatches matches = re.Execute(text);
  ASSERT_EQ(matches.size(), 4u);
  EXPECT_EQ(matches[0].FirstIndex, 1u);
  EXPECT_EQ(matches[0].Value, std::wstring(1, static_cast<wchar_t>(0xDC00)));
  EXPECT_EQ(matches[2].Value, std::wstring(1, static_cast<wchar_t>(-1)));
  EXPECT_EQ(matches[3].Value, L"c");
  // A pattern may hold them too.
  EXPECT_TRUE(RegExp(std::wstring(1, static_cast<wchar_t>(0xD800))).Test(text));
}

// A long subject is checked in runs: an odd value is found wherever it lies in a run or in
// the rest after the last whole run.
TEST(RegExpTest, OddValuesAnywhereInALongTextAreMatchedSafely) {
  const wchar_t odd[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF),
                         static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-2)};
  // The positions take in the first and last characters of the 200-character text and the places
  // on both sides of 64 and 128, so each odd value is met at a run boundary, inside a run, and in
  // the rest after the last whole run.
  for (size_t at : {0, 63, 64, 127, 130, 199}) {
    for (wchar_t value : odd) {
      std::wstring text(200, L'a');
      text[at] = value;
      const RegExpMatches matches = RegExp(L"[^a]", true).Execute(text);
      ASSERT_EQ(matches.size(), 1u) << at;
      EXPECT_EQ(matches[0].FirstIndex, at);
      EXPECT_EQ(matches[0].Value, std::wstring(1, value));
    }
  }
  // The values around the surrogates and the last code point are ordinary characters.
  const std::wstring edges = {static_cast<wchar_t>(0xD7FF), static_cast<wchar_t>(0xE000),
                              static_cast<wchar_t>(0x10FFFF)};
  // The three characters just outside the surrogate range and at the top of the code space must
  // match literally, and only at 100, where they were appended.
  const RegExpMatches found = RegExp(edges).Execute(std::wstring(100, L'a') + edges);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].FirstIndex, 100u);
}

TEST(RegExpTest, PathologicalBacktrackingEndsAsNoMatch) {
  // Exponential backtracking stops at the match limit instead of hanging the run, and the
  // search ends there: no further match is reported.
  const std::wstring text(40, L'a');
  // Forty "a" characters and no "b" make nested quantifiers backtrack exponentially; the match
  // limit turns this into false instead of a hang.
  EXPECT_FALSE(RegExp(L"(a+)+b").Test(text));
  // "b" matches at 0; the search from 1 hits the limit and stops, so only one match is reported,
  // with its group empty.
  EXPECT_EQ(Dump(RegExp(L"b|(a|aa)+$", true).Execute(L"b" + text + L"!")), L"0:b[]");
}

TEST(RegExpTest, WorksOnSeveralThreads) {
  std::vector<std::thread> threads;
  std::vector<size_t> counts(4);
  for (size_t t = 0; t < counts.size(); ++t) {
    // Each thread builds its own RegExp and writes only its own slot in counts, so the slots are
    // read only after every join.
    threads.emplace_back([&counts, t] {
      RegExp re(L"a", true);
      for (int i = 0; i < 100; ++i)
        counts[t] += re.Execute(L"banana").size();
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  // "banana" holds three "a" characters, and 100 runs give 300 per thread.
  for (size_t count : counts)
    EXPECT_EQ(count, 300u);
}

TEST(RegExpTest, EscapedLiteralMatchesItselfOnly) {
  const std::wstring literal = L"a.b*(c)[d]{2}|e^$\\f?+/g";
  RegExp re(EscapeRegExp(literal), true);
  // "aXb" after the literal checks that "." was escaped, since an unescaped "." would also match
  // "X".
  const RegExpMatches matches = re.Execute(L"xx" + literal + L"aXb");
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].FirstIndex, 2u);
  EXPECT_EQ(matches[0].Value, literal);
  // Letters, digits and underscores are left unchanged.
  EXPECT_EQ(EscapeRegExp(L"Foo_1"), L"Foo_1");
}

}  // namespace
}  // namespace quillet
