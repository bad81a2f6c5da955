/*
 * Turns failures of the platform's file-replacing calls into run errors. Each writer passes
 * ReplaceFileBytes or ReplaceFileInPieces a reason string to fill, and when the call reports
 * failure it raises through RaiseUnwritten, naming the path and that reason.
 */
#include "engine/common/output_file.h"

#include "platform/error/error.h"
#include "platform/fs/fs.h"

namespace quillet {

namespace {

// Adds the closing full stop itself, so `reason` is expected without one.
[[noreturn]] void RaiseUnwritten(const std::wstring& path, std::wstring_view reason,
                                 std::wstring_view source) {
  throw EngineError(kEngineErrorNumber, std::wstring(source),
                    L"Unable to write the file [" + path + L"]: " + std::wstring(reason) + L".");
}

}  // namespace

void WriteOutputFile(const std::wstring& path, std::string_view bytes, std::wstring_view source) {
  std::wstring reason;
  if (!ReplaceFileBytes(path, bytes, &reason)) RaiseUnwritten(path, reason, source);
}

void WriteOutputFileInPieces(const std::wstring& path,
                             const std::function<void(const BytesWriter&)>& produce,
                             std::wstring_view source) {
  std::wstring reason;
  if (!ReplaceFileInPieces(path, produce, &reason)) RaiseUnwritten(path, reason, source);
}

}  // namespace quillet
