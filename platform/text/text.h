// String helpers on std::wstring that the whole engine leans on.
//
// Positions follow the system's convention: 1-based character indexes, 0 for "not found".
// "Trim" removes spaces (U+0020) only. Case-insensitive operations fold with ICU's simple
// case folding, so they agree with each other and with the keyed collections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

enum class Case { kSensitive, kInsensitive };

// The first position of `find` in `text` at or after `start` (1-based), or 0. An empty
// `find` is found at `start` when `start` lies within the text or just past it.
size_t InStr(std::wstring_view text, std::wstring_view find, size_t start = 1,
             Case c = Case::kSensitive);

// The last position of `find` whose match lies wholly within the first `start` characters
// of `text` (0 means the whole text), or 0.
size_t InStrRev(std::wstring_view text, std::wstring_view find, size_t start = 0,
                Case c = Case::kSensitive);

// `length` characters from the 1-based position `start` (all the rest when npos). A start of
// 0 is taken as 1; a start past the end gives empty text.
std::wstring Mid(std::wstring_view text, size_t start, size_t length = std::wstring_view::npos);
std::wstring Left(std::wstring_view text, size_t length);
std::wstring Right(std::wstring_view text, size_t length);

std::wstring Trim(std::wstring_view text);
std::wstring LTrim(std::wstring_view text);
std::wstring RTrim(std::wstring_view text);
std::wstring_view TrimView(std::wstring_view text);
// Removes spaces, tabs, carriage returns and line feeds at both ends (for values read from
// markup and XML, where any of them may surround a value).
std::wstring TrimWhitespace(std::wstring_view text);

// ICU simple case mappings, character by character.
wchar_t FoldChar(wchar_t c);
std::wstring FoldCase(std::wstring_view text);
std::wstring LCase(std::wstring_view text);
std::wstring UCase(std::wstring_view text);

bool SameText(std::wstring_view a, std::wstring_view b);
// The value of the hexadecimal digit `c` ("0" to "9", "a" to "f" in either case), or -1.
inline int HexDigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// <0, 0, >0 as `a` sorts before, with or after `b` once both are folded.
int CompareText(std::wstring_view a, std::wstring_view b);
bool StartsWith(std::wstring_view text, std::wstring_view prefix, Case c = Case::kSensitive);
bool EndsWith(std::wstring_view text, std::wstring_view suffix, Case c = Case::kSensitive);

// Every occurrence of `find` replaced by `with`, left to right without rescanning the
// replacement. An empty `find` leaves the text unchanged.
std::wstring Replace(std::wstring_view text, std::wstring_view find, std::wstring_view with,
                     Case c = Case::kSensitive);
// In place; returns the number of replacements.
size_t ReplaceAll(std::wstring& text, std::wstring_view find, std::wstring_view with,
                  Case c = Case::kSensitive);

// Every line end as carriage return + line feed: a lone line feed or a lone carriage return
// becomes the pair. Source files from other systems end their lines with a line feed only,
// while every line rule of the engine reads CR LF.
std::wstring ToCrLfLineEnds(std::wstring_view text);

// Pieces between delimiters, as VB's Split: an empty text gives no pieces, a text without
// the delimiter gives itself, and adjacent delimiters give empty pieces.
std::vector<std::wstring> Split(std::wstring_view text, std::wstring_view delimiter);
std::wstring Join(const std::vector<std::wstring>& pieces, std::wstring_view delimiter);

// Decimal text of a number.
std::wstring ToText(long long value);
// The leading decimal number of a trimmed text (an optional sign, then digits), as VB's
// Val reads integers; 0 when there is none.
long long Val(std::wstring_view text);
// The whole trimmed text as a 32-bit integer, or nothing when it is not one.
std::optional<int32_t> ParseInt32(std::wstring_view text);
// The whole trimmed text as a decimal number (an optional sign, digits with an optional
// fraction, an optional exponent), or nothing when it is not one.
std::optional<double> ParseNumber(std::wstring_view text);
// The whole trimmed text read as a Boolean the way settings files hold one: "True" or
// "False" in any letter case, or a number (true when not zero); nothing for other text.
std::optional<bool> ParseBoolean(std::wstring_view text);
// True when the text reads as a number the way VB's IsNumeric reads decimal text: blanks
// (spaces, tabs) around, an optional sign, digits with at most one decimal point, and an
// optional exponent ("-1", " 2.5 ", "1e3"); or "&H" / "&O" followed by hexadecimal / octal
// digits.
bool IsNumeric(std::wstring_view text);

bool IsDigit(wchar_t c);
bool IsAsciiLetter(wchar_t c);
// A regular-expression "word" character: letter, digit or underscore (ASCII).
bool IsWordChar(wchar_t c);

// Narrow/wide conversions for paths and messages that cross to the C library (UTF-8).
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);

}  // namespace quillet
