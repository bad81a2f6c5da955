#include "engine/frame/help_compiler.h"

#include "engine/common/engine_values.h"
#include "engine/common/log.h"
#include "engine/common/registry_access.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

struct Place {
  RegistryRoot root;
  std::wstring_view key;
  std::wstring_view value;
  bool is_command;
  std::wstring_view missing;   // logged when the value is empty, before the error text
  std::wstring_view found_at;  // "User has X set to [" + folder + "], but hhc was not found."
};

constexpr Place kPlaces[] = {
    {RegistryRoot::kCurrentUser, L"Software\\Microsoft\\HTML Help Workshop", L"InstallDir", false,
     L"Current User can not compile HTML Help Files. Verifing system setup.  Error code is: ",
     L"InstallDir"},
    {RegistryRoot::kLocalMachine,
     L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\hhw.exe", L"Path", false,
     L"User can not compile HTML Help Files.  Error code is: ", L"Path"},
    {RegistryRoot::kLocalMachine, L"Software\\Classes\\hhc.file\\shell\\open\\command", L"", true,
     L"HTML Help Compiler primatives not registered on machine.  Error code is: ", L"shell"},
    {RegistryRoot::kLocalMachine, L"Software\\Classes\\hhp.file\\shell\\open\\command", L"", true,
     L"HTML Help Project Compiler primatives not registered on machine.  Error code is: ",
     L"project shell"},
};

std::wstring DropLast(std::wstring text, size_t count) {
  text.resize(text.size() > count ? text.size() - count : 0);
  return text;
}

bool IsDriveForm(std::wstring_view path) {
  return path.size() >= 2 && path[1] == L':';
}

}  // namespace

std::wstring CommandFolder(std::wstring_view command_line) {
  std::wstring folder = Trim(DropLast(std::wstring(command_line), 2));
  if (StartsWith(folder, L"\"")) folder = Trim(folder.substr(1));
  if (EndsWith(folder, L"\"")) folder = Trim(DropLast(folder, 1));
  if (EndsWith(folder, L".exe", Case::kInsensitive) || EndsWith(folder, kHelpCompilerFile)) {
    const size_t cut = std::max(InStrRev(folder, L"\\"), InStrRev(folder, L"/"));
    if (cut > 0) folder.resize(cut - 1);
  }
  return folder;
}

HelpCompilerSearch SearchHelpCompiler(bool check_file) {
  HelpCompilerSearch search;
  int place_number = 0;
  for (const Place& place : kPlaces) {
    ++place_number;
    std::wstring folder = GetKeyValue(place.root, place.key, place.value);
    search.last_empty = folder.empty();
    if (folder.empty()) {
      WriteLog(std::wstring(place.missing) + GetSystemErrorText(kRegistryNotFound));
      continue;
    }
    if (place.is_command) folder = CommandFolder(folder);
    if (!check_file || FileExists(BuildPath(NormalizePath(folder), kHelpCompilerFile))) {
      search.folder = NormalizePath(folder);
      search.found_in = place_number;
      return search;
    }
    WriteLog(L"User has " + std::wstring(place.found_at) + L" set to [" + folder +
             L"], but hhc was not found.");
  }
  return search;
}

bool LocateHelpCompiler() {
  const HelpCompilerSearch search = SearchHelpCompiler();
  SetHelpCompilerFolder(search.folder);
  return search.found_in != 0;
}

std::wstring ShellQuote(std::wstring_view value) {
  return L"'" + Replace(value, L"'", L"'\\''") + L"'";
}

std::wstring FillBuildScript(std::wstring_view script, std::wstring_view compiler_folder,
                             std::wstring_view output_folder, std::wstring_view project_name) {
  const std::wstring project = Trim(project_name) + L".hhp";
  const std::wstring compiler = ShellQuote(BuildPath(compiler_folder, kHelpCompilerFile));
  std::wstring with_project, with_log, folder, drive;
  if (IsDriveForm(output_folder) || StartsWith(output_folder, L"/")) {
    with_project = ShellQuote(project);
    with_log = ShellQuote(L"hhc.log");
    folder = std::wstring(output_folder);
    if (IsDriveForm(output_folder)) {
      drive = folder.substr(0, 2);
      if (folder.size() == 2) folder += L"\\";
    }
    folder = ShellQuote(folder);
  } else {
    with_project = ShellQuote(BuildPath(output_folder, project));
    with_log = ShellQuote(BuildPath(output_folder, L"hhc.log"));
  }
  // One pass over the template: a value that holds "%2" is never filled in again.
  const std::wstring* values[] = {&compiler, &with_project, &with_log, &folder, &drive};
  std::wstring text;
  text.reserve(script.size() + 256);
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == L'%' && i + 1 < script.size() && script[i + 1] >= L'1' &&
        script[i + 1] <= L'5') {
      text += *values[script[i + 1] - L'1'];
      ++i;
    } else {
      text += script[i];
    }
  }
  return text;
}

bool IsCompiledHelpFile(std::wstring_view path) {
  const auto bytes = ReadFileBytes(path);
  return bytes && bytes->size() >= 4 && bytes->compare(0, 4, "ITSF") == 0;
}

}  // namespace quillet
