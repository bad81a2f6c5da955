// The cross-reference list of a summary page (including pages, calling pages), keyed by the
// cleaned link name: "[", "]" and "'" removed and trimmed, so "[dbo].[Orders]" and
// "dbo.Orders" are one entry.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/common/keyed_collection.h"
#include "engine/model/link_detail.h"

namespace quillet {

class LinkDetails {
 public:
  using Collection = KeyedCollection<LinkDetail>;

  // What one page or include shows in the lists it appears in, made once (MakeSource) and shared
  // by the entries Add stores for it.
  struct Source {
    SharedText name;  // cleaned as the lists key it
    SharedText description;
    SharedText index_key;
  };
  static Source MakeSource(std::wstring_view link_name, std::wstring_view description,
                           std::wstring_view index_key);

  // When the name is listed already (also through its "dbo." twin, see Exists), that entry
  // takes the cleaned description and is returned; otherwise a new entry with the name, the
  // description as given and the index key is stored and returned.
  std::shared_ptr<LinkDetail> Add(std::wstring_view link_name, std::wstring_view description,
                                  std::wstring_view index_key);
  // The same for a made source; a new entry shares its texts.
  std::shared_ptr<LinkDetail> Add(const Source& source);
  // Whether the cleaned name is listed; with `recurse`, a missing name is looked up once
  // more without its "dbo." prefix (any case), or with "dbo." in front when it has none.
  bool Exists(std::wstring_view link_name, bool recurse = false) const;
  // The entry found as Exists finds it, or a new empty one (not stored).
  std::shared_ptr<LinkDetail> Item(std::wstring_view link_name, bool recurse = false) const;
  size_t Count() const { return details_.Count(); }
  // True once Add stored a new entry.
  bool ContentsChanged() const { return contents_changed_; }

  Collection::const_iterator begin() const { return details_.begin(); }
  Collection::const_iterator end() const { return details_.end(); }

 private:
  // The key under which the name (or its twin) is stored, or nothing.
  std::optional<std::wstring> FoundKey(std::wstring_view link_name, bool recurse) const;

  Collection details_;
  bool contents_changed_ = false;
};

}  // namespace quillet
