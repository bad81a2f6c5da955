#include "engine/common/output_file.h"

#include "platform/error/error.h"
#include "platform/fs/fs.h"

namespace quillet {

void WriteOutputFile(const std::wstring& path, std::string_view bytes, std::wstring_view source) {
  std::wstring reason;
  if (!ReplaceFileBytes(path, bytes, &reason)) {
    throw EngineError(kEngineErrorNumber, std::wstring(source),
                      L"Unable to write the file [" + path + L"]: " + reason + L".");
  }
}

}  // namespace quillet
