/*
 * Tests the search for the installed layout and the PATH search. Each test builds the bin and lib
 * folders and the plain and executable files in a temporary folder of its own.
 */
#include "console/first_run.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet::console {
namespace {

TEST(FirstRunTest, FindsTheEngineOnlyInTheInstalledLayout) {
  testing::TempDir dir;
  const std::filesystem::path root = ToUtf8(dir.Path());
  std::filesystem::create_directories(root / "bin");
  std::filesystem::create_directories(root / "lib" / "quillet");
  // The folders alone are not enough; the library file must exist.
  EXPECT_EQ(InstalledEngine(root / "bin" / "QuilletConsole"), std::filesystem::path());
  std::ofstream(root / "lib" / "quillet" / "libVelloran.so") << "";
  EXPECT_EQ(InstalledEngine(root / "bin" / "QuilletConsole"),
            root / "lib" / "quillet" / "libVelloran.so");
  // Anywhere but in a bin/ folder (a build tree) there is no installed engine.
  EXPECT_EQ(InstalledEngine(root / "lib" / "quillet" / "QuilletConsole"), std::filesystem::path());
  EXPECT_EQ(InstalledEngine({}), std::filesystem::path());
}

TEST(FirstRunTest, FindsAProgramOnThePath) {
  testing::TempDir dir;
  const std::filesystem::path root = ToUtf8(dir.Path());
  std::filesystem::create_directories(root / "a");
  std::filesystem::create_directories(root / "b");
  // This file keeps its default permissions without execute rights, while the one in "b" gets the
  // owner's full rights, so only "b" passes access(X_OK).
  std::ofstream(root / "a" / "chmcmd") << "";  // not executable
  std::ofstream(root / "b" / "chmcmd") << "#!/bin/sh\n";
  std::filesystem::permissions(root / "b" / "chmcmd", std::filesystem::perms::owner_all);
  // The leading colon gives an empty first piece, which must be skipped.
  const std::string path = ":" + (root / "a").string() + ":" + (root / "b").string();
  EXPECT_EQ(FindOnPath("chmcmd", path), root / "b");
  // A folder whose only match cannot be executed gives an empty result.
  EXPECT_EQ(FindOnPath("chmcmd", (root / "a").string()), std::filesystem::path());
  EXPECT_EQ(FindOnPath("chmcmd", ""), std::filesystem::path());
}

}  // namespace
}  // namespace quillet::console
