// Writing one file of a run's output.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/fs.h"

namespace quillet {

// Puts `bytes` at `path` as a new file renamed over whatever was there (ReplaceFileBytes):
// a link of that name is replaced, never followed. On failure raises an EngineError of
// `source` naming the file and the reason: "Unable to write the file [path]: No space left
// on device."
void WriteOutputFile(const std::wstring& path, std::string_view bytes, std::wstring_view source);
// The same for a file whose bytes `produce` hands over in pieces (ReplaceFileInPieces).
void WriteOutputFileInPieces(const std::wstring& path,
                             const std::function<void(const BytesWriter&)>& produce,
                             std::wstring_view source);

}  // namespace quillet
