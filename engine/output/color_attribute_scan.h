// The colour coder's attribute scan of one markup text whose tags are already marked,
// carrying a value left open from one block to the next.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// `text` with attribute names in the red markers and "=" and values in the blue ones, a
// value left open by the previous block (`carry` "\"", "'" or "=") finished first; nothing
// inside generated markup (between the markup markers) is taken for an attribute. `carry`
// is set to the quote of a value still open at the end ("=" for a name whose value follows
// in the next block), else "". Yields to the host every 100 tags.
std::wstring ColourAttributes(std::wstring_view text, std::wstring& carry);

}  // namespace quillet
