// Decoding of the files the engine reads and encoding of the files it writes.
//
// Source pages: a byte order mark (UTF-8, UTF-16 LE/BE) wins; without one, valid UTF-8 is
// UTF-8; otherwise the code page the page declares in an ASP directive
// (<%@ CodePage=1251 %>), and Windows-1252 when it declares none.
// Settings files are Windows-1252. Help project files are Windows-1252 with every other
// character written as a decimal character reference.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// The character that Windows-1252 maps `byte` to (the five unassigned bytes map to the C1
// control of the same value, as Windows does).
wchar_t Cp1252ToChar(unsigned char byte);
// The Windows-1252 byte of `c`, or nothing when the code page lacks it.
std::optional<unsigned char> CharToCp1252(wchar_t c);

std::wstring DecodeCp1252(std::string_view bytes);
// Characters the code page lacks become `fallback`.
std::string EncodeCp1252(std::wstring_view text, char fallback = '?');
// Characters the code page lacks become decimal character references ("&#1092;").
std::string EncodeCp1252WithReferences(std::wstring_view text);

std::string EncodeUtf8(std::wstring_view text);
bool IsValidUtf8(std::string_view bytes);

// The code page a page declares in an ASP directive ("<%@ ... CodePage = 1251 ... %>", the
// name in any letter case, blanks and quotes around the value allowed), looked for in its
// first 4 KB; without one, the ANSI code page of the locale an "LCID = 1049" names (only
// the locales whose ANSI code page is not Windows-1252 are known; others give nothing).
std::optional<int> DeclaredCodePage(std::string_view bytes);
// Decodes through ICU's converter for a Windows code page number; nothing when ICU has no
// converter for it.
std::optional<std::wstring> DecodeCodePage(std::string_view bytes, int code_page);

// A source file's bytes as text, by the rules at the top of this file. A byte order mark is
// not part of the text. `fallback_code_page` (0: none) is used in place of Windows-1252 for
// a file that declares no code page of its own: an include is compiled as part of the page
// that includes it, in that page's code page.
std::wstring DecodeSourceText(std::string_view bytes, int fallback_code_page = 0);

}  // namespace quillet
