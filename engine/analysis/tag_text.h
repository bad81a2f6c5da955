// Reading the text of documentation tags: the operand of a single-line tag and the body of a
// block. Both stop where the next tag of the same kind begins, so each stretch of a page's
// comments is read once for each kind of tag, however many tags it holds.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillet {

// The operand of a single-line tag whose text starts at `from`: up to the end of its line or
// `limit` (where the next tag of its kind starts), whichever comes first, without its line
// break — but with `keep_cr` the line ends at its line feed, so a carriage return before it
// stays. Not trimmed.
std::wstring_view TagLine(std::wstring_view text, size_t from, size_t limit, bool keep_cr);

// The body of a block whose begin line ends at `from`: the text from there, without leading
// spaces, up to the first `end_tag` (ignoring case). A block without its end tag ends at
// `limit` (where the next block of its kind begins, or the end of the text), without trailing
// spaces.
std::wstring_view BlockBody(std::wstring_view text, size_t from, size_t limit,
                            std::wstring_view end_tag);

}  // namespace quillet
