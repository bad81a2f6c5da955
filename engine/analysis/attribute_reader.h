// The plain attribute reader of modGlobals: the value that follows a pattern's match in a
// tag, quoted or not.
//
// Failure: an unexpected error is logged with "modGlobals::<name>::" in front of its
// description and raised again.
#pragma once

#include <string>
#include <string_view>

#include "platform/regexp/regexp.h"

namespace quillet {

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
