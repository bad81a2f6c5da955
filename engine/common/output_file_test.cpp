/*
 * Checks two promises of WriteOutputFile on a real temporary folder. An existing symbolic or hard
 * link at the output name is replaced by a fresh file rather than written through. A failure
 * raises an EngineError that carries the caller's source and names the path and the system's
 * reason.
 */
#include "engine/common/output_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/error/error.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;

TEST(OutputFileTest, LinksInTheOutputFolderAreReplacedNotFollowed) {
  TempDir dir;
  dir.Write("victim.txt", "precious");
  dir.Write("out/linked-hard.html", "old");
  // out/default.html points at a file outside the output folder, so writing through the link would
  // change victim.txt.
  fs::create_symlink(dir.path() / "victim.txt", dir.path() / "out/default.html");
  // This gives the same bytes a second name, so writing in place would change other-name.txt as
  // well.
  fs::create_hard_link(dir.path() / "out/linked-hard.html", dir.path() / "other-name.txt");
  for (const char* name : {"out/default.html", "out/linked-hard.html", "out/new.html"}) {
    WriteOutputFile(dir.Path(name), "topic", L"Writer");
    EXPECT_EQ(ReadBytes(dir.path() / name), "topic") << name;
    EXPECT_FALSE(fs::is_symlink(dir.path() / name)) << name;
  }
  EXPECT_EQ(ReadBytes(dir.path() / "victim.txt"), "precious");
  EXPECT_EQ(ReadBytes(dir.path() / "other-name.txt"), "old");
  // Nothing but the written files is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "out"), fs::directory_iterator()), 3);
}

TEST(OutputFileTest, AFailureNamesTheFileAndTheReason) {
  TempDir dir;
  struct Row {
    std::string path;
    const char* reason;
  } rows[] = {
      {"missing/a.html", "No such file or directory"},
      {"folder", "Is a directory"},
  };
  // The second row's target exists as a folder, so no file can be put at that path.
  fs::create_directory(dir.path() / "folder");
  for (const Row& row : rows) {
    const std::wstring path = dir.Path(row.path);
    try {
      WriteOutputFile(path, "x", L"Writer");
      FAIL() << row.path;
    } catch (const EngineError& e) {
      EXPECT_EQ(e.Source(), L"Writer");
      EXPECT_EQ(e.Description(),
                L"Unable to write the file [" + path + L"]: " + FromUtf8(row.reason) + L".");
    }
  }
  // A folder that takes no new file: the reason, and the old file left as it was.
  dir.Write("locked/a.html", "old");
  fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // When write access remains despite the permissions, as it does for a privileged user, the
  // checks could not hold, so they are skipped.
  if (::access((dir.path() / "locked").c_str(), W_OK) != 0) {
    EXPECT_THROW(WriteOutputFile(dir.Path("locked/a.html"), "new", L"Writer"), EngineError);
    EXPECT_EQ(ReadBytes(dir.path() / "locked/a.html"), "old");
  }
  fs::permissions(dir.path() / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace quillet
