// The wizard's rules that need no window: when the folder and file name texts are acceptable,
// how the output file name is completed, the project file path of a project, the window
// caption, and the filter of the source browse dialog.
//
// Folders: the system accepts a folder whose second and third characters are ":\". Here a
// folder is acceptable when, with both "\" and "/" read as separators, it is an absolute path
// ("/srv/site"); a network path ("\\server\share", "//server/share") is refused as the system
// refuses it.
#pragma once

#include <QString>
#include <span>

namespace quillet::wizard {

// The program's name: the project file extension and the message box titles use it.
inline constexpr char kProgramName[] = "Quillet";

// The remembered defaults and the installation values.
inline constexpr wchar_t kQuilletKey[] = L"SOFTWARE\\Morvane\\Quillet";

bool IsAcceptableFolder(const QString& folder);

// The enabling rule of the three texts: source folder longer than 2 characters, output folder
// longer than 2, file name longer than 4, and both folders acceptable.
bool PathsAcceptable(const QString& source, const QString& output, const QString& file_name);

// A folder text as the window keeps it: separators read as "/" and one trailing separator
// dropped ("/" itself stays).
QString WorkingFolder(const QString& text);

enum class FileNameOutcome {
  kAccepted,      // `name` is the file name to use (".chm" appended when it had no extension)
  kAskExtension,  // another extension: ask whether to keep it
};
struct FileNameCheck {
  FileNameOutcome outcome;
  QString name;
};
// The output file name rule for a trimmed, non-empty name.
FileNameCheck CheckOutputFileName(const QString& name);

// The project file of a project: source folder + "/" + the output file name up to its first
// "." (the whole name when it has none or starts with it) + ".Quillet".
QString ProjectFilePath(const QString& source_folder, const QString& output_file_name);

// "Quillet Step - 2 Ver: 1.05".
QString WindowCaption(int step);
// "1.05" (minor version as two digits).
QString VersionText();

// The file types of the step-2 boxes, in the order of the browse filter.
struct FileType {
  const char* box;     // the check box ("chkASA")
  const char* ending;  // the name ending it admits (".asa")
};
std::span<const FileType> FileTypes();

// The source browse dialog's filter for the checked types (`checked[i]` for FileTypes()[i]).
QString SourceBrowseFilter(std::span<const bool> checked);

// The project files filter: "Quillet Project Files (*.Quillet)|*.Quillet".
QString ProjectFileFilter();

}  // namespace quillet::wizard
