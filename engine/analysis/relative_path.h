// The relative path from a folder to a file, in the POSIX or the Windows form of its input
// (part of modGlobals).
//
// Failure: an unexpected error is logged with "modGlobals::GetRelativePath::$" in front of
// its description and raised again; an impossible relative path is empty text.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// The path of `to_path` (a file) relative to the folder `from_folder`, with the separator of
// the input form: "/" for POSIX paths, "\" for Windows-form paths ("C:\a\b", "\\server\x").
// Empty text when both are equal ignoring case, or when no relative path exists (different
// drives or forms, a relative and an absolute path). Errors take "$" after the context.
std::wstring GetRelativePath(std::wstring_view from_folder, std::wstring_view to_path);

}  // namespace quillet
