/*
 * Builds both lookup tables once from the listed paths. Each path is normalised, sorted by code
 * point and deduplicated. The first of each case-folded group is recorded in folded_ and gets the
 * plain key, and every later one gets a distinct key. Lookups normalise the same way, trying the
 * exact table first and the folded one second.
 */
#include "engine/common/page_keys.h"

#include <algorithm>
#include <utility>

#include "engine/common/page_key.h"
#include "platform/text/text.h"

namespace quillet {

PageKeys::PageKeys(std::vector<std::wstring> paths) {
  for (std::wstring& path : paths)
    path = LookupPath(path);
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  exact_.reserve(paths.size());
  for (std::wstring& path : paths) {
    // Because the paths are sorted first, the spelling that is smallest by code point wins
    // whatever order the caller gave: "Case.asp" sorts before "case.asp".
    auto [first, made] = folded_.try_emplace(FoldCase(path));
    std::wstring key = made ? PageKey(path) : DistinctPageKey(path);
    if (made) first->second = key;
    exact_.emplace(std::move(path), std::move(key));
  }
}

const std::wstring* PageKeys::Find(std::wstring_view path) const {
  const std::wstring lookup = LookupPath(path);
  if (auto found = exact_.find(lookup); found != exact_.end()) return &found->second;
  auto found = folded_.find(FoldCase(lookup));
  return found == folded_.end() ? nullptr : &found->second;
}

const std::wstring* PageKeys::FindExact(std::wstring_view path) const {
  auto found = exact_.find(LookupPath(path));
  return found == exact_.end() ? nullptr : &found->second;
}

std::wstring PageKeys::LookupPath(std::wstring_view path) {
  std::wstring lookup(path);
  std::replace(lookup.begin(), lookup.end(), L'\\', L'/');
  if (!lookup.empty() && lookup.front() == L'/') lookup.erase(0, 1);
  return lookup;
}

}  // namespace quillet
