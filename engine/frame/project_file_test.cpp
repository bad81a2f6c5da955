/*
 * Checks the project file's reading and writing end to end. ProjectBytes builds a file's
 * Windows-1252 bytes from key/value pairs in the stored layout, and the fixture writes those bytes
 * to a temporary folder and passes the path to LoadProjectFile. Table-driven tests trace how
 * flags, session and database rules, folders and names come out in BatchSettings. The parse tests
 * feed decoded text straight to ParseProjectFileText. The error tests check both the raised
 * EngineError and the log line captured while it is raised.
 */
#include "engine/frame/project_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/error/error.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// A project file's bytes: the settings with the delimiters 180/181, the files with 182/183.
std::string ProjectBytes(const Pairs& settings, const Pairs& files = {}) {
  // The text follows the layout that ProjectFileText writes: the settings line, CR LF, the files
  // line, CR LF. An empty pair list leaves a line as its bare prefix.
  std::wstring text = L"AppSettings=";
  for (const auto& [key, value] : settings)
    text += key + L"\u00B4" + value + L"\u00B5";
  text += L"\r\nProjectFiles=";
  for (const auto& [key, value] : files)
    text += key + L"\u00B6" + value + L"\u00B7";
  text += L"\r\n";
  // Encoding to Windows-1252 turns each delimiter character, U+00B4 to U+00B7, into the single
  // byte of the same value, as the next test checks.
  return EncodeCp1252(text);
}

class ProjectFileTest : public ::testing::Test {
 protected:
  // Every load writes the pairs to site.Quillet in the test's own temporary folder, so
  // SourceFolder and the relocated paths are expected to start with that folder's path. acl
  // defaults to false, so AnyUser is not read unless a test asks for it.
  BatchProject Load(const Pairs& settings, bool acl = false, const Pairs& files = {}) {
    return LoadProjectFile(
        FromUtf8(dir_.Write("site.Quillet", ProjectBytes(settings, files)).string()), acl);
  }
  testing::TempDir dir_;
};

TEST_F(ProjectFileTest, DelimitersAreTheWindows1252Bytes) {
  // The literal is split after "\xB4" because a hex escape takes every following hex digit:
  // "\xB41" would be one out-of-range character, not the byte B4 followed by "1".
  EXPECT_EQ(ProjectBytes({{L"a", L"1"}}, {{L"/x", L"x"}}),
            "AppSettings=a\xB4"
            "1\xB5\r\nProjectFiles=/x\xB6x\xB7\r\n");
}

TEST_F(ProjectFileTest, FlagsAreBooleans) {
  struct Row {
    // nullptr marks a row whose key is left out of the file entirely, unlike L"", which stores the
    // key with an empty value.
    const wchar_t* value;  // nullptr: the key is missing
    bool expected;
  };
  // Any non-zero number reads true, including a negative one such as -1, and so do both "True" and
  // "true". Zero, "False", "yes", an empty value and a missing key all read false.
  const Row rows[] = {{L"2", true},    {L"1", true},    {L"-1", true},     {L"True", true},
                      {L"true", true}, {L"0", false},   {L"False", false}, {L"", false},
                      {L"yes", false}, {nullptr, false}};
  for (const Row& row : rows) {
    // Project is set in every row, so the rows differ only in Anchor.
    Pairs settings = {{L"Project", L"Site.chm"}};
    if (row.value != nullptr) settings.push_back({L"Anchor", row.value});
    EXPECT_EQ(Load(settings).Settings.Settings.Anchor, row.expected)
        << (row.value ? row.value : L"(missing)");
  }
}

TEST_F(ProjectFileTest, AnyUserIsHonouredOnlyWithAcl) {
  struct Row {
    bool acl;
    const wchar_t* value;
    bool expected;
  };
  // With acl false the key is ignored whatever it holds. With acl true, an unreadable "x" or a
  // missing key reads true, while "0" reads false.
  const Row rows[] = {{false, L"1", false}, {false, nullptr, false}, {true, L"1", true},
                      {true, L"0", false},  {true, L"x", true},      {true, nullptr, true}};
  for (const Row& row : rows) {
    Pairs settings;
    if (row.value != nullptr) settings.push_back({L"AnyUser", row.value});
    EXPECT_EQ(Load(settings, row.acl).Settings.Settings.AnyUser, row.expected)
        << row.acl << " " << (row.value ? row.value : L"(missing)");
  }
}

TEST_F(ProjectFileTest, SessionAndDatabaseRules) {
  struct Row {
    const wchar_t* name;
    const wchar_t* property;
    bool asp_session;
    const wchar_t* expected_name;
    const wchar_t* expected_property;
  };
  // When either session text is empty, ASPSession is forced true and both texts are cleared,
  // overriding the stored ASPSession=0. Only with both texts present does ASPSession stay false
  // and the texts survive.
  const Row rows[] = {
      {L"MySession", L"", true, L"", L""},
      {L"", L"Item", true, L"", L""},
      {L"MySession", L"Item", false, L"MySession", L"Item"},
  };
  for (const Row& row : rows) {
    const BatchProject project = Load({{L"ASPSession", L"0"},
                                       {L"SessionName", row.name},
                                       {L"SessionProp", row.property},
                                       {L"EnableDatabase", L"1"}});
    const ProjectSettings& s = project.Settings.Settings;
    EXPECT_EQ(s.ASPSession, row.asp_session) << row.name;
    EXPECT_EQ(s.SessionName, row.expected_name);
    EXPECT_EQ(s.SessionProp, row.expected_property);
    EXPECT_FALSE(s.EnableDatabase);  // no "DatabaseFile"
  }
  // EnableDatabase survives only alongside a DatabaseFile. DatabaseFile is a folder-kind key, and
  // its stored Windows path comes back with "/" separators.
  const BatchProject linked =
      Load({{L"EnableDatabase", L"1"}, {L"DatabaseFile", L"C:\\Db\\x.Schemly"}});
  EXPECT_TRUE(linked.Settings.Settings.EnableDatabase);
  EXPECT_EQ(linked.Settings.Settings.DatabaseFile, L"C:/Db/x.Schemly");
}

TEST_F(ProjectFileTest, ModernAbsentMeansClassic) {
  // An absent or empty Modern reads false, so a file without the key means classic output.
  EXPECT_FALSE(Load({}).Settings.Settings.Modern);
  EXPECT_FALSE(Load({{L"Modern", L""}}).Settings.Settings.Modern);
  EXPECT_TRUE(Load({{L"Modern", L"1"}}).Settings.Settings.Modern);
}

TEST_F(ProjectFileTest, SiteGraphsAbsentMeansOn) {
  // Unlike the other flags, a missing SiteGraphs reads true. An empty value still reads false, as
  // it does for any flag.
  EXPECT_TRUE(Load({}).Settings.Settings.SiteGraphs);
  EXPECT_TRUE(Load({{L"SiteGraphs", L"1"}}).Settings.Settings.SiteGraphs);
  EXPECT_FALSE(Load({{L"SiteGraphs", L"0"}}).Settings.Settings.SiteGraphs);
  EXPECT_FALSE(Load({{L"SiteGraphs", L""}}).Settings.Settings.SiteGraphs);
}

TEST_F(ProjectFileTest, NamesFoldersAndFiles) {
  const std::wstring folder = dir_.Path();
  // "Site.v2.chm" gives the output file name whole, but the project name is cut at the first ".",
  // giving "Site" rather than "Site.v2". The trailing "\" of SaveDirectory is dropped and its
  // separators become "/".
  const BatchProject project =
      Load({{L"Project", L"Site.v2.chm"},
            {L"LoadDirectory", L"/srv/elsewhere/site"},
            {L"SaveDirectory", L"C:\\Help\\Out\\"},
            {L"ExternalList", L"1"},
            {L"ExternalFileList", L"\\srv\\lists\\files.txt"},
            {L"Extension", L".asp"}},
           false, {{L"/pages/a.asp", L"pages\\a.asp"}, {L"/b.asp", L"b.asp"}});
  const BatchSettings& batch = project.Settings;
  EXPECT_EQ(batch.OutputFileName, L"Site.v2.chm");
  EXPECT_EQ(batch.ProjectName, L"Site");
  EXPECT_EQ(batch.Settings.Extension, L".asp");
  EXPECT_TRUE(batch.Settings.ExternalList);
  EXPECT_EQ(batch.Settings.ExternalFileList, L"/srv/lists/files.txt");
  // The list's folder is related to the project file's folder and moves there.
  EXPECT_EQ(batch.SourceFolder, folder);
  EXPECT_EQ(batch.ExternalListPath, folder + L"/files.txt");
  EXPECT_EQ(batch.OutputFolder, L"C:/Help/Out");
  // The file list stays in its stored form.
  EXPECT_EQ(project.ProjectFiles.Count(), 2);
  // The stored value keeps its "\" separator; loading does not convert the file list.
  EXPECT_EQ(project.ProjectFiles.Item(L"/pages/a.asp")->Value(), L"pages\\a.asp");
}

TEST_F(ProjectFileTest, SourceFolderFollowsTheProjectFile) {
  // LoadDirectory names another folder, yet SourceFolder becomes the folder that holds the project
  // file.
  const BatchProject project = Load({{L"LoadDirectory", L"/srv/elsewhere/site"}});
  EXPECT_EQ(project.Settings.SourceFolder, dir_.Path());
  // A Windows-form folder cannot be related to a POSIX project folder: it stays.
  EXPECT_EQ(Load({{L"LoadDirectory", L"C:\\Sites\\A\\"}}).Settings.SourceFolder, L"C:/Sites/A");
}

TEST_F(ProjectFileTest, AFileWithoutSettingsGivesDefaults) {
  // An empty file has neither line, so both collections are empty and every setting takes its
  // default, apart from what the shared rules change.
  const std::wstring path = FromUtf8(dir_.Write("empty.Quillet", "").string());
  const BatchProject project = LoadProjectFile(path, false);
  ProjectSettings expected;
  expected.ASPSession = true;  // no session names
  EXPECT_EQ(project.Settings.Settings, expected);
  EXPECT_EQ(project.ProjectFiles.Count(), 0);
}

TEST_F(ProjectFileTest, AMissingFileIsLoggedAndRaised) {
  testing::LogCapture log;
  // The path is only built and never written, so opening it fails with the file-not-found error
  // 53.
  const std::wstring path = dir_.Path("missing.Quillet");
  const std::wstring expected = L"\r\nAn error was encountered loading the project file " + path +
                                L".\r\nThe error returned was: File not found";
  try {
    LoadProjectFile(path, false);
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), 53);
    EXPECT_EQ(e.Source(), L"Quillet");
    EXPECT_EQ(e.Description(), expected);
  }
  // The log line wraps the same description, as " Error #53, " + description + ", Source =
  // Quillet".
  EXPECT_EQ(log.texts(),
            std::vector<std::wstring>{L" Error #53, " + expected + L", Source = Quillet"});
}

TEST_F(ProjectFileTest, ANulByteIsAnInvalidFormat) {
  // A NUL inside the output folder's value would cut the folder short later on.
  std::string bytes = ProjectBytes({{L"Project", L"A.chm"}, {L"SaveDirectory", L"/tmp/outX"}});
  // Overwrites the "X" of "outX" with a NUL byte and leaves the rest of the file well formed. The
  // expected message reports the byte offset found by searching the bytes for that NUL.
  bytes[bytes.find("outX") + 3] = '\0';
  const std::wstring path = FromUtf8(dir_.Write("nul.Quillet", bytes).string());
  testing::LogCapture log;
  try {
    LoadProjectFile(path, false);
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), 321);
    EXPECT_EQ(e.Description(),
              L"\r\nAn error was encountered loading the project file " + path +
                  L".\r\nThe error returned was: Invalid file format: the file holds a NUL byte "
                  L"(at byte " +
                  ToText(static_cast<long long>(bytes.find('\0'))) +
                  L"), so it is not a project file.");
  }
}

TEST_F(ProjectFileTest, LineFeedsAloneReadTheSame) {
  // Dropping every CR leaves lines that end in LF alone. Both collections must parse exactly as
  // they do with CR LF.
  std::string bytes = ProjectBytes({{L"Project", L"A.chm"}}, {{L"/a.asp", L"a.asp"}});
  std::string unix_bytes;
  for (char c : bytes) {
    if (c != '\r') unix_bytes += c;
  }
  const ProjectFileCollections collections = ParseProjectFileText(DecodeCp1252(unix_bytes));
  EXPECT_EQ(collections.AppSettings.Item(L"Project")->Value(), L"A.chm");
  EXPECT_EQ(collections.ProjectFiles.Item(L"/a.asp")->Value(), L"a.asp");
}

// A page whose name holds a line break cannot be stored in the project file, which is a list
// of lines: it is left out with a message, and the pages listed after it are still read.
TEST_F(ProjectFileTest, APageNameWithALineBreakIsRefusedAndTheRestKept) {
  // The first and last names are ordinary (a "!" and a subfolder), while the middle two hold LF
  // and CR LF. Only the ordinary two must survive, in their original order.
  const Pairs files = {{L"/!x.asp", L"!x.asp"},
                       {L"/a\nb.asp", L"a\nb.asp"},
                       {L"/c\r\nd.asp", L"c\r\nd.asp"},
                       {L"/sub/z.asp", L"sub\\z.asp"}};
  testing::LogCapture log;
  const ProjectFileCollections read =
      ParseProjectFileText(DecodeCp1252(ProjectBytes({{L"Project", L"A.chm"}}, files)));
  EXPECT_EQ(read.AppSettings.Item(L"Project")->Value(), L"A.chm");
  std::vector<std::wstring> keys;
  for (const auto& entry : read.ProjectFiles)
    keys.push_back(entry.item->Key());
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"/!x.asp", L"/sub/z.asp"}));

  // Names that differ only in letter case are two files.
  const ProjectFileCollections both = ParseProjectFileText(
      DecodeCp1252(ProjectBytes({}, {{L"/Case.asp", L"Case.asp"}, {L"/case.asp", L"case.asp"}})));
  EXPECT_EQ(both.ProjectFiles.Count(), 2);
  // Only the LF name's message is checked; the log text shows the line break as "\n".
  EXPECT_TRUE(
      log.Contains(L"The page [a\\nb.asp] is not documented: its name holds a line "
                   L"break, which the project file cannot store."));

  // Writing applies the same refusal: ProjectFileText drops the name with a line break and keeps
  // the rest.
  Attributes written = NewProjectFiles();
  for (const auto& [key, value] : files)
    written.Add(key, value);
  const std::wstring text = ProjectFileText(NewAppSettings(), written);
  EXPECT_EQ(text.find(L"a\nb"), std::wstring::npos);
  EXPECT_NE(text.find(L"/sub/z.asp"), std::wstring::npos);
}

}  // namespace
}  // namespace quillet
