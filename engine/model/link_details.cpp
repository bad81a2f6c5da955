/*
 * Stores cross-reference entries under cleaned names, finds a name also through its "dbo." twin,
 * and lets the entries added from one made source share its texts.
 */
#include "engine/model/link_details.h"

#include "platform/text/text.h"

namespace quillet {
namespace {

std::wstring CleanName(std::wstring_view name) {
  std::wstring clean;
  clean.reserve(name.size());
  for (wchar_t c : name) {
    if (c != L'[' && c != L']' && c != L'\'') clean += c;
  }
  // For example " [dbo].['Orders'] " becomes "dbo.Orders".
  return Trim(clean);
}

constexpr std::wstring_view kOwnerPrefix = L"dbo.";

}  // namespace

std::optional<std::wstring> LinkDetails::FoundKey(std::wstring_view link_name, bool recurse) const {
  std::wstring key = CleanName(link_name);
  if (details_.Exists(key)) return key;
  if (!recurse) return std::nullopt;
  // The twin either strips "dbo." in any case or prepends it. The recursive call passes false, so
  // at most one twin is tried and "dbo.dbo.Orders" never reaches "Orders".
  std::wstring twin = StartsWith(key, kOwnerPrefix, Case::kInsensitive)
                          ? key.substr(kOwnerPrefix.size())
                          : std::wstring(kOwnerPrefix) + key;
  return FoundKey(twin, false);
}

bool LinkDetails::Exists(std::wstring_view link_name, bool recurse) const {
  return FoundKey(link_name, recurse).has_value();
}

std::shared_ptr<LinkDetail> LinkDetails::Item(std::wstring_view link_name, bool recurse) const {
  if (auto key = FoundKey(link_name, recurse)) return details_.Item(*key);
  return std::make_shared<LinkDetail>();
}

LinkDetails::Source LinkDetails::MakeSource(std::wstring_view link_name,
                                            std::wstring_view description,
                                            std::wstring_view index_key) {
  // Only the name is cleaned; the description and index key are kept as given.
  return {SharedText(CleanName(link_name)), SharedText(description), SharedText(index_key)};
}

std::shared_ptr<LinkDetail> LinkDetails::Add(std::wstring_view link_name,
                                             std::wstring_view description,
                                             std::wstring_view index_key) {
  return Add(MakeSource(link_name, description, index_key));
}

std::shared_ptr<LinkDetail> LinkDetails::Add(const Source& source) {
  // The name is cleaned already, and cleaning it again changes nothing.
  if (auto key = FoundKey(*source.name, true)) {
    std::shared_ptr<LinkDetail> existing = details_.Item(*key);
    // A cleaned copy replaces the description of this entry alone; its name and index key stay as
    // first added.
    existing->SetDescription(CleanName(*source.description));
    return existing;
  }
  auto detail = std::make_shared<LinkDetail>();
  detail->SetDescription(source.description);
  // The name and the collection key share one text object.
  detail->SetCollectionKey(source.name);
  detail->SetObjectName(source.name);
  detail->SetIndexKey(source.index_key);
  // Set only when a new entry is stored, not when a description is updated.
  contents_changed_ = true;
  return details_.Add(detail->CollectionKey(), detail);
}

}  // namespace quillet
