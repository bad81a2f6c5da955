/*
 * Tests for the help compiler search, the folder taken from a registered command, the filled build
 * script and the check of a compiled help file. The registry tests write values through the
 * engine's registry access, watch the log through LogCapture, and delete their keys and clear the
 * engine-wide compiler folder at the end, so the next test again starts with nothing registered.
 * The script test runs the filled script under /bin/sh with a program that records its arguments
 * in the compiler's place. The file-check test edits bytes of a minimal compiled help file to make
 * each failing case.
 */
#include "engine/frame/help_compiler.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/common/engine_values.h"
#include "engine/common/registry_access.h"
#include "platform/shell/shell.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::LogCapture;
using testing::TempDir;

// Each row pairs a registered open command, quoted or not, with the folder expected from it; the
// trailing %1 never reaches the result, and the third row expects the unquoted path itself.
TEST(HelpCompilerTest, CommandFolderReducesARegisteredCommandLine) {
  struct Row {
    std::wstring command, folder;
  } rows[] = {
      {L"\"C:\\Program Files\\HTML Help Workshop\\hhw.exe\" %1",
       L"C:\\Program Files\\HTML Help Workshop"},
      {L"\"/usr/bin/chmcmd\" %1", L"/usr/bin"},
      {L"/opt/help %1", L"/opt/help"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(CommandFolder(row.command), row.folder) << row.command;
}

// Only the project file's open command is registered, so the earlier places miss and each miss is
// logged; the log line checked is one of those misses, and the folder still comes from the
// command.
TEST(HelpCompilerTest, FoundThroughTheProjectFileRegistrationOnly) {
  TempDir tools;
  tools.Write("chmcmd", "#!/bin/sh\n");
  // Written the way an installer registers it, quotes and %1 included, so CommandFolder must
  // reduce it to tools.Path().
  const std::wstring command = L"\"" + tools.Path("chmcmd") + L"\" %1";
  const std::wstring key = L"Software\\Classes\\hhp.file\\shell\\open\\command";
  // The empty value name sets the key's default value, which is where an open command is kept.
  SetKeyValue(RegistryRoot::kLocalMachine, key, L"", command, kRegSz);
  LogCapture log;
  EXPECT_TRUE(LocateHelpCompiler());
  EXPECT_EQ(HelpCompilerFolder(), tools.Path());
  EXPECT_TRUE(log.Contains(
      L"HTML Help Compiler primatives not registered on machine.  Error code is: The system "
      L"cannot find the file specified."));
  DeleteKey(RegistryRoot::kLocalMachine, key);
  // LocateHelpCompiler set the engine-wide folder; it is cleared so later tests do not inherit it.
  SetHelpCompilerFolder(L"");
}

// The user's InstallDir names a folder without chmcmd: the miss is logged with that folder, the
// search fails and the engine-wide folder stays empty.
TEST(HelpCompilerTest, AFolderWithoutTheCompilerIsLoggedAndSkipped) {
  TempDir empty;
  const std::wstring key = L"Software\\Microsoft\\HTML Help Workshop";
  SetKeyValue(RegistryRoot::kCurrentUser, key, L"InstallDir", empty.Path(), kRegSz);
  LogCapture log;
  EXPECT_FALSE(LocateHelpCompiler());
  EXPECT_TRUE(
      log.Contains(L"User has InstallDir set to [" + empty.Path() + L"], but hhc was not found."));
  EXPECT_EQ(HelpCompilerFolder(), L"");
  DeleteValue(RegistryRoot::kCurrentUser, key, L"InstallDir");
}

TEST(HelpCompilerTest, TheSearchTellsWhichPlaceGaveTheFolder) {
  TempDir tools;
  tools.Write("chmcmd", "#!/bin/sh\n");
  TempDir empty;
  const std::wstring project_key = L"Software\\Classes\\hhp.file\\shell\\open\\command";
  const std::wstring workshop_key = L"Software\\Microsoft\\HTML Help Workshop";

  // Nothing registered: no place, and the last value was empty.
  HelpCompilerSearch none = SearchHelpCompiler();
  // With nothing registered no place gives a folder, and last_empty stays true because the last
  // place's value was empty too.
  EXPECT_EQ(none.found_in, 0);
  EXPECT_TRUE(none.last_empty);

  // Only the project registration, naming a folder without the compiler: the last value was
  // there; taken as it is when the file is not looked for.
  SetKeyValue(RegistryRoot::kLocalMachine, project_key, L"", empty.Path("hhw.exe") + L" %1",
              kRegSz);
  // The file is looked for and is not in that folder, so no place counts, yet last_empty is false
  // because the fourth place did hold a value.
  HelpCompilerSearch without_file = SearchHelpCompiler();
  EXPECT_EQ(without_file.found_in, 0);
  EXPECT_FALSE(without_file.last_empty);
  // Without the file check the fourth place's non-empty value is taken as it is, giving the folder
  // of the registered hhw.exe.
  HelpCompilerSearch unchecked = SearchHelpCompiler(false);
  EXPECT_EQ(unchecked.found_in, 4);
  EXPECT_EQ(unchecked.folder, empty.Path());

  // The user's installation folder comes first.
  SetKeyValue(RegistryRoot::kCurrentUser, workshop_key, L"InstallDir", tools.Path(), kRegSz);
  // The user's InstallDir, the first place, now holds a folder with chmcmd in it, so the search
  // ends there with found_in 1.
  HelpCompilerSearch first = SearchHelpCompiler();
  EXPECT_EQ(first.found_in, 1);
  EXPECT_EQ(first.folder, tools.Path());
  DeleteValue(RegistryRoot::kCurrentUser, workshop_key, L"InstallDir");
  DeleteKey(RegistryRoot::kLocalMachine, project_key);
}

// The script "%5|%4|%1|%2|%3" shows every placeholder. " Site " is trimmed to 'Site.hhp'; "D:"
// gives the drive D: and the folder 'D:\'; a relative output folder is made full from the current
// folder; a UNC folder has no drive and an empty %4, so the project and log paths carry the share
// folder instead.
TEST(HelpCompilerTest, PlaceholdersForTheFolderForms) {
  const std::wstring script = L"%5|%4|%1|%2|%3";
  EXPECT_EQ(FillBuildScript(script, L"/usr/bin", L"/out/help", L" Site "),
            L"|'/out/help'|'/usr/bin/chmcmd'|'Site.hhp'|'hhc.log'");
  EXPECT_EQ(FillBuildScript(script, L"/usr/bin", L"D:", L"Site"),
            L"D:|'D:\\'|'/usr/bin/chmcmd'|'Site.hhp'|'hhc.log'");
  EXPECT_EQ(FillBuildScript(script, L"/usr/bin", L"relative/out", L"Site"),
            L"|'" + FromUtf8(std::filesystem::current_path().string()) +
                L"/relative/out'|'/usr/bin/chmcmd'|'Site.hhp'|'hhc.log'");
  EXPECT_EQ(
      FillBuildScript(script, L"/usr/bin", L"\\\\server\\share\\out", L"Site"),
      L"||'/usr/bin/chmcmd'|'\\\\server\\share\\out/Site.hhp'|'\\\\server\\share\\out/hhc.log'");
}

// Folder and project names full of $( ), backticks, quotes and semicolons are filled into a script
// that changes to the output folder and runs the compiler. The run must succeed, and none of the
// marker files may appear in the working folder or the output folder.
TEST(HelpCompilerTest, HostileNamesRunNothing) {
  TempDir dir;
  // A stand-in compiler that records the arguments it was given.
  dir.Write("bin/chmcmd", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
  const std::wstring output = dir.Path("out $(touch pwned1);`touch pwned2`");
  std::filesystem::create_directories(ToUtf8(output));
  const std::wstring name = L"a'; touch pwned3; echo '$HOME\"";
  const std::wstring script =
      FillBuildScript(L"cd %4 || exit 1\n%1 %2 >%3 2>&1\n", dir.Path("bin"), output, name);
  dir.Write("Build.sh", ToUtf8(script));
  // The file is written without execute permission, and the script runs the compiler by its path.
  std::filesystem::permissions(dir.path() / "bin/chmcmd", std::filesystem::perms::owner_all);
  RunOptions options;
  options.working_folder = dir.Path();
  const RunResult run = RunProgram({L"/bin/sh", dir.Path("Build.sh")}, options);
  EXPECT_EQ(run.exit_code, 0);
  // The project name must reach the program as one argument, with ".hhp" added and nothing split
  // or expanded.
  EXPECT_EQ(testing::ReadBytes(dir.path() / "bin/chmcmd.args"), ToUtf8(name) + ".hhp\n");
  for (const char* file : {"pwned1", "pwned2", "pwned3"}) {
    EXPECT_FALSE(std::filesystem::exists(dir.path() / file)) << file;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(ToUtf8(output)) / file)) << file;
  }
}

// Each row is a file and the problem it must give. "padded" is the whole file plus 200 bytes with
// its recorded size raised to match. "cut" keeps the first 200 bytes of it, a file left
// half-written. The others break the signature, the header length or a listed section.
TEST(HelpCompilerTest, OnlyAWholeCompiledHelpFileCounts) {
  TempDir dir;
  const std::string whole = testing::MinimalCompiledHelpFile();
  // The messages below show the minimal file is 120 bytes, so 120 + 200 = 320 is the size written
  // into the two bytes at 0x68 and 0x69, low byte first.
  std::string padded = whole + std::string(200, 'x');
  padded[0x68] = static_cast<char>(320 & 0xFF);  // the size recorded: 320 = 0x140
  padded[0x69] = static_cast<char>(320 >> 8);
  std::string section_beyond = whole;
  section_beyond[0x50] = 0x10;  // the directory runs past the end
  struct Row {
    const char* name;
    std::string bytes;
    const wchar_t* problem;  // nullptr: a whole file
  } rows[] = {
      {"good.chm", whole, nullptr},
      {"padded.chm", padded, nullptr},
      {"cut.chm", padded.substr(0, 200), L"its header gives a size of 320 bytes, the file has 200"},
      {"signature.chm", "ITSF\x03", L"the file ends inside its header"},
      {"beyond.chm", section_beyond,
       L"its header lists parts beyond the end of the file (120 bytes)"},
      {"empty.chm", "", L"the file is not a compiled help file"},
      {"other.chm", "<html>", L"the file is not a compiled help file"},
  };
  for (const Row& row : rows) {
    dir.Write(row.name, row.bytes);
    const std::optional<std::wstring> problem = CompiledHelpFileProblem(dir.Path(row.name));
    // value_or makes a wrong result print both texts, where a bare optional would not.
    EXPECT_EQ(problem.value_or(L"(none)"), row.problem ? row.problem : L"(none)") << row.name;
    EXPECT_EQ(IsCompiledHelpFile(dir.Path(row.name)), row.problem == nullptr) << row.name;
  }
  // A path with no file gives its own problem, not the signature's.
  EXPECT_EQ(CompiledHelpFileProblem(dir.Path("missing.chm")), L"the file is missing");
}

}  // namespace
}  // namespace quillet
