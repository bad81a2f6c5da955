#include "platform/text/percent_escapes.h"

#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

bool OpensEscape(std::wstring_view text, size_t at) {
  return at + 2 < text.size() && text[at] == L'%' && HexValue(text[at + 1]) >= 0 &&
         HexValue(text[at + 2]) >= 0;
}

}  // namespace

std::wstring DecodePercentEscapes(std::wstring_view path) {
  std::wstring out;
  out.reserve(path.size());
  size_t i = 0;
  while (i < path.size()) {
    if (!OpensEscape(path, i)) {
      out += path[i++];
      continue;
    }
    const size_t start = i;
    std::string bytes;
    while (OpensEscape(path, i)) {
      bytes += static_cast<char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
      i += 3;
    }
    if (IsValidUtf8(bytes)) {
      out += FromUtf8(bytes);
    } else {
      out.append(path.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace quillet
