// End-to-end tests of the console runner: the real QuilletConsole program, with the real
// engine library registered by the real regsvr tool in a registry of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::SourceDir;
using testing::TempDir;

// The usage text, byte for byte with its "\n\r" line ends and tabs; tests compare the entire
// output with it, so any change in the console's usage text fails them.
const std::string kUsage =
    "USAGE:\n\r\n\r\tQuilletConsole.exe /F[:]ProjectName [/D[:]1/0] [/O[:]OutputPath]\t\t\t\t\t"
    "[/L[:]LogPath] [/P] [/E[:]ErrorLevel\n\r"
    "\n\r"
    "/F\tA fully specified location to the project file to run.\n\r"
    "/D\tSet the value to 1 to launch the output documentation, default is 0.\n\r"
    "/O\tA fully specified location to the output file for the project.\n\r"
    "/L\tA fully specified location for the log file.\n\r"
    "/P\tIndicates that the log file is automatically pipe to stdout.\n\r"
    "/E\tA decimal value corresponding to error level to output.\n\r\tSee manual for details.\n\r"
    "\n\r"
    "Success is indicated via ErrorLevel return values (see manual)\n\r"
    "\n\r"
    "\n\r";

// Printed alone, with exit code 3, when the console finds no registered engine.
const std::string kNotRegistered =
    "\n\rQuillet processing engine was not registered.  \n\rThis indicates an error during "
    "installation.  \n\rPlease re-install Quillet and any plug-ins.\n\r";

// Unlike the other messages it uses "\r\n"; tests pass it as the description to ErrorLines, so it
// follows the project name's "]: ".
const std::string kNoCompiler =
    "\r\nThe Microsoft HTML Help Workshop compiler is not installed on this system.\r\n"
    "Quillet was unable to compile the generated help into an HTMLHelp file.\r\n"
    "Please see the troubleshooting section of the manual for details on how to obtain the "
    "compiler from Microsoft.";

// The error lines of a failed run.
std::string ErrorLines(const std::string& project, const std::string& description,
                       const std::string& code) {
  // Builds the exact error block the console prints for a failed run, for example ErrorLines("",
  // "X", "0x80040005") gives "\n\rError processing project []: X\n\rError code: 0x80040005\n\r",
  // so tests can compare whole outputs.
  return "\n\rError processing project [" + project + "]: " + description +
         "\n\rError code: " + code + "\n\r";
}

struct ConsoleRun {
  // Starts at -1, but Console always fills it from the RunResult.
  int exit_code = -1;
  // The program's raw output bytes, read back from the capture file.
  std::string output;
};

// Each test gets its own registry folder and work folder; SetUp points QUILLET_REGISTRY_DIR at the
// registry folder and TearDown puts back the earlier value.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept so TearDown can restore the variable after the test.
    previous_registry_ = std::getenv("QUILLET_REGISTRY_DIR");
    // Set with overwrite on, so the test's registry folder replaces any value already there.
    setenv("QUILLET_REGISTRY_DIR", registry_.path().c_str(), 1);
  }
  void TearDown() override {
    // An empty saved value is treated as unset, so an earlier empty variable is removed rather
    // than restored.
    if (previous_registry_.empty()) {
      unsetenv("QUILLET_REGISTRY_DIR");
    } else {
      setenv("QUILLET_REGISTRY_DIR", previous_registry_.c_str(), 1);
    }
  }

  // Registers the engine with regsvr, as the set-up script does.
  void RegisterEngine() {
    RunOptions options;
    // regsvr's output goes to a file so a failing exit code can show it in the assertion message.
    options.output_file = work_.Path("regsvr.txt");
    RunResult result =
        RunProgram({FromUtf8(QUILLET_REGSVR_PATH), FromUtf8(QUILLET_VELLORAN_PATH)}, options);
    // An ASSERT failure here returns only from this helper; the calling test keeps running.
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exit_code, 0) << ReadBytes(work_.path() / "regsvr.txt");
  }
  // Registers a help compiler folder (holding a file named chmcmd) as the help workshop's
  // "InstallDir".
  void RegisterCompiler() {
    // The file is empty and not made executable, so the console can find a compiler folder but
    // cannot run it; runs that reach compiling end with exit code 2.
    fs::path folder = work_.Write("compiler/chmcmd", "").parent_path();
    RegistryValue value{RegistryType::kString, FromUtf8(folder.string())};
    // Stored under the current-user root in the test's own registry folder.
    ASSERT_EQ(RegistrySetValue(RegistryRoot::kCurrentUser,
                               L"Software\\Microsoft\\HTML Help Workshop", L"InstallDir", value),
              kRegistrySuccess);
  }

  // Runs QuilletConsole with `arguments` in the work folder.
  ConsoleRun Console(const std::vector<std::string>& arguments) {
    // The console's path goes first, then each argument converted from UTF-8.
    std::vector<std::wstring> argv{FromUtf8(QUILLET_CONSOLE_PATH)};
    for (const std::string& a : arguments)
      argv.push_back(FromUtf8(a));
    // Every call reuses this capture file, so only the latest run's output is read.
    const fs::path output = work_.path() / "console-output.txt";
    RunResult result = RunProgram(argv, {.output_file = FromUtf8(output.string()),
                                         .working_folder = FromUtf8(work_.path().string())});
    // EXPECT, not ASSERT, so a program that fails to start still yields a ConsoleRun.
    EXPECT_TRUE(result.started) << ToUtf8(result.error);
    return ConsoleRun{result.exit_code, ReadBytes(output)};
  }

  // Work("") gives the work folder with a trailing separator, which the long-path test builds on.
  std::string Work(const std::string& name) const { return (work_.path() / name).string(); }
  std::string DemoProject() const {
    // The demo project in the source tree itself, not a copy.
    return (SourceDir() / "examples/demo/site/demo.Quillet").string();
  }

  // A fresh temporary folder per test, like work_ below.
  TempDir registry_;
  TempDir work_;
  std::string previous_registry_;
};

TEST_F(ConsoleTest, UsageForNoArgumentsSevenArgumentsOrAQuestionMark) {
  RegisterEngine();
  // No arguments, seven arguments, "/?", and "-?" after a valid /F: each must print usage and exit
  // 0.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"/F:a", "/D1", "/O:b", "/L:c", "/P", "/E1", "/X"},
      {"/?"},
      {"/F:site.Quillet", "-?"},
  };
  for (const auto& arguments : cases) {
    ConsoleRun run = Console(arguments);
    // The argument count names the failing case; the four counts 0, 7, 1 and 2 all differ.
    EXPECT_EQ(run.exit_code, 0) << arguments.size();
    EXPECT_EQ(run.output, kUsage) << arguments.size();
  }
}

TEST_F(ConsoleTest, AValueInTheNextArgumentIsNoProjectFile) {
  RegisterEngine();
  // The value in a separate argument is not taken as the project, so the project name is empty.
  ConsoleRun run = Console({"/F", "site.Quillet"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.output, ErrorLines("", "\r\nNo project file was supplied.", "0x80040005"));
}

TEST_F(ConsoleTest, AMissingProjectFile) {
  RegisterEngine();
  RegisterCompiler();
  ConsoleRun run = Console({"/f:missing.Quillet"});
  // The relative name is resolved against the working folder, which Console sets to work_.
  const std::string path = Work("missing.Quillet");  // made absolute against the current folder
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.output,
            ErrorLines(path,
                       "\r\nThe project file " + path +
                           " was not found.\r\nPlease verify that the project file exists, and "
                           "the name specified was entered correctly.",
                       "0x80040005"));
}

TEST_F(ConsoleTest, AMissingOutputFolder) {
  RegisterEngine();
  RegisterCompiler();
  const std::string output = Work("no-such-folder");
  // The trailing "/" is not part of the path the message reports.
  ConsoleRun run = Console({"/F:" + DemoProject(), "/O:" + output + "/"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(
      run.output,
      ErrorLines(DemoProject(),
                 "\r\nAn error occured attempting to validate that the output path [" + output +
                     "] exists.\r\nPlease verify that the output path exists, and that "
                     "write access is enabled for this path.",
                 "0x80040005"));
}

TEST_F(ConsoleTest, AnOutputFolderWithoutWriteAccess) {
  RegisterEngine();
  RegisterCompiler();
  const std::string output = Work("read-only");
  fs::create_directory(output);
  // Only owner read and enter; the access check below skips the test where this user can still
  // write.
  fs::permissions(output, fs::perms::owner_read | fs::perms::owner_exec);
  if (access(output.c_str(), W_OK) == 0) {
    fs::permissions(output, fs::perms::owner_all);
    GTEST_SKIP() << "this user can write to a read-only folder";
  }
  ConsoleRun run = Console({"/F:" + DemoProject(), "/O:" + output});
  // Full rights come back before any check, so the folder can later be removed.
  fs::permissions(output, fs::perms::owner_all);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.output,
            ErrorLines(DemoProject(),
                       "\r\nYou do not have sufficient rights to create a file in the output "
                       "folder [" +
                           output + "] (Permission denied).",
                       "0x800a0046"));
}

// A copy of the demo site in the work folder, its project file changed by `edits` (pairs of
// a setting's text and its new text, as Windows-1252 bytes).
std::string CopyDemoSite(const fs::path& to,
                         const std::vector<std::pair<std::string, std::string>>& edits = {}) {
  fs::copy(SourceDir() / "examples/demo/site", to, fs::copy_options::recursive);
  const fs::path project = to / "demo.Quillet";
  std::string bytes = ReadBytes(project);
  for (const auto& [from, with] : edits) {
    // Only the first occurrence is replaced; a missing text fails the check but the copy still
    // gets written.
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), with);
  }
  fs::remove(project);
  // Binary, so the bytes stay as they are, with no line-end changes.
  std::ofstream(project, std::ios::binary) << bytes;
  return project.string();
}

TEST_F(ConsoleTest, AHelpFileNameThatLeavesTheOutputFolderIsRefused) {
  RegisterEngine();
  RegisterCompiler();
  fs::create_directory(Work("out"));
  // A name climbing out of the folder, one naming a subfolder, and ".." alone.
  for (const std::string name : {"../victim.txt", "sub/x.chm", ".."}) {
    SCOPED_TRACE(name);
    const fs::path site = work_.path() / "site";
    // Removes the previous pass's copy so fs::copy starts from an empty place.
    fs::remove_all(site);
    // The literal is split because a hex escape would swallow the following "De" as further hex
    // digits.
    const std::string project = CopyDemoSite(site, {{"Project\xB4"
                                                     "Demo.chm",
                                                     "Project\xB4" + name}});
    // Rewritten each pass so its content is "precious" again before the run.
    const std::string victim = work_.Write("victim.txt", "precious").string();
    ConsoleRun run = Console({"/F:" + project, "/O:" + Work("out")});
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find("\r\nThe help file name [" + name + "] is not a plain file name."),
              std::string::npos)
        << run.output;
    // The file outside the output folder is unchanged and nothing was written into "out".
    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_TRUE(fs::is_empty(Work("out")));
  }
}

TEST_F(ConsoleTest, AnOutputFolderInsideTheSourceFolderIsRefused) {
  RegisterEngine();
  RegisterCompiler();
  const std::string project = CopyDemoSite(work_.path() / "site");
  fs::create_directory(Work("site/help"));
  // A link to the site checks that the output folder is compared after following links.
  fs::create_directory_symlink(work_.path() / "site", work_.path() / "site-link");
  for (const std::string& output : {Work("site"), Work("site/help"), Work("site-link")}) {
    SCOPED_TRACE(output);
    ConsoleRun run = Console({"/F:" + project, "/O:" + output});
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find("\r\nThe output folder [" + output +
                              "] is the source folder or lies inside it ["),
              std::string::npos)
        << run.output;
  }
  // Nothing was written into the site.
  EXPECT_TRUE(fs::is_empty(Work("site/help")));
  // Files the run writes into its output folder; their absence shows no output went into the site.
  EXPECT_FALSE(fs::exists(Work("site/default.asp.html")));
  EXPECT_FALSE(fs::exists(Work("site/Build.sh")));
}

TEST_F(ConsoleTest, LinksInTheOutputFolderAreNeverFollowed) {
  RegisterEngine();
  RegisterCompiler();
  // A relative output folder in the project file, relocation off: made absolute at once.
  const std::string project = CopyDemoSite(
      work_.path() / "site", {{"SaveDirectory\xB4/demo/output", "SaveDirectory\xB4out"},
                              {"Relative\xB4"
                               "1",
                               "Relative\xB4"
                               "0"}});
  // The project's "out" is relative with Relative set to 0, so the console makes it absolute
  // against the working folder, which is work_.
  fs::create_directory(Work("out"));
  std::vector<std::string> victims;
  // Each name gets a link in "out" pointing at a file of the same name in victims/.
  for (const char* name : {"default.asp.html", "hhc.log", "Test.morvane", "Demo.hhp", "Build.sh"}) {
    const std::string victim = work_.Write(std::string("victims/") + name, "precious").string();
    fs::create_symlink(victim, work_.path() / "out" / name);
    victims.push_back(victim);
  }
  // No /O, so the output folder comes from the project's SaveDirectory.
  ConsoleRun run = Console({"/F:" + project});
  // The stand-in compiler cannot run; the topics were written before it.
  EXPECT_EQ(run.exit_code, 2) << run.output;
  for (const std::string& victim : victims)
    EXPECT_EQ(ReadBytes(victim), "precious") << victim;
  // The run replaced the link with a regular file holding a page.
  EXPECT_FALSE(fs::is_symlink(Work("out/default.asp.html")));
  EXPECT_NE(ReadBytes(Work("out/default.asp.html")).find("<html"), std::string::npos);
  const std::string script = ReadBytes(Work("out/Build.sh"));
  // The build script enters the absolute "out" folder, showing the relative setting was resolved
  // at once.
  EXPECT_NE(script.find("cd '" + Work("out") + "' || exit 1"), std::string::npos) << script;
}

TEST_F(ConsoleTest, ARunEndsWithASummaryOfPagesIncludesNotFoundAndTheLog) {
  RegisterEngine();
  RegisterCompiler();
  const std::string project = CopyDemoSite(work_.path() / "site");
  fs::create_directory(Work("out"));
  // A page that needs a virtual directory the project does not declare.
  {
    // Appends, keeping the page's own content before the new include line.
    std::ofstream page(Work("site/contact.asp"), std::ios::binary | std::ios::app);
    page << "\r\n<!--#include virtual=\"/forum/inc_header.asp\"-->\r\n";
  }
  ConsoleRun run = Console({"/F:" + project, "/O:" + Work("out")});
  // Later searches start here, so each line must come after the summary's start.
  const size_t summary = run.output.find("Quillet run summary:\n  Pages documented: ");
  ASSERT_NE(summary, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("  Includes not found: 1 (/forum/inc_header.asp)\n", summary),
            std::string::npos)
      << run.output;
  // The summary shows the "##VDD" form for declaring the missing virtual directory.
  EXPECT_NE(run.output.find("\"##VDD /name^^folder\"", summary), std::string::npos);
  EXPECT_NE(run.output.find("  Log file: /", summary), std::string::npos) << run.output;
}

TEST_F(ConsoleTest, TheEngineNotRegistered) {
  // No RegisterEngine, so the test's registry folder is empty.
  ConsoleRun run = Console({"/F:site.Quillet", "/L:run.log", "/P"});
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.output, kNotRegistered);
}

TEST_F(ConsoleTest, NoHelpCompiler) {
  RegisterEngine();
  // No RegisterCompiler, so no "InstallDir" is found.
  ConsoleRun run = Console({"/F:" + DemoProject()});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.output, ErrorLines(DemoProject(), kNoCompiler, "0x80040005"));
}

TEST_F(ConsoleTest, ALogFileInAFolderThatDoesNotExist) {
  RegisterEngine();
  const std::string log = Work("no-such-folder/run.log");
  // "/F" alone leaves the project empty; the log warning comes before the error lines.
  ConsoleRun run = Console({"/F", "/L:" + log, "/P"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.output, "\n\rUnable to set the log file to " + log +
                            ".  No log file will be used." +
                            ErrorLines("", "\r\nNo project file was supplied.", "0x80040005"));
}

TEST_F(ConsoleTest, TheLogIsEmptiedAndEchoedVerbatimWithPercentSigns) {
  RegisterEngine();
  RegisterCompiler();
  // The "%" sequences must come out literally in the log name, the echo and the messages;
  // expanding them as format directives would show as a mismatch.
  const std::string log = Work("run %s%n%d.log");
  // Content from an earlier run, to show the log is emptied first.
  work_.Write("run %s%n%d.log", "left over from an earlier run\r\n");
  const std::string project = Work("site %s%n%x%%.Quillet");
  ConsoleRun run = Console({"/F:" + project, "/L:" + log, "/P"});
  EXPECT_EQ(run.exit_code, 2);

  const std::string logged = ReadBytes(log);
  EXPECT_EQ(logged.find("left over"), std::string::npos);
  EXPECT_NE(logged.find("The project file " + project + " was not found."), std::string::npos);
  const std::string description =
      "\r\nThe project file " + project +
      " was not found.\r\nPlease verify that the project file exists, and the name specified "
      "was entered correctly.";
  // With /P the whole log follows the "Processing output" header.
  EXPECT_EQ(run.output, ErrorLines(project, description, "0x80040005") +
                            "\n\rProcessing log written to: " + log +
                            ".\n\rProcessing output: \n\r" + logged);
}

TEST_F(ConsoleTest, ALogLongerThanOnePieceIsEchoedWhole) {
  RegisterEngine();
  RegisterCompiler();
  // Three 200-character folders make a project path of over 600 characters, enough for a log
  // longer than 1024 bytes.
  std::string folder = Work("");
  for (int i = 0; i < 3; ++i)
    folder += std::string(200, static_cast<char>('a' + i)) + "/";
  const std::string log = Work("run.log");
  ConsoleRun run = Console({"/F:" + folder + "site.Quillet", "/L:" + log, "/P"});
  EXPECT_EQ(run.exit_code, 2);
  const std::string logged = ReadBytes(log);
  EXPECT_GT(logged.size(), 1024u);
  const std::string echo = "\n\rProcessing output: \n\r";
  ASSERT_NE(run.output.find(echo), std::string::npos);
  // Everything after the echo header must equal the log, so no piece is lost or repeated.
  EXPECT_EQ(run.output.substr(run.output.find(echo) + echo.size()), logged);
}

TEST_F(ConsoleTest, TheLogIsNotEchoedWithoutP) {
  RegisterEngine();
  const std::string log = Work("run.log");
  // No /P: the log's location is printed, but not its content.
  ConsoleRun run = Console({"/F", "/L:" + log});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.output, ErrorLines("", "\r\nNo project file was supplied.", "0x80040005") +
                            "\n\rProcessing log written to: " + log + ".");
  // The log is still written even though it is not echoed.
  EXPECT_NE(ReadBytes(log).find("No project file was supplied."), std::string::npos);
}

}  // namespace
}  // namespace quillet
