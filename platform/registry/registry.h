// The registry: keys with text and 32-bit values, kept in two files of the ".reg" export
// format, one per hive.
//
// The machine hive lives in /etc/quillet/machine.reg, the user hive in
// $XDG_CONFIG_HOME/quillet/user.reg (~/.config when the variable is unset); when
// QUILLET_REGISTRY_DIR is set, both files (machine.reg, user.reg) live in that folder. The
// variables are read at every call. A hive file is parsed once per version of it: a read
// checks the file's identity, size and times, and compares its bytes with the ones parsed
// while its time is too recent to tell two versions apart. The classes root is the merged view of
// both hives' Software\Classes, the user's entries winning. Key paths are "\"-separated, without a
// leading or trailing
// "\", and compared without regard to case; the empty path is the hive's root.
//
// Operations return Win32-like result codes. A hive file line that cannot be read is
// skipped and reported once through the warning handler. A write changes only the lines of
// what it changes: every other line (comments, values of other types, sections of the
// other hive, unreadable lines) is kept byte for byte. Writes replace the file atomically
// (temporary file, fsync, rename) under an advisory lock, so concurrent writers never leave a
// half-written file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

enum class RegistryRoot { kClassesRoot, kCurrentUser, kLocalMachine };

// Result codes.
constexpr int32_t kRegistrySuccess = 0;
constexpr int32_t kRegistryNotFound = 2;           // missing key or value
constexpr int32_t kRegistryAccessDenied = 5;       // unreadable or unwritable hive, key has subkeys
constexpr int32_t kRegistryInvalidParameter = 87;  // bad path, or text the file cannot hold

// Value types, with the numbers the system uses for them. Only strings and dwords are
// written; values of the other types are read with their type alone (no data) and kept in
// the file as they are.
enum class RegistryType : uint32_t {
  kNone = 0,
  kString = 1,
  kExpandString = 2,
  kBinary = 3,
  kDword = 4,
  kMultiString = 7,
  kQword = 11,
};

struct RegistryValue {
  RegistryType type = RegistryType::kNone;
  std::wstring text;    // kString
  uint32_t number = 0;  // kDword
};

// 0 when the key exists.
int32_t RegistryOpenKey(RegistryRoot root, std::wstring_view key_path);
// Creates the key and its missing parents; 0 when it exists afterwards.
int32_t RegistryCreateKey(RegistryRoot root, std::wstring_view key_path);
// `value_name` empty means the key's default value. 2 when the key or the value is missing.
int32_t RegistryQueryValue(RegistryRoot root, std::wstring_view key_path,
                           std::wstring_view value_name, RegistryValue* value);
// Creates the key when needed and sets the value (replacing one of the same name in place).
// 87 for a type other than string or dword and for text holding CR, LF or NUL.
int32_t RegistrySetValue(RegistryRoot root, std::wstring_view key_path,
                         std::wstring_view value_name, const RegistryValue& value);
// Deletes a key with its values; 5 when it has subkeys, 2 when it is missing.
int32_t RegistryDeleteKey(RegistryRoot root, std::wstring_view key_path);
int32_t RegistryDeleteValue(RegistryRoot root, std::wstring_view key_path,
                            std::wstring_view value_name);
// Names of the direct subkeys, or of the values, in stored order (the merged view lists the
// user's first). 2 when the key is missing.
int32_t RegistryEnumKeys(RegistryRoot root, std::wstring_view key_path,
                         std::vector<std::wstring>* names);
int32_t RegistryEnumValues(RegistryRoot root, std::wstring_view key_path,
                           std::vector<std::wstring>* names);

// Writes to the classes root go to the user's Software\Classes when the key exists there,
// otherwise to the machine's. To choose the hive, name it: kCurrentUser or kLocalMachine
// with "Software\Classes\...".

// The hive files in use now.
std::wstring MachineHivePath();
std::wstring UserHivePath();

// The system's text for a result code, without a line end: 2 "The system cannot find the
// file specified.", 5 "Access is denied.", and so on.
std::wstring SystemErrorText(int32_t code);

// Receives one text for each hive line that was skipped, once per version of the file.
// Without a handler the texts are dropped.
using RegistryWarningHandler = std::function<void(std::wstring_view text)>;
void SetRegistryWarningHandler(RegistryWarningHandler handler);

}  // namespace quillet
