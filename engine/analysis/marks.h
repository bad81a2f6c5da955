// The marker characters the whole engine shares: single private-use characters (or the pair
// shown) that stand for delimiters while a text is masked, so that later scans cannot take a
// delimiter inside code, a string or a comment for a real one.
//
// Each mark is named by its Windows-1252 code n and placed at Marker(n) (U+E000 + n). They
// are fixed for the life of the process; every part of the engine uses these and no others.
#pragma once

#include <string_view>

#include "platform/text/markers.h"

namespace quillet {

namespace marks_detail {
template <wchar_t... C>
inline constexpr wchar_t kChars[] = {C..., L'\0'};
}  // namespace marks_detail

// The text made of the characters C (NUL-terminated storage, so .data() is a C string too).
template <wchar_t... C>
inline constexpr std::wstring_view MarkText{marks_detail::kChars<C...>, sizeof...(C)};

// ASP delimiters.
inline constexpr std::wstring_view ASPOpenMark = MarkText<Marker(141)>;   // "<%"
inline constexpr std::wstring_view ASPCloseMark = MarkText<Marker(140)>;  // "%>"
// "<%=", with any white space between "<%" and "=".
inline constexpr std::wstring_view ASPExprMark = MarkText<Marker(142)>;
// A double quote inside ASP code, written by the attribute-value routines.
inline constexpr std::wstring_view ASPQuoteMark = MarkText<Marker(143)>;

// Comment and string delimiters.
inline constexpr std::wstring_view TickMark = MarkText<Marker(5)>;   // an apostrophe
inline constexpr std::wstring_view QuoteMark = MarkText<Marker(6)>;  // a double quote
inline constexpr std::wstring_view StarMark = MarkText<Marker(7)>;   // the star of "/*" and "*/"
inline constexpr std::wstring_view DoubleSlashMark = MarkText<Marker(8), Marker(8)>;  // "//"

// Script escapes: a backslash followed by one marker, so that the escape keeps its length
// class while no scan sees the escaped character.
inline constexpr std::wstring_view EscQuoteMark = MarkText<L'\\', Marker(181)>;  // \"
inline constexpr std::wstring_view EscBackslashMark =
    MarkText<L'\\', Marker(182)>;                                               // two backslashes
inline constexpr std::wstring_view EscTickMark = MarkText<L'\\', Marker(183)>;  // \'

// The letter of an anchor opening that has already been parsed ("<a " / "<A ").
inline constexpr std::wstring_view AnchorMark = MarkText<Marker(200)>;
inline constexpr std::wstring_view AnchorUpperMark = MarkText<Marker(201)>;

// Markup the engine itself writes into listing text: "<", ">" and a space inside it.
inline constexpr std::wstring_view MarkupOpenMark = MarkText<Marker(170)>;
inline constexpr std::wstring_view MarkupCloseMark = MarkText<Marker(171)>;
inline constexpr std::wstring_view MarkupSpaceMark = MarkText<Marker(130)>;

// A line feed inside a preformatted section of the configuration texts.
inline constexpr std::wstring_view LineBreakMark = MarkText<Marker(180)>;

// Client script locations, while they are split into path and query: an "&" inside a string
// literal (a query-string separator), an "&" outside string literals (concatenation), and two
// double quotes in a row (an escaped quote).
inline constexpr std::wstring_view QueryAmpMark = MarkText<Marker(144)>;
inline constexpr std::wstring_view ConcatMark = MarkText<Marker(145)>;
inline constexpr std::wstring_view DoubledQuoteMark = MarkText<Marker(146), Marker(146)>;

// A doubled double quote inside a string literal of a Response.Write argument (a quote the
// literal holds), while the argument is turned back into the page text it writes.
inline constexpr std::wstring_view EscapedQuoteMark = MarkText<Marker(147)>;

// The "()" of an array parameter while procedure declarations are located.
inline constexpr std::wstring_view ArrayParamMark = MarkText<Marker(210)>;

}  // namespace quillet
