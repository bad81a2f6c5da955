// One registry hive in memory together with the ".reg" file text it came from: the model the
// registry functions load, change and write back.
//
// The file is kept line by line as it was read, so a change rewrites only the lines it is
// about: comments, blank lines, values of types this layer does not write (hex:, hex(2):,
// hex(7):, qword:), sections of another hive and lines that could not be read come back
// byte for byte, in the file's own encoding and line ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"

namespace quillet {

struct HiveKey {
  std::wstring path;    // as first written, "" for the hive's root
  std::wstring folded;  // FoldCase(path), for lookups
  std::vector<std::pair<std::wstring, RegistryValue>> values;  // in stored order
  // The file's sections that are this key's ("[ROOT\path]"); none when the key exists only
  // as the parent of another section's key.
  std::vector<size_t> sections;
};

// Keys in stored order. Every ancestor of a key is itself a key that comes before it, so
// the tree can be walked from the list alone; the root key is always first.
class Hive {
 public:
  // An empty hive of `root_name` ("HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER"); its file
  // text starts with the version line once something is written.
  explicit Hive(std::wstring_view root_name = L"HKEY_LOCAL_MACHINE");

  std::optional<size_t> Find(std::wstring_view path) const;
  // The key's index, creating it and its missing ancestors at the end, each with a section
  // of its own at the end of the file.
  size_t Ensure(std::wstring_view path);
  // Removes a key that has no subkeys, with its sections; false when it has some or is the
  // root.
  bool Remove(size_t index);
  // Names of the direct subkeys of a key, in stored order.
  std::vector<std::wstring> SubKeyNames(size_t index) const;
  bool HasSubKeys(size_t index) const;

  // Sets a string or dword value of a key (case-insensitive name): an existing value's line
  // is replaced in place, a new one goes after the last entry of the key's section. False
  // when the file's encoding cannot hold the text (a Windows-1252 file and a character that
  // code page lacks).
  bool SetValue(size_t index, std::wstring_view name, const RegistryValue& value);
  // Removes a value and its lines; false when the key has no value of that name.
  bool DeleteValue(size_t index, std::wstring_view name);

  const HiveKey& key(size_t index) const { return keys_[index]; }
  size_t size() const { return keys_.size(); }

  // The value of that name (case-insensitive) in a key, or nothing.
  static const RegistryValue* FindValue(const HiveKey& key, std::wstring_view name);

  // The hive's file text: the lines read, with the changes made since.
  std::string Text() const;

 private:
  friend Hive ParseHive(std::string_view, std::wstring_view, std::wstring_view,
                        std::vector<std::wstring>*);
  enum class Encoding { kUtf8, kCp1252, kUtf16Le, kUtf16Be };
  // One line of the file (a value continued with "\" spans several), its bytes with their
  // line end. `value` names the value it holds, when it holds one of its key's.
  struct Line {
    std::string raw;
    std::optional<std::wstring> value;
    bool filler = false;  // a blank line or a comment
    bool blank = false;
  };
  // A section header (with the blank lines before it) and the lines up to the next one. The
  // first section has no header: the version line and what comes before the first "[...]".
  struct Section {
    std::string header;
    std::vector<Line> lines;
    bool removed = false;
  };

  size_t EnsureKey(std::wstring_view path, bool with_sections);
  void AddSection(size_t index);
  void Reindex();
  std::string Encode(std::wstring_view text) const;
  bool CanHold(std::wstring_view text) const;
  bool EndsLine(std::string_view raw, std::wstring_view end) const;
  // "\r\n", "\n" or "" (the file's last line may have none).
  std::wstring_view LineEnd(std::string_view raw) const;
  // True when the file's last line has no line end.
  bool FileEndsOpen() const;
  Line* FindLine(const HiveKey& key, std::wstring_view name);

  std::vector<HiveKey> keys_;
  std::unordered_map<std::wstring, size_t> index_;  // folded path -> key
  std::vector<Section> sections_;
  std::wstring root_name_;
  Encoding encoding_ = Encoding::kUtf8;
  std::wstring line_end_ = L"\r\n";
};

// The parts of a key path, or nothing when a part is empty (a leading, trailing or doubled
// "\") or holds a character the file cannot carry (CR, LF, NUL). "" has no parts.
std::optional<std::vector<std::wstring_view>> SplitKeyPath(std::wstring_view path);

// Reads ".reg" file bytes (UTF-16 with its byte order mark, UTF-8, or Windows-1252 when they
// are not valid UTF-8) whose sections belong to `root_name` ("HKEY_CLASSES_ROOT\X" sections
// are taken as "Software\Classes\X"). Each line that cannot be read is kept as it is, left
// out of the model and described in `warnings`, naming `file_label`.
Hive ParseHive(std::string_view bytes, std::wstring_view root_name, std::wstring_view file_label,
               std::vector<std::wstring>* warnings);

}  // namespace quillet
