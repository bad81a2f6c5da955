/*
 * Checks LoadExternalFileList against real files in a temporary folder: trimming, "--" comments,
 * relative and absolute lines, a missing file, a second spelling of one file, and a list that does
 * not exist.
 */
#include "engine/frame/external_file_list.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

TEST(ExternalFileListTest, ReadsTheListedFiles) {
  testing::TempDir dir;
  dir.Write("site/pages/a.asp", "a");
  dir.Write("site/b.asp", "b");
  dir.Write("other/c.asp", "c");
  const std::wstring source = dir.Path("site");
  // The list mixes CRLF and LF endings, a padded relative line, an absolute line, a missing file,
  // a second spelling of a.asp, and "--b.asp", which counts as a comment even though site/b.asp
  // exists.
  dir.Write("files.txt", "-- the pages\r\n\r\n  pages\\a.asp  \r\n" + dir.path().string() +
                             "/other/c.asp\nmissing.asp\r\nPAGES/A.ASP\r\n--b.asp\r\n");
  testing::LogCapture log;
  const Attributes files = LoadExternalFileList(dir.Path("files.txt"), source);
  ASSERT_EQ(files.Count(), 2);
  EXPECT_EQ(files.ItemAt(0)->Key(), dir.Path("other/c.asp"));
  // A second spelling of the same file replaces the first, which moves to the end.
  EXPECT_EQ(files.ItemAt(1)->Key(), source + L"/pages/a.asp");
  EXPECT_EQ(files.ItemAt(1)->Value(), source + L"/pages/a.asp");
  // Only the missing file is logged; comment lines are skipped silently.
  EXPECT_EQ(log.texts(),
            std::vector<std::wstring>{
                L"While loading the external file list, [missing.asp] was not found."});
}

TEST(ExternalFileListTest, AnUnreadableListIsEmpty) {
  testing::TempDir dir;
  // A list path that does not exist gives an empty collection and raises nothing.
  EXPECT_EQ(LoadExternalFileList(dir.Path("none.txt"), dir.Path()).Count(), 0);
}

}  // namespace
}  // namespace quillet
