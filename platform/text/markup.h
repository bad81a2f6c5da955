// Escaping of text written into markup (element text or a double-quoted attribute value),
// and the reading of character references in text taken from markup.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// `text` with "&", "<", ">" and the double quote written as character entities.
std::wstring EscapeMarkup(std::wstring_view text);

// `text` with "&", "<" and ">" written as character entities; double quotes stay, so the
// result is for element text only (modGlobals' EscapeHTML).
std::wstring EscapeHTML(std::wstring_view text);

// `text` read from a page's HTML (element text or an attribute value, where the page may
// already have written "&amp;" or "&#233;") made safe to write as element text or a
// double-quoted attribute value: "<", ">" and the double quote become character entities,
// and so does every "&" that does not open a well-formed character reference ("&name;",
// "&#233;", "&#xE9;"). A reference the page wrote stays as it is, so it is escaped once.
std::wstring EscapeHTMLText(std::wstring_view text);

// `text` of an attribute value as a browser reads it: the character references "&amp;",
// "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;" and the numeric ones ("&#38;", "&#x26;")
// become their characters (a number that is no Unicode scalar value, or 0, becomes U+FFFD);
// any other "&" stays as it is.
std::wstring DecodeCharacterReferences(std::wstring_view text);

}  // namespace quillet
