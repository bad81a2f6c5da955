/*
 * Checks name cleaning, that a repeated add updates only the description, that entries from one
 * source share their texts, and when lookup tries the "dbo." twin.
 */
#include "engine/model/link_details.h"

#include <gtest/gtest.h>

namespace quillet {

namespace {

// A new entry takes the cleaned name as both object name and key, keeps the description raw, and
// creates a link by default.
TEST(LinkDetailsTest, AddCleansTheNameAndStoresANewEntry) {
  LinkDetails links;
  EXPECT_FALSE(links.ContentsChanged());
  auto link = links.Add(L" [dbo].['Orders'] ", L"[All] orders", L"Orders_sp");
  EXPECT_TRUE(links.ContentsChanged());
  EXPECT_EQ(link->ObjectName(), L"dbo.Orders");
  EXPECT_EQ(link->CollectionKey(), L"dbo.Orders");
  EXPECT_EQ(link->Description(), L"[All] orders");  // a new entry keeps it as given
  EXPECT_EQ(link->IndexKey(), L"Orders_sp");
  EXPECT_TRUE(link->CreateLink());
  EXPECT_EQ(links.Count(), 1u);
}

TEST(LinkDetailsTest, AddOfAListedNameUpdatesItsDescription) {
  LinkDetails links;
  auto first = links.Add(L"Orders", L"one", L"k1");
  // The bracketed "dbo." form finds "Orders" through its twin, so Add returns the first entry with
  // a cleaned description and the first index key.
  auto again = links.Add(L"[dbo].[Orders]", L" [new] 'text' ", L"k2");
  EXPECT_EQ(again, first);
  EXPECT_EQ(first->Description(), L"new text");
  EXPECT_EQ(first->IndexKey(), L"k1");
  EXPECT_EQ(links.Count(), 1u);
}

TEST(LinkDetailsTest, EntriesAddedFromOneSourceShareItsTexts) {
  const LinkDetails::Source source =
      LinkDetails::MakeSource(L" [dbo].['Orders'] ", L"[All] orders", L"Orders_sp");
  LinkDetails one;
  LinkDetails other;
  LinkDetails by_text;
  auto first = one.Add(source);
  auto second = other.Add(source);
  auto third = by_text.Add(L" [dbo].['Orders'] ", L"[All] orders", L"Orders_sp");
  for (const auto& link : {first, second}) {
    EXPECT_EQ(link->ObjectName(), third->ObjectName());
    EXPECT_EQ(link->CollectionKey(), third->CollectionKey());
    EXPECT_EQ(link->Description(), third->Description());
    EXPECT_EQ(link->IndexKey(), third->IndexKey());
  }
  // Equal addresses show that the entries hold one shared text, not equal copies.
  EXPECT_EQ(&first->ObjectName(), &second->ObjectName());
  EXPECT_EQ(&first->ObjectName(), &first->CollectionKey());
  EXPECT_EQ(&first->Description(), &second->Description());
  EXPECT_EQ(&first->IndexKey(), &second->IndexKey());
  // A second add of the name cleans the description of that entry alone.
  EXPECT_EQ(one.Add(source), first);
  EXPECT_EQ(first->Description(), L"All orders");
  // The other collection's entry still shares the source's uncleaned description.
  EXPECT_EQ(second->Description(), L"[All] orders");
  EXPECT_EQ(one.Count(), 1u);
}

TEST(LinkDetailsTest, LookupTriesTheOwnerTwinOnlyWhenAsked) {
  struct Row {
    const wchar_t* stored;
    const wchar_t* asked;
    bool plain;
    bool recursed;
  };
  // plain is Exists without recurse and recursed is Exists with it. "orders" matches the key
  // without regard to case, "DBO.Orders" matches only through its twin, "[dbo].[Orders]" cleans to
  // the stored key, and "dbo.dbo.Orders" loses only one prefix, so it misses.
  const Row rows[] = {
      {L"Orders", L"orders", true, true},           {L"Orders", L"DBO.Orders", false, true},
      {L"dbo.Orders", L"Orders", false, true},      {L"dbo.Orders", L"[dbo].[Orders]", true, true},
      {L"Orders", L"dbo.dbo.Orders", false, false}, {L"Orders", L"Customers", false, false},
  };
  for (const Row& row : rows) {
    LinkDetails links;
    links.Add(row.stored, L"", L"");
    EXPECT_EQ(links.Exists(row.asked), row.plain) << row.asked;
    EXPECT_EQ(links.Exists(row.asked, true), row.recursed) << row.asked;
    // When lookup fails, Item falls back to an empty entry, whose name is empty.
    EXPECT_EQ(links.Item(row.asked, true)->ObjectName(), row.recursed ? row.stored : L"")
        << row.asked;
  }
}

}  // namespace
}  // namespace quillet
