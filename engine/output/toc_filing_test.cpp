/*
 * Checks the two filing functions against a fixture of three sections, one of which carries a
 * ChildDescription pattern. Each test files pages or item collections. It then reads back the
 * entry keys per section, the entry fields, and the titles and labels of sections created on the
 * way.
 */
#include "engine/output/toc_filing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/hex_name.h"

namespace quillet {
namespace {

std::vector<std::wstring> EntryKeys(const TOCDataGroup& data, std::wstring_view section) {
  std::vector<std::wstring> keys;
  // The group is dereferenced without a check, so the section must have entries.
  for (const auto& entry : *data.Item(section))
    keys.push_back(entry.item->Key);
  return keys;
}

class TOCFilingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sections_.Add(L"Pages", L"Pages", false, eNoLead);
    sections_.Add(L"Pages__All", L"All pages", true, eNoLead);
    // The pattern lets tests see sub-section titles built from item names.
    sections_.Add(L"Session variables", L"Session variables", true, eNoLead)->ChildDescription =
        L"Session variable %s";
  }
  TOCSections sections_;
  TOCDataGroup data_;
};

TEST_F(TOCFilingTest, FilingIntoAnUndefinedSectionChangesNothing) {
  AddItemToTOC(data_, sections_, L"Pages__Unknown", L"", L"a.asp", L"/out/a.asp.html", 13, L"13_0",
               0);
  Attributes cookies;
  cookies.Add(L"x", L"");
  // "Cookies" is not in the fixture, so this collection is ignored too.
  AddAttributesToTOC(L"/out", data_, sections_, cookies, L"Cookies", L"", L"a.asp",
                     L"/out/a.asp.html", 13, L"13_0", 0);
  EXPECT_EQ(data_.Count(), 0u);
  // No folder levels were created either: the section count stays at the fixture's three.
  EXPECT_EQ(sections_.Count(), 3u);
}

TEST_F(TOCFilingTest, FilingAPageByFolder) {
  AddItemToTOC(data_, sections_, L"Pages__All", L"__admin__users", L"list.asp",
               L"/out/admin!users!list.asp.html", 13, L"13_0", 3);
  AddItemToTOC(data_, sections_, L"Pages__All", L"", L"/default.asp", L"/out/!default.asp.html", 13,
               L"13_0", 0);
  EXPECT_EQ(EntryKeys(data_, L"Pages__All__admin__users"), std::vector<std::wstring>{L"list.asp"});
  // The intermediate level "Pages__All__admin" is created with the title of "Pages__All".
  EXPECT_EQ(sections_.Item(L"Pages__All__admin")->Value, L"All pages");
  EXPECT_EQ(sections_.Item(L"Pages__All__admin__users")->DisplayText,
            L"Pages__All - __admin__users");
  // An empty folder still gets the separator, leaving a trailing " - ".
  EXPECT_EQ(sections_.Item(L"Pages__All")->DisplayText, L"Pages__All - ");
  EXPECT_EQ(data_.Item(L"Pages__All__admin__users")->Item(L"list.asp")->IconIndex, 3);
}

TEST_F(TOCFilingTest, FilingTheSamePageTwiceKeepsOneEntryLast) {
  for (const wchar_t* name : {L"a.asp", L"b.asp", L"a.asp"}) {
    AddItemToTOC(data_, sections_, L"Pages__All", L"", name, L"/out/x.html", 13, L"13_0", 0);
  }
  // Filing "a.asp" again keeps one entry and moves it after "b.asp".
  EXPECT_EQ(EntryKeys(data_, L"Pages__All"), (std::vector<std::wstring>{L"b.asp", L"a.asp"}));
}

TEST_F(TOCFilingTest, FilingVariablesUnderTheirOwnSections) {
  Attributes variables;
  variables.Add(L"\tUserName ", L"");
  variables.Add(L"Cart", L"");
  AddAttributesToTOC(L"/out", data_, sections_, variables, L"Session variables", L"__admin",
                     L"login.asp", L"/out/admin!login.asp.html", 13, L"13_0", 0);
  EXPECT_EQ(EntryKeys(data_, L"Session variables"),
            (std::vector<std::wstring>{L"UserName", L"Cart"}));
  // The summary path is the output path, then "/", then the topic name of "Session
  // variables__UserName_at".
  EXPECT_EQ(data_.Item(L"Session variables")->Item(L"UserName")->Value,
            L"/out/Session variables__UserName_at.html");
  EXPECT_EQ(EntryKeys(data_, L"Session variables__UserName__admin"),
            std::vector<std::wstring>{L"login.asp"});
  // Both new levels take their title from "Session variable %s", with "%s" replaced by the trimmed
  // name.
  EXPECT_EQ(sections_.Item(L"Session variables__UserName")->Value, L"Session variable UserName");
  EXPECT_EQ(sections_.Item(L"Session variables__UserName__admin")->Value,
            L"Session variable UserName");
  EXPECT_EQ(sections_.Item(L"Session variables__UserName__admin")->DisplayText,
            L"Session variables - UserName");
}

// An item named like a path ("/Deleted Items", a type library's "c:\\...\\x.dll") links the
// summary topic under the name it is written with, not the part after its last separator.
TEST_F(TOCFilingTest, AnItemNamedLikeAPathLinksTheSummaryItIsWrittenUnder) {
  Attributes variables;
  variables.Add(L"/Deleted Items", L"");
  variables.Add(L"c:\\lib\\msado15.dll", L"");
  AddAttributesToTOC(L"/out", data_, sections_, variables, L"Session variables", L"", L"a.asp",
                     L"/out/a.asp.html", 13, L"13_0", 0);
  for (const wchar_t* name : {L"/Deleted Items", L"c:\\lib\\msado15.dll"}) {
    const std::wstring stem = std::wstring(L"Session variables__") + name + L"_at";
    // The expectation is built with TopicFileName from the full name, so it holds whatever that
    // function does with "/" and "\\".
    EXPECT_EQ(data_.Item(L"Session variables")->Item(name)->Value, L"/out/" + TopicFileName(stem));
  }
}

}  // namespace
}  // namespace quillet
