/*
 * Tests for the help project writers. They check the text the contents writers give for nested,
 * suppressed, empty and subordinate-group sections, and how the group header treats a key with an
 * empty folder. They also check how HHCText fills the template, adds the merge block and orders
 * the standard and custom contents, and that the tree from HHCContents matches its text. Finally
 * they check the bytes of the three written files. The helpers Object, Entry, List and File build
 * the expected sitemap fragments and the filed data; tests that write files use a TempDir, and
 * LogCapture collects what is logged.
 */
#include "engine/output/help_project_files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error/error.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using quillet::testing::LogCapture;
using quillet::testing::TempDir;

// Expected header object for a section: `lead` is the space some headers carry before "<LI>", and
// Local is the key plus "_at.html", so key "Pages__All" gives "Pages__All_at.html".
std::wstring Object(const std::wstring& lead, const std::wstring& name, const std::wstring& key) {
  return lead + L"<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"" + name +
         L"\">\r\n<param name=\"Local\" value=\"" + key + L"_at.html\">\r\n</OBJECT>\r\n";
}

// Expected object for one filed topic: Local is the name plus ".html", and unlike a header it has
// an empty line before "</OBJECT>".
std::wstring Entry(const std::wstring& name) {
  return L"<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"" + name +
         L"\">\r\n<param name=\"Local\" value=\"" + name + L".html\">\r\n\r\n</OBJECT>\r\n";
}

// Wraps entries in a "<UL>" block whose closing tag is unindented and ends in CRLF; nested group
// lists instead close with " </UL>" and no line break.
std::wstring List(const std::wstring& entries) {
  return L"<UL>\r\n" + entries + L"</UL>\r\n";
}

// Files topic `name` under section key `section` with the path "/out/{name}.html"; the remaining
// arguments are the same in every test.
void File(TOCDataGroup& data, const wchar_t* section, const wchar_t* name) {
  data.AddDatumToGroup(section, name, std::wstring(L"/out/") + name + L".html", 13, L"", 0, false);
}

// In the expected text, each section's header is followed by its nested levels and then its own
// entries, so admin's list comes before a.asp. Across these tests, a header whose section has no
// entries of its own ("Pages" here) is written without the leading space.
TEST(WriteHHCSectionTest, NestsFoldersUnderTheirSections) {
  TOCSections sections;
  sections.Add(L"Pages", L"Pages", false, eNoLead);
  sections.Add(L"Pages__All", L"All", false, eNoLead);
  sections.Add(L"Pages__All__admin", L"admin", false, eNoLead);
  TOCDataGroup data;
  File(data, L"Pages__All", L"a.asp");
  File(data, L"Pages__All__admin", L"u.asp");
  EXPECT_EQ(WriteHHCSection(sections, data, L"", L"", L""),
            Object(L"", L"Pages", L"Pages") + L"<UL>\r\n" + Object(L" ", L"All", L"Pages__All") +
                L"<UL>\r\n" + Object(L" ", L"admin", L"Pages__All__admin") + List(Entry(L"u.asp")) +
                L" </UL>" + List(Entry(L"a.asp")) + L" </UL>");
}

// With no data in any section, neither headers nor lists are written, so the result is the empty
// string.
TEST(WriteHHCSectionTest, NothingFiledGivesNothing) {
  TOCSections sections;
  sections.Add(L"Pages", L"Pages", false, eNoLead);
  sections.Add(L"Pages__All", L"All", false, eNoLead);
  EXPECT_EQ(WriteHHCSection(sections, TOCDataGroup(), L"", L"", L""), L"");
}

// Cookies has a topic filed under it, yet with SuppressDataInTOC neither its entry nor its header
// appears; only Includes is written.
TEST(WriteHHCSectionTest, SuppressedSectionHasNoEntriesAndNoHeader) {
  TOCSections sections;
  sections.Add(L"Cookies", L"Cookies", false, eNoLead)->SuppressDataInTOC = true;
  sections.Add(L"Includes", L"Includes", false, eNoLead);
  TOCDataGroup data;
  File(data, L"Cookies", L"c");
  File(data, L"Includes", L"i.inc");
  EXPECT_EQ(WriteHHCSection(sections, data, L"", L"", L""),
            Object(L" ", L"Includes", L"Includes") + List(Entry(L"i.inc")));
}

// Only presence is checked: the suppressed nested "Forms" loses both its header and f.asp, while
// its sibling All is still written.
TEST(WriteHHCSectionTest, SuppressionHoldsInNestedLevelsToo) {
  TOCSections sections;
  sections.Add(L"Pages", L"Pages", false, eNoLead);
  sections.Add(L"Pages__Forms", L"Forms", false, eNoLead)->SuppressDataInTOC = true;
  sections.Add(L"Pages__All", L"All", false, eNoLead);
  TOCDataGroup data;
  File(data, L"Pages__Forms", L"f.asp");
  File(data, L"Pages__All", L"a.asp");
  const std::wstring text = WriteHHCSection(sections, data, L"", L"", L"");
  EXPECT_EQ(text.find(L"f.asp"), std::wstring::npos);
  EXPECT_EQ(text.find(L"\"Forms\""), std::wstring::npos);
  EXPECT_NE(text.find(L"a.asp"), std::wstring::npos);
}

// The child section has no entries, so only the parent header and its one entry appear. The
// header's Name is the key "Session variables", not the "S" passed to Add.
TEST(WriteHHCSectionTest, SectionWithOwnEntriesOnlyHasItsHeader) {
  TOCSections sections;
  sections.Add(L"Session variables", L"S", true, eNoLead);
  sections.Add(L"Session variables__UserName", L"U", false, eNoLead);
  TOCDataGroup data;
  File(data, L"Session variables", L"UserName");
  EXPECT_EQ(WriteHHCSection(sections, data, L"", L"", L""),
            Object(L" ", L"Session variables", L"Session variables") + List(Entry(L"UserName")));
}

// "Guide" has no descendants and no entries, so the insert text goes inside its list. The block
// opens with an extra CRLF and closes with " </UL> " and CRLF.
TEST(WriteHHCSectionTest, SubordinateGroupWithoutCustomEntriesHoldsTheStandardContents) {
  TOCSections custom;
  custom.Add(L"Guide", L"Guide", false, eNoLead);
  EXPECT_EQ(WriteHHCSection(custom, TOCDataGroup(), L"", L"STANDARD\r\n", L"Guide"),
            L"\r\n" + Object(L"", L"Guide", L"Guide") + L"<UL>\r\nSTANDARD\r\n </UL> \r\n");
}

// When the insert section has entries of its own, the inserted text comes first, in a lowercase
// "<ul>" block, and its own entry list follows.
TEST(WriteHHCSectionTest, SubordinateGroupWithEntriesPutsTheStandardContentsFirst) {
  TOCSections custom;
  custom.Add(L"Guide", L"Guide", false, eNoLead);
  custom.Add(L"Other", L"Other", false, eNoLead);
  TOCDataGroup data;
  File(data, L"Guide", L"intro");
  EXPECT_EQ(
      WriteHHCSection(custom, data, L"", L"STANDARD\r\n", L"Guide"),
      Object(L" ", L"Guide", L"Guide") + L"<ul>\r\nSTANDARD\r\n</ul>\r\n" + List(Entry(L"intro")));
  // A group without entries of its own still carries them.
  EXPECT_EQ(WriteHHCSection(custom, data, L"", L"STANDARD\r\n", L"Other"),
            Object(L" ", L"Guide", L"Guide") + List(Entry(L"intro")) +
                Object(L"", L"Other", L"Other") + L"<ul>\r\nSTANDARD\r\n</ul>\r\n");
}

// "__x" starts with the separator, so its folder below parent "P" is empty. Two messages are
// logged, and the level is then written flat: only the entry filed under "P" + "__" + "__x"
// appears, with no header.
TEST(WriteHHCGroupHeaderTest, NullKeyWritesTheLevelFlatAndLogs) {
  TOCSections level;
  level.Add(L"__x", L"", false, eNoLead);
  level.Add(L"a", L"", false, eNoLead);
  TOCDataGroup data;
  File(data, L"P____x", L"n");
  LogCapture log;
  std::wstring text;
  WriteHHCGroupHeader(text, level, data, L"__", L"P");
  EXPECT_EQ(log.texts(),
            (std::vector<std::wstring>{
                L"HHCGroupHeader for header [P] had NULL key match.  Key was [__x] with folder [] "
                L"on current level [].  This section will abort processing. ",
                L"HHCGroupHeader writing current level data for failed collector.  HHC Structure "
                L"may be compromised.",
            }));
  EXPECT_EQ(text, List(Entry(L"n")));
}

// The title keeps the untrimmed " Site ", since "##templateproject" is matched in any case. With
// nothing filed, "##TemplateAppliesTo" is replaced by nothing.
TEST(HelpProjectFilesTest, EmptyContentsHoldOnlyTheTemplateAndTheMergeBlock) {
  TempDir dir;
  HelpProjectOptions options;
  options.DestinationPath = dir.Path();
  options.ProjectName = L" Site ";
  options.ContentsTemplate = L"<title>##templateproject</title>\r\n##TemplateAppliesTo";
  TOCSections pages;
  pages.Add(L"Pages", L"Pages", false, eNoLead);
  EXPECT_EQ(HHCText(options, pages, TOCDataGroup(), TOCSections(), TOCDataGroup()),
            L"<title> Site </title>\r\n");
  // With SQLEnabled the merge block is written even though there are no contents; its Merge value
  // is "{SQLProjectName}.chm::/{SQLProjectName}.hhc".
  options.SQLEnabled = true;
  options.SQLProjectName = L"Sales";
  const std::wstring merge =
      L"<LI> <OBJECT type=\"text/sitemap\">\r\n <param name=\"Name\" value=\"Database "
      L"documentation\">\r\n<param name=\"Local\" value=\"Database documentation_at.html\">\r\n "
      L"</OBJECT>\r\n <OBJECT type=\"text/sitemap\">\r\n <param name=\"Merge\" "
      L"value=\"Sales.chm::/Sales.hhc\">\r\n </OBJECT>\r\n";
  EXPECT_EQ(HHCText(options, pages, TOCDataGroup(), TOCSections(), TOCDataGroup()),
            L"<title> Site </title>\r\n" + merge);
  // SQLViaLedgerist changes the merged contents file inside the compiled file to "Sales.chm.hhc".
  options.SQLViaLedgerist = true;
  EXPECT_NE(HHCText(options, pages, TOCDataGroup(), TOCSections(), TOCDataGroup())
                .find(L"value=\"Sales.chm::/Sales.chm.hhc\""),
            std::wstring::npos);
}

// Without StandardOrder the custom contents come before the standard ones; with it they swap.
TEST(HelpProjectFilesTest, StandardOrderPlacesTheStandardContents) {
  HelpProjectOptions options;
  options.ContentsTemplate = L"##TemplateAppliesTo";
  TOCSections pages;
  pages.Add(L"Includes", L"", false, eNoLead);
  TOCDataGroup page_data;
  File(page_data, L"Includes", L"i.inc");
  TOCSections custom;
  custom.Add(L"Guide", L"", false, eNoLead);
  TOCDataGroup custom_data;
  File(custom_data, L"Guide", L"intro");
  const std::wstring standard = Object(L" ", L"Includes", L"Includes") + List(Entry(L"i.inc"));
  const std::wstring guide = Object(L" ", L"Guide", L"Guide") + List(Entry(L"intro"));
  EXPECT_EQ(HHCText(options, pages, page_data, custom, custom_data), guide + standard);
  options.StandardOrder = true;
  EXPECT_EQ(HHCText(options, pages, page_data, custom, custom_data), standard + guide);
}

// With a template that is only the placeholder, Text() equals HHCText. With SubordinateGroup
// "Guide", the standard contents nest under Guide, ahead of the "Database documentation" merge
// entry and Guide's own entry.
TEST(HelpProjectFilesTest, ContentsTreeIsTheTreeOfTheText) {
  HelpProjectOptions options;
  options.ContentsTemplate = L"##TemplateAppliesTo";
  TOCSections pages;
  pages.Add(L"Pages", L"Pages", false, eNoLead);
  pages.Add(L"Pages__All", L"All", false, eNoLead);
  pages.Add(L"Pages__All__admin", L"admin", false, eNoLead);
  TOCDataGroup page_data;
  File(page_data, L"Pages__All", L"a.asp");
  File(page_data, L"Pages__All__admin", L"u.asp");
  TOCSections custom;
  custom.Add(L"Guide", L"Guide", false, eNoLead);
  TOCDataGroup custom_data;
  File(custom_data, L"Guide", L"intro");
  options.SubordinateGroup = L"Guide";
  options.SQLEnabled = true;
  options.SQLProjectName = L"Sales";
  const ContentsText contents = HHCContents(options, pages, page_data, custom, custom_data);
  EXPECT_EQ(contents.Text(), HHCText(options, pages, page_data, custom, custom_data));
  const std::vector<ContentsEntry> tree = contents.Tree();
  EXPECT_EQ(DumpContents(tree),
            L"Guide(Pages(All(admin(u.asp) a.asp)) Database documentation intro)");
  // A header's Local is its key plus "_at.html", and a topic's Local is its name plus ".html".
  EXPECT_EQ(tree[0].Local, L"Guide_at.html");
  // The path runs Guide, Pages, All, admin, u.asp.
  EXPECT_EQ(tree[0].Children[0].Children[0].Children[0].Children[0].Local, L"u.asp.html");
  // Made without its text, for the browsable site, the tree is the same, with or without the
  // subordinate group.
  for (const std::wstring& group : {std::wstring(L"Guide"), std::wstring()}) {
    options.SubordinateGroup = group;
    const ContentsText kept = HHCContents(options, pages, page_data, custom, custom_data);
    const ContentsText tree_only =
        HHCContents(options, pages, page_data, custom, custom_data, /*keep_text=*/false);
    EXPECT_TRUE(tree_only.Text().empty());
    // Empty() is false because the tree has nodes, even though no text was kept.
    EXPECT_FALSE(tree_only.Empty());
    EXPECT_EQ(DumpContents(tree_only.Tree()), DumpContents(kept.Tree())) << ToUtf8(group);
    EXPECT_EQ(tree_only.Tree()[0].Local, kept.Tree()[0].Local);
  }
}

// The lowercase key "Pages__All__admin__x" is the one the data is filed under, and no section with
// that exact key was added. After WriteHHC normalises `pages` it exists with that key, and its
// header Name is "x", the last key segment, because Add was given an empty name.
TEST(HelpProjectFilesTest, ContentsNormaliseAndAreWrittenInWindows1252) {
  TempDir dir;
  HelpProjectOptions options;
  options.DestinationPath = dir.Path();
  options.ProjectName = L"Site";
  options.ContentsTemplate = L"##TemplateAppliesTo";
  TOCSections pages;
  pages.Add(L"Pages", L"Pages", false, eNoLead);
  pages.Add(L"Pages__All", L"All", false, eNoLead);
  pages.Add(L"Pages__All__admin", L"", false, eNoLead);
  pages.Add(L"Pages__All__Admin__x", L"", false, eNoLead);
  TOCDataGroup data;
  File(data, L"Pages__All__admin__x", L"caf\u00e9\u0444.asp");
  const std::wstring path = WriteHHC(options, pages, data, TOCSections(), TOCDataGroup());
  // The path is DestinationPath, then ProjectName, then ".hhc".
  EXPECT_EQ(path, dir.Path("Site.hhc"));
  EXPECT_TRUE(pages.Exists(L"Pages__All__admin__x"));
  EXPECT_EQ(pages.Item(L"Pages__All__admin__x")->Key, L"Pages__All__admin__x");
  const std::string bytes = quillet::testing::ReadBytes(path);
  // "é" is in Windows-1252 and is written as its one byte, while U+0444, which the code page
  // lacks, becomes the decimal reference "&#1092;".
  EXPECT_NE(bytes.find("value=\"caf\xE9&#1092;.asp\""), std::string::npos);
  EXPECT_NE(bytes.find("value=\"x\""), std::string::npos);
}

TEST(HelpProjectFilesTest, TheContentsFileIsTheTemplateFilledWithTheContentsText) {
  TempDir dir;
  HelpProjectOptions options;
  options.DestinationPath = dir.Path();
  // The project name itself holds the contents placeholder, so the expected text must also fill
  // the copy it brings into the title.
  options.ProjectName = L"Site ##TEMPLATEAPPLIESTO";
  // Nested levels, a sorted one, one without entries and one that suppresses its entries.
  TOCSections pages;
  for (const wchar_t* key : {L"Pages", L"Pages__All", L"Pages__All__admin", L"Pages__All__empty",
                             L"Pages__All__hidden", L"Includes"}) {
    // Only "Pages__All" gets true as Add's third argument; its entries are filed as b.asp and then
    // a.asp.
    pages.Add(key, L"", std::wstring_view(key) == L"Pages__All", eNoLead);
  }
  pages.Item(L"Pages__All__hidden")->SuppressDataInTOC = true;
  TOCDataGroup page_data;
  File(page_data, L"Pages__All", L"b.asp");
  File(page_data, L"Pages__All", L"a.asp");
  File(page_data, L"Pages__All__admin", L"u\u0444.asp");
  File(page_data, L"Pages__All__hidden", L"h.asp");
  File(page_data, L"Includes", L"i.inc");
  TOCSections custom;
  custom.Add(L"Guide", L"Guide", false, eNoLead);
  custom.Add(L"Other", L"Other", false, eNoLead);
  TOCDataGroup custom_data;
  File(custom_data, L"Other", L"intro");
  options.SQLEnabled = true;
  options.SQLProjectName = L"Sales";
  // The placeholder twice, in any letter case, and once inside the project name.
  options.ContentsTemplate =
      L"<title>##TemplateProject</title>\r\n##TemplateAppliesTo<hr>##templateappliesto.";
  // Covers a subordinate group without entries (Guide), one with entries (Other) and none, each in
  // both orders.
  for (const std::wstring& group :
       {std::wstring(L"Guide"), std::wstring(L"Other"), std::wstring()}) {
    for (const bool standard_first : {false, true}) {
      options.SubordinateGroup = group;
      options.StandardOrder = standard_first;
      // Built the same way the writer is expected to build it: "##TemplateProject" is replaced
      // first and then every "##TemplateAppliesTo" in any case, including the one the project name
      // brought in.
      std::wstring expected = Replace(options.ContentsTemplate, L"##TemplateProject",
                                      options.ProjectName, Case::kInsensitive);
      ReplaceAll(expected, L"##TemplateAppliesTo",
                 HHCContents(options, pages, page_data, custom, custom_data).Text(),
                 Case::kInsensitive);
      // Guards against a trivially empty expectation by checking that the nested level's header is
      // present.
      EXPECT_NE(expected.find(L"admin"), std::wstring::npos);
      EXPECT_EQ(HHCText(options, pages, page_data, custom, custom_data), expected);
      const std::wstring path = WriteHHC(options, pages, page_data, custom, custom_data);
      // The file, written piece by piece, must equal the whole expected text encoded at once.
      EXPECT_EQ(quillet::testing::ReadBytes(path), EncodeCp1252WithReferences(expected))
          << ToUtf8(group) << standard_first;
    }
  }
}

// Name takes the page path and Local the page Name plus ".html". "##TEMPLATEINDEX" is replaced by
// one line per entry, in the given order. For the entry containing "#", Local is the fixed value
// expected here rather than "a#b.asp.html".
TEST(HelpProjectFilesTest, IndexEntriesPointAtTheirTopics) {
  TempDir dir;
  HelpProjectOptions options;
  options.DestinationPath = dir.Path();
  options.ProjectName = L"Site";
  options.IndexTemplate = L"<UL>\r\n##TEMPLATEINDEX</UL>\r\n";
  const std::wstring path =
      WriteHHK(options, {{L"admin/users.asp", L"admin!users.asp"}, {L"a#b.asp", L"a#b.asp"}});
  EXPECT_EQ(quillet::testing::ReadBytes(path),
            "<UL>\r\n"
            "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"admin/users.asp\" >"
            "<param name=\"Local\" value=\"admin!users.asp.html\" ></OBJECT>\r\n"
            "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"a#b.asp\" >"
            "<param name=\"Local\" value=\"6123622E617370.html\" ></OBJECT>\r\n"
            "</UL>\r\n");
}

// With SQL off, "##MergeFile" becomes empty. A file inside the output folder is listed relative to
// it ("a.asp.html"), others as given, each followed by CRLF.
TEST(HelpProjectFilesTest, ProjectFilePlaceholders) {
  TempDir dir;
  HelpProjectOptions options;
  options.DestinationPath = dir.Path();
  options.ProjectName = L"Site";
  options.ProjectFileName = L"Site.chm";
  options.ProjectTemplate =
      L"Compiled file=##TemplateFile\r\nTitle=##templateproject\r\nMerge=##MergeFile\r\n"
      L"[FILES]\r\n##FileList";
  options.Files = {dir.Path("a.asp.html"), L"other/b.html"};
  std::wstring path = WriteHHP(options);
  EXPECT_EQ(path, dir.Path("Site.hhp"));
  EXPECT_EQ(quillet::testing::ReadBytes(path),
            "Compiled file=Site.chm\r\nTitle=Site\r\nMerge=\r\n[FILES]\r\na.asp.html\r\n"
            "other/b.html\r\n");
  // With SQL on, "##MergeFile" becomes "{SQLProjectName}.chm".
  options.SQLEnabled = true;
  options.SQLProjectName = L"Sales";
  path = WriteHHP(options);
  EXPECT_NE(quillet::testing::ReadBytes(path).find("Merge=Sales.chm\r\n"), std::string::npos);
}

// The folder does not exist, so each writer raises an EngineError whose description is its
// "HTMLGenerator::Write...::" context, then the full path and the system's error text.
TEST(HelpProjectFilesTest, AFileThatCannotBeWrittenRaisesWithTheContext) {
  HelpProjectOptions options;
  options.DestinationPath = L"/nonexistent-quillet-folder";
  options.ProjectName = L"Site";
  LogCapture log;
  try {
    WriteHHP(options);
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Description(),
              L"HTMLGenerator::WriteHHP::Unable to write the file "
              L"[/nonexistent-quillet-folder/Site.hhp]: No such file or directory.");
  }
  // Even with no sections, WriteHHC reaches the file write and fails with the same form of
  // message.
  try {
    TOCSections pages;
    WriteHHC(options, pages, TOCDataGroup(), TOCSections(), TOCDataGroup());
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Description(),
              L"HTMLGenerator::WriteHHC::Unable to write the file "
              L"[/nonexistent-quillet-folder/Site.hhc]: No such file or directory.");
  }
}

}  // namespace
}  // namespace quillet
