// Marker characters: single characters that stand for delimiters while text is masked.
//
// The system names each marker by a code of the Windows-1252 code page. We place marker
// code n at the private-use character U+E000 + n, so that no real character of a page (an
// ellipsis, a euro sign) can ever be taken for a marker, while the codes stay recognisable.
#pragma once

namespace quillet {

constexpr wchar_t Marker(unsigned code) { return static_cast<wchar_t>(0xE000 + code); }

constexpr bool IsMarker(wchar_t c) { return c >= 0xE000 && c <= 0xE0FF; }

}  // namespace quillet
