/*
 * Gathers tag values from page text. Every occurrence of the tag is found first, and each
 * occurrence is then parsed up to the start of the next one. Its value is stored under an index
 * built from its case-folded keys, and Value looks up that index.
 */
#include "engine/analysis/default_tag_values.h"

#include "engine/analysis/tag_text.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr size_t npos = std::wstring_view::npos;

size_t SkipSpace(std::wstring_view text, size_t at) {
  while (at < text.size() && IsTagSpace(text[at]))
    ++at;
  return at;
}

}  // namespace

DefaultTagValues::DefaultTagValues(std::wstring_view text, std::wstring_view tag,
                                   size_t key_count) {
  if (tag.empty() || key_count == 0) return;
  std::vector<size_t> starts;
  // InStr takes and returns 1-based positions. The next search therefore starts just past this
  // occurrence, and the stored start is 0-based.
  for (size_t found = InStr(text, tag, 1, Case::kInsensitive); found > 0;
       found = InStr(text, tag, found + tag.size(), Case::kInsensitive)) {
    starts.push_back(found - 1);
  }
  for (size_t n = 0; n < starts.size(); ++n) {
    const size_t limit = n + 1 < starts.size() ? starts[n + 1] : text.size();
    size_t at = starts[n] + tag.size();
    // The tag, white space, then each key followed by white space and "^^"; white space
    // again between the keys.
    if (at >= limit || !IsTagSpace(text[at])) continue;
    at = SkipSpace(text, at);
    std::vector<std::wstring> keys;
    bool fits = true;
    for (size_t k = 0; fits && k < key_count; ++k) {
      if (k > 0) {
        fits = at < limit && IsTagSpace(text[at]);
        at = SkipSpace(text, at);
      }
      const size_t caret = fits ? text.find(L"^^", at) : npos;
      // The "^^" must end before the next occurrence, leave a non-empty key and follow white
      // space, so "Tight^^" is skipped.
      fits = caret != npos && caret + 2 <= limit && caret > at && IsTagSpace(text[caret - 1]);
      if (!fits) break;
      size_t key_end = caret;
      while (key_end > at && IsTagSpace(text[key_end - 1]))
        --key_end;
      keys.emplace_back(text.substr(at, key_end - at));
      at = caret + 2;
    }
    if (!fits) continue;
    // The entry is created even for an empty value, and only an empty entry is overwritten, so the
    // first non-empty value wins.
    std::wstring& value = values_[Index(keys)];
    if (value.empty()) value = Trim(TagLine(text, at, limit, /*keep_cr=*/false));
  }
}

std::wstring DefaultTagValues::Value(const std::vector<std::wstring>& keys,
                                     std::wstring_view fallback) const {
  const auto found = values_.find(Index(keys));
  return found == values_.end() ? std::wstring(fallback) : found->second;
}

std::wstring DefaultTagValues::Index(const std::vector<std::wstring>& keys) {
  std::wstring index;
  for (const std::wstring& key : keys) {
    index += FoldCase(key);
    // Ending each key with a line break keeps {"ab","c"} and {"a","bc"} apart.
    index += L'\n';
  }
  return index;
}

}  // namespace quillet
