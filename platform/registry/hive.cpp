// The hive model and the ".reg" text format: a version line, then "[ROOT\key]" sections
// followed by their values, "name"="text" (with \\ and \" escaped), "name"=dword:0000000a,
// and @= for the default value.
#include "platform/registry/hive.h"

#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kVersionLine = L"Windows Registry Editor Version 5.00";
constexpr std::wstring_view kOldVersionLine = L"REGEDIT4";
constexpr std::wstring_view kClassesRootName = L"HKEY_CLASSES_ROOT";
constexpr std::wstring_view kClassesPath = L"Software\\Classes";

bool CarriesText(std::wstring_view text) {
  return text.find_first_of(std::wstring_view(L"\r\n\0", 3)) == std::wstring_view::npos;
}

// Reads a quoted text with \\ and \" escapes at `pos` (which holds the opening quote);
// leaves `pos` after the closing quote.
std::optional<std::wstring> ReadQuoted(std::wstring_view line, size_t& pos) {
  if (pos >= line.size() || line[pos] != L'"') return std::nullopt;
  std::wstring out;
  for (size_t i = pos + 1; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (c == L'"') {
      pos = i + 1;
      return out;
    }
    if (c == L'\\') {
      if (i + 1 >= line.size() || (line[i + 1] != L'\\' && line[i + 1] != L'"')) {
        return std::nullopt;
      }
      out.push_back(line[++i]);
    } else {
      out.push_back(c);
    }
  }
  return std::nullopt;
}

std::optional<uint32_t> ReadDword(std::wstring_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t number = 0;
  for (wchar_t c : digits) {
    uint32_t digit;
    if (c >= L'0' && c <= L'9') {
      digit = c - L'0';
    } else if (c >= L'a' && c <= L'f') {
      digit = c - L'a' + 10;
    } else if (c >= L'A' && c <= L'F') {
      digit = c - L'A' + 10;
    } else {
      return std::nullopt;
    }
    number = number * 16 + digit;
  }
  return number;
}

// One value line: the name ("" for @) and the value, or nothing.
std::optional<std::pair<std::wstring, RegistryValue>> ReadValueLine(std::wstring_view line) {
  std::wstring name;
  size_t pos = 0;
  if (StartsWith(line, L"@")) {
    pos = 1;
  } else {
    std::optional<std::wstring> quoted = ReadQuoted(line, pos);
    if (!quoted) return std::nullopt;
    name = std::move(*quoted);
  }
  if (pos >= line.size() || line[pos] != L'=') return std::nullopt;
  ++pos;
  RegistryValue value;
  if (pos < line.size() && line[pos] == L'"') {
    std::optional<std::wstring> text = ReadQuoted(line, pos);
    if (!text || !TrimView(line.substr(pos)).empty()) return std::nullopt;
    value.type = RegistryType::kString;
    value.text = std::move(*text);
  } else if (StartsWith(line.substr(pos), L"dword:", Case::kInsensitive)) {
    std::optional<uint32_t> number = ReadDword(TrimView(line.substr(pos + 6)));
    if (!number) return std::nullopt;
    value.type = RegistryType::kDword;
    value.number = *number;
  } else {
    return std::nullopt;
  }
  return std::make_pair(std::move(name), std::move(value));
}

// The key path of a section line's inner text under `root_name`, or nothing.
std::optional<std::wstring> SectionPath(std::wstring_view inner, std::wstring_view root_name) {
  auto under = [&](std::wstring_view root) -> std::optional<std::wstring_view> {
    if (!StartsWith(inner, root, Case::kInsensitive)) return std::nullopt;
    std::wstring_view rest = inner.substr(root.size());
    if (rest.empty()) return rest;
    if (rest[0] != L'\\') return std::nullopt;
    return rest.substr(1);
  };
  std::wstring path;
  if (std::optional<std::wstring_view> rest = under(root_name)) {
    path = *rest;
  } else if (std::optional<std::wstring_view> classes = under(kClassesRootName)) {
    path = kClassesPath;
    if (!classes->empty()) path.append(L"\\").append(*classes);
  } else {
    return std::nullopt;
  }
  if (!SplitKeyPath(path)) return std::nullopt;
  return path;
}

void AppendEscaped(std::string& out, std::wstring_view text) {
  out.push_back('"');
  std::wstring escaped;
  escaped.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'\\' || c == L'"') escaped.push_back(L'\\');
    escaped.push_back(c);
  }
  out.append(EncodeUtf8(escaped));
  out.push_back('"');
}

}  // namespace

std::optional<std::vector<std::wstring_view>> SplitKeyPath(std::wstring_view path) {
  std::vector<std::wstring_view> parts;
  if (path.empty()) return parts;
  if (!CarriesText(path)) return std::nullopt;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(L'\\', start);
    const std::wstring_view part = path.substr(start, end - start);
    if (part.empty()) return std::nullopt;
    parts.push_back(part);
    if (end == std::wstring_view::npos) break;
    start = end + 1;
  }
  return parts;
}

Hive::Hive() {
  keys_.push_back(HiveKey{});
}

std::optional<size_t> Hive::Find(std::wstring_view path) const {
  const std::wstring folded = FoldCase(path);
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i].folded == folded) return i;
  }
  return std::nullopt;
}

size_t Hive::Ensure(std::wstring_view path) {
  if (std::optional<size_t> found = Find(path)) return *found;
  size_t index = 0;
  std::wstring prefix;
  for (std::wstring_view part : SplitKeyPath(path).value_or(std::vector<std::wstring_view>{})) {
    if (!prefix.empty()) prefix.push_back(L'\\');
    prefix.append(part);
    if (std::optional<size_t> found = Find(prefix)) {
      index = *found;
      // Keep the parent's spelling for the parts already stored.
      prefix = keys_[index].path;
      continue;
    }
    keys_.push_back(HiveKey{prefix, FoldCase(prefix), {}});
    index = keys_.size() - 1;
  }
  return index;
}

bool Hive::HasSubKeys(size_t index) const {
  const std::wstring& folded = keys_[index].folded;
  for (size_t i = 1; i < keys_.size(); ++i) {
    const std::wstring& other = keys_[i].folded;
    if (index == 0) return true;
    if (other.size() > folded.size() && other.compare(0, folded.size(), folded) == 0 &&
        other[folded.size()] == L'\\') {
      return true;
    }
  }
  return false;
}

bool Hive::Remove(size_t index) {
  if (index == 0 || index >= keys_.size() || HasSubKeys(index)) return false;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

std::vector<std::wstring> Hive::SubKeyNames(size_t index) const {
  std::vector<std::wstring> names;
  const std::wstring& folded = keys_[index].folded;
  const size_t skip = folded.empty() ? 0 : folded.size() + 1;
  for (size_t i = 1; i < keys_.size(); ++i) {
    const HiveKey& other = keys_[i];
    if (!folded.empty() && !(other.folded.size() > folded.size() &&
                             other.folded.compare(0, folded.size(), folded) == 0 &&
                             other.folded[folded.size()] == L'\\')) {
      continue;
    }
    const std::wstring_view rest = std::wstring_view(other.path).substr(skip);
    if (rest.find(L'\\') == std::wstring_view::npos) names.emplace_back(rest);
  }
  return names;
}

RegistryValue* Hive::FindValue(HiveKey& key, std::wstring_view name) {
  for (auto& [value_name, value] : key.values) {
    if (SameText(value_name, name)) return &value;
  }
  return nullptr;
}

const RegistryValue* Hive::FindValue(const HiveKey& key, std::wstring_view name) {
  return FindValue(const_cast<HiveKey&>(key), name);
}

Hive ParseHive(std::wstring_view text, std::wstring_view root_name, std::wstring_view file_label,
               std::vector<std::wstring>* warnings) {
  Hive hive;
  // The section being read; none before the first section and after an unreadable one.
  constexpr size_t kNoSection = static_cast<size_t>(-1);
  size_t current = kNoSection;
  bool seen_version = false;
  size_t line_number = 0;
  size_t start = 0;
  auto skip = [&](std::wstring_view line, std::wstring_view why) {
    std::wstring warning = L"Skipped line ";
    warning.append(ToText(static_cast<long long>(line_number)))
        .append(L" of ")
        .append(file_label)
        .append(L" (")
        .append(why)
        .append(L"): ")
        .append(line);
    warnings->push_back(std::move(warning));
  };
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    // Leading and trailing white space carry nothing in this format.
    while (!line.empty() && (line.front() == L' ' || line.front() == L'\t'))
      line.remove_prefix(1);
    while (!line.empty() && (line.back() == L' ' || line.back() == L'\t'))
      line.remove_suffix(1);
    if (line.empty() || line[0] == L';') continue;
    if (!seen_version) {
      seen_version = true;
      if (line == kVersionLine || line == kOldVersionLine) continue;
      skip(L"", L"no version line");
    }
    if (line[0] == L'[') {
      current = kNoSection;
      if (line.back() != L']') {
        skip(line, L"unreadable section");
        continue;
      }
      std::optional<std::wstring> path = SectionPath(line.substr(1, line.size() - 2), root_name);
      if (!path) {
        skip(line, L"section outside this hive");
        continue;
      }
      current = hive.Ensure(*path);
      continue;
    }
    if (current == kNoSection) {
      skip(line, L"value outside a readable section");
      continue;
    }
    auto value = ReadValueLine(line);
    if (!value) {
      skip(line, L"unreadable value");
      continue;
    }
    HiveKey& key = hive.key(current);
    if (RegistryValue* existing = Hive::FindValue(key, value->first)) {
      *existing = std::move(value->second);
    } else {
      key.values.push_back(std::move(*value));
    }
  }
  return hive;
}

std::string WriteHive(const Hive& hive, std::wstring_view root_name) {
  std::string out = EncodeUtf8(kVersionLine);
  out.append("\r\n");
  for (size_t i = 0; i < hive.size(); ++i) {
    const HiveKey& key = hive.key(i);
    if (i == 0 && key.values.empty()) continue;
    out.append("\r\n[").append(EncodeUtf8(root_name));
    if (!key.path.empty()) out.append("\\").append(EncodeUtf8(key.path));
    out.append("]\r\n");
    for (const auto& [name, value] : key.values) {
      if (name.empty()) {
        out.push_back('@');
      } else {
        AppendEscaped(out, name);
      }
      out.push_back('=');
      if (value.type == RegistryType::kDword) {
        static const char kHex[] = "0123456789abcdef";
        out.append("dword:");
        for (int shift = 28; shift >= 0; shift -= 4)
          out.push_back(kHex[(value.number >> shift) & 15]);
      } else {
        AppendEscaped(out, value.text);
      }
      out.append("\r\n");
    }
  }
  return out;
}

}  // namespace quillet
