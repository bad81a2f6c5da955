// The server script language a page declares in its ASP directive
// ("<%@ Language=JScript %>"): it decides how every scan of the page's ASP blocks reads
// comments and strings ("'" starts a VBScript comment but quotes a JScript string).
#pragma once

#include <cstdint>
#include <string_view>

namespace quillet {

// eJScript when the page's first directive within its first 4 KB names JScript, JavaScript
// or ECMAScript as its language (any letter case and spacing, quoted or not); eVBScript
// otherwise, as IIS assumes.
int32_t DeclaredServerLanguage(std::wstring_view text);

}  // namespace quillet
