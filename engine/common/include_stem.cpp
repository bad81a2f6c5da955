// Include topic stems.
#include "engine/common/include_stem.h"

#include "engine/common/hex_name.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

constexpr std::wstring_view kJoin = L"__";
constexpr std::wstring_view kOutside = L"outside";

// Callers pass only non-empty parts, which front() and back() need. first_below_root is false for
// an outside path, so a first part "outside" after the "__outside" mark stays plain.
bool NeedsForm(std::wstring_view part, bool first_below_root, bool last) {
  if (part.front() == L'%' || part.front() == L'_' || part.back() == L'_') return true;
  if (part.find(kJoin) != std::wstring_view::npos) return true;
  if (part.find(L"..") != std::wstring_view::npos) return true;
  if (part.find(L':') != std::wstring_view::npos) return true;
  if (last && EndsWithTopicSuffix(part)) return true;
  return first_below_root && FoldCase(part) == kOutside;
}

}  // namespace

std::wstring IncludeStem(std::wstring_view path, bool outside, bool distinct) {
  std::wstring stem;
  stem.reserve(path.size() + 16);
  if (outside) {
    stem += kJoin;
    stem += kOutside;
  }
  bool first = true;
  size_t from = 0;
  // The "<=" lets the text after the last separator count as a part: for "a/b", "b" ends at 3,
  // from becomes 4, and the loop stops.
  while (from <= path.size()) {
    size_t end = path.find_first_of(L"/\\", from);
    if (end == std::wstring_view::npos) end = path.size();
    const std::wstring_view part = path.substr(from, end - from);
    from = end + 1;
    if (part.empty()) continue;
    stem += kJoin;
    // Only a part that reaches the end of the path counts as the file name. With "inc/", the empty
    // part after "/" is skipped, so "inc" is never checked for a topic suffix.
    if (distinct || NeedsForm(part, first && !outside, end == path.size())) {
      stem += L'%';
      stem += HexForm(part);
    } else {
      stem += part;
    }
    first = false;
  }
  return stem;
}

}  // namespace quillet
