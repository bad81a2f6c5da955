// The marker characters of the colour coder: the colours, first written as single markers
// and turned into <FONT> tags block by block, and the markup markers as single characters.
// They are the listing's own; no other part of the engine uses the colour markers.
#pragma once

#include <string>
#include <string_view>

#include "engine/analysis/marks.h"

namespace quillet {

// The colours.
inline constexpr wchar_t kBlueOpen = Marker(222);  // keywords, tag delimiters, values
inline constexpr wchar_t kBlueClose = Marker(223);
inline constexpr wchar_t kMaroonOpen = Marker(192);  // tag names, style selectors
inline constexpr wchar_t kMaroonClose = Marker(193);
inline constexpr wchar_t kRedOpen = Marker(194);  // attribute names, entities, properties
inline constexpr wchar_t kRedClose = Marker(195);
inline constexpr wchar_t kMagentaOpen = Marker(196);  // "CDATA["
inline constexpr wchar_t kMagentaClose = Marker(197);
inline constexpr wchar_t kCommentOpen = Marker(226);  // script comments
inline constexpr wchar_t kCommentClose = Marker(227);
inline constexpr wchar_t kStringOpen = Marker(228);  // script strings
inline constexpr wchar_t kStringClose = Marker(229);

// MarkupOpenMark, MarkupCloseMark and MarkupSpaceMark as characters.
inline constexpr wchar_t kMarkupOpen = Marker(170);
inline constexpr wchar_t kMarkupClose = Marker(171);
inline constexpr wchar_t kMarkupSpace = Marker(130);

// The blue markers, which a keyword run is wrapped in.
inline bool IsKeywordMarker(wchar_t c) {
  return c == kBlueOpen || c == kBlueClose;
}

// Any colour marker.
inline bool IsColourMarker(wchar_t c) {
  return (c >= kMaroonOpen && c <= kMagentaClose) || c == kBlueOpen || c == kBlueClose ||
         (c >= kCommentOpen && c <= kStringClose);
}

// Appends the characters of `text` for which `drop` is false.
template <typename Drop>
void AppendWithout(std::wstring& out, std::wstring_view text, Drop drop) {
  for (wchar_t c : text) {
    if (!drop(c)) out += c;
  }
}

}  // namespace quillet
