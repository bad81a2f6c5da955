/*
 * Checks both functions against real folders and directory symlinks made in a temporary directory.
 */
#include "engine/frame/output_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::TempDir;

TEST(OutputFolderTest, TheSourceFolderAndFoldersInsideItAreRefused) {
  TempDir dir;
  dir.Write("site/default.asp", "<html></html>");
  dir.Write("site/help/old.html", "");
  dir.Write("out/a.html", "");
  namespace fs = std::filesystem;
  // site-link points at site and help-link points into it, so the checks must see through links to
  // refuse them.
  fs::create_directory_symlink(dir.path() / "site", dir.path() / "site-link");
  fs::create_directory_symlink(dir.path() / "site/help", dir.path() / "help-link");
  struct Row {
    const char* source;
    const char* output;
    bool refused;
  } rows[] =
      {
          {"site", "site", true},        {"site", "site/", true},
          {"site", "site/help", true},   {"site", "site/./help/..", true},
          {"site", "site/new", true},  // not made yet: judged by its text
          {"site-link", "site", true},   {"site", "help-link", true},
          {"site", "out", false},        {"site/help", "site", false},
          {"site", "site-other", false},
      };
  for (const Row& row : rows) {
    const std::optional<std::wstring> message =
        OutputFolderConflict(dir.Path(row.source), dir.Path(row.output));
    EXPECT_EQ(message.has_value(), row.refused) << row.source << " " << row.output;
  }
  // The whole message is compared, including its leading CRLF and the doubled space before
  // "Please".
  EXPECT_EQ(*OutputFolderConflict(dir.Path("site"), dir.Path("site/help")),
            L"\r\nThe output folder [" + dir.Path("site/help") +
                L"] is the source folder or lies inside it [" + dir.Path("site") +
                L"].\r\nQuillet would overwrite and delete the site's own files there, and "
                L"document its own output as pages.  Please choose an output folder outside the "
                L"source folder.");
}

TEST(OutputFolderTest, FilesReachedThroughLinksBelongToWhereTheyAre) {
  TempDir dir;
  dir.Write("site/a.asp", "");
  dir.Write("out/a.asp.html", "");
  namespace fs = std::filesystem;
  // old-output inside site links to out, so a file reached through it belongs to out.
  fs::create_directory_symlink(dir.path() / "out", dir.path() / "site/old-output");
  EXPECT_TRUE(LiesInOutputFolder(dir.Path("site/old-output/a.asp.html"), dir.Path("out")));
  EXPECT_TRUE(LiesInOutputFolder(dir.Path("out/a.asp.html"), dir.Path("out")));
  EXPECT_FALSE(LiesInOutputFolder(dir.Path("site/a.asp"), dir.Path("out")));
  // An empty output folder never contains anything.
  EXPECT_FALSE(LiesInOutputFolder(dir.Path("site/a.asp"), L""));
}

}  // namespace
}  // namespace quillet
