/*
 * Checks FollowProjectDrive against a table of path pairs, and RelocatePath against named
 * examples. Each example starts from default settings, sets only the five relocation fields and
 * compares all three returned paths. Windows-form and POSIX-form rows sit side by side, since the
 * drive rule acts only on paths of the "D:" form.
 */
#include "engine/frame/relocate_path.h"

#include <gtest/gtest.h>

#include "engine/frame/project_settings.h"
#include "platform/fs/fs.h"

namespace quillet {
namespace {

// A drive letter is replaced only when both paths carry one and the letters differ. A lower-case
// letter on the same drive stays as written, and an empty, POSIX or relative path on either side
// passes through unchanged.
TEST(FollowProjectDriveTest, OnlyDriveLettersFollow) {
  struct Row {
    const wchar_t* path;
    const wchar_t* project_folder;
    const wchar_t* expected;
  };
  const Row rows[] = {
      {L"C:/Sites/A", L"D:/Work", L"D:/Sites/A"},
      {L"c:/Sites/A", L"C:/Work", L"c:/Sites/A"},  // same drive, letter case aside
      {L"C:/Sites/A", L"", L"C:/Sites/A"},
      {L"/srv/sites/A", L"D:/Work", L"/srv/sites/A"},
      {L"C:/Sites/A", L"/home/u/work", L"C:/Sites/A"},
      {L"/srv/sites/A", L"/home/u/work", L"/srv/sites/A"},
      {L"Sites/A", L"D:/Work", L"Sites/A"},
      {L"", L"D:/Work", L""},
  };
  for (const Row& row : rows) {
    // Streaming the input path names the failing row, since these rows carry no name of their own.
    EXPECT_EQ(FollowProjectDrive(row.path, row.project_folder), row.expected) << row.path;
  }
}

// One example holds the stored LoadDirectory, SaveDirectory, Relative, ExternalList and
// ExternalFileList, then the project file's folder, then the expected SourceFolder, OutputFolder
// and ExternalListPath; name labels failures.
struct RelocateRow {
  const wchar_t* name;
  const wchar_t* load;
  const wchar_t* save;
  bool relative;
  bool external;
  const wchar_t* list;
  const wchar_t* project_folder;
  const wchar_t* source;
  const wchar_t* output;
  const wchar_t* list_path;
};

// In "external list without folder" the list name has no separator, so the stored folder is empty
// and the list path becomes a separator plus the name. In "external relative" the output relates
// to the stored /srv/lists as "out", then follows the moved source to /home/u/work/out.
TEST(RelocatePathTest, Examples) {
  const RelocateRow rows[] = {
      // The drive follows the project file; then, both on one drive, the source folder
      // becomes the project file's folder.
      {L"drive follows", L"C:/Sites/A", L"C:/Out", false, false, L"", L"D:/Work", L"D:/Work",
       L"C:/Out", L""},
      {L"posix moved", L"/srv/sites/A", L"/srv/out", false, false, L"", L"/home/u/work",
       L"/home/u/work", L"/srv/out", L""},
      {L"unmoved", L"D:/Work", L"D:/Out/", false, false, L"", L"D:/Work", L"D:/Work", L"D:/Out",
       L""},
      {L"unmoved posix, trailing separators", L"/home/u/work/", L"/srv/out/", false, false, L"",
       L"/home/u/work", L"/home/u/work", L"/srv/out", L""},
      // Relative: the output keeps its place relative to the source (one up, then Out).
      {L"relative", L"C:/Sites/A", L"C:/Sites/Out", true, false, L"", L"D:/Work", L"D:/Work",
       L"D:/Out", L""},
      {L"relative posix", L"/srv/sites/A", L"/srv/sites/Out", true, false, L"", L"/home/u/work",
       L"/home/u/work", L"/home/u/Out", L""},
      {L"relative, output equals source", L"/srv/a", L"/srv/a", true, false, L"", L"/srv/a",
       L"/srv/a", L"/srv/a", L""},
      // External list: its folder takes the source folder's place.
      {L"external list", L"C:/Ignored", L"D:/Out", false, true, L"C:/Lists/files.txt", L"D:/Work",
       L"D:/Work", L"D:/Out", L"D:/Work/files.txt"},
      {L"external list posix", L"/ignored", L"/out", false, true, L"/srv/lists/files.txt",
       L"/home/u/work", L"/home/u/work", L"/out", L"/home/u/work/files.txt"},
      {L"external list without folder", L"", L"/out", false, true, L"files.txt", L"/home/u/work",
       L"", L"/out", L"/files.txt"},
      // With an external list, "Relative" relates the output to the list's stored folder.
      {L"external relative", L"", L"/srv/lists/out", true, true, L"/srv/lists/files.txt",
       L"/home/u/work", L"/home/u/work", L"/home/u/work/out", L"/home/u/work/files.txt"},
  };
  for (const RelocateRow& row : rows) {
    // A fresh ProjectSettings per row keeps every other field at its default, so earlier rows
    // cannot leak into later ones.
    ProjectSettings settings;
    settings.LoadDirectory = row.load;
    settings.SaveDirectory = row.save;
    settings.Relative = row.relative;
    settings.ExternalList = row.external;
    settings.ExternalFileList = row.list;
    const RelocatedFolders folders = RelocatePath(settings, row.project_folder);
    EXPECT_EQ(folders.SourceFolder, row.source) << row.name;
    EXPECT_EQ(folders.OutputFolder, row.output) << row.name;
    EXPECT_EQ(folders.ExternalListPath, row.list_path) << row.name;
  }
}

}  // namespace
}  // namespace quillet
