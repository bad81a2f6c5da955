/*
 * Reads a source file whole into text. A folder, a file that is not regular, a file that cannot be
 * opened and an empty file each give empty text and one log line. Otherwise the bytes are read in
 * chunks with periodic yields, decoded, given CR LF line ends, optionally tab-expanded, and then
 * passed through FixPercentAttribute for width and then height. Both functions run their bodies
 * inside WithErrorContext with their own prefix.
 */
#include "engine/analysis/source_file_text.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/fs/fs.h"
#include "platform/regexp/regexp.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// Files are read in pieces of this size, yielding to the host every fifth piece.
constexpr size_t kReadChunk = 40960;
// With 40960-byte chunks, a 450000-byte file takes 11 reads: the fifth and tenth yield, and one
// more yield follows the loop.
constexpr int kChunksPerYield = 5;

}  // namespace

std::wstring GetFileText(std::wstring_view path, bool expand_tabs, const SourceReading& reading) {
  return WithErrorContext(L"modGlobals::GetFileText::", [&]() -> std::wstring {
    const std::filesystem::path file(ToUtf8(path));
    std::error_code ec;
    // The error_code overload makes a path that cannot be inspected count as not a folder instead
    // of throwing.
    if (std::filesystem::is_directory(file, ec)) {
      WriteLog(L"GetFileText: Unable to read file " + std::wstring(path) +
               L", it is a folder. Using empty text.");
      return {};
    }
    // A missing file passes this check and reaches Open, which logs the "Unable to open" message.
    if (FileExists(path) && !IsRegularFile(path)) {
      // A FIFO would wait for a writer, a device never ends.
      WriteLog(L"GetFileText: Unable to read file " + std::wstring(path) +
               L", it is not a regular file. Using empty text.");
      return {};
    }
    FileReader in;
    if (!in.Open(path)) {
      WriteLog(L"GetFileText: Unable to open file " + std::wstring(path) + L". Using empty text.");
      return {};
    }
    std::string bytes;
    int chunks = 0;
    while (!in.AtEnd()) {
      bytes += in.Read(kReadChunk);
      if (++chunks % kChunksPerYield == 0) YieldToHost();
    }
    // This yield also comes when the file took fewer than five chunks.
    YieldToHost();
    if (bytes.empty()) {
      WriteLog(L"GetFileText: File " + std::wstring(path) + L" is empty.");
      return {};
    }
    std::wstring text = ToCrLfLineEnds(DecodeSourceText(bytes));
    // Tabs are expanded after decoding, so each tab becomes exactly four spaces, with no alignment
    // to columns.
    if (expand_tabs) ReplaceAll(text, L"\t", L"    ");
    if (!reading.fix_percent) return text;
    text = FixPercentAttribute(text, L"width");
    return FixPercentAttribute(text, L"height");
  });
}

std::wstring FixPercentAttribute(std::wstring_view text, std::wstring_view attribute) {
  return WithErrorContext(L"modGlobals::FixPercentAttribute::", [&] {
    // "key" in the template becomes the attribute. For "<td width=100%>" the named pattern
    // captures "td width=100", and "$1>" gives "<td width=100>".
    const std::wstring quoted =
        Replace(L"([\"'][ \\t]+key[ \\t]*=[ \\t]*[0-9]{1,3})%>", L"key", attribute);
    const std::wstring named =
        Replace(L"(\\w+[ \\t]+key[ \\t]*=[ \\t]*[0-9]{1,3})%>", L"key", attribute);
    const RegExp first(quoted, true, false);
    const RegExp second(named, true, false);
    // The quoted pattern runs first, then the named one. Matching is case-sensitive, so
    // "WIDTH=100%>" stays as it is.
    return second.Replace(first.Replace(text, L"$1>"), L"$1>");
  });
}

}  // namespace quillet
