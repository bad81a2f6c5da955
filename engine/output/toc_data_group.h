// The entry lists of all sections of one table of contents, keyed by section key (trimmed,
// letter case ignored), in insertion order.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/common/keyed_collection.h"
#include "engine/output/toc_data.h"

namespace quillet {

class TOCDataGroup {
 public:
  using Collection = KeyedCollection<TOCData>;

  // Creates an empty list with Key = the trimmed key and stores it, replacing a list of the
  // same key.
  std::shared_ptr<TOCData> Add(std::wstring_view sKey);

  // Files one entry in the list of `strGroup` (created when missing): Key = the trimmed
  // `strDataKey`, Value = `strDataValue` as given. Returns the stored entry.
  std::shared_ptr<TOCDatum> AddDatumToGroup(std::wstring_view strGroup,
                                            std::wstring_view strDataKey,
                                            std::wstring_view strDataValue, int32_t enmObjectType,
                                            std::wstring_view strIndexKey, int32_t lngIconIndex,
                                            bool blnFixedContent);

  // The list, or a new empty list (not stored) for an unknown key.
  std::shared_ptr<TOCData> Item(std::wstring_view sKey) const { return lists_.Item(sKey); }
  // The stored list, or nullptr.
  const TOCData* Find(std::wstring_view sKey) const { return lists_.Find(sKey); }
  bool Exists(std::wstring_view sKey) const { return lists_.Exists(sKey); }
  void Remove(std::wstring_view sKey) { lists_.Remove(sKey); }
  void RemoveAll() { lists_.RemoveAll(); }
  size_t Count() const { return lists_.Count(); }
  Collection::const_iterator begin() const { return lists_.begin(); }
  Collection::const_iterator end() const { return lists_.end(); }

 private:
  Collection lists_;
  // The texts of the last entry filed, shared with the next entries of the same topic.
  SharedText last_value_;
  SharedText last_index_key_;
};

}  // namespace quillet
