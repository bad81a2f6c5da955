/*
 * Checks that AttributesPool folds equal collections into one shared object and keeps apart
 * collections that differ in a single item, setting or order of entries.
 */
#include "engine/common/attributes_pool.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/common/attributes.h"

namespace quillet {
namespace {

std::shared_ptr<Attributes> List(bool case_sensitive = true) {
  auto list = std::make_shared<Attributes>();
  list->SetCaseSensitive(case_sensitive);
  list->Add(L"inc/header.inc", L"File include");
  list->Add(L"/lib/site.js", L"Client script library");
  return list;
}

TEST(AttributesPoolTest, EqualListsAreOne) {
  AttributesPool pool;
  const auto first = pool.Share(List());
  const auto second = pool.Share(List());
  EXPECT_EQ(first, second);
  EXPECT_EQ(pool.Count(), 1u);
  EXPECT_EQ(first->Count(), 2);
  EXPECT_EQ(first->Item(L"inc/header.inc")->Value(), L"File include");
  // A null collection comes straight back and is not counted in the pool.
  EXPECT_EQ(pool.Share(nullptr), nullptr);
  // Two empty lists are one too.
  EXPECT_EQ(pool.Share(std::make_shared<Attributes>()), pool.Share(std::make_shared<Attributes>()));
}

TEST(AttributesPoolTest, ListsThatDifferInAnythingStayApart) {
  const std::function<void(Attributes&)> changes[] = {
      [](Attributes& l) { l.Add(L"more.inc", L"File include"); },
      [](Attributes& l) { l.Remove(L"/lib/site.js"); },
      [](Attributes& l) { l.Item(L"inc/header.inc")->SetValue(L"Virtual include"); },
      [](Attributes& l) { l.Item(L"inc/header.inc")->SetResolved(true); },
      // The same entries in another order.
      [](Attributes& l) { l.Add(L"inc/header.inc", L"File include"); },
      // A key in another letter case.
      [](Attributes& l) {
        // Re-adding site.js after the new key moves it to the end, so the order matches List() and
        // only the letter case of one key differs.
        l.Remove(L"inc/header.inc");
        l.Add(L"inc/Header.inc", L"File include");
        l.Add(L"/lib/site.js", L"Client script library");
      },
      [](Attributes& l) { l.SetCaseSensitive(false); },
      [](Attributes& l) { l.SetTrimString(false); },
      [](Attributes& l) { l.SetFieldDelimiterToken(L":"); },
      [](Attributes& l) { l.SetRecordDelimiterToken(L";"); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    // A fresh pool each round means a count of two can only be plain plus changed.
    AttributesPool pool;
    const auto plain = pool.Share(List());
    auto changed = List();
    changes[i](*changed);
    EXPECT_FALSE(AttributesPool::Same(*plain, *changed)) << i;
    // Getting `changed` itself back shows that no pooled collection matched it.
    EXPECT_EQ(pool.Share(changed), changed) << i;
    EXPECT_EQ(pool.Count(), 2u) << i;
  }
  // Lists stored without regard to case and with it hold other stored keys.
  EXPECT_FALSE(AttributesPool::Same(*List(false), *List(true)));
}

}  // namespace
}  // namespace quillet
