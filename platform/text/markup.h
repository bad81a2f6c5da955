// Escaping of text written into markup (element text or a double-quoted attribute value).
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// `text` with "&", "<", ">" and the double quote written as character entities.
std::wstring EscapeMarkup(std::wstring_view text);

// `text` with "&", "<" and ">" written as character entities; double quotes stay, so the
// result is for element text only (modGlobals' EscapeHTML).
std::wstring EscapeHTML(std::wstring_view text);

}  // namespace quillet
