// Writing one file of a run's output.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// Puts `bytes` at `path` as a new file renamed over whatever was there (ReplaceFileBytes):
// a link of that name is replaced, never followed. On failure raises an EngineError of
// `source` naming the file and the reason: "Unable to write the file [path]: No space left
// on device."
void WriteOutputFile(const std::wstring& path, std::string_view bytes, std::wstring_view source);

}  // namespace quillet
