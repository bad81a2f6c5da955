/*
 * Keeps one shared attribute collection for each distinct content. Share hashes the collection
 * with HashOf, searches the lists_ entries stored under that hash, and returns the first one that
 * Same accepts. Otherwise it stores the given collection and returns it. HashOf reads only the
 * count, stored keys and values, so collections that differ only in settings or resolved flags
 * share a hash and Same tells them apart.
 */
#include "engine/common/attributes_pool.h"

#include <functional>
#include <string>

#include "engine/common/attributes.h"

namespace quillet {

namespace {

// Each call folds the previous hash back in through the shifts, so the same entries in another
// order hash differently.
void Mix(size_t& hash, size_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
}

}  // namespace

size_t AttributesPool::HashOf(const Attributes& list) {
  const std::hash<std::wstring> hash_text;
  // Seeding with the count makes the empty collection hash to zero.
  size_t hash = static_cast<size_t>(list.Count());
  for (const auto& entry : list) {
    Mix(hash, hash_text(entry.key));
    Mix(hash, hash_text(entry.item->Value()));
  }
  return hash;
}

bool AttributesPool::Same(const Attributes& a, const Attributes& b) {
  if (a.Count() != b.Count() || a.CaseSensitive() != b.CaseSensitive() ||
      a.TrimString() != b.TrimString() || a.AttributeLength() != b.AttributeLength() ||
      a.FieldDelimiterToken() != b.FieldDelimiterToken() ||
      a.RecordDelimiterToken() != b.RecordDelimiterToken() ||
      a.ContentsChanged() != b.ContentsChanged()) {
    return false;
  }
  // The counts were found equal above, so stepping `other` in step with `a` never runs past b's
  // end.
  auto other = b.begin();
  for (const auto& entry : a) {
    const AttributeItem& mine = *entry.item;
    const AttributeItem& theirs = *other->item;
    if (entry.key != other->key || mine.Key() != theirs.Key() ||
        mine.CollectionKey() != theirs.CollectionKey() || mine.Value() != theirs.Value() ||
        mine.Resolved() != theirs.Resolved()) {
      return false;
    }
    ++other;
  }
  return true;
}

std::shared_ptr<Attributes> AttributesPool::Share(std::shared_ptr<Attributes> list) {
  if (!list) return list;
  const size_t hash = HashOf(*list);
  // Unequal collections can share a hash, so every entry in the range is checked.
  auto [first, last] = lists_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (Same(*it->second, *list)) return it->second;
  }
  // Later equal collections are given this same object, which is why holders must not change it.
  lists_.emplace(hash, list);
  return list;
}

}  // namespace quillet
