// The ordered entry list of one table-of-contents section, keyed by entry name (trimmed,
// letter case ignored), with the renderings the contents file and the summary pages use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/common/attributes.h"  // enumSortOrder
#include "engine/common/keyed_collection.h"
#include "engine/output/contents_text.h"
#include "engine/output/toc_datum.h"
#include "platform/table/table.h"

namespace quillet {

class TOCData {
 public:
  using Collection = KeyedCollection<TOCDatum>;

  // The section key the list belongs to.
  const std::wstring& Key() const { return key_; }
  void SetKey(std::wstring_view key) { key_ = key; }

  // Creates an entry with the trimmed key, the trimmed value and the index key and stores
  // it under the trimmed key; an entry of the same key is replaced and the new one goes to
  // the end. Returns the entry.
  std::shared_ptr<TOCDatum> Add(std::wstring_view sKey, std::wstring_view sValue,
                                std::wstring_view strIndexKey);
  // Stores a copy of `objDatum` under its Key, by the same replacement rule.
  std::shared_ptr<TOCDatum> AddDatum(const TOCDatum& objDatum);
  // Adds a copy of every entry of `objData`, in order.
  void AddData(const TOCData& objData);

  // The entry, or a new empty entry (not stored) for an unknown key.
  std::shared_ptr<TOCDatum> Item(std::wstring_view sKey) const { return items_.Item(sKey); }
  bool Exists(std::wstring_view sKey) const { return items_.Exists(sKey); }
  void Remove(std::wstring_view sKey) { items_.Remove(sKey); }
  void RemoveAll() { items_.RemoveAll(); }
  size_t Count() const { return items_.Count(); }
  Collection::const_iterator begin() const { return items_.begin(); }
  Collection::const_iterator end() const { return items_.end(); }

  // The tabular view: one row per entry, in order, with the columns Key (fixed, 512),
  // Value (up to 100000), IconIndex, ObjectType, IndexKey (fixed, 512) and FixedContent.
  // Raises after logging "TOCData::RecordSet::".
  Table RecordSet() const;

  // A new list of copies of the entries. With `enmLeadFixedContent` 1 or 2 the configured
  // entries come first (in insertion order for 1, ascending for 2) and the others follow;
  // with 0 all entries are sorted together. The sorted entries run ascending by key for
  // eAscending and descending otherwise. Raises after logging "TOCData::SortByKey::".
  TOCData SortByKey(int32_t eso, int32_t enmLeadFixedContent) const;

  // The entries as a sitemap list of the contents file ("" for an empty list), sorted
  // ascending by SortByKey when `blnSort` is true, in insertion order otherwise. Raises
  // after logging "TOCData::HHCString::".
  std::wstring HHCString(bool blnSort, int32_t enmLeadFixedContent) const;
  // The same list appended to `text`, each entry marked as one.
  void AppendHHC(ContentsText& text, bool blnSort, int32_t enmLeadFixedContent) const;
  // The entries as summary-page links, in the same order ("" for an empty list). Raises
  // after logging "TOCData::ATString::".
  std::wstring ATString(bool blnSort, int32_t enmLeadFixedContent) const;

 private:
  std::wstring key_;
  Collection items_;
};

}  // namespace quillet
