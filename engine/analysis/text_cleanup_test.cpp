#include "engine/analysis/text_cleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error/error.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

using testing::LogCapture;

TEST(TextCleanupTest, CleanUps) {
  EXPECT_EQ(CleanSpaceSequence(L"a   b  c d"), L"a b c d");
  EXPECT_EQ(CleanTicksFromBlockComment(L"' a\r\n  ' b '"), L"a\r  b");
  EXPECT_EQ(CleanTicksFromBlockComment(L""), L"");
  EXPECT_TRUE(SameText(L"Default.ASP", L"default.asp"));
}

TEST(TextCleanupTest, GetBlockComment) {
  const std::wstring text = L"' ##B one\r\n' ##B two\r\n' ##E";
  RegExp re;
  // The first start runs through the second start line to the one end; the second start
  // gives its body once more.
  EXPECT_EQ(GetBlockComment(L"##B\\s+", L"##E", text, &re), L" one\r  ##B two\r   two\r  ");
  EXPECT_EQ(GetBlockComment(L"##X\\s+", L"##E", text), L"");
  EXPECT_EQ(GetBlockComment(L"##B\\s+", L"##Z", text), L"");

  LogCapture log;
  try {
    GetBlockComment(L"(", L"##E", text);
    FAIL() << "an invalid pattern must raise";
  } catch (const EngineError& e) {
    EXPECT_TRUE(StartsWith(e.Description(), L"modGlobals::GetBlockComment::(::"))
        << ToUtf8(e.Description());
  }
}

}  // namespace
}  // namespace quillet
