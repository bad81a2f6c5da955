/*
 * Tests the shared routines with literal searches, temporary files whose contents and log lines
 * are checked, tables of attribute and relative-path cases, and comment extraction with a shared
 * engine and a failing pattern.
 */
#include "engine/analysis/globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error/error.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::LogCapture;
using testing::TempDir;

TEST(Globals, GetPatternMatchesIsLiteral) {
  // "axb(c)" does not match because "." is escaped; the other two match ignoring case, at 0 and
  // 14.
  const RegExpMatches matches = GetPatternMatches(L"a.b(c)", L"A.B(C) axb(c) a.b(c)");
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].FirstIndex, 0u);
  EXPECT_EQ(matches[1].FirstIndex, 14u);
  // Every escaped metacharacter is matched as itself.
  EXPECT_EQ(GetPatternMatches(L"$x^*+?[]", L"a $X^*+?[] b").size(), 1u);

  RegExp re;
  // A caller's engine keeps the escaped pattern afterwards.
  EXPECT_EQ(GetPatternMatches(L"a.b", L"a.b", &re).size(), 1u);
  EXPECT_EQ(re.Pattern(), L"a\\.b");
}

TEST(Globals, GetFileText) {
  TempDir dir;
  // "WIDTH" stays because the match is case-sensitive. "height=5%" after a quoted value is fixed
  // through the quoted form.
  dir.Write("page.asp", "x\ty <td width=100%> <td WIDTH=100%> <td class=\"a\" height=5%>");
  EXPECT_EQ(GetFileText(dir.Path("page.asp"), true),
            L"x    y <td width=100> <td WIDTH=100%> <td class=\"a\" height=5>");
  EXPECT_EQ(GetFileText(dir.Path("page.asp"), false),
            L"x\ty <td width=100> <td WIDTH=100%> <td class=\"a\" height=5>");

  dir.Write("utf8.asp", "caf\xc3\xa9");
  EXPECT_EQ(GetFileText(dir.Path("utf8.asp"), false), L"caf\u00e9");

  dir.Write("empty.asp", "");
  {
    LogCapture log;
    EXPECT_EQ(GetFileText(dir.Path("empty.asp"), false), L"");
    EXPECT_EQ(log.texts(), std::vector<std::wstring>{L"GetFileText: File " + dir.Path("empty.asp") +
                                                     L" is empty."});
  }
  {
    LogCapture log;
    // A missing file is reported by the failed open.
    EXPECT_EQ(GetFileText(dir.Path("missing.asp"), false), L"");
    EXPECT_EQ(log.texts(),
              std::vector<std::wstring>{L"GetFileText: Unable to open file " +
                                        dir.Path("missing.asp") + L". Using empty text."});
  }
  {
    // A folder gives empty text and logs one line.
    LogCapture log;
    EXPECT_EQ(GetFileText(dir.Path(), false), L"");
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST(Globals, FixPercentAttribute) {
  struct Case {
    std::wstring text;
    std::wstring expected;
  };
  // The cases cover blanks around "=", a preceding quoted attribute, case, a four-digit value and
  // an ASP expression without digits.
  const std::vector<Case> cases = {
      {L"<td width=100%>", L"<td width=100>"},
      {L"<td width = 50%>", L"<td width = 50>"},
      {L"<td class=\"a\" width=50%>", L"<td class=\"a\" width=50>"},
      {L"<td WIDTH=100%>", L"<td WIDTH=100%>"},    // case-sensitive
      {L"<td width=1000%>", L"<td width=1000%>"},  // at most three digits
      {L"<% x = width %>", L"<% x = width %>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FixPercentAttribute(c.text, L"width"), c.expected) << ToUtf8(c.text);
  }
}

TEST(Globals, GetRelativePath) {
  struct Case {
    std::wstring from;
    std::wstring to;
    std::wstring expected;
  };
  // The cases cover a trailing separator, parent folders, case folding, other drives, network
  // shares, POSIX paths, mixed forms and an empty folder.
  const std::vector<Case> cases = {
      {L"C:\\site\\a", L"C:\\site\\a\\x.asp", L".\\x.asp"},
      {L"C:\\site\\a\\", L"C:\\site\\a\\x.asp", L".\\x.asp"},
      {L"C:\\site\\a", L"C:\\site\\x.asp", L"..\\x.asp"},
      {L"C:\\site\\a\\b", L"c:\\SITE\\c\\x.asp", L"..\\..\\c\\x.asp"},
      {L"C:\\site", L"D:\\site\\x.asp", L""},
      {L"c:\\Site\\A", L"C:\\site\\a", L""},
      {L"\\\\srv\\share\\a", L"\\\\SRV\\share\\b\\x.asp", L"..\\b\\x.asp"},
      {L"\\\\srv\\one\\a", L"\\\\srv\\two\\a\\x.asp", L""},
      {L"/site/a", L"/site/b/x.asp", L"../b/x.asp"},
      {L"/site", L"/site/x.asp", L"./x.asp"},
      {L"/site/a", L"/Site/A", L""},
      {L"/site", L"C:\\site\\x.asp", L""},
      {L"/site", L"site/x.asp", L""},
      {L"", L"/x.asp", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetRelativePath(c.from, c.to), c.expected)
        << ToUtf8(c.from) << " -> " << ToUtf8(c.to);
  }
}

TEST(Globals, CleanUps) {
  EXPECT_EQ(CleanSpaceSequence(L"a   b  c d"), L"a b c d");
  // The CR before the LF is not part of the replaced match, so it stays in the result.
  EXPECT_EQ(CleanTicksFromBlockComment(L"' a\r\n  ' b '"), L"a\r  b");
  EXPECT_EQ(CleanTicksFromBlockComment(L""), L"");
  EXPECT_TRUE(SameText(L"Default.ASP", L"default.asp"));
}

TEST(Globals, GetBlockComment) {
  const std::wstring text = L"' ##B one\r\n' ##B two\r\n' ##E";
  RegExp re;
  // The first start runs through the second start line to the one end; the second start
  // gives its body once more.
  EXPECT_EQ(GetBlockComment(L"##B\\s+", L"##E", text, &re), L" one\r  ##B two\r   two\r  ");
  // With no start match, or no end match for any start, the result is empty.
  EXPECT_EQ(GetBlockComment(L"##X\\s+", L"##E", text), L"");
  EXPECT_EQ(GetBlockComment(L"##B\\s+", L"##Z", text), L"");

  LogCapture log;
  // The unbalanced "(" fails as a pattern, and the raised description begins with the context
  // holding that start pattern.
  try {
    GetBlockComment(L"(", L"##E", text);
    FAIL() << "an invalid pattern must raise";
  } catch (const EngineError& e) {
    EXPECT_TRUE(StartsWith(e.Description(), L"modGlobals::GetBlockComment::(::"))
        << ToUtf8(e.Description());
  }
}

TEST(Globals, ExtractItemFromObject) {
  struct Case {
    std::wstring tag;
    std::wstring expected;
  };
  // The cases cover both quote kinds, unquoted values cut at a space or ">", empty quotes, a
  // missing attribute, an unclosed quote kept whole and nothing after "=".
  const std::vector<Case> cases = {
      {L"<script language=\"VBScript\">", L"VBScript"},
      {L"<script LANGUAGE='js' >", L"js"},
      {L"<script language=vbscript>", L"vbscript"},
      {L"<script language=vbscript runat=server>", L"vbscript"},
      {L"<script language=\"\">", L""},
      {L"<script>", L""},
      {L"<script language= \" a b \" x>", L"a b"},
      {L"<script language=\"open>", L"open>"},
      {L"<script language=", L""},
  };
  RegExp re;
  // The caller turns on ignore-case, which lets "LANGUAGE" match, since the routine sets only the
  // pattern.
  re.SetIgnoreCase(true);
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractItemFromObject(re, L"\\s+language\\s*=\\s*", c.tag), c.expected)
        << ToUtf8(c.tag);
  }
}

}  // namespace
}  // namespace quillet
