#include "engine/model/html_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/common/attributes.h"

namespace quillet {
namespace {

std::vector<std::wstring> Keys(const HTMLItems& items) {
  std::vector<std::wstring> keys;
  for (const auto& [key, item] : items)
    keys.push_back(item->Key());
  return keys;
}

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

TEST(HTMLItemsTest, MissingItemIsEmpty) {
  HTMLItems items(kAnchorsKind);
  auto missing = items.Item(L"nothing");
  EXPECT_EQ(missing->Title(), L"");
  EXPECT_FALSE(items.Exists(L"nothing"));
  items.Remove(L"nothing");
  EXPECT_EQ(items.Count(), 0u);
}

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

}  // namespace
}  // namespace quillet
