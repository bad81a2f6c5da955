/*
 * Checks how TOCSections trims and defaults on Add, copies against shares, titles the levels
 * EnsureContinuity creates, merges letter-case variants and adds ancestors when normalising, and
 * pads the Key column of RecordSet. Most tests build a small collection and compare its
 * "Key=Value" dump, so the order of sections is part of each expectation.
 */
#include "engine/output/toc_sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text.h"

namespace quillet {
namespace {

// "key=title" per section, in order.
std::vector<std::wstring> Dump(const TOCSections& sections) {
  // Value follows "=", so a section with an empty title shows as "Key=".
  std::vector<std::wstring> out;
  for (const auto& entry : sections)
    out.push_back(entry.item->Key + L"=" + entry.item->Value);
  return out;
}

TEST(TOCSectionsTest, AddTrimsAndKeepsDefaults) {
  TOCSections sections;
  auto s = sections.Add(L" Pages ", L" All pages ", true, eLeadSorted);
  EXPECT_EQ(s->Key, L"Pages");
  EXPECT_EQ(s->CollectionKey, L"Pages");
  EXPECT_EQ(s->Value, L"All pages");
  EXPECT_TRUE(s->DataSorted);
  // ShowLinks is not an Add parameter, so this checks its default.
  EXPECT_TRUE(s->ShowLinks);
  EXPECT_EQ(s->LeadFixedContent, eLeadSorted);
  EXPECT_FALSE(s->SuppressDataInTOC);
  // Item on an unknown key gives a default section without storing it, so the count stays 1.
  EXPECT_TRUE(sections.Item(L"missing")->ShowLinks);
  EXPECT_EQ(sections.Count(), 1u);
}

TEST(TOCSectionsTest, AddSectionCopiesEveryField) {
  TOCSection s;
  s.Key = L"K";
  s.CollectionKey = L"K";
  s.Value = L"v";
  s.ShowLinks = false;
  s.FolderName = L"f";
  s.DataName = L"d";
  TOCSections from;
  from.AddSection(s);
  TOCSections to;
  to.AddSections(from);
  // Looked up as "k": keys ignore letter case.
  EXPECT_FALSE(to.Item(L"k")->ShowLinks);
  EXPECT_EQ(to.Item(L"k")->FolderName, L"f");
  EXPECT_EQ(to.Item(L"k")->DataName, L"d");
}

// A working list holds the very sections of another; taking from it leaves the other whole.
TEST(TOCSectionsTest, SharedSectionsAreTheSameObjects) {
  TOCSections sections;
  sections.Add(L"Pages", L"All pages", true, eNoLead);
  sections.Add(L"Pages__admin", L"Admin", false, eNoLead);
  sections.Add(L"Includes", L"Includes", false, eNoLead);
  TOCSections work;
  work.ShareSections(sections);
  // Sharing a list into itself changes nothing.
  work.ShareSections(work);
  EXPECT_EQ(Dump(work), Dump(sections));
  // Equal pointers: the working list holds the same object, found under another letter case.
  EXPECT_EQ(work.Find(L"pages__ADMIN"), sections.Find(L"Pages__admin"));
  work.Remove(L"Pages");
  EXPECT_EQ(sections.Count(), 3u);
  // Shared again, a section goes to the end as an added one does.
  work.ShareSection(sections.Item(L"Pages__admin"));
  // Removing "Pages" left "Includes" first; the re-shared "Pages__admin" replaces its entry and
  // goes last.
  EXPECT_EQ(Dump(work), (std::vector<std::wstring>{L"Includes=Includes", L"Pages__admin=Admin"}));
}

TEST(TOCSectionsTest, EnsureContinuityTitlesNewLevelsFromTheParentPattern) {
  TOCSections sections;
  auto root = sections.Add(L"Session variables", L"Session variables", true, eLeadUnsorted);
  root->ChildDescription = L"Session variable %s";
  root->DisplayText = L"shown";
  // "Session variables" exists, so only its two missing levels are added, each titled from the
  // previous one's pattern with "%s" as "UserName".
  sections.EnsureContinuity(L"Session variables__UserName__admin", L"UserName");
  EXPECT_EQ(Dump(sections), (std::vector<std::wstring>{
                                L"Session variables=Session variables",
                                L"Session variables__UserName=Session variable UserName",
                                L"Session variables__UserName__admin=Session variable UserName",
                            }));
  const auto& child = *sections.Item(L"Session variables__UserName__admin");
  EXPECT_TRUE(child.DataSorted);
  EXPECT_EQ(child.LeadFixedContent, eLeadUnsorted);
  // The child inherits the pattern itself, unreplaced, so its own children would be titled the
  // same way.
  EXPECT_EQ(child.ChildDescription, L"Session variable %s");
  EXPECT_EQ(child.DisplayText, L"shown");
}

TEST(TOCSectionsTest, EnsureContinuityWithoutAPatternUsesTheTitle) {
  TOCSections sections;
  sections.Add(L"Pages", L"Site pages", false, eNoLead);
  // No ChildDescription, so each new level takes the parent title "Site pages"; the replacement
  // has no "%s" to fill.
  sections.EnsureContinuity(L"Pages__All__x", L"ignored");
  EXPECT_EQ(Dump(sections),
            (std::vector<std::wstring>{L"Pages=Site pages", L"Pages__All=Site pages",
                                       L"Pages__All__x=Site pages"}));
  sections.EnsureContinuity(L"PAGES__ALL__X", L"");  // exists: nothing happens
  EXPECT_EQ(sections.Count(), 3u);
}

TEST(TOCSectionsTest, NormalisingMergesLevelsDifferingInCase) {
  TOCSections sections;
  sections.Add(L"Pages", L"Pages", false, eNoLead);
  sections.Add(L"Pages__All", L"All", false, eNoLead);
  sections.Add(L"Pages__All__admin", L"admin folder", false, eNoLead);
  // Filed later under another spelling of the same folder.
  auto deeper = sections.Add(L"Pages__All__Admin__users", L"users", true, eNoLead);
  deeper->DisplayText = L"Pages__All - __Admin__users";
  sections.EnsureContinuity(L"", L"");
  // "Pages__All__Admin" matches the stored "Pages__All__admin" ignoring case, so the deeper key is
  // re-filed under the first spelling and no "Admin" section is added.
  EXPECT_EQ(Dump(sections), (std::vector<std::wstring>{
                                L"Pages=Pages",
                                L"Pages__All=All",
                                L"Pages__All__admin=admin folder",
                                L"Pages__All__admin__users=users",
                            }));
  const auto& merged = *sections.Item(L"Pages__All__admin__users");
  EXPECT_TRUE(merged.DataSorted);
  // The merge re-creates the section under the new key but carries its DisplayText over unchanged.
  EXPECT_EQ(merged.DisplayText, L"Pages__All - __Admin__users");
}

TEST(TOCSectionsTest, NormalisingAddsMissingAncestorsAheadOfTheirSections) {
  TOCSections sections;
  auto top = sections.Add(L"Top", L"Top title", true, eNoLead);
  top->ChildDescription = L"Child %s";
  sections.Add(L"Top__a__b", L"b", false, eNoLead);
  sections.Add(L"Top__a__c", L"c", false, eNoLead);
  sections.Add(L"Other__x", L"x", false, eNoLead);
  sections.EnsureContinuity(L"", L"");
  // "Top__a" goes in just before "Top__a__b", titled with Top's ChildDescription; "Other" has no
  // parent and takes a default section's empty title.
  EXPECT_EQ(Dump(sections), (std::vector<std::wstring>{
                                L"Top=Top title",
                                L"Top__a=Child %s",  // the pattern, not replaced
                                L"Top__a__b=b",
                                L"Top__a__c=c",
                                L"Other=",
                                L"Other__x=x",
                            }));
  // The added ancestor inherits Top's DataSorted.
  EXPECT_TRUE(sections.Item(L"Top__a")->DataSorted);
}

TEST(TOCSectionsTest, RecordSetFiltersTheKeysBelowASection) {
  TOCSections sections;
  for (const wchar_t* key : {L"Pages__All", L"Pages", L"Pages__All__admin", L"Cookies__x"}) {
    sections.Add(key, L"", false, eNoLead);
  }
  Table table = sections.RecordSet();
  // Of the four keys only the two below "Pages" pass; neither "Pages" nor "Cookies__x" does.
  table.SetFilter(L"key LIKE 'Pages__%'");
  // Descending order puts the longer key first.
  table.SetSort(L"Key DESC");
  std::vector<std::wstring> keys;
  for (table.MoveFirst(); !table.Eof(); table.MoveNext())
    keys.push_back(table.Text(L"Key"));
  ASSERT_EQ(keys.size(), 2u);
  // Width 4096 means blanks pad the value, hence the Trim below.
  EXPECT_EQ(keys[0].size(), 4096u);  // fixed width: padded with blanks
  EXPECT_EQ(Trim(keys[0]), L"Pages__All__admin");
  EXPECT_EQ(Trim(keys[1]), L"Pages__All");
}

}  // namespace
}  // namespace quillet
