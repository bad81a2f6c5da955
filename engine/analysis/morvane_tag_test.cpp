/*
 * Tests unwrapping of SQL sections and the logging of unknown tag names.
 */
#include "engine/analysis/morvane_tag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/marks.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

// Covers mixed-case tags, nested and stray tags, an unclosed section, a longer name and text
// without tags. TickMark inside a section becomes an apostrophe; outside any section it stays.
TEST(MorvaneTagTest, UnwrapsSqlSections) {
  const std::wstring tick(TickMark);
  struct Case {
    std::wstring text;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {L"<morvane:SQL>SELECT " + tick + L"x" + tick + L"</morvane:SQL>", L"SELECT 'x'"},
      {L"a <MORVANE:sql>b</Morvane:Sql> c <morvane:SQL>d</morvane:SQL>", L"a b c d"},
      // A second opening tag inside a section is part of its content; a closing tag without
      // a section stays.
      {L"<morvane:SQL>a<morvane:SQL>b</morvane:SQL>", L"a<morvane:SQL>b"},
      {L"x</morvane:SQL>y", L"x</morvane:SQL>y"},
      {L"<morvane:SQL>never closed", L"<morvane:SQL>never closed"},
      {L"<morvane:SQLX>a</morvane:SQLX>", L"<morvane:SQLX>a</morvane:SQLX>"},
      {L"plain " + tick, L"plain " + tick},
  };
  for (const Case& c : cases) {
    std::wstring text = c.text;
    ProcessMorvaneTag(text, L"SQL");
    EXPECT_EQ(text, c.expected) << ToUtf8(c.text);
  }
}

TEST(MorvaneTagTest, AnUnknownNameIsLoggedAndChangesNothing) {
  // Captures the log so the message for an unknown name can be checked.
  testing::LogCapture log;
  std::wstring text = L"<morvane:XSL>a</morvane:XSL>";
  ProcessMorvaneTag(text, L"XSL");
  EXPECT_EQ(text, L"<morvane:XSL>a</morvane:XSL>");
  EXPECT_TRUE(log.Contains(L"Unknown morvane tag [XSL] encountered."));
}

}  // namespace
}  // namespace quillet
