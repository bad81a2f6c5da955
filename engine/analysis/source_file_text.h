// Reading a source file whole as text (part of modGlobals): decoded as a source page, line
// ends made CR LF, and percent signs of width and height values that would read as an ASP
// closing delimiter dropped.
//
// Failure: an unexpected error is logged with "modGlobals::<name>::" in front of its
// description and raised again; a file that cannot be read gives empty text (logged).
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// How GetFileText reads beyond its defaults.
struct SourceReading {
  // Off for a source listing, which shows the file as it is.
  bool fix_percent = true;
};

// The whole file as text (decoded as a source page, every line ending in CR LF), or empty
// text when it cannot be opened or read or is empty (logged as a message, never raised).
// With `expand_tabs` every tab becomes four spaces. FixPercentAttribute is applied with
// "width" and then "height" unless `reading` turns it off. Yields to the host while reading.
std::wstring GetFileText(std::wstring_view path, bool expand_tabs,
                         const SourceReading& reading = {});

// Drops the percent sign of a numeric `attribute` value written directly before "%>"
// (case-sensitive), where it would otherwise read as the ASP closing delimiter.
std::wstring FixPercentAttribute(std::wstring_view text, std::wstring_view attribute);

}  // namespace quillet
