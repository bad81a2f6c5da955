// The hive model and the ".reg" text format: a version line, then "[ROOT\key]" sections
// followed by their values, "name"="text" (with \\ and \" escaped), "name"=dword:0000000a,
// "name"=hex(n):01,02,... (continued on the next line after a final "\"), "name"=qword:...,
// and @= for the default value.
#include "platform/registry/hive.h"

#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Written as the first line of a file that gets its first section, and accepted on reading along
// with kOldVersionLine.
constexpr std::wstring_view kVersionLine = L"Windows Registry Editor Version 5.00";
constexpr std::wstring_view kOldVersionLine = L"REGEDIT4";
// A section under this root name is read as a key below kClassesPath in the hive being parsed.
constexpr std::wstring_view kClassesRootName = L"HKEY_CLASSES_ROOT";
constexpr std::wstring_view kClassesPath = L"Software\\Classes";

bool CarriesText(std::wstring_view text) {
  // The explicit length of 3 keeps the NUL in the set; a plain literal would end before it. A path
  // holding CR, LF or NUL is refused.
  return text.find_first_of(std::wstring_view(L"\r\n\0", 3)) == std::wstring_view::npos;
}

std::wstring_view TrimBlanks(std::wstring_view line) {
  while (!line.empty() && (line.front() == L' ' || line.front() == L'\t'))
    line.remove_prefix(1);
  while (!line.empty() && (line.back() == L' ' || line.back() == L'\t'))
    line.remove_suffix(1);
  return line;
}

// Reads a quoted text with \\ and \" escapes at `pos` (which holds the opening quote);
// leaves `pos` after the closing quote.
std::optional<std::wstring> ReadQuoted(std::wstring_view line, size_t& pos) {
  // Fails on a missing opening or closing quote and on a backslash followed by anything but a
  // backslash or a quote; `pos` moves only on success. For example, the text "a\"b" in quotes
  // reads as a"b.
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

std::optional<uint64_t> ReadHex(std::wstring_view digits, size_t max_digits) {
  // max_digits keeps the number within range: 8 digits for 32-bit values and 16 for 64-bit ones,
  // so the sum cannot overflow. An empty digit string fails.
  if (digits.empty() || digits.size() > max_digits) return std::nullopt;
  uint64_t number = 0;
  for (wchar_t c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    number = number * 16 + static_cast<uint64_t>(digit);
  }
  return number;
}

// "01,02,ff": bytes of two hex digits at most, separated by commas; may be empty.
bool IsHexByteList(std::wstring_view data) {
  // "01, 2 ,ff" passes. "01,,02" and "01," fail because an empty part is not a hex number.
  data = TrimBlanks(data);
  if (data.empty()) return true;
  for (;;) {
    const size_t comma = data.find(L',');
    if (!ReadHex(TrimBlanks(data.substr(0, comma)), 2)) return false;
    if (comma == std::wstring_view::npos) return true;
    data.remove_prefix(comma + 1);
  }
}

// The type of a "hex:" (binary) or "hex(n):" value, and its data after the colon.
std::optional<std::pair<uint32_t, std::wstring_view>> ReadHexType(std::wstring_view rest) {
  // "hex:01" gives the binary type and "01". "hex(7):01" gives type 7. The number in brackets may
  // have up to 8 hex digits.
  if (!StartsWith(rest, L"hex", Case::kInsensitive)) return std::nullopt;
  rest.remove_prefix(3);
  uint32_t type = static_cast<uint32_t>(RegistryType::kBinary);
  if (!rest.empty() && rest[0] == L'(') {
    const size_t close = rest.find(L')');
    if (close == std::wstring_view::npos) return std::nullopt;
    std::optional<uint64_t> number = ReadHex(rest.substr(1, close - 1), 8);
    if (!number) return std::nullopt;
    type = static_cast<uint32_t>(*number);
    rest.remove_prefix(close + 1);
  }
  if (rest.empty() || rest[0] != L':') return std::nullopt;
  return std::make_pair(type, rest.substr(1));
}

// One value line: the name ("" for @) and the value, or nothing. Values of the types this
// layer does not write keep only their type.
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
  const std::wstring_view rest = line.substr(pos);
  RegistryValue value;
  if (!rest.empty() && rest[0] == L'"') {
    // The text is read again from the whole line so that `pos` ends after its closing quote;
    // anything but blanks after that quote fails the line.
    std::optional<std::wstring> text = ReadQuoted(line, pos);
    if (!text || !TrimView(line.substr(pos)).empty()) return std::nullopt;
    value.type = RegistryType::kString;
    value.text = std::move(*text);
  } else if (StartsWith(rest, L"dword:", Case::kInsensitive)) {
    // "dword:0000000a" gives 10; more than 8 digits fails.
    std::optional<uint64_t> number = ReadHex(TrimBlanks(rest.substr(6)), 8);
    if (!number) return std::nullopt;
    value.type = RegistryType::kDword;
    value.number = static_cast<uint32_t>(*number);
  } else if (StartsWith(rest, L"qword:", Case::kInsensitive)) {
    if (!ReadHex(TrimBlanks(rest.substr(6)), 16)) return std::nullopt;
    value.type = RegistryType::kQword;
  } else if (auto hex = ReadHexType(rest)) {
    if (!IsHexByteList(hex->second)) return std::nullopt;
    // The number from "hex(n)" becomes the RegistryType unchanged.
    value.type = static_cast<RegistryType>(hex->first);
  } else {
    return std::nullopt;
  }
  return std::make_pair(std::move(name), std::move(value));
}

// True for a value line of a hex type that goes on in the next line ("...,0a,\").
bool ContinuesOnNextLine(std::wstring_view line) {
  if (line.empty() || line.back() != L'\\') return false;
  const size_t equals = line.find(L"\"=");
  const size_t start = StartsWith(line, L"@=")             ? 2
                       : equals == std::wstring_view::npos ? 0
                                                           : equals + 2;
  return start > 0 && ReadHexType(line.substr(start)).has_value();
}

// The key path of a section line's inner text under `root_name`, or nothing.
std::optional<std::wstring> SectionPath(std::wstring_view inner, std::wstring_view root_name) {
  // Requires a backslash or the end right after the root, so root "R" accepts "R" and "R\a" but
  // not "RS\a".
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
  // Rejects paths with empty parts, such as doubled or trailing backslashes, and paths holding
  // line breaks or NUL.
  if (!SplitKeyPath(path)) return std::nullopt;
  return path;
}

// Writes the escapes that ReadQuoted reads back.
std::wstring Quoted(std::wstring_view text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'\\' || c == L'"') out.push_back(L'\\');
    out.push_back(c);
  }
  out.push_back(L'"');
  return out;
}

}  // namespace

// An empty path gives an empty list, which stands for the root. "a\b" gives views "a" and "b" into
// `path`, so `path` must outlive them. A leading, trailing or doubled backslash makes an empty
// part and fails.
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

// Key 0 is the root, with an empty path and an index entry under the empty string. Section 0 has
// an empty header and holds the version line and everything before the first section header.
Hive::Hive(std::wstring_view root_name) : root_name_(root_name) {
  keys_.push_back(HiveKey{});
  index_.emplace(std::wstring(), 0);
  sections_.emplace_back();
}

std::optional<size_t> Hive::Find(std::wstring_view path) const {
  // index_ is keyed by the case-folded path, so lookups ignore case.
  auto found = index_.find(FoldCase(path));
  if (found == index_.end()) return std::nullopt;
  return found->second;
}

size_t Hive::Ensure(std::wstring_view path) {
  return EnsureKey(path, /*with_sections=*/true);
}

// Creates every missing ancestor as its own key, walking the path from the top. A path that
// SplitKeyPath refuses yields no parts and returns 0, the root. For example, with "a" stored,
// Ensure("A\b") stores "a\b", taking the spelling of the stored part.
size_t Hive::EnsureKey(std::wstring_view path, bool with_sections) {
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
    keys_.push_back(HiveKey{prefix, FoldCase(prefix), {}, {}});
    index = keys_.size() - 1;
    index_.emplace(keys_[index].folded, index);
    // The parser passes false because it attaches the section it has just read to the key itself.
    if (with_sections) AddSection(index);
  }
  return index;
}

// Needed after a key is erased from keys_, because every later key moves down one index.
void Hive::Reindex() {
  index_.clear();
  for (size_t i = 0; i < keys_.size(); ++i)
    index_.emplace(keys_[i].folded, i);
}

std::string Hive::Encode(std::wstring_view text) const {
  switch (encoding_) {
    case Encoding::kUtf8:
      return EncodeUtf8(text);
    case Encoding::kCp1252:
      return EncodeCp1252(text);
    case Encoding::kUtf16Le:
    // A value of 0x10000 or more is split into a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
    // which gives 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
    case Encoding::kUtf16Be: {
      std::string out;
      auto unit = [&](uint32_t u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        if (encoding_ == Encoding::kUtf16Le) {
          out.push_back(low);
          out.push_back(high);
        } else {
          out.push_back(high);
          out.push_back(low);
        }
      };
      for (wchar_t c : text) {
        const uint32_t code = static_cast<uint32_t>(c);
        if (code >= 0x10000) {
          unit(0xD800 + ((code - 0x10000) >> 10));
          unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
          unit(code);
        }
      }
      return out;
    }
  }
  return {};
}

bool Hive::CanHold(std::wstring_view text) const {
  // Only CP1252 files can fail to hold a character; UTF-8 and UTF-16 hold any.
  if (encoding_ != Encoding::kCp1252) return true;
  for (wchar_t c : text) {
    if (!CharToCp1252(c)) return false;
  }
  return true;
}

bool Hive::EndsLine(std::string_view raw, std::wstring_view end) const {
  // The comparison is made on encoded bytes, so it works on UTF-16 lines, where a line end takes
  // two bytes per character.
  const std::string bytes = Encode(end);
  return raw.size() >= bytes.size() && raw.substr(raw.size() - bytes.size()) == bytes;
}

std::wstring_view Hive::LineEnd(std::string_view raw) const {
  // CRLF is checked first because a CRLF line also ends in LF.
  if (EndsLine(raw, L"\r\n")) return L"\r\n";
  if (EndsLine(raw, L"\n")) return L"\n";
  return L"";
}

bool Hive::FileEndsOpen() const {
  // Walks back over sections not removed to the last non-empty raw text. The result is true when
  // the file's final line has no line end; an empty file gives false.
  for (size_t s = sections_.size(); s-- > 0;) {
    const Section& section = sections_[s];
    if (section.removed) continue;
    const std::string& last = section.lines.empty() ? section.header : section.lines.back().raw;
    if (!last.empty()) return LineEnd(last).empty();
  }
  return false;
}

// The first section added to a file with nothing in it brings the version line. With line end
// "\r\n", root "R" and path "a\b", the header is "\r\n[R\a\b]\r\n", or starts with two line ends
// when the last line is still open.
void Hive::AddSection(size_t index) {
  Section& first = sections_.front();
  if (sections_.size() == 1 && first.lines.empty()) {
    first.lines.push_back(Line{Encode(std::wstring(kVersionLine) + line_end_), {}, false});
  }
  // A last line without its line end is left as it is; the section brings one along.
  std::wstring header = FileEndsOpen() ? line_end_ + line_end_ : line_end_;
  header.append(L"[").append(root_name_);
  if (!keys_[index].path.empty()) header.append(L"\\").append(keys_[index].path);
  header.append(L"]").append(line_end_);
  sections_.push_back(Section{Encode(header), {}, false});
  keys_[index].sections.push_back(sections_.size() - 1);
}

// Returns the last matching line across all of the key's sections, since on reading a later line
// for the same name overwrites an earlier one.
Hive::Line* Hive::FindLine(const HiveKey& key, std::wstring_view name) {
  Line* found = nullptr;
  for (size_t s : key.sections) {
    for (Line& line : sections_[s].lines) {
      if (line.value && SameText(*line.value, name)) found = &line;
    }
  }
  return found;
}

bool Hive::SetValue(size_t index, std::wstring_view name, const RegistryValue& value) {
  // Returns false, changing nothing, when a CP1252 file cannot hold the name or a text value.
  if (!CanHold(name) || (value.type == RegistryType::kString && !CanHold(value.text))) {
    return false;
  }
  // A value set again keeps the spelling of its name as first written.
  const RegistryValue* stored = FindValue(keys_[index], name);
  if (stored != nullptr) {
    for (const auto& [stored_name, stored_value] : keys_[index].values) {
      if (&stored_value == stored) name = stored_name;
    }
  }
  std::wstring line = name.empty() ? L"@" : Quoted(name);
  line.push_back(L'=');
  // Only dword values are written in their own form, as 8 lowercase hex digits, so 10 becomes
  // "dword:0000000a"; every other type is written as quoted text.
  if (value.type == RegistryType::kDword) {
    static const wchar_t kHex[] = L"0123456789abcdef";
    line.append(L"dword:");
    for (int shift = 28; shift >= 0; shift -= 4)
      line.push_back(kHex[(value.number >> shift) & 15]);
  } else {
    line.append(Quoted(value.text));
  }
  if (Line* found = FindLine(keys_[index], name)) {
    // The line keeps its own line end (none when it is the file's last line).
    found->raw = Encode(line + std::wstring(LineEnd(found->raw)));
    found->value = std::wstring(name);
  } else {
    if (keys_[index].sections.empty()) AddSection(index);
    Section& section = sections_[keys_[index].sections.back()];
    // After the section's last entry, before the blank lines and comments that lead to the
    // next section.
    size_t at = 0;
    // Filler lines are the blank and comment lines, so the new line goes after the last real
    // entry.
    for (size_t i = 0; i < section.lines.size(); ++i) {
      if (!section.lines[i].filler) at = i + 1;
    }
    // The new line ends as the line before it does; after a last line without a line end,
    // it brings one along in front.
    std::wstring end = line_end_;
    // Searches back from the line before the insertion point to the header for the first line that
    // has a line end; if none has one, line_end_ is used.
    for (size_t i = at + 1; i-- > 0;) {
      const std::wstring_view found = LineEnd(i == 0 ? section.header : section.lines[i - 1].raw);
      if (!found.empty()) {
        end = found;
        break;
      }
    }
    const std::string& before = at == 0 ? section.header : section.lines[at - 1].raw;
    // When the line before has no line end, it was the file's open last line, so the new line
    // starts with one.
    const std::wstring lead = LineEnd(before).empty() ? end : L"";
    section.lines.insert(section.lines.begin() + static_cast<std::ptrdiff_t>(at),
                         Line{Encode(lead + line + end), std::wstring(name), false});
  }
  // The value list is matched by name without case; a new name is appended, which keeps the order
  // of first setting.
  auto& values = keys_[index].values;
  for (auto& [existing_name, existing] : values) {
    if (SameText(existing_name, name)) {
      existing = value;
      return true;
    }
  }
  values.emplace_back(std::wstring(name), value);
  return true;
}

// Returns false, leaving the lines untouched, when no value has that name. Otherwise every line
// naming it, in any of the key's sections, is removed, duplicates included.
bool Hive::DeleteValue(size_t index, std::wstring_view name) {
  HiveKey& key = keys_[index];
  auto it = key.values.begin();
  while (it != key.values.end() && !SameText(it->first, name))
    ++it;
  if (it == key.values.end()) return false;
  key.values.erase(it);
  for (size_t s : key.sections) {
    std::erase_if(sections_[s].lines,
                  [&](const Line& line) { return line.value && SameText(*line.value, name); });
  }
  return true;
}

bool Hive::HasSubKeys(size_t index) const {
  // The root has subkeys whenever any other key exists. Other keys are tested for a folded prefix
  // followed by a backslash, so "ab" does not count as being under "a".
  if (index == 0) return keys_.size() > 1;
  const std::wstring& folded = keys_[index].folded;
  for (size_t i = 1; i < keys_.size(); ++i) {
    const std::wstring& other = keys_[i].folded;
    if (other.size() > folded.size() && other.compare(0, folded.size(), folded) == 0 &&
        other[folded.size()] == L'\\') {
      return true;
    }
  }
  return false;
}

bool Hive::Remove(size_t index) {
  // Refuses the root, an index out of range, and a key with subkeys. Sections are only marked
  // removed, so the section indices held by other keys stay valid.
  if (index == 0 || index >= keys_.size() || HasSubKeys(index)) return false;
  const std::vector<size_t> removed = keys_[index].sections;
  for (size_t s : removed)
    sections_[s].removed = true;
  const std::wstring path = keys_[index].path;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
  Reindex();
  // A parent that had no section of its own existed only through this key; it keeps a
  // section where this key's was, so that it is still there when the file is read again.
  const size_t slash = path.rfind(L'\\');
  // A path without a backslash has the root as its parent, and a key without sections leaves no
  // slot to reuse.
  if (slash == std::wstring::npos || removed.empty()) return true;
  std::optional<size_t> parent = Find(std::wstring_view(path).substr(0, slash));
  if (!parent || !keys_[*parent].sections.empty() || HasSubKeys(*parent)) return true;
  // The parent's header takes the first removed section's slot, so it appears where the child's
  // section was.
  Section& section = sections_[removed.front()];
  section = Section{
      Encode(L"[" + root_name_ + L"\\" + keys_[*parent].path + L"]" + line_end_), {}, false};
  keys_[*parent].sections.push_back(removed.front());
  return true;
}

std::vector<std::wstring> Hive::SubKeyNames(size_t index) const {
  std::vector<std::wstring> names;
  const std::wstring& folded = keys_[index].folded;
  // For a key "a" with children "a\b" and "a\b\c", skipping "a\" leaves "b" and "b\c", and only
  // "b" is a direct child. The root skips nothing, so every key with one part is listed.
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

const RegistryValue* Hive::FindValue(const HiveKey& key, std::wstring_view name) {
  for (const auto& [value_name, value] : key.values) {
    if (SameText(value_name, name)) return &value;
  }
  return nullptr;
}

std::string Hive::Text() const {
  // Sizes are summed first so that the output is allocated once. Lines that were never touched
  // come out as the exact bytes that were read.
  size_t size = 0;
  for (const Section& section : sections_) {
    if (section.removed) continue;
    size += section.header.size();
    for (const Line& line : section.lines)
      size += line.raw.size();
  }
  std::string out;
  out.reserve(size);
  for (const Section& section : sections_) {
    if (section.removed) continue;
    out.append(section.header);
    for (const Line& line : section.lines)
      out.append(line.raw);
  }
  return out;
}

// A UTF-16 byte order mark sets the byte order. Without one, the file is read as UTF-8 when it
// starts with a UTF-8 byte order mark or is valid UTF-8, and as CP1252 otherwise. `warnings` is
// written to whenever a line is skipped.
Hive ParseHive(std::string_view bytes, std::wstring_view root_name, std::wstring_view file_label,
               std::vector<std::wstring>* warnings) {
  Hive hive(root_name);
  using Encoding = Hive::Encoding;
  size_t unit = 1;
  std::string_view bom;
  if (bytes.substr(0, 2) == "\xFF\xFE") {
    hive.encoding_ = Encoding::kUtf16Le;
    bom = "\xFF\xFE";
  } else if (bytes.substr(0, 2) == "\xFE\xFF") {
    hive.encoding_ = Encoding::kUtf16Be;
    bom = "\xFE\xFF";
  } else if (bytes.substr(0, 3) != "\xEF\xBB\xBF" && !IsValidUtf8(bytes)) {
    hive.encoding_ = Encoding::kCp1252;
  }
  if (!bom.empty()) unit = 2;
  // LF encoded in the file's encoding: one byte, or two for UTF-16.
  const std::string newline = hive.Encode(L"\n");
  // The file's lines as bytes, each with its line end, and as text without it.
  auto decode = [&](std::string_view raw, bool first) {
    std::wstring text;
    if (hive.encoding_ == Encoding::kCp1252) {
      text = DecodeCp1252(raw);
    } else if (!bom.empty()) {
      // The byte order mark is put in front of each line so that the decoder knows the byte order;
      // the first line already holds it, so those two bytes are dropped there.
      text = DecodeSourceText(std::string(bom) + std::string(first ? raw.substr(2) : raw));
    } else {
      text = DecodeSourceText(raw);
    }
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
      text.pop_back();
    return text;
  };

  // The section being read; none before the first section and after an unreadable one.
  constexpr size_t kNoSection = static_cast<size_t>(-1);
  size_t current = kNoSection;
  bool seen_version = false;
  bool seen_line_end = false;
  size_t line_number = 0;
  size_t start = 0;
  auto skip = [&](std::wstring_view line, size_t number, std::wstring_view why) {
    std::wstring warning = L"Skipped line ";
    warning.append(ToText(static_cast<long long>(number)))
        .append(L" of ")
        .append(file_label)
        .append(L" (")
        .append(why)
        .append(L"): ")
        .append(line);
    warnings->push_back(std::move(warning));
  };
  // The next physical line, or nothing at the end.
  auto next_line = [&]() -> std::optional<std::string_view> {
    if (start >= bytes.size()) return std::nullopt;
    size_t end = start;
    for (;;) {
      end = bytes.find(newline, end);
      // In UTF-16 the LF bytes can be found across two code units; only an offset that is a whole
      // number of units from the line start is taken as a line end.
      if (end == std::string_view::npos || (end - start) % unit == 0) break;
      ++end;  // a match across two UTF-16 units
    }
    end = end == std::string_view::npos ? bytes.size() : end + newline.size();
    std::string_view raw = bytes.substr(start, end - start);
    start = end;
    ++line_number;
    return raw;
  };
  while (std::optional<std::string_view> first_raw = next_line()) {
    const size_t number = line_number;
    std::string raw(*first_raw);
    std::wstring full = decode(*first_raw, number == 1);
    // The line end for new lines comes from the first line that ends in LF: CRLF if a CR comes
    // before the LF.
    if (!seen_line_end && hive.EndsLine(raw, L"\n")) {
      seen_line_end = true;
      hive.line_end_ = hive.EndsLine(raw, L"\r\n") ? L"\r\n" : L"\n";
    }
    std::wstring_view line = TrimBlanks(full);
    // A hex value goes on in the lines after it while a line ends in "\".
    std::wstring joined;
    // Each continued line drops its final backslash and appends the next line, trimmed. raw
    // gathers all the bytes, so the whole value stays one Line.
    if (ContinuesOnNextLine(line)) {
      joined = line;
      while (!joined.empty() && joined.back() == L'\\') {
        std::optional<std::string_view> more = next_line();
        if (!more) break;
        raw.append(*more);
        joined.pop_back();
        joined.append(TrimBlanks(decode(*more, false)));
      }
      line = joined;
    }
    Hive::Section& section = hive.sections_.back();
    // The fourth field marks blank lines, which a following header takes into its own section.
    if (line.empty() || line[0] == L';') {
      section.lines.push_back(Hive::Line{std::move(raw), {}, true, line.empty()});
      continue;
    }
    // Only the first non-filler line is checked. When it is not a version line, a warning is added
    // and the line is still handled below.
    if (!seen_version) {
      seen_version = true;
      if (line == kVersionLine || line == kOldVersionLine) {
        section.lines.push_back(Hive::Line{std::move(raw), {}, false});
        continue;
      }
      skip(L"", number, L"no version line");
    }
    // Even an unreadable header starts a new section, so the values under it are skipped with
    // warnings but keep their bytes.
    if (line[0] == L'[') {
      current = kNoSection;
      // The blank lines before a header go with it, so that a section removed takes them along.
      std::string header;
      while (!section.lines.empty() && section.lines.back().blank) {
        header.insert(0, section.lines.back().raw);
        section.lines.pop_back();
      }
      header.append(raw);
      hive.sections_.push_back(Hive::Section{std::move(header), {}, false});
      if (line.back() != L']') {
        skip(line, number, L"unreadable section");
        continue;
      }
      std::optional<std::wstring> path = SectionPath(line.substr(1, line.size() - 2), root_name);
      if (!path) {
        skip(line, number, L"section outside this hive");
        continue;
      }
      // A key can have several sections; each one is listed on the key in file order.
      current = hive.EnsureKey(*path, /*with_sections=*/false);
      hive.keys_[current].sections.push_back(hive.sections_.size() - 1);
      continue;
    }
    if (current == kNoSection) {
      skip(line, number, L"value outside a readable section");
      // Skipped lines are still kept in the section, so Text writes them back unchanged.
      section.lines.push_back(Hive::Line{std::move(raw), {}, false});
      continue;
    }
    auto value = ReadValueLine(line);
    if (!value) {
      skip(line, number, L"unreadable value");
      section.lines.push_back(Hive::Line{std::move(raw), {}, false});
      continue;
    }
    section.lines.push_back(Hive::Line{std::move(raw), value->first, false});
    auto& values = hive.keys_[current].values;
    auto existing = values.begin();
    while (existing != values.end() && !SameText(existing->first, value->first))
      ++existing;
    // A later line with the same name, compared without case, replaces the earlier value, which
    // matches the last-line choice in FindLine.
    if (existing != values.end()) {
      existing->second = std::move(value->second);
    } else {
      values.push_back(std::move(*value));
    }
  }
  return hive;
}

}  // namespace quillet
