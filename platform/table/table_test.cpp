/*
 * Checks the table through its public calls only. MakeTable builds a Key/FixedContent table and
 * Keys walks the cursor to list the visible keys. Parameterised suites cover sort and filter
 * views, raised errors with their numbers and texts, and LIKE patterns. Single tests cover the
 * width rules, unset values and the empty table.
 */
#include "platform/table/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error/error.h"

namespace quillet {
namespace {

// A table of (Key, FixedContent) rows in the order given.
Table MakeTable(const std::vector<std::pair<std::wstring, bool>>& rows) {
  // Key keeps at most 255 characters; each row goes through AddNew, both setters and Update.
  Table table;
  table.AppendField(L"Key", FieldType::kText, 255);
  table.AppendField(L"FixedContent", FieldType::kBoolean);
  table.Open();
  for (const auto& [key, fixed] : rows) {
    table.AddNew();
    table.SetText(L"Key", key);
    table.SetBoolean(L"FixedContent", fixed);
    table.Update();
  }
  return table;
}

// The keys of the visible rows, walked from the first, joined by blanks.
std::wstring Keys(Table& table) {
  std::wstring out;
  for (table.MoveFirst(); !table.Eof(); table.MoveNext()) {
    if (!out.empty()) out += L' ';
    // The lower-case "key" makes every walk also exercise case-insensitive field lookup.
    out += table.Text(L"key");
  }
  return out;
}

struct ViewCase {
  const wchar_t* sort;
  const wchar_t* filter;
  const wchar_t* expected;
};

class TableViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(TableViewTest, ShowsRowsInOrder) {
  // "b" and "B" are equal without case, so sorted views keep their insertion order. The Pages keys
  // tell a literal '_' apart from the '%' wildcard.
  Table table = MakeTable({{L"b", false},
                           {L"a", true},
                           {L"c", false},
                           {L"Pages", true},
                           {L"Pages__x", false},
                           {L"pages__", true},
                           {L"Pages_x", false},
                           {L"B", true}});
  table.SetSort(GetParam().sort);
  table.SetFilter(GetParam().filter);
  EXPECT_EQ(Keys(table), GetParam().expected);
  size_t count = 0;
  // Rows are blank-separated keys, so the expected count is the number of blanks plus one, or 0
  // for an empty list.
  for (const wchar_t c : std::wstring(GetParam().expected))
    count += c == L' ';
  EXPECT_EQ(table.RecordCount(), std::wstring(GetParam().expected).empty() ? 0 : count + 1);
}

// Example: 'Pages__%' keeps "Pages__x" and "pages__" but not "Pages_x" or "Pages", since '_' is
// literal and letter case is ignored.
INSTANTIATE_TEST_SUITE_P(
    SortAndFilter, TableViewTest,
    ::testing::Values(ViewCase{L"", L"", L"b a c Pages Pages__x pages__ Pages_x B"},
                      ViewCase{L"Key ASC", L"", L"a b B c Pages pages__ Pages__x Pages_x"},
                      ViewCase{L"Key DESC", L"", L"Pages_x Pages__x pages__ Pages c b B a"},
                      ViewCase{L"key", L"", L"a b B c Pages pages__ Pages__x Pages_x"},
                      ViewCase{L"", L"key LIKE 'Pages__%'", L"Pages__x pages__"},
                      ViewCase{L"Key ASC", L"Key LIKE 'Pages__%'", L"pages__ Pages__x"},
                      ViewCase{L"", L"key LIKE '%x'", L"Pages__x Pages_x"},
                      ViewCase{L"", L"key LIKE 'P%s%'", L"Pages Pages__x pages__ Pages_x"},
                      ViewCase{L"", L"key LIKE 'b'", L"b B"},
                      ViewCase{L"Key ASC", L"FixedContent=True", L"a B Pages pages__"},
                      ViewCase{L"Key ASC", L"FixedContent = False", L"b c Pages__x Pages_x"},
                      ViewCase{L"", L"fixedcontent<>True", L"b c Pages__x Pages_x"},
                      ViewCase{L"", L"Key='pages'", L"Pages"}, ViewCase{L"", L"Key=zz", L""}));

TEST(TableTest, SpecimenKeysSortBothWays) {
  Table table = MakeTable({{L"b", false}, {L"a", false}, {L"c", false}});
  table.SetSort(L"Key ASC");
  EXPECT_EQ(Keys(table), L"a b c");
  table.SetSort(L"Key DESC");
  EXPECT_EQ(Keys(table), L"c b a");
  table.SetFilter(L"Key LIKE 'a%'");
  EXPECT_EQ(Keys(table), L"a");
  // Clearing the filter keeps the descending sort set before it.
  table.SetFilter(L"");
  EXPECT_EQ(Keys(table), L"c b a");
  EXPECT_EQ(table.RecordCount(), 3u);
}

// Fixed text pads when read, text with a width is cut when stored, and an integer reads back as
// text too.
TEST(TableTest, FixedWidthTextReadsBackPaddedAndLongTextIsCut) {
  Table table;
  table.AppendField(L"Key", FieldType::kFixedText, 5);
  table.AppendField(L"Value", FieldType::kText, 3);
  table.AppendField(L"Count", FieldType::kInteger);
  table.Open();
  table.AddNew();
  table.SetText(L"Key", L"ab");
  table.SetText(L"Value", L"abcdef");
  table.SetInteger(L"Count", -7);
  table.Update();
  table.MoveFirst();
  EXPECT_EQ(table.Text(L"Key"), L"ab   ");
  EXPECT_EQ(table.Text(L"Value"), L"abc");
  EXPECT_EQ(table.Integer(L"count"), -7);
  EXPECT_EQ(table.Text(L"Count"), L"-7");
}

TEST(TableTest, UnsetValuesReadAsEmpty) {
  Table table = MakeTable({});
  // The new row's cells were never set, so they read as empty text and false.
  table.AddNew();
  EXPECT_EQ(table.Text(L"Key"), L"");
  EXPECT_FALSE(table.Boolean(L"FixedContent"));
  EXPECT_EQ(table.RecordCount(), 1u);
}

TEST(TableTest, EmptyTableIsAtEnd) {
  Table table = MakeTable({});
  table.SetSort(L"Key ASC");
  table.MoveFirst();
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.RecordCount(), 0u);
  // MoveNext at the end leaves the cursor at the end.
  table.MoveNext();
  EXPECT_TRUE(table.Eof());
}

struct ErrorCase {
  const wchar_t* sort;
  const wchar_t* filter;
  int32_t number;
  const wchar_t* description;
};

class TableErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TableErrorTest, Raises) {
  Table table = MakeTable({{L"a", true}});
  try {
    if (*GetParam().sort) table.SetSort(GetParam().sort);
    if (*GetParam().filter) table.SetFilter(GetParam().filter);
    // With both texts empty, the case moves past the only row and reads, which must raise
    // kTableNoCurrentRowError.
    if (!*GetParam().sort && !*GetParam().filter) {
      table.MoveNext();
      table.Text(L"Key");
    }
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), GetParam().number);
    EXPECT_EQ(e.Description(), GetParam().description);
  }
}

// 3001 is kTableArgumentError and 3021 kTableNoCurrentRowError. An unknown field in a sort is
// reported as such, not as an invalid sort.
INSTANTIATE_TEST_SUITE_P(
    Errors, TableErrorTest,
    ::testing::Values(
        ErrorCase{L"Name ASC", L"", 3001, L"Unknown field: \"Name\""},
        ErrorCase{L"Key UP", L"", 3001, L"Invalid sort: \"Key UP\""},
        ErrorCase{L"", L"Key", 3001, L"Invalid filter: \"Key\""},
        ErrorCase{L"", L"FixedContent=maybe", 3001, L"Invalid filter: \"FixedContent=maybe\""},
        ErrorCase{L"", L"Key LIKE Pages%", 3001, L"Invalid filter: \"Key LIKE Pages%\""},
        ErrorCase{L"", L"", 3021, L"There is no current row"}));

struct LikeCase {
  const wchar_t* text;
  const wchar_t* pattern;
  bool expected;
};

class LikeTest : public ::testing::TestWithParam<LikeCase> {};

TEST_P(LikeTest, Matches) {
  EXPECT_EQ(MatchesLike(GetParam().text, GetParam().pattern), GetParam().expected)
      << GetParam().text << L" LIKE " << GetParam().pattern;
}

// '_' and '*' are literal, case folding reaches beyond ASCII, and the last row forces repeated
// backtracking to the latest '%'.
INSTANTIATE_TEST_SUITE_P(
    Patterns, LikeTest,
    ::testing::Values(LikeCase{L"", L"", true}, LikeCase{L"", L"%", true},
                      LikeCase{L"abc", L"%", true}, LikeCase{L"abc", L"a%c", true},
                      LikeCase{L"abc", L"a%b", false}, LikeCase{L"aXbXc", L"%x%x%", true},
                      LikeCase{L"a_c", L"a_c", true}, LikeCase{L"abc", L"a_c", false},
                      LikeCase{L"a*c", L"a*c", true}, LikeCase{L"abc", L"a*c", false},
                      LikeCase{L"Pages", L"Pages__%", false},
                      LikeCase{L"PAGES__Ä", L"pages__ä", true},
                      LikeCase{L"aaaaaaaaab", L"%a%a%a%b", true}));

}  // namespace
}  // namespace quillet
