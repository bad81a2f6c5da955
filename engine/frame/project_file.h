// The project file (".Quillet") and the batch reader of it.
//
// The file is Windows-1252 text with two lines: "AppSettings=" + the settings marshalled
// with the characters 180 and 181 as field and record delimiters, and "ProjectFiles=" + the
// file list marshalled with 182 and 183. A file-list entry has the key "/" + the path
// relative to the source folder with "/" separators, and that path with "\" separators as
// its value; the list is kept in that stored form, so project files move between Windows and
// Linux unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/common/attributes.h"
#include "engine/frame/project_settings.h"

namespace quillet {

// The delimiters of the inner collections (Windows-1252 bytes B4 to B7).
inline constexpr std::wstring_view kAppSettingsFieldDelimiter = L"\u00B4";
inline constexpr std::wstring_view kAppSettingsRecordDelimiter = L"\u00B5";
inline constexpr std::wstring_view kProjectFilesFieldDelimiter = L"\u00B6";
inline constexpr std::wstring_view kProjectFilesRecordDelimiter = L"\u00B7";

// The two collections of a project file. A missing entry gives an empty collection.
struct ProjectFileCollections {
  Attributes AppSettings;
  Attributes ProjectFiles;
};

// New empty collections with the project file's delimiters. The file list's keys compare in
// exact letter case, as the wizard lists the files: a copy of a site may hold "Case.asp" and
// "case.asp".
Attributes NewAppSettings();
Attributes NewProjectFiles();

// The collections of the project file at `path` (resolved without regard to letter case),
// or nothing when it cannot be read.
std::optional<ProjectFileCollections> ReadProjectFileCollections(std::wstring_view path);
// The same from the file's text.
ProjectFileCollections ParseProjectFileText(std::wstring_view text);
// The file's text: "AppSettings=" + settings + CR LF + "ProjectFiles=" + files + CR LF.
std::wstring ProjectFileText(const Attributes& app_settings, const Attributes& project_files);

// What the batch reader takes from a project file.
struct BatchSettings {
  ProjectSettings Settings;       // the keys as read, with the shared rules applied
  std::wstring SourceFolder;      // relocated
  std::wstring OutputFolder;      // relocated
  std::wstring ExternalListPath;  // relocated, with "ExternalList"
  std::wstring OutputFileName;    // "Project", for example Site.chm
  std::wstring ProjectName;       // "Project" before its first "."
};

struct BatchProject {
  BatchSettings Settings;
  Attributes ProjectFiles;  // in stored form
};

// Reads the project file at `path` (a full path) for a batch run. Flags are Booleans (any
// non-zero number or "True"); a missing or unreadable flag is false, a missing text empty.
// "AnyUser" is read only when `acl` (the engine registry value "ACL") is true, and is then
// true when it cannot be read. When the file cannot be opened, logs and raises the file
// error's number, the source "Quillet" and "\r\nAn error was encountered loading the project
// file " + path + ".\r\nThe error returned was: " + the file error's description.
BatchProject LoadProjectFile(std::wstring_view path, bool acl);

}  // namespace quillet
