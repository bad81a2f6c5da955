// Finding the help compiler and preparing its build script.
//
// The compiler is found through the registry values the help workshop's installation
// writes; on Linux the file looked for in the folder they name is "chmcmd". The build script
// is made from the install folder's template by filling its placeholders %1 to %5 with
// values quoted for the script's shell, so no folder or project name can run anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// The compiler's file name in the folders the registry names.
inline constexpr std::wstring_view kHelpCompilerFile = L"chmcmd";

// Where the search for the compiler ended.
struct HelpCompilerSearch {
  std::wstring folder;     // the folder found, or empty
  int found_in = 0;        // the place (1 to 4) that gave the folder; 0 when none did
  bool last_empty = true;  // the last place's registry value was empty
};

// Looks for the compiler in the four registered places, in order, logging each miss. With
// `check_file` false, a place's non-empty value is taken without looking for the file.
HelpCompilerSearch SearchHelpCompiler(bool check_file = true);

// SearchHelpCompiler: on success sets the engine-wide compiler folder and returns true;
// otherwise clears it.
bool LocateHelpCompiler();

// The folder a registered open command ("C:\Tools\hhw.exe" %1, /usr/bin/chmcmd "%1") names.
std::wstring CommandFolder(std::wstring_view command_line);

// The value quoted for a POSIX shell: 'text', with every ' written as '\''.
std::wstring ShellQuote(std::wstring_view value);

// The build script template with %1 to %5 filled: the compiler, the project file, the log
// file, the output folder and (for Windows-form folders with a drive letter) the drive.
std::wstring FillBuildScript(std::wstring_view script, std::wstring_view compiler_folder,
                             std::wstring_view output_folder, std::wstring_view project_name);

// Why the file is not a whole compiled help file, or nothing when it is one: it must start
// with the signature "ITSF", and its header must agree with the file, the size recorded in
// its first header section being the file's size and every section it lists lying inside
// it, so that a file the compiler left half-written is told apart.
std::optional<std::wstring> CompiledHelpFileProblem(std::wstring_view path);
inline bool IsCompiledHelpFile(std::wstring_view path) {
  return !CompiledHelpFileProblem(path);
}

}  // namespace quillet
