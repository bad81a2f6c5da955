/*
 * Checks that adding a taken key replaces the stored item, that missing keys read as empty items,
 * and how merging renumbers clashing keys, either sharing the merged objects or storing copies.
 */
#include "engine/model/html_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/common/attributes.h"

namespace quillet {
namespace {

// Reads each item's own Key, so a rename done by a merge shows here.
std::vector<std::wstring> Keys(const HTMLItems& items) {
  std::vector<std::wstring> keys;
  for (const auto& [key, item] : items)
    keys.push_back(item->Key());
  return keys;
}

// Keys match without regard to case: "home" replaces "Home" and moves to the end, while the
// replaced object keeps its trimmed key.
TEST(HTMLItemsTest, AddingAKeyTwiceKeepsTheSecondItem) {
  HTMLItems items(kAnchorsKind);
  auto first = items.Add(L" Home ");
  items.Add(L"Other");
  auto second = items.Add(L"home");
  EXPECT_EQ(items.Count(), 2u);
  EXPECT_EQ(items.Item(L"HOME"), second);
  EXPECT_NE(items.Item(L"Home"), first);
  EXPECT_EQ(Keys(items), (std::vector<std::wstring>{L"Other", L"home"}));
  EXPECT_EQ(first->Key(), L"Home");
}

// Item on a missing key returns an empty item without storing it, and Remove of a missing key
// leaves the count at zero.
TEST(HTMLItemsTest, MissingItemIsEmpty) {
  HTMLItems items(kAnchorsKind);
  auto missing = items.Item(L"nothing");
  EXPECT_EQ(missing->Title(), L"");
  EXPECT_FALSE(items.Exists(L"nothing"));
  items.Remove(L"nothing");
  EXPECT_EQ(items.Count(), 0u);
}

// In the last row "Two" joins first and raises the count to 2, so the clashing "One" becomes "One
// #3". In the second row "Home #2" loses its number and restarts at the count 3 plus 1.
TEST(HTMLItemsTest, MergingRenumbersTakenKeys) {
  struct Row {
    std::vector<std::wstring> own;
    std::vector<std::wstring> merged;
    std::vector<std::wstring> expected;
  };
  const Row rows[] = {
      {{L"Home", L"A", L"B"}, {L"Home"}, {L"Home", L"A", L"B", L"Home #4"}},
      {{L"Home", L"Home #2", L"X"}, {L"Home #2"}, {L"Home", L"Home #2", L"X", L"Home #4"}},
      {{L"Home", L"Home #2"}, {L"Home"}, {L"Home", L"Home #2", L"Home #3"}},
      {{L"A", L"A #2"}, {L"A"}, {L"A", L"A #2", L"A #3"}},
      {{L"Form #x"}, {L"Form #x"}, {L"Form #x", L"Form #x #2"}},
      {{L"One"}, {L"Two", L"One"}, {L"One", L"Two", L"One #3"}},
  };
  for (const Row& row : rows) {
    HTMLItems own(kAnchorsKind);
    for (const auto& key : row.own)
      own.Add(key);
    HTMLItems other(kAnchorsKind);
    for (const auto& key : row.merged)
      other.Add(key);
    own.AddHTMLItems(other);
    EXPECT_EQ(Keys(own), row.expected) << row.expected.back();
  }
}

TEST(HTMLItemsTest, MergingStoresTheSameObjects) {
  HTMLItems own(kAnchorsKind);
  own.Add(L"Home");
  HTMLItems other(kAnchorsKind);
  auto fresh = other.Add(L"Fresh");
  auto taken = other.Add(L"Home");
  own.AddHTMLItems(other);
  EXPECT_EQ(own.Item(L"Fresh"), fresh);
  EXPECT_EQ(own.Item(L"Home #3"), taken);  // the count had grown to 2
  EXPECT_EQ(taken->Key(), L"Home #3");
}

TEST(HTMLItemsTest, MergedCopiesLeaveTheIncludesItemsAlone) {
  // Two pages take in the same include, whose "Home" clashes with an item of the first.
  HTMLItems include(kAnchorsKind);
  auto home = include.Add(L"Home");
  home->SetAction(L"default.asp");
  home->SetDescription(L"Back to the start.");
  home->Elements().Add(L"id", L"1")->SetDescription(ValueKind::kWritten, L"first");
  auto map = include.Add(L"Map");
  map->SubItems().Add(L"North")->SetAction(L"north.asp");

  HTMLItems first(kAnchorsKind);
  first.Add(L"Home");
  // The include's "Home" clashes here, so its copy is stored as "Home #2" while the include's own
  // item keeps "Home".
  first.AddCopiesOf(include);
  HTMLItems second(kAnchorsKind);
  second.AddCopiesOf(include);
  EXPECT_EQ(Keys(first), (std::vector<std::wstring>{L"Home", L"Home #2", L"Map"}));
  EXPECT_EQ(Keys(second), (std::vector<std::wstring>{L"Home", L"Map"}));
  EXPECT_EQ(home->Key(), L"Home");

  // Each page describes and resolves its own copy.
  const auto copy = second.Item(L"Home");
  ASSERT_NE(copy, home);
  EXPECT_EQ(copy->Action(), L"default.asp");
  EXPECT_EQ(copy->Description(), L"Back to the start.");
  // Changing the copy's description and element value leaves the include's item as it was, while
  // the copied element keeps its description.
  copy->AppendDescription(L"Again.");
  copy->Elements().Item(L"id")->SetValue(L"2");
  EXPECT_EQ(home->Description(), L"Back to the start.");
  EXPECT_EQ(home->Elements().Item(L"id")->Value(), L"1");
  EXPECT_EQ(copy->Elements().Item(L"id")->Description().text, L"first");
  const auto map_copy = second.Item(L"Map");
  ASSERT_TRUE(map_copy->HasSubItems());
  // Sub-items are copied too: the copy's "North" is another object with the same action.
  EXPECT_NE(map_copy->SubItems().Item(L"North"), map->SubItems().Item(L"North"));
  EXPECT_EQ(map_copy->SubItems().Item(L"North")->Action(), L"north.asp");
}

}  // namespace
}  // namespace quillet
