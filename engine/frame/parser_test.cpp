/*
 * Tests the batch path of Parser from end to end against temporary folders and the registry. SetUp
 * registers a fake help compiler folder so that runs get past the compiler check, and TearDown
 * removes it again. Each test writes a project file with ProjectText and points a fresh Parser at
 * it. Fails then captures the description and number of the EngineError that ProcessProject
 * raises, and most tests compare that message exactly.
 */
#include "engine/frame/parser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/common/engine_values.h"
#include "engine/common/registry_access.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::TempDir;

// The current-user key whose "InstallDir" value SetUp points at the temporary tools folder.
constexpr std::wstring_view kWorkshopKey = L"Software\\Microsoft\\HTML Help Workshop";

// A project file in `dir` naming `files`, with the output folder `output`.
std::string ProjectText(const std::wstring& output, const std::vector<std::string>& files,
                        const std::wstring& project = L"Site.chm") {
  // AppSettings entries join each key and value with one mark and end each entry with another.
  // LoadDirectory is not what the run uses as the source folder: that follows the project file's
  // folder.
  std::wstring app = L"SaveDirectory\u00B4" + output + L"\u00B5LoadDirectory\u00B4/x/site\u00B5" +
                     L"Project\u00B4" + project + L"\u00B5Modern\u00B41\u00B5";
  std::wstring list;
  for (const std::string& f : files) {
    const std::wstring name = FromUtf8(f);
    // Each page record has the key "/name" and the value name.
    list += L"/" + name + L"\u00B6" + name + L"\u00B7";
  }
  // Encoded as code page 1252, which is how LoadProjectFile decodes it.
  return EncodeCp1252(L"AppSettings=" + app + L"\r\nProjectFiles=" + list + L"\r\n");
}

class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder holds a file named "chmcmd", so the compiler lookup finds something there.
    tools_.Write("chmcmd", "#!/bin/sh\n");
    SetKeyValue(RegistryRoot::kCurrentUser, kWorkshopKey, L"InstallDir", tools_.Path(), kRegSz);
  }
  void TearDown() override {
    // Removed only if still present, since NoCompiler has already deleted it.
    if (!GetKeyValue(RegistryRoot::kCurrentUser, kWorkshopKey, L"InstallDir").empty()) {
      DeleteValue(RegistryRoot::kCurrentUser, kWorkshopKey, L"InstallDir");
    }
    // Resets the engine-wide folder that HTMLReturnsOneGenerator sets.
    SetHelpCompilerFolder(L"");
  }
  // Runs the project and returns the error's description (empty when none was raised).
  std::wstring Fails(Parser& parser, int32_t* number = nullptr) {
    // An empty string means ProcessProject returned without raising.
    try {
      parser.ProcessProject();
    } catch (const EngineError& e) {
      if (number != nullptr) *number = e.Number();
      return e.Description();
    }
    return L"";
  }
  TempDir tools_;
  TempDir site_;
  TempDir out_;
};

TEST_F(ParserTest, NoProjectFile) {
  Parser parser;
  // Blanks and quotes reduce to an empty name, which is the first check made.
  parser.SetProjectFile(L"  \"\"  ");
  int32_t number = 0;
  EXPECT_EQ(Fails(parser, &number), L"\r\nNo project file was supplied.");
  EXPECT_EQ(number, kEngineErrorNumber);
}

TEST_F(ParserTest, NoCompiler) {
  // With no compiler folder, the compiler check fails before the nonexistent project is looked up.
  DeleteValue(RegistryRoot::kCurrentUser, kWorkshopKey, L"InstallDir");
  Parser parser;
  parser.SetProjectFile(L"x.Quillet");
  EXPECT_EQ(
      Fails(parser).rfind(L"\r\nThe Microsoft HTML Help Workshop compiler is not installed", 0),
      0u);
}

TEST_F(ParserTest, ARelativeProjectIsLookedUpBesideTheEngineAndQuotedAsGiven) {
  Parser parser;
  // A relative name is looked up beside the engine, and the message shows it without the quotes.
  parser.SetProjectFile(L" \"no-such-project.Quillet\" ");
  EXPECT_EQ(
      Fails(parser),
      L"\r\nThe project file no-such-project.Quillet was not found.\r\nPlease verify that the "
      L"project file exists, and the name specified was entered correctly.");
}

TEST_F(ParserTest, MissingOutputFolder) {
  // The output folder named in the project does not exist.
  site_.Write("site.Quillet", ProjectText(site_.Path("missing"), {"a.asp"}));
  Parser parser;
  parser.SetProjectFile(site_.Path("site.Quillet"));
  EXPECT_EQ(Fails(parser), L"\r\nAn error occured attempting to validate that the output path [" +
                               site_.Path("missing") +
                               L"] exists.\r\nPlease verify that the output path exists, and "
                               L"that write access is enabled for this path.");
}

TEST_F(ParserTest, OutputOverrideSetsFolderAndFileName) {
  site_.Write("site.Quillet", ProjectText(L"/nowhere", {"a.asp"}));
  struct Row {
    std::wstring override_path, folder_in_message;
  } rows[] = {{site_.Path("out1") + L"/", site_.Path("out1")},
              {site_.Path("out2") + L"/Manual.CHM", site_.Path("out2")}};
  for (const Row& row : rows) {
    Parser parser;
    parser.SetProjectFile(site_.Path("site.Quillet"));
    parser.SetOutputPath(L"\"" + row.override_path + L"\"");
    EXPECT_NE(Fails(parser).find(L"[" + row.folder_in_message + L"]"), std::wstring::npos);
  }
}

TEST_F(ParserTest, EmptyFileList) {
  // An empty page list is reported after every folder check has passed.
  site_.Write("site.Quillet", ProjectText(out_.Path(), {}));
  Parser parser;
  parser.SetProjectFile(site_.Path("site.Quillet"));
  EXPECT_EQ(Fails(parser), L"\r\nYou have not selected any files to process.");
}

TEST_F(ParserTest, ALockedOldOutputFileStopsTheRun) {
  site_.Write("site.Quillet", ProjectText(out_.Path(), {"a.asp"}));
  out_.Write("Site.chm", "old");
  // A read-only old help file cannot be deleted, so the run stops with error number 70.
  SetReadOnly(out_.Path("Site.chm"));
  Parser parser;
  parser.SetProjectFile(site_.Path("site.Quillet"));
  int32_t number = 0;
  EXPECT_EQ(Fails(parser, &number),
            L"\r\nThe output file " + out_.Path("Site.chm") +
                L" is currently either read-only or open or you do not have sufficient permission "
                L"to modify it.\r\nQuillet will not be able to compile a new version until this "
                L"is resolved.");
  EXPECT_EQ(number, 70);
}

TEST_F(ParserTest, TheHelpFileNameIsAPlainFileName) {
  out_.Write("keep.txt", "precious");
  // Each name either holds a folder or is ".chm", which has an empty base name.
  for (const wchar_t* name : {L"../victim.txt", L"../out/keep.txt", L"a/b.chm", L".chm"}) {
    site_.Write("site.Quillet", ProjectText(out_.Path(), {"a.asp"}, name));
    Parser parser;
    parser.SetProjectFile(site_.Path("site.Quillet"));
    EXPECT_EQ(Fails(parser),
              L"\r\nThe help file name [" + std::wstring(name) +
                  L"] is not a plain file name.\r\nThe project name names a file in the output "
                  L"folder: it may hold neither a folder (\"/\" or \"\\\") nor control "
                  L"characters, and may not be empty, \".\" or \"..\".  Please correct the "
                  L"project name.");
  }
  // The file that the names aim at is untouched, so the check comes before anything is written.
  EXPECT_EQ(testing::ReadBytes(out_.path() / "keep.txt"), "precious");
}

TEST_F(ParserTest, AnOutputFolderInsideTheSiteIsRefused) {
  // The source folder follows the project file: the site is the project file's folder.
  site_.Write("help/old.html", "");
  // Both the site folder itself and a folder inside it are refused.
  for (const std::wstring& output : {site_.Path(), site_.Path("help")}) {
    site_.Write("site.Quillet", ProjectText(output, {"a.asp"}));
    Parser parser;
    parser.SetProjectFile(site_.Path("site.Quillet"));
    EXPECT_EQ(
        Fails(parser).rfind(
            L"\r\nThe output folder [" + output + L"] is the source folder or lies inside it [", 0),
        0u);
  }
}

TEST_F(ParserTest, OnlyTheQuotesAroundTheOutputPathAreDropped) {
  // A folder whose name holds a quote, which must survive SetOutputPath.
  const std::wstring folder = out_.Path("a\"b");
  std::filesystem::create_directories(ToUtf8(folder));
  site_.Write("site.Quillet", ProjectText(L"/nowhere", {}));
  Parser parser;
  parser.SetProjectFile(site_.Path("site.Quillet"));
  // Only the outer quotes and blanks are removed.
  parser.SetOutputPath(L" \"" + folder + L"\" ");
  // The folder was found (with its quote): the run went on to the empty file list.
  EXPECT_EQ(Fails(parser), L"\r\nYou have not selected any files to process.");
}

TEST_F(ParserTest, HTMLReturnsOneGenerator) {
  Parser parser;
  auto first = parser.HTML(L"/usr/bin", L"Msxml2.DOMDocument.3.0");
  // The second call's arguments are ignored: the same generator comes back and the compiler folder
  // keeps its first value.
  auto second = parser.HTML(L"/other", L"other");
  EXPECT_EQ(first, second);
  EXPECT_EQ(HelpCompilerFolder(), L"/usr/bin");
}

}  // namespace
}  // namespace quillet
