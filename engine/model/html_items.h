// A keyed collection of found items of one kind (anchors, forms, image maps, redirections,
// frames, or the areas of one map). The page writer renders it (found_items_html.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/common/keyed_collection.h"
#include "engine/model/html_item.h"

namespace quillet {

class Attributes;

// The kinds of item collections; the kind picks the section header when rendered.
enum HTMLItemKind : int32_t {
  kSubItemsKind = 0,
  kAnchorsKind = 1,
  kFormsKind = 2,
  kImageMapsKind = 3,
  kRedirectsKind = 4,
  kFramesKind = 5,
};

class HTMLItems {
 public:
  using Collection = KeyedCollection<HTMLItem>;

  explicit HTMLItems(int32_t kind = kSubItemsKind) : kind_(kind) {}

  int32_t Kind() const { return kind_; }
  void SetKind(int32_t kind) { kind_ = kind; }
  bool GuessHyperLinks() const { return guess_hyper_links_; }
  void SetGuessHyperLinks(bool guess) { guess_hyper_links_ = guess; }

  // Stores a new item under the trimmed key, replacing an item of the same key (the new one
  // goes to the end); returns it.
  std::shared_ptr<HTMLItem> Add(std::wstring_view key);
  // The stored item, or a new empty one (not stored).
  std::shared_ptr<HTMLItem> Item(std::wstring_view key) const { return items_.Item(key); }
  bool Exists(std::wstring_view key) const { return items_.Exists(key); }
  void Remove(std::wstring_view key) { items_.Remove(key); }
  void RemoveAll() { items_.RemoveAll(); }
  size_t Count() const { return items_.Count(); }

  Collection::const_iterator begin() const { return items_.begin(); }
  Collection::const_iterator end() const { return items_.end(); }

  // Stores every item of `other` (the same objects) in order. An item whose key is taken is
  // stored under its base key + " #" + the first free number from this collection's count +
  // 1 on, and its Key changes to that; the base key is the key without a numeric " #n" end.
  void AddHTMLItems(const HTMLItems& other);
  // As AddHTMLItems, but stores a copy of every item (HTMLItem::Copy) and renames the copy:
  // `other` and its items stay as they are.
  void AddCopiesOf(const HTMLItems& other);

 private:
  void Merge(const std::shared_ptr<HTMLItem>& item);

  Collection items_;
  int32_t kind_;
  bool guess_hyper_links_ = false;
};

}  // namespace quillet
