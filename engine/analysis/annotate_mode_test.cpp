/*
 * Runs CheckOverride over a table of comment texts, with and without the forced option, covering
 * lowercase tags, both tags together and "##NOV" alone.
 */
#include "engine/analysis/annotate_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text.h"

namespace quillet {
namespace {

TEST(AnnotateModeTest, CheckOverride) {
  struct Case {
    std::wstring comments;
    bool force;
    bool annotate_only;
  };
  const std::vector<Case> cases = {
      {L"' plain comment", false, false},
      {L"' ##OV", false, true},
      {L"<!-- ##ov -->", false, true},
      {L"' ##OV ##NOV", false, false},
      {L"' ##NOV", false, false},  // "##NOV" does not hold "##OV"
      {L"' plain comment", true, true},
      {L"' ##nov", true, false},
      {L"' ##OV", true, true},
  };
  // The failure message prints the text and the force flag, so a failing row can be found.
  for (const Case& c : cases)
    EXPECT_EQ(CheckOverride(c.comments, c.force), c.annotate_only)
        << ToUtf8(c.comments) << " force " << c.force;
}

}  // namespace
}  // namespace quillet
