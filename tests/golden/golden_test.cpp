// The output guard: the real QuilletConsole documents the demo site and every fixture site,
// and each written file is compared by name and SHA-256 against the stored manifest
// tests/golden/<case>.manifest. Any change in what the system writes fails it.
// Whatever the manifests say, every written topic, contents and index file must also be
// free of the faults OutputFaults finds (output_faults.h): unbalanced tables, marker
// characters and local links that name no written file in their exact letter case.
//
// The runs are made independent of where the checkout and the temporary folder sit: every
// site is copied into a work folder "/tmp/quillet-golden-XXXXXX" (always /tmp, whatever TMPDIR
// says: today an include reached through a virtual directory is named after its full path, and
// its table-of-contents folders follow every level of it, so the depth of the work folder must
// not change), and the folder's random name, as written and in hexadecimal, is replaced by the
// token "@WORK@" in every file name and text before naming and hashing. The compiled help and
// the compiler's report are left out; a stand-in compiler makes a minimal help file, so the
// run ends as a real one does.
//
// Re-taking the manifests: QUILLET_RETAKE_GOLDEN=1 (scripts/retake-golden.sh) writes them into
// the source tree instead of comparing. RULE: re-take only when the output is meant to change,
// in a commit of its own whose message states the reason. QUILLET_GOLDEN_OUTPUT=<folder> keeps
// the tokenized files of every case in <folder>/<case>/ for a diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell/shell.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/golden/output_faults.h"
#include "tests/support/sha256.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::Sha256Hex;
using testing::SourceDir;
using testing::TempDir;
using testing::WriteMinimalCompiledHelpFileCommand;

constexpr char kToken[] = "@WORK@";

// One documented site.
struct GoldenCase {
  const char* name;     // the manifest is tests/golden/{name}.manifest
  const char* source;   // the folder copied, relative to the source tree
  const char* copy_as;  // where the copy goes in the work folder
  const char* site;     // the site root in the work folder (the project file's folder)
  const char* project;  // the site's own project file, or nullptr for one made here
  bool modern = true;   // made project files: page layout and colour coding
  bool colorize = true;
  const char* site_definitions = nullptr;  // "Quillet.ini" of the copy ("@WORK@" = work folder)
  const char* help_file = nullptr;         // the compiled help's name for a made project file
};

// A made project turns on every analysis and every writer: source listings, include topics
// and summaries.
const GoldenCase kCases[] = {
    {"demo", "examples/demo/site", "site", "site", "demo.Quillet"},
    {"site", "tests/fixtures/site", "site", "site", nullptr},
    {"site-classic", "tests/fixtures/site", "site", "site", nullptr, false, false},
    {"includes", "tests/fixtures/includes", "includes", "includes/site", nullptr, true, true,
     "##VDD /shared^^@WORK@/includes/shared\r\n"},
    {"library", "tests/fixtures/library", "library", "library", nullptr},
    {"doctags", "tests/fixtures/doctags", "doctags", "doctags", nullptr},
    {"hostile-values", "tests/fixtures/hostile-values", "hostile-values", "hostile-values", nullptr,
     true, true, nullptr, "Q&A <\"Shop\">.chm"},
    {"objects", "tests/fixtures/objects", "objects", "objects", nullptr},
    {"flow", "tests/fixtures/flow", "flow", "flow", nullptr},
    {"names", "tests/fixtures/names", "names", "names", nullptr},
};

void PrintTo(const GoldenCase& c, std::ostream* out) {
  *out << c.name;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string ReplaceEach(std::string text, char from, const std::string& to) {
  std::string out;
  for (char c : text) {
    if (c == from) {
      out += to;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Hex(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : text) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0xF];
  }
  return hex;
}

// The forms in which the work folder's random name can appear in what the run writes,
// lower-case: as written and in hexadecimal (topic names holding "#").
std::vector<std::string> WorkFolderForms(const std::string& leaf) {
  return {Lower(Hex(leaf)), Lower(leaf)};
}

// A fresh folder "/tmp/quillet-golden-XXXXXX", removed with everything in it when the object
// goes.
class WorkFolder {
 public:
  WorkFolder() {
    std::string pattern = "/tmp/quillet-golden-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~WorkFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  // Writes `bytes` to path() / name, creating folders on the way; returns the full path.
  fs::path Write(const fs::path& name, std::string_view bytes) const {
    const fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
  }

 private:
  fs::path path_;
};

// `text` with every form of the work folder (in any letter case) replaced by the token.
std::string Tokenize(const std::string& text, const std::vector<std::string>& forms) {
  const std::string lower = Lower(text);
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    auto form = std::find_if(forms.begin(), forms.end(), [&](const std::string& f) {
      return lower.compare(at, f.size(), f) == 0;
    });
    if (form != forms.end()) {
      out += kToken;
      at += form->size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

// The compiled help's name in a made project file.
std::string HelpFileName(const GoldenCase& c) {
  return c.help_file != nullptr ? c.help_file : "Fixture.chm";
}

// The project file a made case runs: every analysis and writer on, the site's pages listed
// in name order. Windows-1252, with the delimiters 180 to 183.
std::string MadeProject(const GoldenCase& c, const fs::path& site, const fs::path& output) {
  const std::vector<std::pair<std::string, std::string>> settings = {
      {"SaveDirectory", output.string()},
      {"LoadDirectory", site.string()},
      {"Extension", ".asp"},
      {"Project", HelpFileName(c)},
      {"ASPSession", "1"},
      {"Anchor", "1"},
      {"Application", "1"},
      {"Cookies", "1"},
      {"HTMLForm", "1"},
      {"RequestItem", "1"},
      {"Launch", "0"},
      {"Override", "0"},
      {"QueryString", "1"},
      {"Redirect", "1"},
      {"ReqForm", "1"},
      {"Session", "1"},
      {"Source", "1"},
      {"SessionName", ""},
      {"SessionProp", ""},
      {"GuessHyperlink", "1"},
      {"IncludeIncludes", "1"},
      {"RecurseIncludes", "1"},
      {"ASP", "1"},
      {"ASA", "1"},
      {"HTM", "1"},
      {"HTML", "1"},
      {"SHTM", "1"},
      {"SHTML", "1"},
      {"INC", "1"},
      {"Frames", "1"},
      {"ImageMaps", "1"},
      {"Procs", "1"},
      {"Cleanup", "0"},
      {"ClientScript", "1"},
      {"OutputMethods", "1"},
      {"OutputObjects", "1"},
      {"EnableDatabase", "0"},
      {"DatabaseFile", ""},
      {"Modern", c.modern ? "1" : "0"},
      {"AnyUser", "0"},
      {"Colorize", c.colorize ? "1" : "0"},
      {"AllFiles", "True"},
      {"Recurse", "1"},
      {"Relative", "0"},
  };
  std::string text = "AppSettings=";
  for (const auto& [key, value] : settings)
    text += key + "\xB4" + value + "\xB5";
  text += "\r\nProjectFiles=";

  static const std::vector<std::string> kPageExtensions = {".asp",  ".asa",  ".inc",  ".htm",
                                                           ".html", ".shtm", ".shtml"};
  std::vector<std::string> pages;
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    if (!entry.is_regular_file()) continue;
    const std::string extension = Lower(entry.path().extension().string());
    if (std::find(kPageExtensions.begin(), kPageExtensions.end(), extension) ==
        kPageExtensions.end()) {
      continue;
    }
    pages.push_back(fs::relative(entry.path(), site).generic_string());
  }
  std::sort(pages.begin(), pages.end());
  // A project file is Windows-1252, the file system's names UTF-8.
  for (const std::string& utf8_page : pages) {
    const std::string page = EncodeCp1252(FromUtf8(utf8_page));
    text += "/" + page + "\xB6" + ReplaceEach(page, '/', "\\") + "\xB7";
  }
  text += "\r\n";
  return text;
}

// The manifest text: a header, then "{sha256}  {name}" per file in name order.
std::string ManifestText(const std::string& case_name,
                         const std::map<std::string, std::string>& hashes) {
  std::string text = "# Output of the golden case \"" + case_name +
                     "\": SHA-256 and file name, the work folder written as " + kToken +
                     ".\n# Re-take only with a stated reason: scripts/retake-golden.sh\n";
  for (const auto& [name, hash] : hashes)
    text += hash + "  " + name + "\n";
  return text;
}

std::map<std::string, std::string> ParseManifest(const std::string& text) {
  std::map<std::string, std::string> hashes;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line.front() == '#') continue;
    const size_t gap = line.find("  ");
    if (gap == std::string::npos) continue;
    hashes[line.substr(gap + 2)] = line.substr(0, gap);
  }
  return hashes;
}

// What differs between the stored and the written files, one line each; "" when nothing.
std::string Differences(const std::map<std::string, std::string>& stored,
                        const std::map<std::string, std::string>& written) {
  std::string report;
  for (const auto& [name, hash] : stored) {
    auto it = written.find(name);
    if (it == written.end()) {
      report += "  not written: " + name + "\n";
    } else if (it->second != hash) {
      report += "  changed:     " + name + "\n";
    }
  }
  for (const auto& [name, hash] : written) {
    if (!stored.contains(name)) report += "  new:         " + name + "\n";
  }
  return report;
}

bool EnvironmentFlag(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {
 protected:
  void SetUp() override {
    if (const char* previous = std::getenv("QUILLET_REGISTRY_DIR")) previous_registry_ = previous;
    setenv("QUILLET_REGISTRY_DIR", registry_.path().c_str(), 1);
  }
  void TearDown() override {
    if (previous_registry_.empty()) {
      unsetenv("QUILLET_REGISTRY_DIR");
    } else {
      setenv("QUILLET_REGISTRY_DIR", previous_registry_.c_str(), 1);
    }
  }

  // Runs a program in the work folder and returns its exit code; its output goes to `output`.
  int Run(const std::vector<std::string>& arguments, std::string& output) {
    std::vector<std::wstring> argv;
    for (const std::string& a : arguments)
      argv.push_back(FromUtf8(a));
    const fs::path capture = work_.path() / "program-output.txt";
    RunResult result = RunProgram(argv, {.output_file = FromUtf8(capture.string()),
                                         .working_folder = FromUtf8(work_.path().string())});
    EXPECT_TRUE(result.started) << arguments[0] << ": " << ToUtf8(result.error);
    output = ReadBytes(capture);
    return result.exit_code;
  }

  // Registers the engine, as the set-up script does, and a stand-in help compiler that writes
  // the smallest whole help file under the name the project file (its last argument) gives.
  void RegisterEngineAndCompiler() {
    std::string output;
    ASSERT_EQ(Run({QUILLET_REGSVR_PATH, QUILLET_VELLORAN_PATH}, output), 0) << output;
    const fs::path compiler = work_.Write(
        "compiler/chmcmd", std::string("#!/bin/sh\n"
                                       "for project; do :; done\n"
                                       "name=$(sed -n 's/^Compiled file=//p' \"$project\" | tr -d "
                                       "'\\r')\n") +
                               WriteMinimalCompiledHelpFileCommand("\"$name\"") +
                               "\n"
                               "echo 'stand-in help compiler'\n");
    fs::permissions(compiler, fs::perms::owner_exec, fs::perm_options::add);
    ASSERT_EQ(Run({QUILLET_REGSVR_PATH, "--set", "Software\\Microsoft\\HTML Help Workshop",
                   "InstallDir", compiler.parent_path().string()},
                  output),
              0)
        << output;
  }

  TempDir registry_;
  WorkFolder work_;
  std::string previous_registry_;
};

TEST_P(GoldenTest, WrittenFilesMatchTheManifest) {
  const GoldenCase& c = GetParam();
  const fs::path work = work_.path();
  ASSERT_FALSE(work.empty()) << "cannot make a work folder in /tmp";
  RegisterEngineAndCompiler();
  const fs::path site = work / c.site;
  const fs::path output = work / "out";
  fs::copy(SourceDir() / c.source, work / c.copy_as, fs::copy_options::recursive);
  fs::create_directory(output);
  const std::string work_text = work.string();
  if (c.site_definitions != nullptr) {
    std::string definitions = c.site_definitions;
    for (size_t at = definitions.find(kToken); at != std::string::npos;
         at = definitions.find(kToken, at)) {
      definitions.replace(at, sizeof(kToken) - 1, work_text);
    }
    work_.Write(fs::relative(site / "Quillet.ini", work), definitions);
  }
  fs::path project = site / (c.project != nullptr ? c.project : "fixture.Quillet");
  std::string compiled = "Demo.chm";
  if (c.project == nullptr) {
    work_.Write(fs::relative(project, work), MadeProject(c, site, output));
    compiled = HelpFileName(c);
  }

  std::string console;
  const int exit_code =
      Run({QUILLET_CONSOLE_PATH, "/F:" + project.string(), "/O:" + (output / compiled).string(),
           "/L:" + (work / "run.log").string()},
          console);
  ASSERT_EQ(exit_code, 0) << console << ReadBytes(work / "run.log");

  const std::vector<std::string> forms = WorkFolderForms(work.filename().string());
  const char* keep = std::getenv("QUILLET_GOLDEN_OUTPUT");
  std::map<std::string, std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(output)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), output).generic_string();
    // Not deterministic: the compiled help and the compiler's report.
    if (Lower(name).ends_with(".chm") || name == "hhc.log") continue;
    const std::string token_name = Tokenize(name, forms);
    const std::string text = Tokenize(ReadBytes(entry.path()), forms);
    written[token_name] = Sha256Hex(text);
    if (keep != nullptr && *keep != '\0') {
      const fs::path kept = fs::path(keep) / c.name / token_name;
      fs::create_directories(kept.parent_path());
      std::ofstream(kept, std::ios::binary) << text;
    }
  }
  ASSERT_FALSE(written.empty());

  // Whatever the manifest says, the help must open: every topic, contents and index entry.
  std::string faults;
  for (const std::string& fault : testing::OutputFaults(output))
    faults += "  " + fault + "\n";
  EXPECT_EQ(faults, "") << "The output of \"" << c.name << "\" has faults:\n" << faults;

  const fs::path manifest = SourceDir() / "tests/golden" / (std::string(c.name) + ".manifest");
  if (EnvironmentFlag("QUILLET_RETAKE_GOLDEN")) {
    std::ofstream(manifest, std::ios::binary | std::ios::trunc) << ManifestText(c.name, written);
    std::cout << "Re-took " << manifest.string() << " (" << written.size() << " files)\n";
    return;
  }
  ASSERT_TRUE(fs::exists(manifest)) << manifest << " is missing; see scripts/retake-golden.sh";
  const std::string report = Differences(ParseManifest(ReadBytes(manifest)), written);
  EXPECT_EQ(report, "") << "The output of \"" << c.name
                        << "\" differs from its manifest (QUILLET_GOLDEN_OUTPUT=<folder> keeps "
                           "the written files):\n"
                        << report;
}

INSTANTIATE_TEST_SUITE_P(Sites, GoldenTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(OutputFaults, FindsEachKind) {
  TempDir out;
  out.Write("b.html", "<html><body><table><tr><td>b</td></tr></table></body></html>");
  out.Write("sub/c d.html", "<html><body><p>c</p>##TemplateSiteFlow</body></html>");
  out.Write("a.html",
            "<html><body><table><tr><td><a href=\"B.html\">b</a> <a href=\"b.html#x\">b</a> "
            "<a href=\"sub/c%20d.html\">c</a> <a href=\"http://x/y\">y</a> "
            "<img src=\"../a.gif\">\xEE\x82\x8D</td></tr></body></html>");
  out.Write("x.hhc",
            "<param name=\"Local\" value=\"b.html\"><param name=\"Local\" "
            "value=\"missing.html\"> &#57485;");
  std::vector<std::string> faults = testing::OutputFaults(out.path());
  std::sort(faults.begin(), faults.end());
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "a.html: holds a marker character",
                        "a.html: names no written file: ../a.gif",
                        "a.html: names no written file: B.html",
                        "a.html: unbalanced tables",
                        "sub/c d.html: holds an unfilled placeholder",
                        "x.hhc: holds a marker character",
                        "x.hhc: names no written file: missing.html",
                    }));
}

TEST(Sha256, KnownDigests) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const auto& [input, digest] : cases)
    EXPECT_EQ(Sha256Hex(input), digest) << input.size();
}

}  // namespace
}  // namespace quillet
