/*
 * Cuts the text of a tag out of a page as a view into the same text, without copying. TagLine
 * takes the rest of one line and BlockBody the span up to a block's end tag, and each is bounded
 * by a limit clipped to the text's size.
 */
#include "engine/analysis/tag_text.h"

#include <algorithm>

#include "platform/text/text.h"

namespace quillet {

std::wstring_view TagLine(std::wstring_view text, size_t from, size_t limit, bool keep_cr) {
  limit = std::min(limit, text.size());
  if (from >= limit) return {};
  const std::wstring_view rest = text.substr(from, limit - from);
  // Without keep_cr, a lone "\r" also ends the line.
  const size_t end = keep_cr ? rest.find(L'\n') : rest.find_first_of(L"\r\n");
  return rest.substr(0, end);
}

std::wstring_view BlockBody(std::wstring_view text, size_t from, size_t limit,
                            std::wstring_view end_tag) {
  limit = std::min(limit, text.size());
  if (from >= limit) return {};
  std::wstring_view rest = text.substr(from, limit - from);
  const size_t first = rest.find_first_not_of(L' ');
  if (first == std::wstring_view::npos) return {};
  rest.remove_prefix(first);
  // InStr gives a 1-based position, or 0 when the tag is absent. For "x ##END" it gives 3, and the
  // body is "x ", whose trailing space is kept.
  if (const size_t end = InStr(rest, end_tag, 1, Case::kInsensitive); end > 0) {
    return rest.substr(0, end - 1);
  }
  return rest.substr(0, rest.find_last_not_of(L' ') + 1);
}

}  // namespace quillet
