// End-to-end tests of a whole batch run: the real QuilletConsole documents a copy of the demo
// site and the installed help compiler makes the .chm, which is then read back with chmls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shell/shell.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::SourceDir;
using testing::TempDir;

struct ProgramRun {
  int exit_code = -1;
  std::string output;  // standard output and standard error together
};

// The folder on PATH holding an executable `name`, or an empty path.
fs::path FolderOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const fs::path candidate = fs::path(folder) / name;
    std::error_code error;
    if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0)
      return folder;
  }
  return {};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The help project as the run wrote it: the names under [FILES] and the contents and index
// files named under [OPTIONS].
struct HelpProject {
  std::vector<std::string> files;
  std::string contents_file;
  std::string index_file;
};

HelpProject ReadHelpProject(const fs::path& hhp) {
  HelpProject project;
  std::string section;
  for (const std::string& line : Lines(ReadBytes(hhp))) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line;
    } else if (section == "[FILES]") {
      project.files.push_back(line);
    } else if (section == "[OPTIONS]") {
      if (line.starts_with("Contents file="))
        project.contents_file = line.substr(line.find('=') + 1);
      if (line.starts_with("Index file=")) project.index_file = line.substr(line.find('=') + 1);
    }
  }
  return project;
}

// The `name="Local" value="..."` targets of a contents or index file, without "#" fragments.
std::vector<std::string> LocalTargets(const std::string& sitemap) {
  static const std::regex kLocal(R"re(name="Local"\s+value="([^"]*)")re", std::regex::icase);
  std::vector<std::string> targets;
  for (auto it = std::sregex_iterator(sitemap.begin(), sitemap.end(), kLocal);
       it != std::sregex_iterator(); ++it) {
    std::string target = (*it)[1].str();
    target = target.substr(0, target.find('#'));
    for (size_t at = target.find("&amp;"); at != std::string::npos;
         at = target.find("&amp;", at + 1))
      target.replace(at, 5, "&");
    targets.push_back(target);
  }
  return targets;
}

class ChmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* previous = std::getenv("QUILLET_REGISTRY_DIR")) previous_registry_ = previous;
    setenv("QUILLET_REGISTRY_DIR", registry_.path().c_str(), 1);
    chm_tools_ = FolderOnPath("chmcmd");
    if (chm_tools_.empty() || FolderOnPath("chmls").empty())
      GTEST_SKIP() << "the help compiler (chmcmd, chmls) is not installed";

    Run({QUILLET_REGSVR_PATH, QUILLET_VELLORAN_PATH}, 0);
    // A copy of the demo site, so that nothing is written into the source tree.
    fs::copy(SourceDir() / "examples/demo/site", site(), fs::copy_options::recursive);
    fs::create_directory(output());
  }
  void TearDown() override {
    if (previous_registry_.empty()) {
      unsetenv("QUILLET_REGISTRY_DIR");
    } else {
      setenv("QUILLET_REGISTRY_DIR", previous_registry_.c_str(), 1);
    }
  }

  // Runs a program in the work folder; with `expected_exit` >= 0 the run must end so.
  ProgramRun Run(const std::vector<std::string>& arguments, int expected_exit = -1) {
    std::vector<std::wstring> argv;
    for (const std::string& a : arguments)
      argv.push_back(FromUtf8(a));
    const fs::path capture = work_.path() / "program-output.txt";
    RunResult result = RunProgram(argv, {.output_file = FromUtf8(capture.string()),
                                         .working_folder = FromUtf8(work_.path().string())});
    EXPECT_TRUE(result.started) << arguments[0] << ": " << ToUtf8(result.error);
    ProgramRun run{result.exit_code, ReadBytes(capture)};
    if (expected_exit >= 0) {
      EXPECT_EQ(run.exit_code, expected_exit) << arguments[0] << "\n" << run.output;
    }
    return run;
  }

  // Names `folder` as the help workshop's "InstallDir", as the set-up script does.
  void RegisterCompilerFolder(const fs::path& folder) {
    Run({QUILLET_REGSVR_PATH, "--set", "Software\\Microsoft\\HTML Help Workshop", "InstallDir",
         folder.string()},
        0);
  }

  ProgramRun Console() {
    return Run({QUILLET_CONSOLE_PATH, "/F:" + (site() / "demo.Quillet").string(),
                "/O:" + chm().string(), "/L:" + (work_.path() / "run.log").string()});
  }

  fs::path site() const { return work_.path() / "site"; }
  fs::path output() const { return work_.path() / "out"; }
  fs::path chm() const { return output() / "Demo.chm"; }

  TempDir registry_;
  TempDir work_;
  std::string previous_registry_;
  fs::path chm_tools_;
};

TEST_F(ChmTest, TheDemoSiteCompilesIntoAHelpFileHoldingEveryTopic) {
  RegisterCompilerFolder(chm_tools_);
  ProgramRun console = Console();
  ASSERT_EQ(console.exit_code, 0) << console.output << ReadBytes(work_.path() / "run.log");

  const std::string chm_bytes = ReadBytes(chm());
  ASSERT_TRUE(chm_bytes.starts_with("ITSF")) << chm_bytes.substr(0, 16);

  const HelpProject project = ReadHelpProject(output() / "Demo.hhp");
  ASSERT_FALSE(project.files.empty());
  ASSERT_FALSE(project.contents_file.empty());
  ASSERT_FALSE(project.index_file.empty());

  // What the help file holds, by name ("/name" lines; chmls prints its banner too).
  ProgramRun list = Run({"chmls", "-p", "-n", "list", chm().string()}, 0);
  std::set<std::string> held;
  std::set<std::string> held_folded;
  for (const std::string& line : Lines(list.output)) {
    if (line.size() > 1 && line.front() == '/') {
      held.insert(line.substr(1));
      held_folded.insert(Lower(line.substr(1)));
    }
  }
  std::vector<std::string> expected = project.files;
  expected.push_back(project.contents_file);
  expected.push_back(project.index_file);
  for (const std::string& name : expected)
    EXPECT_TRUE(held.contains(name)) << name << " is missing from the help file";

  // Every topic comes out of the help file as it went in.
  const fs::path extracted = work_.path() / "extracted";
  fs::create_directory(extracted);
  Run({"chmls", "extractall", chm().string(), extracted.string()}, 0);
  for (const std::string& name : project.files) {
    ASSERT_TRUE(fs::exists(output() / name)) << name;
    EXPECT_EQ(ReadBytes(extracted / name), ReadBytes(output() / name)) << name;
  }

  // Every link of the contents and the index lands on a topic of the help file.
  for (const std::string& sitemap : {project.contents_file, project.index_file}) {
    const std::vector<std::string> targets = LocalTargets(ReadBytes(output() / sitemap));
    EXPECT_FALSE(targets.empty()) << sitemap;
    for (std::string target : targets) {
      if (target.starts_with("/")) target.erase(0, 1);
      EXPECT_TRUE(held_folded.contains(Lower(target)))
          << sitemap << " links to " << target << ", which the help file lacks";
    }
  }
}

TEST_F(ChmTest, ACompilerThatReportsAnErrorAndMakesNoFileFailsTheRun) {
  // A stand-in compiler that reports an error on standard output, exits 0 and writes nothing.
  const fs::path compiler =
      work_.Write("compiler/chmcmd", "#!/bin/sh\necho \"Error: something\"\nexit 0\n");
  fs::permissions(compiler, fs::perms::owner_exec, fs::perm_options::add);
  RegisterCompilerFolder(compiler.parent_path());

  ProgramRun console = Console();
  EXPECT_EQ(console.exit_code, 2) << console.output;
  EXPECT_FALSE(fs::exists(chm()));
  EXPECT_NE(console.output.find("[" + chm().string() + "]"), std::string::npos) << console.output;
  EXPECT_NE(console.output.find("\"hhc.log\""), std::string::npos) << console.output;
  EXPECT_NE(console.output.find("Error: something"), std::string::npos) << console.output;
  EXPECT_EQ(ReadBytes(output() / "hhc.log"), "Error: something\n");
}

TEST_F(ChmTest, ACompilerThatFailsHalfWayFailsTheRun) {
  // Stand-ins around the real compiler: one that then reports a failure with its exit code
  // (as the real one does when the disk fills), one that leaves a file cut short and exits 0.
  struct Row {
    const char* name;
    const char* after_compiling;
    std::string expected;
  } rows[] = {
      {"exit code", "exit 217\n",
       ": The help compiler failed with error code 217 [" + chm().string() + "]"},
      {"cut short",
       "size=$(wc -c < Demo.chm)\n"
       "head -c $((size / 2)) Demo.chm > cut && mv cut Demo.chm\n"
       "exit 0\n",
       "The help compiler produced no help file [" + chm().string() +
           "] (its header gives a size of "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path compiler = work_.Write(
        std::string("compiler-") + (row.name[0] == 'e' ? "exit" : "cut") + "/chmcmd",
        "#!/bin/sh\n\"" + (chm_tools_ / "chmcmd").string() + "\" \"$@\"\n" + row.after_compiling);
    fs::permissions(compiler, fs::perms::owner_exec, fs::perm_options::add);
    RegisterCompilerFolder(compiler.parent_path());

    ProgramRun console = Console();
    EXPECT_EQ(console.exit_code, 2) << console.output;
    EXPECT_NE(console.output.find(row.expected), std::string::npos) << console.output;
    // The compiler's folder and the description are told apart.
    EXPECT_NE(console.output.find("::ExePath: " + compiler.parent_path().string() + ": The help"),
              std::string::npos)
        << console.output;
  }
}

}  // namespace
}  // namespace quillet
