/*
 * Checks KeyedCollection through its public calls. It covers trimming and letter case of keys in
 * both comparison modes, and replacement that moves an entry to the end. It also covers results
 * for missing keys, and whether order, EntryAt and iteration stay right after enough removals to
 * sweep holes.
 */
#include "engine/common/keyed_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

struct Thing {
  std::wstring name;
};

// Gives the keys in iteration order, which skips the holes left by removals.
std::vector<std::wstring> Keys(const KeyedCollection<Thing>& things) {
  std::vector<std::wstring> keys;
  for (const auto& [key, item] : things)
    keys.push_back(key);
  return keys;
}

TEST(KeyedCollectionTest, KeysAreTrimmedAndCaseInsensitive) {
  KeyedCollection<Thing> things;
  things.Add(L"  Form1 ", std::make_shared<Thing>(Thing{L"first"}));
  EXPECT_TRUE(things.Exists(L"FORM1"));
  EXPECT_TRUE(things.Exists(L"form1  "));
  EXPECT_EQ(things.Item(L"form1")->name, L"first");
  // The stored key keeps its letter case but loses the spaces around it.
  EXPECT_EQ(Keys(things), std::vector<std::wstring>{L"Form1"});
}

// With exact keys, keys that differ only in letter case are different keys.
TEST(KeyedCollectionTest, ExactKeysTellLetterCaseApart) {
  KeyedCollection<Thing> things(KeyComparison::kExact);
  things.Add(L" a ", std::make_shared<Thing>(Thing{L"lower"}));
  things.Add(L"A", std::make_shared<Thing>(Thing{L"upper"}));
  EXPECT_EQ(Keys(things), (std::vector<std::wstring>{L"a", L"A"}));
  EXPECT_EQ(things.Item(L"a ")->name, L"lower");
  EXPECT_EQ(things.Find(L"A")->name, L"upper");
  things.Replace(L"a", std::make_shared<Thing>(Thing{L"again"}));
  EXPECT_EQ(things.Item(L"a")->name, L"again");
  things.Remove(L"a");
  EXPECT_FALSE(things.Exists(L"a"));
  EXPECT_TRUE(things.Exists(L"A"));
  // Each add and remove leaves the count at one while slots grow, so MakeHole sweeps once slots
  // pass 16. After that rebuild of the index, "a" must still be missing.
  for (int i = 0; i < 40; ++i) {  // removals that sweep the holes keep the exact index
    const std::wstring key = L"x" + std::to_wstring(i);
    things.AddNew(key);
    things.Remove(key);
  }
  EXPECT_EQ(Keys(things), std::vector<std::wstring>{L"A"});
  EXPECT_FALSE(things.Exists(L"a"));
}

TEST(KeyedCollectionTest, AddingAnExistingKeyReplacesAndMovesToTheEnd) {
  KeyedCollection<Thing> things;
  things.AddNew(L"a");
  things.AddNew(L"b");
  // Adding "A" finds "a" ignoring case, leaves a hole where "a" was, and appends the new entry
  // under the spelling "A".
  things.Add(L"A", std::make_shared<Thing>(Thing{L"new"}));
  EXPECT_EQ(Keys(things), (std::vector<std::wstring>{L"b", L"A"}));
  EXPECT_EQ(things.Count(), 2u);
  EXPECT_EQ(things.Item(L"a")->name, L"new");
}

TEST(KeyedCollectionTest, MissingKeysNeverRaise) {
  KeyedCollection<Thing> things;
  auto fresh = things.Item(L"missing");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->name, L"");
  EXPECT_FALSE(things.Exists(L"missing"));
  EXPECT_EQ(things.Find(L"missing"), nullptr);
  things.Remove(L"missing");
  things.RemoveAll();
  EXPECT_EQ(things.Count(), 0u);
  // An emptied collection has begin equal to end, so a loop over it runs zero times.
  EXPECT_EQ(things.begin(), things.end());
}

TEST(KeyedCollectionTest, OrderSurvivesManyRemovalsAndReplacements) {
  KeyedCollection<Thing> things;
  for (int i = 0; i < 1000; ++i)
    things.AddNew(std::to_wstring(i));
  for (int i = 0; i < 1000; i += 2)
    things.Remove(std::to_wstring(i));
  for (int i = 1; i < 100; i += 2)
    things.AddNew(std::to_wstring(i));  // moves to the end
  EXPECT_EQ(things.Count(), 500u);
  // Removing the even keys leaves 450 odd keys from 101 to 999 at places 0 to 449. The 50 re-added
  // keys from 1 to 99 follow at places 450 to 499.
  EXPECT_EQ(things.EntryAt(0).key, L"101");
  EXPECT_EQ(things.EntryAt(449).key, L"999");
  EXPECT_EQ(things.EntryAt(450).key, L"1");
  EXPECT_EQ(things.EntryAt(499).key, L"99");
  size_t seen = 0;
  for (const auto& entry : things) {
    EXPECT_TRUE(things.Exists(entry.key));
    ++seen;
  }
  EXPECT_EQ(seen, 500u);
}

}  // namespace
}  // namespace quillet
