#include "engine/frame/external_file_list.h"

#include "engine/common/log.h"
#include "platform/fs/fs.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {

Attributes LoadExternalFileList(std::wstring_view list_path, std::wstring_view source_folder) {
  Attributes files;
  // Full paths are the keys; cutting them to a length would merge or break them.
  files.SetTrimString(false);
  // The paths are as they are on disk: "Case.asp" and "case.asp" are two files.
  files.SetCaseSensitive(true);
  const std::wstring normal = NormalizePath(list_path);
  const std::optional<std::string> bytes = ReadFileBytes(ResolvePath(normal).value_or(normal));
  if (!bytes) return files;

  std::wstring text = DecodeCp1252(*bytes);
  ReplaceAll(text, L"\r", L"");
  for (const std::wstring& piece : Split(text, L"\n")) {
    const std::wstring line = Trim(piece);
    if (line.empty() || StartsWith(line, L"--")) continue;
    std::wstring path = NormalizePath(line);
    if (!IsAbsolutePath(path)) path = BuildPath(source_folder, path);
    const std::optional<std::wstring> found = ResolvePath(path);
    if (!found || !FileExists(*found)) {
      std::wstring message = L"While loading the external file list, [";
      message += line;
      message += L"] was not found.";
      WriteLog(message);
      continue;
    }
    files.Add(*found, *found);
  }
  return files;
}

}  // namespace quillet
