/*
 * Keeps found items under their trimmed keys and merges other collections into this one, renaming
 * any item whose key is already taken.
 */
#include "engine/model/html_items.h"

#include "platform/text/text.h"

namespace quillet {
namespace {
// Whether `text` after its last "#" is a number: such a key already carries a duplicate
// number, which a merge replaces.
std::wstring MergeBase(const std::wstring& key) {
  const size_t hash = InStrRev(key, L"#");
  // "Home #2" yields the base "Home", while "Form #x" has no number after its "#" and stays whole.
  if (hash != 0 && IsNumeric(Mid(key, hash + 1))) return Trim(Left(key, hash - 1));
  return key;
}

}  // namespace

std::shared_ptr<HTMLItem> HTMLItems::Add(std::wstring_view key) {
  auto item = std::make_shared<HTMLItem>();
  item->SetKey(key);
  return items_.Add(item->Key(), item);
}

void HTMLItems::AddHTMLItems(const HTMLItems& other) {
  for (const auto& [stored_key, item] : other)
    Merge(item);
}

void HTMLItems::AddCopiesOf(const HTMLItems& other) {
  for (const auto& [stored_key, item] : other)
    Merge(item->Copy());
}

void HTMLItems::Merge(const std::shared_ptr<HTMLItem>& item) {
  if (!items_.Exists(item->Key())) {
    items_.Add(item->Key(), item);
    return;
  }
  const std::wstring base = MergeBase(item->Key());
  // Numbering starts past the current count, not at 2: merging "Home" into {"Home", "A", "B"}
  // tries "Home #4" first.
  for (size_t n = items_.Count() + 1;; ++n) {
    std::wstring key = base + L" #" + ToText(static_cast<long long>(n));
    if (!items_.Exists(key)) {
      // The key is set on the item itself, so the shared object carries its new key wherever else
      // it is held.
      item->SetKey(key);
      items_.Add(item->Key(), item);
      return;
    }
  }
}

}  // namespace quillet
