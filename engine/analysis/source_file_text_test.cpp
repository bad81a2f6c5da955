/*
 * Exercises GetFileText on files written to a temporary folder: tab expansion, percent fixing,
 * UTF-8 decoding, and the logged empty-text results for an empty file, a missing file and a
 * folder. FixPercentAttribute is checked on a table of single tags.
 */
#include "engine/analysis/source_file_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::LogCapture;
using testing::TempDir;

TEST(SourceFileTextTest, GetFileText) {
  TempDir dir;
  dir.Write("page.asp", "x\ty <td width=100%> <td WIDTH=100%> <td class=\"a\" height=5%>");
  // "WIDTH=100%" keeps its percent because the fix is case-sensitive. "height=5%" follows a quoted
  // value, so the quoted pattern takes it.
  EXPECT_EQ(GetFileText(dir.Path("page.asp"), true),
            L"x    y <td width=100> <td WIDTH=100%> <td class=\"a\" height=5>");
  EXPECT_EQ(GetFileText(dir.Path("page.asp"), false),
            L"x\ty <td width=100> <td WIDTH=100%> <td class=\"a\" height=5>");

  dir.Write("utf8.asp", "caf\xc3\xa9");
  // The two UTF-8 bytes decode to a single é.
  EXPECT_EQ(GetFileText(dir.Path("utf8.asp"), false), L"caf\u00e9");

  dir.Write("empty.asp", "");
  {
    // Each LogCapture lives in its own block, so it sees only the lines logged by its one call.
    LogCapture log;
    EXPECT_EQ(GetFileText(dir.Path("empty.asp"), false), L"");
    EXPECT_EQ(log.texts(), std::vector<std::wstring>{L"GetFileText: File " + dir.Path("empty.asp") +
                                                     L" is empty."});
  }
  {
    LogCapture log;
    EXPECT_EQ(GetFileText(dir.Path("missing.asp"), false), L"");
    EXPECT_EQ(log.texts(),
              std::vector<std::wstring>{L"GetFileText: Unable to open file " +
                                        dir.Path("missing.asp") + L". Using empty text."});
  }
  {
    LogCapture log;
    // The temporary folder itself takes the folder branch, which gives empty text and a single log
    // line.
    EXPECT_EQ(GetFileText(dir.Path(), false), L"");
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST(SourceFileTextTest, FixPercentAttribute) {
  struct Case {
    std::wstring text;
    std::wstring expected;
  };
  // "<% x = width %>" stays unchanged because no digits come before its "%>". "width=1000%" fails
  // because the digits must follow "=" directly.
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

}  // namespace
}  // namespace quillet
