// One registry hive in memory, and its ".reg" file text: the model the registry functions
// load, change and write back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"

namespace quillet {

struct HiveKey {
  std::wstring path;    // as first written, "" for the hive's root
  std::wstring folded;  // FoldCase(path), for lookups
  std::vector<std::pair<std::wstring, RegistryValue>> values;  // in stored order
};

// Keys in stored order. Every ancestor of a key is itself a key that comes before it, so
// the tree can be walked from the list alone; the root key is always first.
class Hive {
 public:
  Hive();

  std::optional<size_t> Find(std::wstring_view path) const;
  // The key's index, creating it and its missing ancestors at the end.
  size_t Ensure(std::wstring_view path);
  // Removes a key that has no subkeys; false when it has some or is the root.
  bool Remove(size_t index);
  // Names of the direct subkeys of a key, in stored order.
  std::vector<std::wstring> SubKeyNames(size_t index) const;
  bool HasSubKeys(size_t index) const;

  HiveKey& key(size_t index) { return keys_[index]; }
  const HiveKey& key(size_t index) const { return keys_[index]; }
  size_t size() const { return keys_.size(); }

  // The value of that name (case-insensitive) in a key, or nothing.
  static RegistryValue* FindValue(HiveKey& key, std::wstring_view name);
  static const RegistryValue* FindValue(const HiveKey& key, std::wstring_view name);

 private:
  std::vector<HiveKey> keys_;
};

// The parts of a key path, or nothing when a part is empty (a leading, trailing or doubled
// "\") or holds a character the file cannot carry (CR, LF, NUL). "" has no parts.
std::optional<std::vector<std::wstring_view>> SplitKeyPath(std::wstring_view path);

// Reads ".reg" text whose sections belong to `root_name` ("HKEY_LOCAL_MACHINE" or
// "HKEY_CURRENT_USER"; "HKEY_CLASSES_ROOT\X" sections are taken as "Software\Classes\X").
// Each line that cannot be read is skipped and described in `warnings`, naming `file_label`.
Hive ParseHive(std::wstring_view text, std::wstring_view root_name, std::wstring_view file_label,
               std::vector<std::wstring>* warnings);

// The hive as ".reg" text (UTF-8 bytes, CR LF line ends); keys without values are written
// too, so that they survive, except the root.
std::string WriteHive(const Hive& hive, std::wstring_view root_name);

}  // namespace quillet
