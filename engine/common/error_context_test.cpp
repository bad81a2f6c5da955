/*
 * Checks that WithErrorContextDetail raises the caught error with its number and source kept, and
 * with the context and the detail as it stood when caught around the description. It also checks
 * that exactly one log line is written.
 */
#include "engine/common/error_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error/error.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

TEST(ErrorContextTest, DetailReadWhenCaughtIsAppendedToTheDescription) {
  testing::LogCapture log;
  std::wstring stage = L" Line: 100";
  try {
    WithErrorContextDetail(L"ASPParser::ExpandResponseWrites::", stage, [&]() -> int {
      // The detail changes after the call begins, so finding " Line: 120" proves it is read when
      // the error is caught.
      stage = L" Line: 120";
      throw EngineError(5, L"Velloran", L"Invalid procedure call or argument");
    });
    FAIL() << "no error raised";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), 5);
    EXPECT_EQ(e.Source(), L"Velloran");
    EXPECT_EQ(e.Description(),
              L"ASPParser::ExpandResponseWrites::Invalid procedure call or argument Line: 120");
  }
  // The log line already holds the prefixed description, with the original source at its end.
  EXPECT_EQ(log.texts(), std::vector<std::wstring>{
                             L" Error #5, ASPParser::ExpandResponseWrites::Invalid procedure call "
                             L"or argument Line: 120, Source = Velloran"});
}

}  // namespace
}  // namespace quillet
