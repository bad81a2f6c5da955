// The pages of a run by path, each with its key (page_key.h): the one place that decides
// which page a path names and under which key that page's topic is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet {

class PageKeys {
 public:
  PageKeys() = default;
  // The pages at `paths`, relative to the source root ("shop/cart.asp", "\" separators and
  // a leading "/" as well). Of the paths equal but for letter case, the one that sorts first
  // by code point gets its PageKey, every other its DistinctPageKey, whatever the order of
  // `paths`.
  explicit PageKeys(std::vector<std::wstring> paths);

  // The key of the page at `path`: the page of exactly that path, else the first of those
  // whose path differs from it only in letter case; nullptr when no page has such a path.
  const std::wstring* Find(std::wstring_view path) const;
  // The key of the page of exactly that path, or nullptr.
  const std::wstring* FindExact(std::wstring_view path) const;
  bool Exists(std::wstring_view path) const { return Find(path) != nullptr; }
  size_t Count() const { return exact_.size(); }

  // `path` as the pages are looked up: "/" separators, no leading "/".
  static std::wstring LookupPath(std::wstring_view path);

 private:
  std::unordered_map<std::wstring, std::wstring> exact_;   // path -> key
  std::unordered_map<std::wstring, std::wstring> folded_;  // folded path -> key of the first
};

}  // namespace quillet
