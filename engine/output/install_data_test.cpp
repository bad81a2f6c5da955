// The data files installed beside the engine: the standard table-of-contents definition
// must define every section the writers file into, its two chapter style sheets must give a
// "toc" of chapters, and the templates must hold the placeholders the writers replace and
// no others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/output/toc_definitions.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

// The path is built from the source tree's "install" folder, so the tests read the data files as
// they are kept beside the code, and it is turned into wide text for the loaders.
std::wstring InstallPath(const std::string& name) {
  return FromUtf8((testing::SourceDir() / "install" / name).string());
}

// A file that fails to parse is reported with its name and the parser's reason, but not fatally:
// the document is still returned, so the caller's own checks also report.
XmlDocument LoadInstalled(const std::string& name) {
  XmlDocument doc;
  EXPECT_TRUE(doc.Load(InstallPath(name))) << name << ": " << ToUtf8(doc.ParseError().Reason);
  return doc;
}

// Templates are read as raw bytes decoded from UTF-8 and checked as text, not parsed.
std::wstring ReadInstalledText(const std::string& name) {
  return FromUtf8(testing::ReadBytes(testing::SourceDir() / "install" / name));
}

// "key" per chapter of a "toc" result, checking that each has a description child.
std::vector<std::wstring> Chapters(const XmlDocument& result) {
  std::vector<std::wstring> keys;
  // Only chapter elements directly under the root "toc" count. A chapter without a description is
  // reported by name, and the scan still goes on to the next chapter.
  for (const XmlNode& chapter : result.SelectNodes(L"/toc/chapter")) {
    EXPECT_FALSE(chapter.SelectSingleNode(L"description").IsNull())
        << ToUtf8(chapter.Attribute(L"name"));
    keys.push_back(chapter.Attribute(L"name"));
  }
  return keys;
}

// A double underscore separates levels, so "Pages__All" sits below "Pages". The tests below match
// these keys exactly.
const std::vector<std::wstring> kFiledSections = {
    L"Pages__All",
    L"Pages__Collects data",
    L"Pages__Database access",
    L"Pages__Web dialogs",
    L"Pages__Site flow",
    L"Pages__Form input",
    L"Pages__Query string input",
    L"Pages__Generic data input",
    L"Session variables",
    L"Cookies",
    L"Application variables",
    L"ActiveX (COM) Usage",
    L"Includes",
    L"Server script libraries",
    L"Client script libraries",
    // The target of the merged database help's contents entry.
    L"Database documentation",
};

TEST(InstallDataTest, StandardDefinitionDefinesEveryFiledSection) {
  XmlDocument doc = LoadInstalled("xml/Standard.xml");
  TOCSections sections;
  TOCDataGroup data;
  // The data group is passed so the test can check that the standard definition adds no entries of
  // its own.
  GetCustomGroupHeaders(L"standard", false, sections, &data, doc);
  for (const std::wstring& key : kFiledSections) {
    // This stops the test at the first missing key, because the next line dereferences the section
    // it looks up.
    ASSERT_TRUE(sections.Exists(key)) << ToUtf8(key);
    const TOCSection& s = *sections.Item(key);
    EXPECT_EQ(s.Key, key) << "spelled as the writers file it";
    EXPECT_FALSE(s.Value.empty()) << ToUtf8(key);
    EXPECT_TRUE(s.ShowLinks) << ToUtf8(key);
    EXPECT_FALSE(s.SuppressDataInTOC) << ToUtf8(key);
    // The site flow's entries stay in the order filed: the whole site, then the folders.
    EXPECT_EQ(s.DataSorted, key != L"Pages__Site flow") << ToUtf8(key);
    EXPECT_FALSE(s.DisplayText.empty()) << ToUtf8(key);
  }
  // Only the filed sections and the "Pages" level above them.
  EXPECT_EQ(sections.Count(), kFiledSections.size() + 1);
  EXPECT_TRUE(sections.Exists(L"Pages"));
  EXPECT_EQ(data.Count(), 0u) << "no configured entries";
}

// Titles of sections created below a filed section: pages are filed with no name to put in
// a title pattern, variables and objects with their own name.
TEST(InstallDataTest, ChildTitlesNameWhatTheyAreCreatedFor) {
  XmlDocument doc = LoadInstalled("xml/Standard.xml");
  TOCSections sections;
  TOCDataGroup data;
  GetCustomGroupHeaders(L"standard", false, sections, &data, doc);
  for (const std::wstring& key : kFiledSections) {
    // ChildDescription is the title pattern for sections created below this one.
    const std::wstring pattern = sections.Item(key)->ChildDescription;
    const bool per_item = key == L"Session variables" || key == L"Cookies" ||
                          key == L"Application variables" || key == L"ActiveX (COM) Usage";
    // InStr gives a position from 1, and 0 when the text is absent. So only the four variable and
    // object sections may hold "%s", and every other pattern must not.
    EXPECT_EQ(InStr(pattern, L"%s") > 0, per_item) << ToUtf8(key);
  }
  // EnsureContinuity creates the missing levels of a key. Here "Session variables__UserName" gets
  // its parent's pattern with "UserName" put in for "%s".
  sections.EnsureContinuity(L"Session variables__UserName__admin", L"UserName");
  EXPECT_EQ(sections.Item(L"Session variables__UserName")->Value,
            L"Pages and includes that read or write the session variable UserName.");
  // With an empty name, the folder section below "Pages__All" takes the fixed pattern text as it
  // stands.
  sections.EnsureContinuity(L"Pages__All__admin__users", L"");
  EXPECT_EQ(sections.Item(L"Pages__All__admin")->Value, L"The documented pages of this folder.");
}

TEST(InstallDataTest, StandardChaptersAreTheStandardSections) {
  XmlDocument doc = LoadInstalled("xml/Standard.xml");
  // The standard chapter style sheet is applied to the standard definition, and its result must
  // have "toc" as the root element.
  XmlDocument result = doc.Transform(LoadInstalled("xsl/StandardTOCLoad.xsl"));
  ASSERT_FALSE(result.SelectSingleNode(L"toc").IsNull());
  EXPECT_EQ(result.DocumentElement().Name(), L"toc");
  TOCSections sections;
  // The data group is not needed here, so nullptr is passed. Chapters must match the sections in
  // collection order, not just as a set.
  GetCustomGroupHeaders(L"standard", false, sections, nullptr, doc);
  std::vector<std::wstring> keys;
  for (const auto& entry : sections)
    keys.push_back(entry.item->Key);
  EXPECT_EQ(Chapters(result), keys);
  EXPECT_EQ(result.SelectSingleNode(L"/toc/chapter[@name='Pages__All']/description").Text(),
            L"Every documented page of the site, by folder.");
}

TEST(InstallDataTest, CustomChaptersComeFromEitherFormOfCustomGroups) {
  // The custom sheet is loaded once and applied to every case.
  const XmlDocument sheet = LoadInstalled("xsl/CustomTOCLoad.xsl");
  struct Row {
    const wchar_t* source;
    std::vector<std::wstring> chapters;
  };
  // Nested groups get keys joined with "__", so Orders under Guide becomes "Guide__Orders". The
  // unnamed note and the groups under "standard" give no chapters, and a config without groups
  // gives an empty toc.
  const Row cases[] = {
      // A project's Quillet.xml, with nested groups.
      {LR"(<Config><Settings/><groups>
             <custom>
               <group name="Guide"><description>  User
                 guide </description>
                 <group name="Orders"><description>Orders</description></group>
                 <group name="Admin"/>
               </group>
               <group name="Reference"/>
               <note>no name: not a group</note>
             </custom>
             <standard order="lead"><group name="Pages"/></standard>
           </groups></Config>)",
       {L"Guide", L"Guide__Orders", L"Guide__Admin", L"Reference"}},
      // The chapters of a site definitions file: flat groups named by their keys.
      {LR"(<custom><group name="Guide__Orders"><description>Orders</description></group></custom>)",
       {L"Guide__Orders"}},
      {LR"(<Config><Settings/></Config>)", {}},
  };
  for (const Row& c : cases) {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(c.source));
    XmlDocument result = doc.Transform(sheet);
    ASSERT_FALSE(result.SelectSingleNode(L"toc").IsNull()) << ToUtf8(c.source);
    EXPECT_EQ(Chapters(result), c.chapters) << ToUtf8(c.source);
  }
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(cases[0].source));
  // The description's spaces and line break are collapsed and trimmed, so "  User" plus a line
  // break and "guide " becomes "User guide".
  EXPECT_EQ(
      doc.Transform(sheet).SelectSingleNode(L"/toc/chapter[@name='Guide']/description").Text(),
      L"User guide");
}

// Replaces every placeholder (any letter case) and returns what is left that looks like one.
std::wstring LeftoverPlaceholders(std::wstring text,
                                  const std::vector<std::wstring>& placeholders) {
  // Placeholders are removed in list order, which for the templates is the order the writers
  // replace them.
  for (const std::wstring& p : placeholders)
    ReplaceAll(text, p, L"", quillet::Case::kInsensitive);
  std::wstring left;
  // Each "##" left over is reported with up to 24 characters from it, separated by "|". Searching
  // again two characters past a hit makes "####" count twice, and an empty result means nothing
  // placeholder-like is left.
  for (size_t at = text.find(L"##"); at != std::wstring::npos; at = text.find(L"##", at + 2)) {
    left += text.substr(at, 24) + L"|";
  }
  return left;
}

TEST(InstallDataTest, TemplatesHoldTheirPlaceholders) {
  struct Row {
    std::string file;
    std::vector<std::wstring> required;  // in the order the writers replace them
    std::vector<std::wstring> absent;
  };
  const std::vector<std::wstring> page = {L"##TemplateSessionVariables",
                                          L"##TemplateRequestCookies",
                                          L"##TemplateRequestForm",
                                          L"##TemplateRequestQuery",
                                          L"##TemplateRequestVariables",
                                          L"##TemplateApplicationVariables",
                                          L"##TemplateSiteFlow",
                                          L"##TemplateAnchors",
                                          L"##TemplateImageMaps",
                                          L"##TemplateHTMLForms",
                                          L"##TemplateRedirects",
                                          L"##TemplateFrames",
                                          L"##TemplateStoredProcedures",
                                          L"##TemplateClientNavigation",
                                          L"##TemplateIncludeFiles",
                                          L"##TemplateMethods",
                                          L"##TemplateObjects",
                                          L"##TemplateDesc",
                                          L"##spTemplate",
                                          L"##TemplateCopy",
                                          L"##TemplateAccess",
                                          L"##TemplateCallingPages",
                                          L"##TopMenu",
                                          L"##BottomMenu",
                                          L"##divOutputType",
                                          L"##StyleSheet",
                                          L"##TemplateHeader"};
  const std::vector<std::wstring> summary = {
      L"##spTemplate",   L"##divOutputType",  L"##StyleSheet", L"##TemplateDesc",
      L"##TemplateCopy", L"##TemplateHeader", L"##TopMenu",    L"##TemplateLinks"};
  const Row cases[] = {
      // "##spTemplate" is replaced before anything else could take "##spTemplateTitle".
      {"template.nhtml", page, {L"##spTemplateTitle"}},
      // Summary topics replace only "##spTemplate", and never "##BottomMenu".
      {"template_at.nhtml", summary, {L"##spTemplateTitle", L"##BottomMenu"}},
      {"template.nhhc", {L"##TemplateProject", L"##TemplateAppliesTo"}, {}},
      {"template.nhhk", {L"##TemplateIndex"}, {}},
      {"template.nhhp",
       {L"##TemplateProject", L"##TemplateFile", L"##MergeFile", L"##FileList"},
       {}},
  };
  for (const Row& c : cases) {
    const std::wstring text = ReadInstalledText(c.file);
    // Each required placeholder must occur at least once, matched in any letter case.
    for (const std::wstring& p : c.required)
      EXPECT_GT(InStr(text, p, 1, quillet::Case::kInsensitive), 0)
          << c.file << " lacks " << ToUtf8(p);
    // An absent entry must not occur anywhere in the file, in any letter case.
    for (const std::wstring& p : c.absent)
      EXPECT_EQ(InStr(text, p, 1, quillet::Case::kInsensitive), 0)
          << c.file << " holds " << ToUtf8(p);
    // Once the required placeholders are removed, any "##" still left is a placeholder the writers
    // would not replace.
    EXPECT_EQ(LeftoverPlaceholders(text, c.required), L"") << c.file;
  }
}

TEST(InstallDataTest, PagesDeclareUtf8TheWayHelpViewersRead) {
  // Both page templates must carry this exact meta tag declaring UTF-8.
  for (const std::string file : {"template.nhtml", "template_at.nhtml"}) {
    EXPECT_GT(InStr(ReadInstalledText(file),
                    L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
              0)
        << file;
  }
}

}  // namespace
}  // namespace quillet
