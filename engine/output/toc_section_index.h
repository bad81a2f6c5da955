// What the "Applies to" listings ask about every section of a table of contents: which
// sections lie below a section, and whether a section or one below it holds data. One pass
// over the sections answers both for all of them, so a contents of thousands of sections
// (one per request variable) is not walked once per section and again per entry.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quillet {

class TOCDataGroup;
class TOCSections;

class TOCSectionIndex {
 public:
  // Reads `sections` and `data` as they are now; later changes to either are not seen.
  TOCSectionIndex(const TOCSections& sections, const TOCDataGroup& data);

  // True when the section `key` or a section whose key starts with `key` and the level
  // separator has a data list with at least one entry; letter case is ignored.
  bool HasData(std::wstring_view key) const;
  // The trimmed keys of the sections whose key starts with `key` and the level separator
  // (letter case ignored), in the order of the sections.
  const std::vector<std::wstring>& Below(std::wstring_view key) const;

 private:
  std::unordered_set<std::wstring> with_data_;                         // folded keys
  std::unordered_map<std::wstring, std::vector<std::wstring>> below_;  // folded key -> keys
};

}  // namespace quillet
