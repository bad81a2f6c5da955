// The "%" escapes of a URL's path ("my%20page.asp", "caf%C3%A9.asp"), read as a web server
// reads them before it looks the file up.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// `path` with every run of "%" escapes ("%" and two hexadecimal digits) that spells UTF-8
// text replaced by that text; a run that is no valid UTF-8, and a "%" that opens no escape,
// stay as written.
std::wstring DecodePercentEscapes(std::wstring_view path);

}  // namespace quillet
