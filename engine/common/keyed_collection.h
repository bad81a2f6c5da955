// The one keyed collection every collection of the system is built on.
//
// Keys are trimmed (spaces only) and compared without regard to letter case, or, in a
// collection made with KeyComparison::kExact, exactly (for keys that name files on a disk
// that tells letter case apart). Insertion
// order is kept; adding an existing key replaces that entry, which moves to the end.
// `Item` of a missing key gives a new empty object; `Exists`, `Remove`, `RemoveAll`,
// `Count` and enumeration never raise. Lookup, add and remove are O(1) on average: entries
// sit in a vector (removed ones leave a hole that is swept out once holes outnumber entries)
// with an index on the hash of the folded (or exact) key.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text/text.h"

namespace quillet {

// How a collection compares its keys.
enum class KeyComparison { kIgnoreCase, kExact };

template <typename T>
struct KeyedEntry {
  std::wstring key;  // trimmed, as it was added
  std::shared_ptr<T> item;
};

template <typename T>
class KeyedCollection {
  struct Slot {
    KeyedEntry<T> entry;
    bool live;
  };

 public:
  using Entry = KeyedEntry<T>;
  using Pointer = std::shared_ptr<T>;

  class const_iterator {
   public:
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using reference = const Entry&;
    using pointer = const Entry*;
    using iterator_category = std::forward_iterator_tag;

    const_iterator() = default;
    const_iterator(const std::vector<Slot>* slots, size_t index) : slots_(slots), index_(index) {
      SkipHoles();
    }
    reference operator*() const { return (*slots_)[index_].entry; }
    pointer operator->() const { return &(*slots_)[index_].entry; }
    const_iterator& operator++() {
      ++index_;
      SkipHoles();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    void SkipHoles() {
      while (index_ < slots_->size() && !(*slots_)[index_].live)
        ++index_;
    }
    const std::vector<Slot>* slots_ = nullptr;
    size_t index_ = 0;
  };

  KeyedCollection() = default;
  explicit KeyedCollection(KeyComparison comparison) : comparison_(comparison) {}

  // Stores `item` under `key`; returns the stored item.
  const Pointer& Add(std::wstring_view key, Pointer item) {
    std::wstring trimmed = Trim(key);
    const size_t hash = HashOf(IndexKey(trimmed));
    if (auto found = Locate(trimmed, hash); found != index_.end()) {
      const size_t slot = found->second;
      index_.erase(found);
      MakeHole(slot);
    }
    index_.emplace(hash, slots_.size());
    slots_.push_back(Slot{Entry{std::move(trimmed), std::move(item)}, true});
    ++count_;
    return slots_.back().entry.item;
  }

  // Puts `item` in the place of the item stored under `key`, or stores it at the end when the
  // key is missing; returns the stored item.
  const Pointer& Replace(std::wstring_view key, Pointer item) {
    auto found = Locate(TrimView(key));
    if (found == index_.end()) return Add(key, std::move(item));
    Pointer& stored = slots_[found->second].entry.item;
    stored = std::move(item);
    return stored;
  }

  // Stores a new default object under `key` and returns it.
  const Pointer& AddNew(std::wstring_view key) { return Add(key, std::make_shared<T>()); }

  // The stored item, or a new empty object (not stored) when the key is missing.
  Pointer Item(std::wstring_view key) const {
    auto found = Locate(TrimView(key));
    if (found == index_.end()) return std::make_shared<T>();
    return slots_[found->second].entry.item;
  }

  // The stored item, or nullptr.
  T* Find(std::wstring_view key) const {
    auto found = Locate(TrimView(key));
    return found == index_.end() ? nullptr : slots_[found->second].entry.item.get();
  }

  bool Exists(std::wstring_view key) const { return Locate(TrimView(key)) != index_.end(); }

  void Remove(std::wstring_view key) {
    auto found = Locate(TrimView(key));
    if (found == index_.end()) return;
    const size_t slot = found->second;
    index_.erase(found);
    MakeHole(slot);
  }

  void RemoveAll() {
    slots_.clear();
    index_.clear();
    count_ = 0;
  }

  size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }

  // A number that orders the entry stored under `key` among the others as iteration does
  // (its slot: not a 0-based place once entries were removed), or nullopt for a missing key.
  std::optional<size_t> OrderOf(std::wstring_view key) const {
    auto found = Locate(TrimView(key));
    if (found == index_.end()) return std::nullopt;
    return found->second;
  }

  // The entry at a 0-based place in insertion order; O(1) once holes left by removals have
  // been swept.
  const Entry& EntryAt(size_t place) const {
    if (count_ != slots_.size()) Sweep();
    return slots_.at(place).entry;
  }
  const Pointer& ItemAt(size_t place) const { return EntryAt(place).item; }

  const_iterator begin() const { return const_iterator(&slots_, 0); }
  const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

 private:
  // `key` (trimmed) as the index holds it.
  std::wstring IndexKey(std::wstring_view key) const {
    return comparison_ == KeyComparison::kExact ? std::wstring(key) : FoldCase(key);
  }

  void MakeHole(size_t slot) {
    slots_[slot].live = false;
    slots_[slot].entry = Entry{};
    --count_;
    if (slots_.size() > 16 && slots_.size() > 2 * count_) Sweep();
  }

  // Closes the holes and renumbers the index. Holes never change what callers see, so this
  // may run on a const collection.
  void Sweep() const {
    std::vector<Slot> live;
    live.reserve(count_);
    for (Slot& s : slots_) {
      if (s.live) live.push_back(std::move(s));
    }
    slots_.swap(live);
    index_.clear();
    for (size_t i = 0; i < slots_.size(); ++i)
      index_.emplace(HashOf(IndexKey(slots_[i].entry.key)), i);
  }

  mutable std::vector<Slot> slots_;
  // The index holds the hash of each entry's index key (folded, or exact), not the key
  // itself: a collection of many small entries (a page's items, elements and variables) would
  // keep every key twice. Entries whose hashes collide are told apart by comparing the keys
  // (SameText folds as FoldCase does, character by character).
  using Index = std::unordered_multimap<size_t, size_t>;
  static size_t HashOf(std::wstring_view key) { return std::hash<std::wstring_view>{}(key); }
  // The index entry of the trimmed `key`, or the index's end.
  typename Index::const_iterator Locate(std::wstring_view key) const {
    return Locate(key, HashOf(IndexKey(key)));
  }
  typename Index::const_iterator Locate(std::wstring_view key, size_t hash) const {
    auto [at, last] = index_.equal_range(hash);
    for (; at != last; ++at) {
      const std::wstring& stored = slots_[at->second].entry.key;
      if (stored == key || (comparison_ == KeyComparison::kIgnoreCase && SameText(stored, key)))
        return at;
    }
    return index_.end();
  }

  mutable Index index_;
  size_t count_ = 0;
  KeyComparison comparison_ = KeyComparison::kIgnoreCase;
};

}  // namespace quillet
