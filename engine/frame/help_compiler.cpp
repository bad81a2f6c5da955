/*
 * Finds the HTML Help compiler, fills a build script template and checks a compiled help file's
 * header. The search reads four registry places in a fixed order and takes the first whose value
 * gives a folder; for command-line values the folder is cut out by CommandFolder. FillBuildScript
 * replaces %1 to %5 in one pass with shell-quoted values that depend on whether the output folder
 * is UNC, drive-form or relative. CompiledHelpFileProblem reads the header's offsets and lengths
 * and returns the first inconsistency found against the file's real size.
 */
#include "engine/frame/help_compiler.h"

#include "engine/common/engine_values.h"
#include "engine/common/log.h"
#include "engine/common/registry_access.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// One registry place; is_command marks a value that is a command line rather than a folder, and
// missing and found_at are the texts of the two log lines a failed place writes.
struct Place {
  RegistryRoot root;
  std::wstring_view key;
  std::wstring_view value;
  bool is_command;
  std::wstring_view missing;   // logged when the value is empty, before the error text
  std::wstring_view found_at;  // "User has X set to [" + folder + "], but hhc was not found."
};

// Searched in this order, and found_in reports a 1-based position in it: the current user's
// install folder, the machine's App Paths entry, then the two shell open commands.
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

// Drops up to count characters from the end; when count is at least the length the result is empty
// rather than wrapping around, so DropLast("ab", 5) gives "".
std::wstring DropLast(std::wstring text, size_t count) {
  text.resize(text.size() > count ? text.size() - count : 0);
  return text;
}

// Only the second character is checked, so "C:" and "C:\x" qualify whatever the first character
// is.
bool IsDriveForm(std::wstring_view path) {
  return path.size() >= 2 && path[1] == L':';
}

}  // namespace

// The last two characters are always dropped first. For example, "\"C:\HW\hhw.exe\" %1" becomes
// "\"C:\HW\hhw.exe\"", then loses both quotes; it ends in ".exe", so InStrRev (1-based, 0 when
// absent) gives 6 for the last "\", and resize(5) leaves "C:\HW". A value with no separator stays
// whole.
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

// Returns at the first place with a non-empty value whose folder holds the compiler file, or at
// the first non-empty value when check_file is false; otherwise found_in stays 0 and the folder
// empty. last_empty is rewritten at each place, so it tells whether the last place tried was
// empty.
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
    // The message shows the folder as read or cut, before NormalizePath.
    WriteLog(L"User has " + std::wstring(place.found_at) + L" set to [" + folder +
             L"], but hhc was not found.");
  }
  return search;
}

// Always passes the found folder on, an empty one too when nothing was found.
bool LocateHelpCompiler() {
  const HelpCompilerSearch search = SearchHelpCompiler();
  SetHelpCompilerFolder(search.folder);
  return search.found_in != 0;
}

// Wraps the value in single quotes and turns each apostrophe into '\'' (close, escaped apostrophe,
// reopen), so "it's" becomes 'it'\''s'.
std::wstring ShellQuote(std::wstring_view value) {
  return L"'" + Replace(value, L"'", L"'\\''") + L"'";
}

// %1 is the compiler path, %2 the project file, %3 the log file, %4 the folder and %5 the drive.
// For a UNC output folder (leading "\\") %2 and %3 are full paths and %4 and %5 stay empty;
// otherwise they are bare names, and %4 holds the absolute folder.
std::wstring FillBuildScript(std::wstring_view script, std::wstring_view compiler_folder,
                             std::wstring_view output_folder, std::wstring_view project_name) {
  const std::wstring project = Trim(project_name) + L".hhp";
  const std::wstring compiler = ShellQuote(BuildPath(compiler_folder, kHelpCompilerFile));
  std::wstring with_project, with_log, folder, drive;
  if (!StartsWith(output_folder, L"\\\\")) {
    with_project = ShellQuote(project);
    with_log = ShellQuote(L"hhc.log");
    // A relative folder is made absolute here too, so that the script never changes to an
    // empty folder (the home folder) whatever a host hands over.
    folder = IsDriveForm(output_folder) ? std::wstring(output_folder) : AbsolutePath(output_folder);
    // A drive-form folder keeps its drive for %5; a bare "D:" becomes "D:\", so %4 names the
    // drive's root.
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
    // Only a "%" followed by 1 to 5 is replaced; any other "%", including a trailing one, is
    // copied as it is, and the digit minus '1' indexes values from 0 to 4.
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

// Returns a description of the first problem found, or nullopt when the header agrees with the
// file on disk; the checks run in order, from a missing file down to the size recorded in header
// section 0.
std::optional<std::wstring> CompiledHelpFileProblem(std::wstring_view path) {
  // The header: "ITSF", version, header length, ..., then the offsets and lengths (64-bit,
  // little-endian) of header section 0 at 0x38 and of the directory at 0x48, and (version 3)
  // the offset of the content at 0x58. Header section 0 holds the file's size at its offset 8.
  constexpr size_t kHeaderV2 = 0x58;
  constexpr size_t kHeaderV3 = 0x60;
  const std::optional<uint64_t> size = FileSize(path);
  if (!size) return L"the file is missing";
  FileReader reader;
  if (!reader.Open(path)) return L"the file cannot be read";
  // Asks for the longer header size; a short file yields fewer bytes, and the checks below catch
  // that.
  const std::string head = reader.Read(kHeaderV3);
  if (head.size() < 4 || head.compare(0, 4, "ITSF") != 0) {
    return L"the file is not a compiled help file";
  }
  // Reads width bytes at `at` as little-endian, starting from the most significant byte, so bytes
  // 01 02 give 0x0201; callers must check the bounds first.
  auto number = [](std::string_view bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;)
      value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  // The version is read only when eight bytes are present; otherwise it counts as 0, which selects
  // the shorter header.
  const uint64_t version = head.size() >= 8 ? number(head, 4, 4) : 0;
  const size_t header_size = version >= 3 ? kHeaderV3 : kHeaderV2;
  if (head.size() < header_size) return L"the file ends inside its header";
  const uint64_t section0 = number(head, 0x38, 8), section0_length = number(head, 0x40, 8);
  const uint64_t directory = number(head, 0x48, 8), directory_length = number(head, 0x50, 8);
  const uint64_t content = version >= 3 ? number(head, 0x58, 8) : 0;
  // Compares length with size minus offset rather than adding offset and length, so a huge length
  // cannot overflow past the check.
  auto inside = [&](uint64_t offset, uint64_t length) {
    return offset <= *size && length <= *size - offset;
  };
  // Section 0 must hold at least 0x10 bytes, because the recorded size is an 8-byte number at its
  // offset 8.
  if (section0_length < 0x10 || !inside(section0, section0_length) ||
      !inside(directory, directory_length) || content > *size) {
    return L"its header lists parts beyond the end of the file (" +
           ToText(static_cast<long long>(*size)) + L" bytes)";
  }
  std::string bytes = head;
  // Reads further only when section 0 reaches past the bytes already read, so that the buffer
  // covers section0 + 0x10.
  if (section0 + 0x10 > bytes.size()) {
    bytes += reader.Read(static_cast<size_t>(section0 + 0x10 - bytes.size()));
  }
  // A short read leaves the recorded size out of reach, which is reported here rather than read
  // out of bounds.
  if (bytes.size() < section0 + 0x10) return L"the file cannot be read";
  const uint64_t recorded = number(bytes, static_cast<size_t>(section0) + 8, 8);
  if (recorded != *size) {
    return L"its header gives a size of " + ToText(static_cast<long long>(recorded)) +
           L" bytes, the file has " + ToText(static_cast<long long>(*size));
  }
  return std::nullopt;
}

}  // namespace quillet
