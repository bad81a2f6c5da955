/*
 * Tests TOCData and TOCDataGroup: adding with trimming and case-insensitive replacement, copying
 * lists, sorting with configured entries placed first, and the two renderings. Mixed builds a
 * group list of three found entries and two configured entries, interleaved in insertion order.
 * The sorting and unsorted-rendering tests share it. Keys reads the entry keys in iteration order.
 */
#include "engine/output/toc_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/output/toc_data_group.h"
#include "engine/output/toc_section.h"

namespace quillet {
namespace {

std::vector<std::wstring> Keys(const TOCData& data) {
  std::vector<std::wstring> keys;
  for (const auto& entry : data)
    keys.push_back(entry.item->Key);
  return keys;
}

TEST(TOCDataTest, AddTrimsAndReplacesMovingToTheEnd) {
  TOCData data;
  // " a " is stored as "a". The later "A" replaces it, moves to the end and keeps its own
  // spelling.
  data.Add(L" a ", L" /out/a.html ", L"13_1");
  data.Add(L"b", L"/out/b.html", L"");
  auto again = data.Add(L"A", L"/out/a2.html", L"13_2");
  EXPECT_EQ(Keys(data), (std::vector<std::wstring>{L"b", L"A"}));
  EXPECT_EQ(again->Value, L"/out/a2.html");
  // A lookup with a leading blank still finds the entry.
  EXPECT_EQ(data.Item(L" a")->IndexKey, L"13_2");
  // An unknown key yields an empty entry, which is not stored.
  EXPECT_EQ(data.Item(L"missing")->Key, L"");
  EXPECT_FALSE(data.Exists(L"missing"));
}

TEST(TOCDataTest, AddDataCopiesEveryEntryInOrder) {
  TOCData from;
  from.Add(L"x", L"1", L"");
  from.Add(L"y", L"2", L"")->FixedContent = true;
  TOCData to;
  to.Add(L"y", L"old", L"");
  // `from`'s "y" replaces the older "y" and moves after "x", bringing its FixedContent with it.
  to.AddData(from);
  EXPECT_EQ(Keys(to), (std::vector<std::wstring>{L"x", L"y"}));
  EXPECT_TRUE(to.Item(L"y")->FixedContent);
  // Each copy replaces its own original and moves to the end in the same order, so the order is
  // unchanged.
  to.AddData(to);  // onto itself: unchanged
  EXPECT_EQ(Keys(to), (std::vector<std::wstring>{L"x", L"y"}));
}

TOCData Mixed() {
  // Found entries b, a, c; configured entries z, y.
  TOCDataGroup group;
  group.AddDatumToGroup(L"S", L"b", L"b.html", 13, L"", 0, false);
  group.AddDatumToGroup(L"S", L"z", L"z.html", 8, L"", 0, true);
  group.AddDatumToGroup(L"S", L"a", L"a.html", 13, L"", 0, false);
  group.AddDatumToGroup(L"S", L"y", L"y.html", 8, L"", 0, true);
  group.AddDatumToGroup(L"S", L"c", L"c.html", 13, L"", 0, false);
  // The result is a copy of the group's stored list.
  return *group.Item(L"S");
}

TEST(TOCDataTest, SortByKeyPlacesConfiguredEntries) {
  struct Row {
    int32_t eso, lead;
    std::vector<std::wstring> expected;
  } rows[] = {
      {eAscending, eNoLead, {L"a", L"b", L"c", L"y", L"z"}},
      {eDescending, eNoLead, {L"z", L"y", L"c", L"b", L"a"}},
      {eAscending, eLeadUnsorted, {L"z", L"y", L"a", L"b", L"c"}},
      {eAscending, eLeadSorted, {L"y", L"z", L"a", L"b", L"c"}},
      {eDescending, eLeadSorted, {L"y", L"z", L"c", L"b", L"a"}},
  };
  const TOCData data = Mixed();
  for (const Row& row : rows) {
    EXPECT_EQ(Keys(data.SortByKey(row.eso, row.lead)), row.expected) << row.eso << " " << row.lead;
  }
  // The sorted copies keep their object type.
  EXPECT_EQ(data.SortByKey(eAscending, eNoLead).Item(L"z")->ObjectType, 8);
  EXPECT_EQ(TOCData().SortByKey(eAscending, eNoLead).Count(), 0u);
}

TEST(TOCDataTest, HHCStringListsEntriesWithImagesUpTo41) {
  TOCData data;
  data.Add(L"b.asp", L"/out/b.asp.html", L"")->IconIndex = 41;
  data.Add(L"a.asp", L"/out/a.asp.html", L"")->IconIndex = 42;
  // The list is sorted, so a.asp comes first. Its icon index of 42 is out of range, which leaves
  // only the empty line where the image parameter would be.
  EXPECT_EQ(data.HHCString(true, eNoLead),
            L"<UL>\r\n"
            L"<LI> <OBJECT type=\"text/sitemap\">\r\n"
            L"<param name=\"Name\" value=\"a.asp\">\r\n"
            L"<param name=\"Local\" value=\"a.asp.html\">\r\n"
            L"\r\n"
            L"</OBJECT>\r\n"
            L"<LI> <OBJECT type=\"text/sitemap\">\r\n"
            L"<param name=\"Name\" value=\"b.asp\">\r\n"
            L"<param name=\"Local\" value=\"b.asp.html\">\r\n"
            L"<param name=\"ImageNumber\" value=\"41\">\r\n"
            L"</OBJECT>\r\n"
            L"</UL>\r\n");
  EXPECT_EQ(TOCData().HHCString(true, eNoLead), L"");
}

TEST(TOCDataTest, HHCStringUnsortedKeepsInsertionOrderWhateverTheLead) {
  const TOCData data = Mixed();
  // Without sorting, the lead mode has no effect: the entries render in insertion order b, z, a,
  // y, c.
  const std::wstring text = data.HHCString(false, eLeadSorted);
  std::vector<size_t> places;
  for (const wchar_t* name : {L"\"b\"", L"\"z\"", L"\"a\"", L"\"y\"", L"\"c\""}) {
    places.push_back(text.find(name));
  }
  for (size_t i = 1; i < places.size(); ++i)
    EXPECT_LT(places[i - 1], places[i]);
}

TEST(TOCDataTest, RenderingsEscapeNamesAndHexLinks) {
  TOCData data;
  data.Add(L"Q&A#.asp", L"/out/Q&A#.asp.html", L"");
  EXPECT_NE(data.HHCString(false, eNoLead).find(L"value=\"Q&amp;A#.asp\""), std::wstring::npos);
  // The name is escaped in both renderings, while the link uses the hex-named form of the name
  // rather than the raw name.
  EXPECT_EQ(data.ATString(false, eNoLead),
            L"<a class='clsSectionLink' href=\"512641232E617370.html\">Q&amp;A#.asp</a><br>");
}

TEST(TOCDataTest, ATStringOfAnEmptyListIsEmpty) {
  EXPECT_EQ(TOCData().ATString(true, eLeadSorted), L"");
}

TEST(TOCDataGroupTest, AddDatumToGroupCreatesTheListOnce) {
  TOCDataGroup group;
  // The group key and the entry key are trimmed, but the value is kept exactly as given.
  auto datum = group.AddDatumToGroup(L" Pages__All ", L" a.asp ", L" /out/a.asp.html ", 13, L"13_0",
                                     5, false);
  // A differently cased key reaches the same list, so the group still has one list, holding two
  // entries.
  group.AddDatumToGroup(L"pages__all", L"b.asp", L"/out/b.asp.html", 13, L"13_0", 0, false);
  EXPECT_EQ(group.Count(), 1u);
  EXPECT_EQ(group.Item(L"PAGES__ALL")->Key(), L"Pages__All");
  EXPECT_EQ(group.Item(L"Pages__All")->Count(), 2u);
  EXPECT_EQ(datum->Key, L"a.asp");
  EXPECT_EQ(datum->Value, L" /out/a.asp.html ");  // the value as given
  EXPECT_EQ(datum->IconIndex, 5);
  EXPECT_EQ(group.Item(L"nothing")->Count(), 0u);
  EXPECT_FALSE(group.Exists(L"nothing"));
}

}  // namespace
}  // namespace quillet
