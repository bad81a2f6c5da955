// How the batch reader turns the folders stored in a project file into usable ones when the
// project file has moved: the drive follows the project file, and the source folder (with
// "Relative", the output folder too) is placed relative to the project file's folder.
//
// Paths come in normalised (host separator). Drive-letter rules act only on paths of the
// Windows form ("D:..."); on POSIX paths they do nothing.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

struct ProjectSettings;

// `path` with its drive letter replaced by that of `project_folder` when both have one and
// they differ (ignoring case); otherwise `path` unchanged.
std::wstring FollowProjectDrive(std::wstring_view path, std::wstring_view project_folder);

struct RelocatedFolders {
  std::wstring SourceFolder;      // without a trailing separator
  std::wstring OutputFolder;      // without a trailing separator
  std::wstring ExternalListPath;  // only with "ExternalList": the list's new path
};

// Applies the relocation rules to the stored "LoadDirectory", "SaveDirectory",
// "ExternalList", "ExternalFileList" and "Relative" of `settings`, given the folder of the
// project file. Never fails: paths that cannot be related stay as stored.
RelocatedFolders RelocatePath(const ProjectSettings& settings, std::wstring_view project_folder);

}  // namespace quillet
