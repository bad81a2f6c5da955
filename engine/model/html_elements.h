// The elements of one found item, keyed by element key (trimmed, without regard to case),
// in the order they were found.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/common/keyed_collection.h"
#include "engine/model/html_element.h"

namespace quillet {

class HTMLElements {
 public:
  using Collection = KeyedCollection<HTMLElement>;

  // Stores a new element with the trimmed key and value, replacing an element of the same
  // key (the new one goes to the end); returns it.
  std::shared_ptr<HTMLElement> Add(std::wstring_view key, std::wstring_view value);
  // The stored element, or a new empty one (not stored).
  std::shared_ptr<HTMLElement> Item(std::wstring_view key) const { return elements_.Item(key); }
  bool Exists(std::wstring_view key) const { return elements_.Exists(key); }
  void Remove(std::wstring_view key);
  void RemoveAll();
  size_t Count() const { return elements_.Count(); }
  // True once Add, Remove or RemoveAll ran.
  bool ContentsChanged() const { return contents_changed_; }

  // A collection of copies of these elements, under the same keys, in the same order.
  HTMLElements Copy() const;

  Collection::const_iterator begin() const { return elements_.begin(); }
  Collection::const_iterator end() const { return elements_.end(); }

 private:
  Collection elements_;
  bool contents_changed_ = false;
};

}  // namespace quillet
