/*
 * Tests SpoolFile through its public calls: the offsets Append returns, bytes read back (an
 * embedded NUL included), refused out-of-range reads, the fallback to the temporary folder, and
 * that no file ever appears in the folder.
 */
#include "platform/fs/spool_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::TempDir;

TEST(SpoolFileTest, ReadsBackWhatWasSetAsideAndLeavesNoFile) {
  TempDir dir;
  {
    SpoolFile spool(dir.Path());
    const std::string large(200000, 'x');
    EXPECT_EQ(spool.Append("first"), 0u);
    EXPECT_EQ(spool.Append(large), 5u);
    // Offsets add up: 5 + 200000 = 200005.
    EXPECT_EQ(spool.Append(std::string("a\0b", 3)), 200005u);
    EXPECT_EQ(spool.Read(0, 5), "first");
    EXPECT_EQ(spool.Read(5, large.size()), large);
    EXPECT_EQ(spool.Read(200005, 3), std::string("a\0b", 3));
    EXPECT_EQ(spool.Read(200005, 0), "");
    // Nothing beyond what was written.
    EXPECT_FALSE(spool.Read(200005, 4));
    EXPECT_FALSE(spool.Read(300000, 1));
    EXPECT_FALSE(spool.Error().empty());
    // The open file has no name, so the folder stays empty.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(SpoolFileTest, FolderThatCannotTakeAFileFallsBackToTheTemporaryFolder) {
  SpoolFile spool(L"/nonexistent-folder-of-quillet");
  EXPECT_EQ(spool.Append("text"), 0u);
  EXPECT_EQ(spool.Read(0, 4), "text");
}

TEST(SpoolFileTest, NothingAppendedNothingToRead) {
  SpoolFile spool(L"");
  // Before any Append, fd_ is -1, so even a read of zero bytes fails.
  EXPECT_FALSE(spool.Read(0, 0));
}

}  // namespace
}  // namespace quillet
