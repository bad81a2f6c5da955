// The module of small text routines every parser of the engine leans on (modGlobals): the
// position tests and masking (included here), a literal search, reading a source file whole,
// relative paths, clean-up of spaces and comment ticks, block-form tag bodies and a plain
// attribute reader. None keeps state between calls.
//
// Failure: each routine logs an unexpected error with "modGlobals::<name>::" in front of its
// description (some with "$" between, as noted) and raises it again. Expected failures give
// a neutral result: an unreadable file empty text, an impossible relative path empty text.
// Where a routine takes a `RegExp*`, nullptr means it uses one of its own; a caller's engine
// is left with the routine's pattern and flags.
#pragma once

#include <string>
#include <string_view>

#include "engine/analysis/marks.h"
#include "engine/analysis/masking.h"
#include "engine/analysis/position_tests.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"  // SameText

namespace quillet {

// Every case-insensitive match of `literal` in `text`, the literal's "*+?[]()^$." escaped
// ("|", "{" and "}" are not). Errors take "$" after the context.
RegExpMatches GetPatternMatches(std::wstring_view literal, std::wstring_view text,
                                RegExp* regexp = nullptr);

// The whole file as text (decoded as a source page, every line ending in CR LF), or empty
// text when it cannot be opened or read or is empty (logged as a message, never raised).
// With `expand_tabs` every tab becomes four spaces. FixPercentAttribute is applied with
// "width" and then "height". Yields to the host while reading.
std::wstring GetFileText(std::wstring_view path, bool expand_tabs);

// Drops the percent sign of a numeric `attribute` value written directly before "%>"
// (case-sensitive), where it would otherwise read as the ASP closing delimiter.
std::wstring FixPercentAttribute(std::wstring_view text, std::wstring_view attribute);

// The path of `to_path` (a file) relative to the folder `from_folder`, with the separator of
// the input form: "/" for POSIX paths, "\" for Windows-form paths ("C:\a\b", "\\server\x").
// Empty text when both are equal ignoring case, or when no relative path exists (different
// drives or forms, a relative and an absolute path). Errors take "$" after the context.
std::wstring GetRelativePath(std::wstring_view from_folder, std::wstring_view to_path);

// Every run of two or more spaces made one space. Yields to the host first.
std::wstring CleanSpaceSequence(std::wstring_view text);

// Comment text without its apostrophe ticks: a leading and a trailing apostrophe dropped
// (each followed by a trim), then each line-break character followed by optional blanks and
// an apostrophe made one space.
std::wstring CleanTicksFromBlockComment(std::wstring_view text, RegExp* regexp = nullptr);

// The joined bodies of all block-form documentation tags: for each match of `start_pattern`
// the text after it (trimmed) up to the first match of `end_pattern`, each after one space;
// then every line break followed by an apostrophe made one space. Empty text when the start
// pattern does not match. Errors carry "modGlobals::GetBlockComment::" + start pattern + "::".
std::wstring GetBlockComment(std::wstring_view start_pattern, std::wstring_view end_pattern,
                             std::wstring_view text, RegExp* regexp = nullptr);

// The plain attribute reader: sets `pattern` on the caller's engine (its other settings
// stand) and reads the value after the first match with GetDetailName; empty text without a
// match.
std::wstring ExtractItemFromObject(RegExp& regexp, std::wstring_view pattern,
                                   std::wstring_view text);
// The value at the start of `value`: a quoted value (double quote or apostrophe) up to its
// closing quote, empty for two double quotes, else GetName; trimmed.
std::wstring GetDetailName(std::wstring_view value);
// An unquoted value: cut before the first space and then before the first ">" (each looked
// for from the second character on), trimmed.
std::wstring GetName(std::wstring_view value);

}  // namespace quillet
