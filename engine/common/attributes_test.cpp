/*
 * Tests Attributes, an ordered, keyed collection of AttributeItem objects. A table of operation
 * cases is checked through Dump, followed by single tests for defaults, the marshalled string,
 * normalised lookups, revisions, storage keys, sorting, RecordSet and copying. Dump prints each
 * item's own key and stored value plus the ContentsChanged flag. Each case therefore checks order,
 * trimming, case folding and which operations set or clear that flag.
 */
#include "engine/common/attributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace quillet {
namespace {

// "key=value|key=value" in collection order (the value as stored, untrimmed), then
// " changed" when ContentsChanged is set.
std::wstring Dump(const Attributes& attributes) {
  // Dump uses the item's Key rather than the entry's stored key, so case-sensitive collections
  // show readable keys instead of their hexadecimal storage keys.
  std::wstring out;
  for (const auto& entry : attributes) {
    if (!out.empty()) out += L'|';
    out += entry.item->Key() + L'=' + entry.item->Value();
  }
  if (attributes.ContentsChanged()) out += L" changed";
  return out;
}

struct Case {
  const char* name;
  std::function<void(Attributes&)> act;
  const wchar_t* expected;
};

class AttributesTest : public ::testing::TestWithParam<Case> {};

TEST_P(AttributesTest, EndsAsExpected) {
  Attributes attributes;
  GetParam().act(attributes);
  EXPECT_EQ(Dump(attributes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, AttributesTest,
    ::testing::Values(Case{"Empty", [](Attributes&) {}, L""},
                      Case{"AddTrimsKeyAndValue", [](Attributes& a) { a.Add(L"  a\t ", L"  1 "); },
                           L"a\t=1 changed"},
                      Case{"AddReplacesAndMovesToTheEnd",
                           [](Attributes& a) {
                             // The default collection ignores case, so "name" replaces "Name" and
                             // the replacement moves to the end, after b, with its own spelling.
                             a.Add(L"Name", L"1");
                             a.Add(L"b", L"2");
                             a.Add(L"name", L"3");
                           },
                           L"b=2|name=3 changed"},
                      Case{"CaseSensitiveKeysAreDistinct",
                           [](Attributes& a) {
                             // In a case-sensitive collection "Name" and "name" are two items, and
                             // re-adding "Name" moves it to the end.
                             a.SetCaseSensitive(true);
                             a.Add(L"Name", L"1");
                             a.Add(L"name", L"2");
                             a.Add(L"Name", L"3");
                           },
                           L"name=2|Name=3 changed"},
                      Case{"TrimStringCutsKeysAndValues",
                           [](Attributes& a) {
                             // With TrimString on by default, a length of 5 cuts both the key to
                             // "abcde" and the value to "12345".
                             a.SetAttributeLength(5);
                             a.Add(L"abcdefgh", L"123456789");
                           },
                           L"abcde=12345 changed"},
                      Case{"WithoutTrimStringNothingIsCut",
                           [](Attributes& a) {
                             // With trimming off, AttributeLength cuts nothing.
                             a.SetTrimString(false);
                             a.SetAttributeLength(5);
                             a.Add(L"abcdefgh", L"123456789");
                           },
                           L"abcdefgh=123456789 changed"},
                      Case{"LoweringAttributeLengthEmpties",
                           [](Attributes& a) {
                             // Lowering the length from the default 255 to 254 empties the
                             // collection and sets the changed flag.
                             a.Add(L"a", L"1");
                             a.SetAttributeLength(254);
                           },
                           L" changed"},
                      Case{"RaisingAttributeLengthKeeps",
                           [](Attributes& a) {
                             // Loading does not set ContentsChanged, and raising the length, or
                             // setting the same length again, keeps the items and leaves the flag
                             // clear.
                             a.SetAttributeString(L"a=1\r\n");
                             a.SetAttributeLength(256);
                             a.SetAttributeLength(256);
                           },
                           L"a=1"},
                      Case{"LoadSplitsAtTheFirstFieldDelimiterAndSkipsOtherRecords",
                           [](Attributes& a) {
                             // Records split at the first "=", so the value keeps "1=2". A record
                             // without a delimiter and an empty record are dropped, " b = 3 " is
                             // trimmed, and "=4" gives an empty key.
                             a.SetAttributeString(L"a=1=2\r\nnothing\r\n\r\n b = 3 \r\n=4");
                           },
                           L"a=1=2|b=3|=4"},
                      Case{"LoadEmptiesFirst",
                           [](Attributes& a) {
                             // Add set the changed flag, yet the result has none, so loading both
                             // empties the items and clears the flag.
                             a.Add(L"x", L"1");
                             a.SetAttributeString(L"a=1");
                           },
                           L"a=1"},
                      Case{"LoadWithOwnDelimiters",
                           [](Attributes& a) {
                             // Once the delimiters are replaced, "=" is ordinary text inside the
                             // value.
                             a.SetFieldDelimiterToken(L"\xB4");
                             a.SetRecordDelimiterToken(L"\xB5");
                             a.SetAttributeString(
                                 L"a\xB4x=1\xB5"
                                 L"b\xB4y");
                           },
                           L"a=x=1|b=y"},
                      Case{"AppendJoinsValuesOfExistingKeys",
                           [](Attributes& a) {
                             // "A" matches the existing "a" without regard to case, so the values
                             // are joined with a space into "1 2". Appending also leaves the flag
                             // clear.
                             a.Add(L"a", L"1");
                             a.AppendAttributeString(L"A=2\r\nc=3");
                           },
                           L"a=1 2|c=3"},
                      Case{"RemoveAndRemoveAll",
                           [](Attributes& a) {
                             // The key given to Remove is trimmed and case-folded like stored
                             // keys, so " B " removes b.
                             a.SetAttributeString(L"a=1\r\nb=2\r\nc=3");
                             a.Remove(L" B ");
                           },
                           L"a=1|c=3 changed"},
                      Case{"RemoveOfAMissingKeyChangesNothing",
                           [](Attributes& a) {
                             // Removing a missing key neither drops anything nor sets the changed
                             // flag.
                             a.SetAttributeString(L"a=1");
                             a.Remove(L"x");
                           },
                           L"a=1"},
                      Case{"SortDescending",
                           [](Attributes& a) {
                             a.SetAttributeString(L"b=2\r\na=1\r\nc=3");
                             a.SortByKey(eDescending);
                           },
                           L"c=3|b=2|a=1 changed"},
                      Case{"SortAscendingIgnoresCase",
                           [](Attributes& a) {
                             // Ascending order compares keys without regard to case, giving A, b,
                             // C.
                             a.SetAttributeString(L"b=2\r\nC=3\r\nA=1");
                             a.SortByKey(eAscending);
                           },
                           L"A=1|b=2|C=3 changed"},
                      Case{"AnySortOrderButAscendingIsDescending",
                           [](Attributes& a) {
                             // The value 7 is neither order constant, and it sorts as descending.
                             a.SetAttributeString(L"b=2\r\na=1\r\nc=3");
                             a.SortByKey(7);
                           },
                           L"c=3|b=2|a=1 changed"},
                      Case{"SortKeepsCaseSensitiveKeys",
                           [](Attributes& a) {
                             // Keys differing only in case survive the sort, and here b, added
                             // first, stays before B.
                             a.SetCaseSensitive(true);
                             a.Add(L"b", L"1");
                             a.Add(L"B", L"2");
                             a.Add(L"a", L"3");
                             a.SortByKey(eAscending);
                           },
                           L"a=3|b=1|B=2 changed"}));

TEST(AttributesTest, DefaultsAndMarshalledForm) {
  Attributes a;
  EXPECT_EQ(a.FieldDelimiterToken(), L"=");
  EXPECT_EQ(a.RecordDelimiterToken(), L"\r\n");
  EXPECT_EQ(a.AttributeLength(), 255);
  EXPECT_TRUE(a.TrimString());
  EXPECT_FALSE(a.CaseSensitive());
  EXPECT_FALSE(a.ContentsChanged());
  EXPECT_EQ(a.AttributeString(), L"");
  a.Add(L"a", L"1");
  a.Add(L"b", L"2");
  // Every record, the last one included, is followed by the record delimiter.
  EXPECT_EQ(a.AttributeString(), L"a=1\r\nb=2\r\n");
  EXPECT_EQ(a.Count(), 2);
}

TEST(AttributesTest, LookupsUseTheNormalisedKey) {
  Attributes a;
  a.SetAttributeLength(5);
  // The stored key is cut to "abcde", and lookups normalise their key the same way, so "abcdexyz"
  // and " ABCDE " both find it.
  a.Add(L"abcdefgh", L"v");
  EXPECT_TRUE(a.Exists(L"abcdexyz"));
  EXPECT_TRUE(a.Exists(L" ABCDE "));
  EXPECT_EQ(a.Item(L"abcdexyz")->Value(), L"v");
  EXPECT_EQ(a.Item(L"abcdexyz")->CollectionKey(), L"abcde");
}

TEST(AttributesTest, SortKeepsKeysAndValuesLongerThanTheTableColumns) {
  Attributes a;
  a.SetTrimString(false);
  const std::wstring long_key(300, L'b');
  const std::wstring long_value(400, L'2');
  a.Add(long_key, long_value);
  a.Add(L"a", L"1");
  // With TrimString off, sorting keeps all 300 key characters and all 400 value characters.
  a.SortByKey(eAscending);
  EXPECT_EQ(a.ItemAt(0)->Key(), L"a");
  EXPECT_EQ(a.ItemAt(1)->Key(), long_key);
  EXPECT_EQ(a.ItemAt(1)->Value(), long_value);
}

// Every way the items change changes the revision; looking, and removing a missing key, do not.
TEST(AttributesTest, EveryChangeOfTheItemsChangesTheRevision) {
  Attributes a;
  a.Add(L"a", L"1");
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"Add", [&] { a.Add(L"b", L"2"); }},
      {"Add again", [&] { a.Add(L"b", L"3"); }},
      {"Remove", [&] { a.Remove(L"b"); }},
      {"SortByKey", [&] { a.SortByKey(eDescending); }},
      {"SetAttributeString", [&] { a.SetAttributeString(L"c=1\r\n"); }},
      {"AppendAttributeString", [&] { a.AppendAttributeString(L"d=1\r\n"); }},
      {"SetAttributeLength", [&] { a.SetAttributeLength(10); }},
      {"RemoveAll", [&] { a.RemoveAll(); }},
  };
  for (const auto& [name, step] : steps) {
    // The steps run in order on one collection: Remove drops the b just added, and
    // SetAttributeLength(10) lowers the length and so empties it. RemoveAll must still change the
    // revision on an empty collection.
    const uint64_t before = a.Revision();
    step();
    EXPECT_NE(a.Revision(), before) << name;
  }
  a.Add(L"e", L"1");
  const uint64_t before = a.Revision();
  // Removing a missing key and looking up an existing one leave the revision as it was.
  a.Remove(L"missing");
  (void)a.Exists(L"e");
  (void)a.Item(L"e");
  EXPECT_EQ(a.Revision(), before);
}

TEST(AttributesTest, MissingKeysGiveNewEmptyItems) {
  Attributes a;
  // A missing key yields a new empty item, never null, and the item is not added to the
  // collection.
  const auto item = a.Item(L"missing");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Key(), L"");
  EXPECT_EQ(item->Value(), L"");
  EXPECT_FALSE(item->Resolved());
  EXPECT_FALSE(a.Exists(L"missing"));
  EXPECT_EQ(a.Count(), 0);
}

TEST(AttributesTest, AnItemsCollectionKeyIsItsKeyUnlessSetOtherwise) {
  EXPECT_EQ(AttributeItem().CollectionKey(), L"");
  // The third constructor argument is the collection key, and SetCollectionKey replaces it without
  // touching Key; copies carry it.
  AttributeItem item(L"key", L"v", L"key");
  EXPECT_EQ(item.CollectionKey(), L"key");
  for (const wchar_t* set : {L"6B6579", L"", L"key", L"KEY"}) {
    item.SetCollectionKey(set);
    const AttributeItem copy = item;
    EXPECT_EQ(item.CollectionKey(), set);
    EXPECT_EQ(copy.CollectionKey(), set);
    EXPECT_EQ(item.Key(), L"key");
  }
  EXPECT_EQ(AttributeItem(L"key", L"v", L"6B6579").CollectionKey(), L"6B6579");
}

TEST(AttributesTest, CallersKeepReferencesToItems) {
  Attributes a;
  // Add returns the item the collection holds, so changes made through it show in later lookups.
  const auto item = a.Add(L"k", L"1");
  item->SetValue(L"2");
  item->SetResolved(true);
  EXPECT_EQ(a.Item(L"K")->Value(), L"2");
  EXPECT_TRUE(a.Item(L"K")->Resolved());
}

struct HexCase {
  const wchar_t* key;
  const wchar_t* expected;
};

class StorageKeyTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(StorageKeyTest, IsHexadecimalWhenCaseSensitive) {
  Attributes a;
  a.SetCaseSensitive(true);
  // In a case-sensitive collection, each key's storage key is its hexadecimal form, and lookups by
  // the plain key still find the item.
  EXPECT_EQ(a.Add(GetParam().key, L"x")->CollectionKey(), GetParam().expected);
  EXPECT_TRUE(a.Exists(GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StorageKeyTest,
    ::testing::Values(HexCase{L"ab", L"6162"}, HexCase{L"AB", L"4142"}, HexCase{L"a\tb", L"610962"},
                      HexCase{L"\x20AC\xE9", L"80E9"}, HexCase{L"\x0416", L"U00000416"},
                      HexCase{L"\x0416\x0414", L"U00000416U00000414"}, HexCase{L"", L""}));

TEST(AttributesTest, CharactersOutsideTheCodePageStayDistinct) {
  Attributes a;
  a.SetCaseSensitive(true);
  // Characters outside the code page get distinct storage keys, so these three keys stay three
  // items.
  a.Add(L"\x0416", L"1");
  a.Add(L"\x0436", L"2");
  a.Add(L"\x0414", L"3");
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(a.Item(L"\x0436")->Value(), L"2");
}

TEST(AttributesTest, DynamicLooksUpTheTabbedName) {
  Attributes a;
  // Dynamic looks up the name behind a leading tab without regard to case; the plain name is not a
  // key, and a key without a tab is not dynamic.
  a.Add(L"\tUserName", L"x");
  a.Add(L"Plain", L"y");
  EXPECT_TRUE(a.Dynamic(L"username"));
  EXPECT_FALSE(a.Dynamic(L"Plain"));
  EXPECT_FALSE(a.Exists(L"UserName"));
}

TEST(AttributesTest, RecordSetHoldsTheItemsOnItsFirstRow) {
  Attributes a;
  a.SetAttributeString(L"b=2\r\na=1");
  // RecordSet returns a table with Key and Value columns, on its first row in collection order.
  // Sorting or filtering the table moves its current row but leaves the collection's order alone.
  Table table = a.RecordSet();
  EXPECT_EQ(table.RecordCount(), 2u);
  ASSERT_FALSE(table.Eof());
  EXPECT_EQ(table.Text(L"Key"), L"b");
  EXPECT_EQ(table.Text(L"Value"), L"2");
  table.SetSort(L"Key ASC");
  EXPECT_EQ(table.Text(L"Key"), L"a");
  table.SetFilter(L"Value='2'");
  EXPECT_EQ(table.Text(L"Key"), L"b");
  EXPECT_EQ(Dump(a), L"b=2|a=1");
}

TEST(AttributesTest, EnumerationAndPlaces) {
  Attributes a;
  // After the removal and addition, both enumeration and ItemAt follow the current order with no
  // gap.
  a.SetAttributeString(L"x=1\r\ny=2");
  a.Remove(L"x");
  a.Add(L"z", L"3");
  std::wstring keys;
  for (const auto& entry : a)
    keys += entry.item->Key();
  EXPECT_EQ(keys, L"yz");
  EXPECT_EQ(a.ItemAt(1)->Key(), L"z");
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

TEST(AttributesCopyTest, TheCopyIsIndependent) {
  Attributes original;
  original.SetTrimString(false);
  // Copy carries settings and resolved flags, and its items are separate objects, so changes to
  // the copy do not reach the original.
  original.Add(L"cart", L"Items in the cart")->SetResolved(true);
  original.Add(L"fund", L"m_sFund");
  const std::shared_ptr<Attributes> copy = original.Copy();
  EXPECT_EQ(copy->AttributeString(), original.AttributeString());
  EXPECT_FALSE(copy->TrimString());
  EXPECT_TRUE(copy->Item(L"cart")->Resolved());
  copy->Add(L"fund", L"Request.Form(\"Fund\")")->SetResolved(true);
  copy->Item(L"cart")->SetResolved(false);
  EXPECT_EQ(original.Item(L"fund")->Value(), L"m_sFund");
  EXPECT_TRUE(original.Item(L"cart")->Resolved());
}

}  // namespace
}  // namespace quillet
