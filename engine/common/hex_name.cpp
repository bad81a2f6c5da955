// Hexadecimal topic names and link targets.
#include "engine/common/hex_name.h"

#include <cstdio>

#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

constexpr std::wstring_view kHtmlExtension = L".html";

// Characters a topic file name cannot hold as they are: those a file name, a contents or
// index Local or an href would need escaped or would read as something else, and every
// character outside ASCII: the help project and contents files name a topic in Windows-1252
// while the file system names it in UTF-8, so "caf\u00e9" would be two different names.
bool IsUnsafeNameChar(wchar_t c) {
  if (c < 0x20 || c >= 0x7F) return true;
  return std::wstring_view(L"\"#%&*/:<>?\\|").find(c) != std::wstring_view::npos;
}

bool HasUnsafeNameChar(std::wstring_view text, std::wstring_view allowed = {}) {
  for (wchar_t c : text) {
    if (IsUnsafeNameChar(c) && allowed.find(c) == std::wstring_view::npos) return true;
  }
  return false;
}

bool IsAbsolutePath(std::wstring_view path) {
  if (path.empty()) return false;
  if (path[0] == L'/' || path[0] == L'\\') return true;
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == L':';
}

}  // namespace

std::wstring HexName(std::wstring_view text) {
  if (!HasUnsafeNameChar(text)) return std::wstring(text);
  return HexForm(text);
}

std::wstring HexForm(std::wstring_view text) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring hex;
  hex.reserve(text.size() * 2);
  for (wchar_t c : text) {
    if (std::optional<unsigned char> byte = CharToCp1252(c)) {
      hex += kDigits[*byte >> 4];
      hex += kDigits[*byte & 0xF];
    } else {
      const auto code = static_cast<uint32_t>(c);
      hex += L'U';
      for (int shift = 20; shift >= 0; shift -= 4)
        hex += kDigits[(code >> shift) & 0xF];
    }
  }
  return hex;
}

std::optional<std::wstring> FromHexForm(std::wstring_view hex) {
  const auto digits = [&hex](size_t from, size_t count) -> std::optional<uint32_t> {
    if (from + count > hex.size()) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = from; i < from + count; ++i) {
      const wchar_t c = hex[i];
      const wchar_t upper = c >= L'a' && c <= L'f' ? c - L'a' + L'A' : c;
      if (upper >= L'0' && upper <= L'9') {
        value = value * 16 + (upper - L'0');
      } else if (upper >= L'A' && upper <= L'F') {
        value = value * 16 + (upper - L'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    return value;
  };
  std::wstring text;
  text.reserve(hex.size() / 2);
  for (size_t at = 0; at < hex.size();) {
    if (hex[at] == L'U' || hex[at] == L'u') {
      const std::optional<uint32_t> code = digits(at + 1, 6);
      if (!code || *code > 0x10FFFF) return std::nullopt;
      text += static_cast<wchar_t>(*code);
      at += 7;
    } else {
      const std::optional<uint32_t> byte = digits(at, 2);
      if (!byte) return std::nullopt;
      text += Cp1252ToChar(static_cast<unsigned char>(*byte));
      at += 2;
    }
  }
  return text;
}

std::wstring LinkTarget(std::wstring_view value) {
  std::wstring_view name = value;
  if (IsAbsolutePath(name)) {
    const size_t last = name.find_last_of(L"/\\");
    name.remove_prefix(last + 1);
  }
  std::wstring link;
  // "/" and "\\" separate the folders of a configured file; every other character a name
  // cannot hold turns the name into its hexadecimal form.
  if (!HasUnsafeNameChar(name, L"/\\")) {
    link.assign(name);
  } else if (EndsWith(name, kHtmlExtension, Case::kInsensitive)) {
    link = HexForm(name.substr(0, name.size() - kHtmlExtension.size()));
    link += name.substr(name.size() - kHtmlExtension.size());
  } else {
    link = HexForm(name);
  }
  ReplaceAll(link, L"\\", L"/");
  return link;
}

std::wstring TopicFileName(std::wstring_view stem) {
  std::wstring name = HexName(stem);
  name += kHtmlExtension;
  return name;
}

bool EndsWithTopicSuffix(std::wstring_view name) {
  for (std::wstring_view suffix : {L"_src", L"_at", L"_flow"}) {
    if (EndsWith(name, suffix, Case::kInsensitive)) return true;
  }
  return false;
}

}  // namespace quillet
