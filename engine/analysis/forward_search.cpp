/*
 * Finds a lower-case ASCII needle in wide text from a start position, folding only the text's
 * upper-case ASCII letters; an empty needle is found at `from` while that lies within the text.
 */
#include "engine/analysis/forward_search.h"

namespace quillet::scan {

size_t FindFolded(std::wstring_view text, std::wstring_view needle, size_t from) {
  if (needle.empty()) return from <= text.size() ? from : std::wstring_view::npos;
  const wchar_t first = needle.front();
  // The first needle character is also tried upper-cased, so most positions are rejected without
  // folding.
  const wchar_t first_upper = (first >= L'a' && first <= L'z') ? first - 32 : first;
  for (size_t i = from; i + needle.size() <= text.size(); ++i) {
    if (text[i] != first && text[i] != first_upper) continue;
    size_t k = 1;
    for (; k < needle.size(); ++k) {
      wchar_t c = text[i + k];
      if (c >= L'A' && c <= L'Z') c += 32;
      if (c != needle[k]) break;
    }
    if (k == needle.size()) return i;
  }
  return std::wstring_view::npos;
}

}  // namespace quillet::scan
