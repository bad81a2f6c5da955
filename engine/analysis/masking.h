// Masking: the replacement of delimiters by the engine's marker characters (marks.h), and
// back, so that later scans cannot take a delimiter inside code, a string or a comment for a
// real one. Part of the module of small text routines every parser leans on.
#pragma once

#include <string>
#include <string_view>

#include "engine/analysis/marks.h"

namespace quillet {

// Replaces every match of `pattern` (Global, IgnoreCase) by `replacement`, then every run of
// two or more spaces by one space. Changes `text` in place.
void RemoveTokens(std::wstring& text, std::wstring_view pattern, std::wstring_view replacement);

// Masks the ASP delimiters in place: "<%\s*=" becomes ASPExprMark (through RemoveTokens, so
// runs of spaces collapse throughout the text), then "<%" ASPOpenMark and "%>" ASPCloseMark.
void RemoveASPTokenGroup(std::wstring& text);
// A masked copy; the argument stays as it is.
std::wstring RemoveASPTokenGroupOut(std::wstring_view text);
// The text without ASPExprMark, ASPCloseMark and ASPOpenMark.
std::wstring StripASPMarks(std::wstring_view text);

// Which comment and string delimiters MaskCommentDelimiters replaces (combine with |).
enum CommentDelimiters : unsigned {
  kMaskTick = 1,         // apostrophe -> TickMark
  kMaskQuote = 2,        // double quote -> QuoteMark
  kMaskDoubleSlash = 4,  // "//" -> DoubleSlashMark
  kMaskStars = 8,        // "/*" -> "/" StarMark, "*/" -> StarMark "/"
};

// Replaces the selected delimiters, always in the order apostrophe, double quote, "//",
// "/*", "*/".
std::wstring MaskCommentDelimiters(std::wstring_view text, unsigned selection);
// Restores TickMark, QuoteMark, StarMark and DoubleSlashMark, in that order.
std::wstring UnmaskCommentDelimiters(std::wstring_view text);

// Two backslashes -> EscBackslashMark, then backslash-apostrophe -> EscTickMark, then
// backslash-double-quote -> EscQuoteMark; the unmasking does the inverse in the same order.
std::wstring MaskScriptEscapes(std::wstring_view text);
std::wstring UnmaskScriptEscapes(std::wstring_view text);
// Whether `text` holds a mark that UnmaskScriptEscapes turns back (else it returns the text).
bool HoldsScriptEscapes(std::wstring_view text);

// "<a " -> "<" AnchorMark " " and "<A " -> "<" AnchorUpperMark " " (case-sensitive), so that
// anchors already parsed are not found again.
std::wstring MaskAnchors(std::wstring_view text);

}  // namespace quillet
