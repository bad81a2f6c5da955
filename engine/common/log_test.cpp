/*
 * Tests the log against a temporary Quillet.log that each test fixes as the path. It covers the
 * line and error formats, the category filter, the secondary log and its drop after a failure, and
 * pruning at the size limit. It also covers errors raised through RaiseLoggedError and
 * WithErrorContext, as seen by LogCapture.
 */
#include "engine/common/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/error/error.h"
#include "engine/common/error_context.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::LogCapture;
using testing::ReadBytes;
using testing::TempDir;

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLogForTesting(dir_.Path("Quillet.log")); }
  // The log state is process-wide, so the level returns to 0 and the path is forgotten before the
  // next test.
  void TearDown() override {
    SetLogLevel(0);
    ResetLogForTesting();
  }
  std::string Log() const { return ReadBytes(dir_.path() / "Quillet.log"); }
  TempDir dir_;
};

TEST_F(LogTest, LinesAreTimestampedAndEndWithCrLf) {
  WriteLog(L"Processing completed.");
  EXPECT_TRUE(std::regex_match(
      Log(), std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d, Processing completed\.\r\n)")));
}

TEST_F(LogTest, CategoryNeedsEveryBitInTheLevel) {
  struct Row {
    int32_t level;
    int32_t category;
    bool written;
  } rows[] = {{0, 0, true},   {0, 1, false}, {1, 1, true},   {5, 4, true},
              {5, 16, false}, {16, 16, true}, {1024, 1024, true}, {1, 1025, false}};
  for (const Row& row : rows) {
    SetLogLevel(row.level);
    // Each row starts with no file, so an empty read means the line was filtered out.
    std::filesystem::remove(dir_.path() / "Quillet.log");
    WriteLog(L"x", row.category);
    EXPECT_EQ(!Log().empty(), row.written) << row.level << " " << row.category;
  }
}

TEST_F(LogTest, ErrorLineFormat) {
  LogError(53, L"HTMLGenerator::ProcessFile::", L"File not found");
  // The two spaces come from the ", " after the timestamp and the leading space of " Error #".
  EXPECT_NE(Log().find(",  Error #53, File not found, Source = HTMLGenerator::ProcessFile::\r\n"),
            std::string::npos);
}

TEST_F(LogTest, SecondaryLogGetsTextsWithoutTimestampAndIsDroppedAfterAFailure) {
  SetSecondaryLog(dir_.Path("extra.log"));
  WriteLog(L"one");
  WriteLog(L"two", 0, true);
  EXPECT_EQ(ReadBytes(dir_.path() / "extra.log"), "one\r\n");

  // The missing folder makes the secondary write fail, which clears the secondary path, while the
  // main log goes on.
  SetSecondaryLog(dir_.Path("missing/extra.log"));
  WriteLog(L"three");
  EXPECT_EQ(SecondaryLog(), L"");
  WriteLog(L"four");
  EXPECT_NE(Log().find("four"), std::string::npos);
}

TEST_F(LogTest, PruningAtTheFirstWrite) {
  // One byte over the limit is pruned; the limit itself is kept.
  for (uintmax_t size : {4096001u, 4096000u}) {
    dir_.Write("Quillet.log", std::string(size, 'x'));
    ResetLogForTesting();
    // Fix the path at this folder again, the way the first write would.
    ResetLogForTesting(dir_.Path("Quillet.log"));
    // ResetLogForTesting with a path sets it without pruning, so PruneLog is called here as
    // InitLogFile would.
    PruneLog();
    WriteLog(L"next");
    const std::string log = Log();
    if (size > 4096000) {
      EXPECT_NE(log.find(", Log file pruned.\r\n"), std::string::npos);
      // Only the prune notice and "next" remain, well under 200 bytes.
      EXPECT_LT(log.size(), 200u);
    } else {
      EXPECT_GT(log.size(), 4096000u);
    }
  }
}

TEST_F(LogTest, RaiseLoggedErrorLogsAndRaisesTheSameValues) {
  LogCapture capture;
  try {
    RaiseLoggedError(kEngineErrorNumber, L"Velloran", L"bad", L"help.chm", 7);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), -2147221499);
    EXPECT_EQ(e.Source(), L"Velloran");
    EXPECT_EQ(e.Description(), L"bad");
    EXPECT_EQ(e.HelpFile(), L"help.chm");
    EXPECT_EQ(e.HelpContext(), 7);
  }
  // The captured text is the one LogError builds, with no timestamp.
  EXPECT_EQ(capture.texts(),
            std::vector<std::wstring>{L" Error #-2147221499, bad, Source = Velloran"});
}

TEST_F(LogTest, PropagatingStylePutsEveryContextInFrontOutermostFirst) {
  LogCapture capture;
  auto inner = [] {
    return WithErrorContext(L"File::Load::", [] {
      throw EngineError(53, L"Velloran", L"File not found");
      return 0;
    });
  };
  try {
    WithErrorContext(L"modXMLHelper::GetElementValue::", L"$", inner);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), 53);
    // The outer context and its "$" come first, then the inner context, then the thrown
    // description.
    EXPECT_EQ(e.Description(), L"modXMLHelper::GetElementValue::$File::Load::File not found");
  }
  // One error thrown through two contexts is expected to leave two logged lines.
  EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_F(LogTest, StandardExceptionsBecomeSystemErrors) {
  try {
    WithErrorContext(L"X::Y::", [] { return std::wstring().at(3); });
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), kSubscriptError);
    // rfind at position 0 checks that the description starts with the context followed by
    // "Subscript out of range".
    EXPECT_EQ(e.Description().rfind(L"X::Y::Subscript out of range", 0), 0u);
  }
}

}  // namespace
}  // namespace quillet
