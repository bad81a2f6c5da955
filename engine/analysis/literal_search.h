// A literal search: every case-insensitive match of a text, found with the regular-expression
// component so that callers get its match records. Part of modGlobals.
//
// Failure: an unexpected error is logged with "modGlobals::GetPatternMatches::$" in front of
// its description and raised again. With a caller's `RegExp`, the engine is left with the
// literal's pattern and flags.
#pragma once

#include <string_view>

#include "platform/regexp/regexp.h"

namespace quillet {

// Every case-insensitive match of `literal` in `text`, the literal's "*+?[]()^$." escaped
// ("|", "{" and "}" are not). Errors take "$" after the context.
RegExpMatches GetPatternMatches(std::wstring_view literal, std::wstring_view text,
                                RegExp* regexp = nullptr);

}  // namespace quillet
