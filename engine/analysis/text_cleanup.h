// Clean-up of source and comment text (part of modGlobals): runs of spaces, the apostrophe
// ticks of block comments, and the joined bodies of block-form documentation tags.
//
// Failure: an unexpected error is logged with "modGlobals::<name>::" in front of its
// description (GetBlockComment adds its start pattern) and raised again. Where a routine
// takes a `RegExp*`, nullptr means it uses one of its own; a caller's engine is left with
// the routine's pattern and flags.
#pragma once

#include <string>
#include <string_view>

#include "platform/regexp/regexp.h"

namespace quillet {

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

}  // namespace quillet
