/*
 * Checks which tags the global help text keeps and where each tag's text ends.
 */
#include "engine/analysis/global_help_text.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(GlobalHelpTextTest, LoadGlobalHelpData) {
  EXPECT_EQ(LoadGlobalHelpData(L""), L"");
  // "##PR" is not a listed tag, and "##RVD" fails because white space must follow "RV".
  EXPECT_EQ(LoadGlobalHelpData(L"##PR The shop\r\n##RVD a ^^ b\r\n"), L"");
  // "##an" is found mid-line and in lower case, "##ANLD" is skipped, and the last tag runs to the
  // end of the text without a line break.
  EXPECT_EQ(LoadGlobalHelpData(L"##PR The shop\r\n"
                               L"##SV UserID ^^ The signed-in user\r\n"
                               L"x ##an Home ^^ Start page\r\n"
                               L"##ANLD Home ^^ /default.asp\r\n"
                               L"##QIM Map ^^ North ^^ id ^^ the region"),
            L"<%'##SV UserID ^^ The signed-in user\r\n'##an Home ^^ Start page\r\n"
            L"'##QIM Map ^^ North ^^ id ^^ the region%>");
  // Two tags on one line: the first ends where the second begins.
  EXPECT_EQ(LoadGlobalHelpData(L"##SV a ^^ x ##RF b ^^ y\r\n"),
            L"<%'##SV a ^^ x '##RF b ^^ y\r\n%>");
}

}  // namespace
}  // namespace quillet
