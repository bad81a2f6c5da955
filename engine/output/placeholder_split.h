// Filling a topic around one large section: the text before and after the section's
// placeholder is filled on its own, so that the later placeholders are not replaced through
// a copy of the whole topic each, when that gives the same topic.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// Splits `text` at `placeholder` when `section`, put in its place, could take no part in the
// later placeholder fills ("##" and letters, any letter case) or in the script escape marks
// (a backslash and a marker): the section holds no "##", its first and last characters and
// the character before the placeholder are ASCII other than letters, digits, "#", "_" and
// "\", and the placeholder occurs once. Then `text` keeps what precedes the placeholder and
// `after` receives what follows it, and true is returned; else both are left as they are.
bool SplitAtPlaceholder(std::wstring& text, std::wstring_view placeholder,
                        std::wstring_view section, std::wstring& after);

}  // namespace quillet
