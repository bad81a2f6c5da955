/*
 * Tests for the wizard's settings form: the exact text of the collection in table order, a saved
 * project file read back equal by both the batch loader and ReadWizardSettings, and tables of
 * reading rules. ReadFrom adapts a std::map into a SettingLookup and reads into a copy of the
 * given start state. Most rows start from every box checked, so an expected false proves the read
 * cleared a box.
 */
#include "engine/frame/wizard_settings.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/frame/project_file.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

TEST(WizardSettingsTest, WritesEveryKeyInTableOrder) {
  ProjectSettings settings;
  settings.SaveDirectory = L"/srv/out";
  settings.LoadDirectory = L"/srv/site";
  settings.Extension = L".asp";
  settings.Project = L"Site.chm";
  settings.Anchor = true;
  settings.SessionName = L"MySession";
  settings.SessionProp = L"Item";
  settings.AllFiles = true;
  settings.Recurse = true;
  // Each key is followed by one separator character and each value by the other. Flags are "0" or
  // "1", while AllFiles is "True". SiteGraphs is written as "1" though this test never sets it, so
  // a default ProjectSettings has it on. ASPSession stays "0" despite a session name, since
  // writing applies no shared rules.
  const std::wstring expected =
      L"SaveDirectory\u00B4/srv/out\u00B5LoadDirectory\u00B4/srv/"
      L"site\u00B5Extension\u00B4.asp\u00B5"
      L"Project\u00B4Site.chm\u00B5ASPSession\u00B4"
      L"0\u00B5Anchor\u00B4"
      L"1\u00B5"
      L"Application\u00B4"
      L"0\u00B5Cookies\u00B4"
      L"0\u00B5HTMLForm\u00B4"
      L"0\u00B5"
      L"RequestItem\u00B4"
      L"0\u00B5Launch\u00B4"
      L"0\u00B5Override\u00B4"
      L"0\u00B5"
      L"QueryString\u00B4"
      L"0\u00B5Redirect\u00B4"
      L"0\u00B5ReqForm\u00B4"
      L"0\u00B5"
      L"Session\u00B4"
      L"0\u00B5Source\u00B4"
      L"0\u00B5SessionName\u00B4MySession\u00B5"
      L"SessionProp\u00B4Item\u00B5GuessHyperlink\u00B4"
      L"0\u00B5IncludeIncludes\u00B4"
      L"0\u00B5"
      L"RecurseIncludes\u00B4"
      L"0\u00B5ASP\u00B4"
      L"0\u00B5ASA\u00B4"
      L"0\u00B5HTM\u00B4"
      L"0\u00B5"
      L"HTML\u00B4"
      L"0\u00B5SHTM\u00B4"
      L"0\u00B5SHTML\u00B4"
      L"0\u00B5INC\u00B4"
      L"0\u00B5"
      L"Frames\u00B4"
      L"0\u00B5ImageMaps\u00B4"
      L"0\u00B5Procs\u00B4"
      L"0\u00B5Cleanup\u00B4"
      L"0\u00B5"
      L"ClientScript\u00B4"
      L"0\u00B5OutputMethods\u00B4"
      L"0\u00B5OutputObjects\u00B4"
      L"0\u00B5"
      L"EnableDatabase\u00B4"
      L"0\u00B5DatabaseFile\u00B4\u00B5Modern\u00B4"
      L"0\u00B5"
      L"AnyUser\u00B4"
      L"0\u00B5Colorize\u00B4"
      L"0\u00B5AllFiles\u00B4True\u00B5"
      L"Recurse\u00B4"
      L"1\u00B5SiteGraphs\u00B4"
      L"1\u00B5";
  EXPECT_EQ(WizardSettingsCollection(settings).AttributeString(), expected);
}

TEST(WizardSettingsTest, SavedFilesReadBackByBothReaders) {
  testing::TempDir dir;
  ProjectSettings settings;
  settings.LoadDirectory = dir.Path();
  settings.SaveDirectory = dir.Path();
  settings.Project = L"Site.chm";
  settings.Frames = true;
  settings.Modern = true;
  settings.SessionName = L"s";
  settings.SessionProp = L"p";
  Attributes files = NewProjectFiles();
  files.Add(L"/pages/a.asp", L"pages\\a.asp");
  const std::wstring path = dir.Path("Site.Quillet");
  ASSERT_TRUE(SaveProjectFile(path, settings, files));

  const std::string bytes = testing::ReadBytes(dir.path() / "Site.Quillet");
  // Checks the raw bytes: the pair separators of ProjectFiles are single bytes in the file,
  // consistent with the one-byte encoding of SaveProjectFile.
  EXPECT_NE(bytes.find("ProjectFiles=/pages/a.asp\xB6pages\\a.asp\xB7\r\n"), std::string::npos);
  // rfind with position 0 is a starts-with test: the file must begin with the AppSettings line.
  EXPECT_EQ(bytes.rfind("AppSettings=SaveDirectory\xB4", 0), 0u);

  const BatchProject batch = LoadProjectFile(path, false);
  // Both readers must rebuild exactly the saved settings, not just the fields set above.
  EXPECT_EQ(batch.Settings.Settings, settings);

  ProjectSettings read;
  ReadWizardSettings(ReadProjectFileCollections(path)->AppSettings, {}, read);
  EXPECT_EQ(read, settings);
}

using Values = std::map<std::wstring, std::wstring>;

// `start` is taken by value so each row works on its own copy of the shared starting state.
ProjectSettings ReadFrom(const Values& values, ProjectSettings start,
                         WizardReadOptions options = {}) {
  ReadWizardSettings(
      [&](std::wstring_view key) -> std::optional<std::wstring> {
        const auto found = values.find(std::wstring(key));
        if (found == values.end()) return std::nullopt;
        return found->second;
      },
      options, start);
  return start;
}

TEST(WizardSettingsTest, ReadingRules) {
  ProjectSettings checked;  // every box checked before reading
  checked.Anchor = checked.Modern = checked.Colorize = checked.AnyUser = true;
  checked.Recurse = checked.AllFiles = true;
  checked.SessionName = L"s";
  checked.SessionProp = L"p";

  // Each row holds the values to read, the options and the six expected boxes in the order checked
  // below.
  struct Row {
    const wchar_t* name;
    Values values;
    WizardReadOptions options;
    bool anchor, modern, colorize, any_user, recurse, all_files;
  };
  // Worked rows: "numbers" gives Modern "2" checked (not zero), and Recurse "0" turns recurse off
  // but leaves AllFiles, as there is no "AllFiles" and no option. "unreadable numbers": Anchor
  // "True" is not an integer and stays checked. "empty": Colorize " " trims to empty and clears,
  // while Anchor "" stays checked. "AnyUser needs ACL": "0" is ignored without ACL. "registry
  // without AllFiles": the option clears AllFiles.
  const Row rows[] = {
      // Missing values leave the boxes, but a missing "Modern" or "Colorize" is empty text and
      // clears them; a missing "Recurse" is unreadable: checked, with the hand-picked mode.
      {L"nothing", {}, {}, true, false, false, true, true, false},
      {L"numbers",
       {{L"Anchor", L"0"}, {L"Modern", L"2"}, {L"Recurse", L"0"}},
       {},
       false,
       true,
       false,
       true,
       false,
       true},
      {L"unreadable numbers leave boxes",
       {{L"Anchor", L"True"}, {L"Modern", L"x"}, {L"Recurse", L"1"}},
       {},
       true,
       true,
       false,
       true,
       true,
       true},
      {L"empty Modern and Colorize clear",
       {{L"Modern", L""}, {L"Colorize", L" "}, {L"Anchor", L""}},
       {},
       true,
       false,
       false,
       true,
       true,
       false},
      {L"AnyUser needs ACL",
       {{L"AnyUser", L"0"}, {L"Recurse", L"1"}},
       {},
       true,
       false,
       false,
       true,
       true,
       true},
      {L"AnyUser with ACL",
       {{L"AnyUser", L"0"}, {L"Recurse", L"1"}},
       {true, false},
       true,
       false,
       false,
       false,
       true,
       true},
      {L"AnyUser unreadable with ACL",
       {{L"AnyUser", L"?"}, {L"Recurse", L"1"}},
       {true, false},
       true,
       false,
       false,
       true,
       true,
       true},
      {L"AllFiles decides the mode",
       {{L"Recurse", L"1"}, {L"AllFiles", L"False"}},
       {},
       true,
       false,
       false,
       true,
       true,
       false},
      {L"AllFiles unreadable leaves the mode",
       {{L"Recurse", L"1"}, {L"AllFiles", L"?"}},
       {},
       true,
       false,
       false,
       true,
       true,
       true},
      {L"registry AllFiles -1",
       {{L"Recurse", L"0"}, {L"AllFiles", L"-1"}, {L"Colorize", L"1"}},
       {},
       true,
       false,
       true,
       true,
       false,
       true},
      {L"registry without AllFiles",
       {{L"Recurse", L"1"}},
       {false, true},
       true,
       false,
       false,
       true,
       true,
       false},
  };
  for (const Row& row : rows) {
    // Every row reads from the same all-checked state, so rows do not influence each other.
    const ProjectSettings s = ReadFrom(row.values, checked, row.options);
    EXPECT_EQ(s.Anchor, row.anchor) << row.name;
    EXPECT_EQ(s.Modern, row.modern) << row.name;
    EXPECT_EQ(s.Colorize, row.colorize) << row.name;
    EXPECT_EQ(s.AnyUser, row.any_user) << row.name;
    EXPECT_EQ(s.Recurse, row.recurse) << row.name;
    EXPECT_EQ(s.AllFiles, row.all_files) << row.name;
  }
}

TEST(WizardSettingsTest, SiteGraphsMissingIsOnElseAsWritten) {
  // Starts unchecked so a missing key visibly turns the box on, while "0" and "1" are taken as
  // written.
  ProjectSettings unchecked;
  unchecked.SiteGraphs = false;
  const struct {
    Values values;
    bool expected;
  } rows[] = {{{}, true}, {{{L"SiteGraphs", L"0"}}, false}, {{{L"SiteGraphs", L"1"}}, true}};
  for (const auto& row : rows) {
    EXPECT_EQ(ReadFrom(row.values, unchecked, {}).SiteGraphs, row.expected);
  }
}

TEST(WizardSettingsTest, TextsAndSharedRules) {
  ProjectSettings start;
  start.LoadDirectory = L"/keep";
  start.EnableDatabase = true;
  start.DatabaseFile = L"/db/x.Schemly";
  const ProjectSettings s = ReadFrom({{L"SaveDirectory", L"C:\\Out\\"},
                                      {L"SessionName", L"Mine"},
                                      {L"SessionProp", L""},
                                      {L"DatabaseFile", L""},
                                      {L"Recurse", L"1"}},
                                     start);
  // LoadDirectory has no value to read, so the starting text is kept.
  EXPECT_EQ(s.LoadDirectory, L"/keep");
  // Folder values pass through NormalizePath, so backslashes become forward slashes.
  EXPECT_EQ(s.SaveDirectory, L"C:/Out/");
  // These three come from the shared rules applied after reading, given an empty SessionProp and
  // an empty DatabaseFile.
  EXPECT_TRUE(s.ASPSession);
  EXPECT_EQ(s.SessionName, L"");
  EXPECT_FALSE(s.EnableDatabase);
}

}  // namespace
}  // namespace quillet
