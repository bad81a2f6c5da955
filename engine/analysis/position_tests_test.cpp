/*
 * Checks the position tests against tables of text, 1-based position, expected answer and expected
 * log line, each call under its own LogCapture so a missing or extra log line fails like a wrong
 * answer. ASPPositions has no table of its own: it must match IsASP, answer and log lines, at
 * every position of varied texts. The escaped-ASP texts are built from the real marks.
 */
#include "engine/analysis/position_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/marks.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

using testing::LogCapture;

// One table row: the text, the 1-based position asked about, the answer IsASP, IsInBlock or
// IsEscapedASP must give, and the log line it must write.
struct PositionCase {
  std::wstring text;
  std::ptrdiff_t position;
  bool expected;
  std::wstring log;  // the one line expected, or empty for none
};

TEST(PositionTests, IsASP) {
  // In "<% x = 1 ' note %>" position 12 is the "n" of "note", after the apostrophe at 10, so it is
  // false. In "<% s = \"'\" ' c %>" the apostrophe at 9 lies between quotes; only the one at 12
  // starts a comment, so 14 is false.
  const std::vector<PositionCase> cases = {
      {L"abc %> def", 1, true, L""},  // before the first "%>" with no "<%": inside
      {L"abc %> def", 0, true, L""},  // 0 is taken as 1
      {L"a <% b %> c", 1, false, L""},
      {L"a <% b %> c", 6, true, L""},
      {L"a <% b %> c", 3, true, L""},  // the "<%" itself
      {L"<% x", 1, true, L""},         // that very "<%" without an end
      {L"<% x", 3, false, L""},
      {L"<% a <% b", 4, false, L"IsASP: Searching for end of ASP, but none found. "},
      {L"<% x = 1 ' note %>", 12, false, L""},  // in an apostrophe comment
      {L"<% x = 1 ' note %>", 4, true, L""},
      {L"<% s = \"'\" ' c %>", 14, false, L""},
      {L"<% s = \"a'b\" %>", 11, true, L""},  // the apostrophe is in a string
  };
  for (const PositionCase& c : cases) {
    LogCapture log;
    EXPECT_EQ(IsASP(c.text, c.position), c.expected) << c.position << " in " << ToUtf8(c.text);
    EXPECT_EQ(log.texts(),
              c.log.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.log})
        << ToUtf8(c.text);
  }
}

// The indexed test gives IsASP's answer and log line at every position of texts that mix
// blocks, comments, strings, line breaks of each kind and unclosed delimiters.
TEST(PositionTests, ASPPositionsAgreeWithIsASPEverywhere) {
  const std::vector<std::wstring> texts = {
      L"abc %> def",
      L"a <% b %> c",
      L"<% x",
      L"<% a <% b",
      L"<% x = 1 ' note %>",
      L"<% s = \"'\" ' c %>\r\n<p>'x'</p><%= y %>",
      L"<%\r\nx = Request(\"a\") ' c\r\ny = \"it's\" & z\r\n' Session(\"s\")\r\n%>",
      L"text ' not code %> <% a = 'b' %>%><%<% ' \"\r\n\"' %>",
      L"\n<%\rx='\n\"'\r\n%>\r\n<% ' only a comment",
      L"%><%%><%%>''\"\"'\r\n\r\n<%",
      L"",
  };
  for (const std::wstring& text : texts) {
    const ASPPositions positions(text);
    // The range runs from -1 to two past the end, so invalid and out-of-range positions and their
    // log lines must agree too; the empty text tests only those.
    for (std::ptrdiff_t p = -1; p <= static_cast<std::ptrdiff_t>(text.size()) + 2; ++p) {
      LogCapture plain_log;
      const bool plain = IsASP(text, p);
      // The plain call's lines are copied out before the indexed call runs, so each call's lines
      // are compared on their own.
      const std::vector<std::wstring> plain_lines = plain_log.texts();
      LogCapture indexed_log;
      EXPECT_EQ(positions.IsASP(p), plain) << p << " in " << ToUtf8(text);
      EXPECT_EQ(indexed_log.texts(), plain_lines) << p << " in " << ToUtf8(text);
    }
  }
}

TEST(PositionTests, IsInBlock) {
  const std::vector<PositionCase> cases = {
      {L"a /* b */ c", 6, true, L""},
      {L"a /* b */ c", 1, false, L""},
      {L"a <SCRIPT> b </script> c", 13, true, L""},  // markers found ignoring case
      {L"a /* b */ c", 0, false, L"InBlock called with invalid position"},
      {L"a /* b */ c", -3, false, L"InBlock called with invalid position"},
      {L"a /* b /* c", 4, false, L"IsInBlock: Searching for end of block, but none found. "},
  };
  for (const PositionCase& c : cases) {
    LogCapture log;
    const bool slash = c.text.find(L"/*") != std::wstring::npos;
    EXPECT_EQ(
        IsInBlock(c.text, c.position, slash ? L"/*" : L"<script>", slash ? L"*/" : L"</script>"),
        c.expected)
        << c.position << " in " << ToUtf8(c.text);
    EXPECT_EQ(log.texts(),
              c.log.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.log});
  }
}

TEST(PositionTests, IsEscapedASP) {
  const std::wstring open(ASPOpenMark), close(ASPCloseMark), expr(ASPExprMark);
  const std::vector<PositionCase> cases = {
      {L"a" + open + L"b" + close + L"c", 3, true, L""},
      {L"a" + expr + L"b" + close + L"c", 3, true, L""},
      {L"a" + open + L"b" + close + L"c", 1, false, L""},
      {L"a" + open + L"b" + close + L"c", 5, false, L""},
      {L"b" + close, 1, true, L""},
      {L"ab" + close, 2, true, L"IsEscapedASP: Searching for start of ASP, but none found. "},
      {L"a" + open + L"b" + open + L"c", 3, false,
       L"IsEscapedASP: Searching for end of ASP, but none found. "},
      {L"a" + open + L"x ' c" + close, 7, false, L""},
      {L"abc", 0, false, L"InEscapedASP called with invalid position"},
  };
  for (const PositionCase& c : cases) {
    LogCapture log;
    // The flag starts true so that the check below proves IsEscapedASP cleared it on every row,
    // the failing ones too.
    bool flag = true;
    EXPECT_EQ(IsEscapedASP(c.text, c.position, expr, open, close, flag), c.expected)
        << c.position << " in " << ToUtf8(c.text);
    EXPECT_FALSE(flag);
    EXPECT_EQ(log.texts(),
              c.log.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.log});
  }
}

TEST(PositionTests, IsLineComment) {
  // The quotes are at 5 and 10, the apostrophes at 8 (in the string) and 12 (the comment's).
  // Position 16 has two quotes before its apostrophe, position 9 only one.
  const std::wstring line = L"x = \"it's\" ' comment";
  struct Case {
    std::wstring text;
    std::wstring marker;
    std::ptrdiff_t position;
    bool expected;
  };
  // The line has 20 characters, so position 20, its last "t", gives false despite lying in the
  // comment. In the two-line texts, 9 is on a line with no apostrophe, and 11 follows that line's
  // own apostrophe.
  const std::vector<Case> cases = {
      {line, L"'", 16, true},  // after the comment's apostrophe: two quotes before it
      {line, L"'", 9, false},  // in the string: one quote before the apostrophe found
      {line, L"'", static_cast<std::ptrdiff_t>(line.size()), false},
      {line, L"'", 0, false},
      {L"a ' b\r\nc d", L"'", 9, false},  // the comment ended with its line
      {L"a ' b\r\nc ' d", L"'", 11, true},
      {L"x // y z", L"//", 6, true},
      {L"x / y z", L"//", 6, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLineComment(c.text, c.marker, c.position), c.expected)
        << c.position << " in " << ToUtf8(c.text);
  }
  EXPECT_TRUE(IsVBScriptComment(line, 16));
  EXPECT_TRUE(IsJScriptComment(L"a // b", 5));
  EXPECT_TRUE(IsJScriptComment(L"a /* b */", 6));
  EXPECT_FALSE(IsJScriptComment(L"a b c", 2));
}

TEST(PositionTests, IsInSingleLineComment) {
  struct Case {
    std::wstring text;
    bool expected;
  };
  // "a // b\nc" is false because only the last line, "c", is looked at.
  const std::vector<Case> cases = {
      {L"a // b", true}, {L"a // b\nc", false}, {L"a", false}, {L"x\n// b", true}, {L"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInSingleLineComment(c.text, L"//"), c.expected) << ToUtf8(c.text);
  }
}

TEST(PositionTests, IsInString) {
  // Only the count of quotes matters: three in a row are odd, so true.
  EXPECT_FALSE(IsInString(L"abc"));
  EXPECT_TRUE(IsInString(L"x = \"abc"));
  EXPECT_FALSE(IsInString(L"x = \"abc\""));
  EXPECT_TRUE(IsInString(L"\"\"\""));

  // A caller's engine is used and left with the quote pattern; without quotes it is not
  // touched at all.
  RegExp re(L"unchanged");
  EXPECT_FALSE(IsInString(L"abc", &re));
  EXPECT_EQ(re.Pattern(), L"unchanged");
  EXPECT_TRUE(IsInString(L"\"", &re));
  EXPECT_EQ(re.Pattern(), L"\"");
  EXPECT_TRUE(re.Global());
}

}  // namespace
}  // namespace quillet
