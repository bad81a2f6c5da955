/*
 * Checks that InstallFolder falls back to an existing folder ending in "/", and that
 * SetInstallFolder adds the separator only when it is missing.
 */
#include "engine/common/engine_values.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/text.h"

namespace quillet {
namespace {

TEST(InstallFolderTest, IsTheModuleFolderWithASeparator) {
  // An empty folder clears any earlier setting, so the folder is found again from the module.
  SetInstallFolder(L"");
  const std::wstring folder = InstallFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'/');
  EXPECT_TRUE(std::filesystem::is_directory(ToUtf8(folder)));
}

TEST(InstallFolderTest, CanBeSetAndGetsASeparator) {
  SetInstallFolder(L"/tmp/quillet-install");
  EXPECT_EQ(InstallFolder(), L"/tmp/quillet-install/");
  SetInstallFolder(L"/tmp/other/");
  EXPECT_EQ(InstallFolder(), L"/tmp/other/");
  // Clearing the setting again keeps later tests from reading this folder.
  SetInstallFolder(L"");
}

}  // namespace
}  // namespace quillet
