/*
 * Drives GetCustomGroupHeaders over small XML documents and compares the resulting sections
 * through a one-line-per-section dump. Add-mode tests build sections from nothing. Override tests
 * first build them from the shared standard document, then apply a second document with override
 * set. Configured entries are checked through the TOCDataGroup filled alongside.
 */
#include "engine/output/toc_definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

XmlDocument Parse(const std::wstring& text) {
  XmlDocument doc;
  // A parse failure is reported, but the document is still returned, so the test goes on and fails
  // again at its expectations.
  EXPECT_TRUE(doc.LoadXml(text)) << doc.ParseError().Reason;
  return doc;
}

// "key=title" per section, with the flags that matter, in order.
std::vector<std::wstring> Dump(const TOCSections& sections) {
  std::vector<std::wstring> out;
  // Sections appear in the collection's iteration order. LeadFixedContent prints as its number, so
  // eLeadSorted shows as "lead2".
  for (const auto& entry : sections) {
    const TOCSection& s = *entry.item;
    std::wstring line = s.Key + L"=" + s.Value;
    if (s.DataSorted) line += L" sorted";
    if (!s.ShowLinks) line += L" nolinks";
    if (s.SuppressDataInTOC) line += L" suppressdata";
    if (s.LeadFixedContent != eNoLead) line += L" lead" + ToText(s.LeadFixedContent);
    out.push_back(line);
  }
  return out;
}

// Covers each path once. "Pages" and "All" have children and go through ApplyGroup. "Forms" and
// "Cookies" (open and close tag, nothing between) are leaves. "Leaf" is a suppressed leaf, and
// "note" has no name and is skipped.
const wchar_t kStandard[] =
    LR"(<standard>
  <group name="Pages">
    <description>Pages of the site</description>
    <group name="All" SortGroup="no" DisplayText="All pages" FolderName="Folder" DataName="Page">
      <description>All pages</description>
      <ChildDescription>Folder %s</ChildDescription>
    </group>
    <group name="Forms"/>
  </group>
  <group name="Session variables" ShowLinks="no">
    <description>Session variables</description>
  </group>
  <group name="Cookies"></group>
  <group name="Leaf" suppress="yes"/>
  <note>not a group: no name</note>
</standard>)";

TEST(TOCDefinitionsTest, AddModeDefinesSections) {
  XmlDocument doc = Parse(kStandard);
  TOCSections sections;
  TOCDataGroup data;
  GetCustomGroupHeaders(L"standard", false, sections, &data, doc);
  // Only groups with children get "sorted": "All" loses it to SortGroup="no", and the leaves were
  // added with DataSorted false. "Leaf" is absent because its suppress is not "no".
  EXPECT_EQ(Dump(sections), (std::vector<std::wstring>{
                                L"Pages=Pages of the site sorted",
                                L"Pages__All=All pages",
                                L"Pages__Forms=",
                                L"Session variables=Session variables sorted nolinks",
                                L"Cookies=",
                            }));
  const TOCSection& all = *sections.Item(L"Pages__All");
  EXPECT_EQ(all.ChildDescription, L"Folder %s");
  EXPECT_EQ(all.DisplayText, L"All pages");
  EXPECT_EQ(all.FolderName, L"Folder");
  EXPECT_EQ(all.DataName, L"Page");
}

TEST(TOCDefinitionsTest, NothingSelectedChangesNothing) {
  XmlDocument doc = Parse(kStandard);
  TOCSections sections;
  // The path matches nothing in this document, so nothing is read. A null data pointer is allowed.
  GetCustomGroupHeaders(L"//groups/custom", false, sections, nullptr, doc);
  EXPECT_EQ(sections.Count(), 0u);
}

TEST(TOCDefinitionsTest, SuppressedNestedGroupRemovesSectionsBeginningWithItsKey) {
  XmlDocument doc = Parse(
      LR"(<groups><custom>
    <group name="Top"><description>T</description>
      <group name="Admin"/>
      <group name="AdminTools"><description>tools</description><group name="x"/></group>
      <group name="Admin" suppress="yes"/>
      <group name="Other"/>
    </group>
    <group name="Hidden" suppress="yes"><description>still added</description></group>
  </custom></groups>)");
  TOCSections sections;
  GetCustomGroupHeaders(L"//groups/custom", false, sections, nullptr, doc);
  // The suppressed "Admin" removes every key beginning with "Top__Admin", including
  // "Top__AdminTools" and its child. "Other", added after it, stays. The top-level "Hidden" has
  // children, so add mode adds it regardless of suppress.
  EXPECT_EQ(Dump(sections), (std::vector<std::wstring>{L"Top=T sorted", L"Top__Other=",
                                                       L"Hidden=still added sorted"}));
}

TEST(TOCDefinitionsTest, FixedContentAndSortFlags) {
  XmlDocument doc = Parse(
      LR"(<groups><custom>
    <group name="NoFixed" FixedContent="no" SortGroup="yes"><description>a</description></group>
    <group name="Unsorted" SortGroup="NO"><description>b</description></group>
    <group name="Lead" FixedContent="yes" LeadFixedContent="sorted"><description>c</description>
      <content>
        <entry name="Intro" file="intro.html" IconIndex="42"/>
        <entry name="Big" file="big.html" IconIndex="43"/>
        <entry name="Word" file="word.html" IconIndex="seven"/>
        <entry name="Half" file="half.html" IconIndex="2.5"/>
        <entry name="NoFile"/>
        <entry file="noname.html"/>
        <entry name="Copy" file="!shop!cart.asp.html"/>
        <entry name="Bang" file="!"/>
      </content>
    </group>
    <group name="Lead2" FixedContent="yes" LeadFixedContent="Sorted"><description>d</description></group>
  </custom></groups>)");
  TOCSections sections;
  TOCDataGroup data;
  GetCustomGroupHeaders(L"//groups/custom", false, sections, &data, doc);
  // NoFixed has FixedContent="no", so its SortGroup="yes" is never stored. "NO" is not "yes", so
  // Unsorted stays unsorted. "Sorted" with a capital sets no lead on Lead2.
  EXPECT_EQ(Dump(sections), (std::vector<std::wstring>{L"NoFixed=a", L"Unsorted=b",
                                                       L"Lead=c sorted lead2", L"Lead2=d sorted"}));
  const TOCData& entries = *data.Item(L"Lead");
  // Eight entries minus "NoFile" and the unnamed one, which each lack a name or a file.
  ASSERT_EQ(entries.Count(), 6u);
  struct Row {
    const wchar_t* name;
    int32_t icon;
  } rows[] = {{L"Intro", 42}, {L"Big", 0}, {L"Word", 0}, {L"Half", 2}};
  for (const Row& row : rows) {
    const TOCDatum& d = *entries.Item(row.name);
    EXPECT_EQ(d.IconIndex, row.icon) << row.name;
    EXPECT_TRUE(d.FixedContent);
    EXPECT_EQ(d.ObjectType, 8);
  }
  EXPECT_EQ(entries.Item(L"Intro")->Value, L"intro.html");
  // An entry naming a topic's second copy, as earlier versions wrote it, opens the topic.
  EXPECT_EQ(entries.Item(L"Copy")->Value, L"shop!cart.asp.html");
  // "!" does not end in ".html", so it is filed unchanged.
  EXPECT_EQ(entries.Item(L"Bang")->Value, L"!");
}

TEST(TOCDefinitionsTest, OverrideModeChangesTitlesAndRemovesSections) {
  XmlDocument standard = Parse(kStandard);
  TOCSections sections;
  TOCDataGroup data;
  GetCustomGroupHeaders(L"standard", false, sections, &data, standard);
  XmlDocument config = Parse(
      LR"(<groups><standard order="lead">
    <group name="Pages"><description>ignored without suppress</description>
      <group name="All" suppress="no"><description>Every page</description><x/></group>
      <group name="Forms" ShowLinks="no" SuppressDataInTOC="yes" DisplayText="Forms!"/>
    </group>
    <group name="Session variables" suppress="no"><other/></group>
    <group name="Cookies" suppress="yes"/>
    <group name="Missing" suppress="no"><description>not there</description></group>
  </standard></groups>)");
  GetCustomGroupHeaders(L"//groups/standard", true, sections, &data, config);
  // Pages keeps its title because it has no suppress. All is retitled and, with SortGroup absent,
  // now sorted. Forms, a leaf, gets its flags. Session variables loses its title for lack of a
  // description, and loses nolinks since ShowLinks is absent. Cookies goes, and Missing is not
  // created.
  EXPECT_EQ(Dump(sections), (std::vector<std::wstring>{
                                L"Pages=Pages of the site sorted",
                                L"Pages__All=Every page sorted",
                                L"Pages__Forms= nolinks suppressdata",
                                L"Session variables= sorted",
                            }));
  EXPECT_EQ(sections.Item(L"Pages__Forms")->DisplayText, L"Forms!");
}

TEST(TOCDefinitionsTest, OverrideSuppressRemovesTheSectionAndEverythingBelow) {
  XmlDocument standard = Parse(kStandard);
  TOCSections sections;
  GetCustomGroupHeaders(L"standard", false, sections, nullptr, standard);
  XmlDocument config = Parse(
      LR"(<groups><standard><group name="Pages" suppress="yes"><description/></group></standard></groups>)");
  GetCustomGroupHeaders(L"//groups/standard", true, sections, nullptr, config);
  // Pages has a description child, so ApplyGroup removes it. It then removes every key starting
  // with "Pages", taking "Pages__All" and "Pages__Forms" with it.
  EXPECT_EQ(Dump(sections), (std::vector<std::wstring>{
                                L"Session variables=Session variables sorted nolinks",
                                L"Cookies=",
                            }));
}

}  // namespace
}  // namespace quillet
