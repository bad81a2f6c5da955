/*
 * Collects each unbroken run of "%" escapes into bytes. The run's decoded text is kept only when
 * those bytes are valid UTF-8; otherwise the run is copied as written.
 */
#include "platform/text/percent_escapes.h"

#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Both hex digits must lie inside the text, so "%2" at the end opens no escape.
bool OpensEscape(std::wstring_view text, size_t at) {
  return at + 2 < text.size() && text[at] == L'%' && HexDigitValue(text[at + 1]) >= 0 &&
         HexDigitValue(text[at + 2]) >= 0;
}

}  // namespace

std::wstring DecodePercentEscapes(std::wstring_view path) {
  std::wstring out;
  out.reserve(path.size());
  size_t i = 0;
  while (i < path.size()) {
    if (!OpensEscape(path, i)) {
      out += path[i++];
      continue;
    }
    const size_t start = i;
    std::string bytes;
    while (OpensEscape(path, i)) {
      bytes += static_cast<char>(HexDigitValue(path[i + 1]) * 16 + HexDigitValue(path[i + 2]));
      i += 3;
    }
    // The run is judged as a whole: "%C3%A9" decodes, while "%E9" alone stays.
    if (IsValidUtf8(bytes)) {
      out += FromUtf8(bytes);
    } else {
      out.append(path.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace quillet
