// The registry module the engine and the wizard share: reads and writes values under a root
// key the caller names, enumerates keys and values, and reports failed registry calls
// through the log with the source "modRegistry".
//
// Key paths have no leading or trailing "\" and no empty part (IsValidKeyPath); every
// operation on another path does nothing and gives an empty result. Values are exchanged as
// text: string values as they are, 32-bit numbers as their decimal text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace quillet {

// Value types of SetKeyValue, with the system's numbers.
constexpr int32_t kRegSz = 1;
constexpr int32_t kRegDword = 4;

// Names and data are read through buffers of this many characters (a terminating NUL
// included); longer data fails with "More data is available." (234).
constexpr size_t kRegistryBufferLength = 1024;

// True when the path is not empty, neither starts nor ends with "\" and has no "\\".
bool IsValidKeyPath(std::wstring_view key_path);

// The value as text (`value_name` empty for the key's default value); a 32-bit number as
// signed decimal text. Empty when the key or value is missing or unreadable (one error log
// line, context "GetKeyValue::Open" or "GetKeyValue::Query") or the path is invalid. Never
// raises.
std::wstring GetKeyValue(RegistryRoot root, std::wstring_view key_path,
                         std::wstring_view value_name);

// Creates the key when needed and writes the value: the text for kRegSz, the number the
// text reads as (Val) for kRegDword, which keeps its 32 bits (-1 is stored as 0xffffffff);
// other types write nothing. Failures are not reported.
void SetKeyValue(RegistryRoot root, std::wstring_view key_path, std::wstring_view value_name,
                 std::wstring_view value, int32_t value_type);

// Creates the key if missing. Failures are not reported.
void CreateKey(RegistryRoot root, std::wstring_view key_path);

// Delete the key (which must have no subkeys) or the value; a failure is logged and raised
// (contexts "DeleteKey" and "DeleteValue").
void DeleteKey(RegistryRoot root, std::wstring_view key_path);
void DeleteValue(RegistryRoot root, std::wstring_view key_path, std::wstring_view value_name);

// Names of the key's direct subkeys, or of its values, in stored order, trimmed. A failure
// is logged (contexts "EnumSubKeys" and "EnumValues") and gives an empty list.
std::vector<std::wstring> EnumSubKeys(RegistryRoot root, std::wstring_view key_path);
std::vector<std::wstring> EnumValues(RegistryRoot root, std::wstring_view key_path);

// When `result` is not 0: raises, logged, error number `result`, source "modRegistry", with
// the description context + " Key: " + key text + " Error Text: " + GetSystemErrorText.
void ReportRegistryError(int32_t result, std::wstring_view context, std::wstring_view key_text);

// The system's message text for a result code, at most 255 characters.
std::wstring GetSystemErrorText(int32_t code);

}  // namespace quillet
