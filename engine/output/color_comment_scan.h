// The colour coder's scan of the comments and strings of one script text (VBScript or
// JScript), carrying an open comment or string from one block to the next.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// `text` with its comments and strings wrapped in the comment and string colour markers,
// starting in the state `carry` names ("/*", "//", "'", "rem", "\"", MarkupOpenMark or "");
// `carry` is set to the state left open at the end. Coloured spans lose the keyword markers
// inside them; generated markup (between the markup markers) is left alone. `stage` names
// the position of the token being handled, for the text of a failure. Yields to the host
// every 50 tokens.
std::wstring ColourComments(std::wstring_view text, bool is_vbscript, std::wstring& carry,
                            std::wstring& stage);

}  // namespace quillet
