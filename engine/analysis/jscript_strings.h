// Scanning JScript code outside its string literals.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillet {

// The 0-based position of the first character of `text` outside a JScript string literal (in
// quotes or apostrophes, where "\" escapes the next character) for which `stop(text, i)` holds;
// npos when there is none.
template <typename Stop>
size_t FindOutsideJScriptStrings(std::wstring_view text, Stop stop) {
  wchar_t quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (quote != 0) {
      if (c == L'\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (stop(text, i)) {
      return i;
    }
  }
  return std::wstring_view::npos;
}

}  // namespace quillet
