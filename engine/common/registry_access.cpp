// The registry module on the platform registry: result codes become logged errors, and the
// hive files' skipped lines reach the log.
#include "engine/common/registry_access.h"

#include <mutex>

#include "engine/common/log.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kSource = L"modRegistry";
// The result code for "More data is available.", used when a string value is too long for
// kRegistryBufferLength.
constexpr int32_t kMoreData = 234;

// Lines of a hive file that could not be read are warnings of the run.
void LogRegistryWarnings() {
  // call_once installs the handler on the first operation that reaches the registry, however many
  // threads call in; each such operation calls this before touching the registry.
  static std::once_flag once;
  std::call_once(once, [] {
    SetRegistryWarningHandler([](std::wstring_view text) { WriteLog(text, kLogAlways); });
  });
}

// Keeps the text before the first NUL, or all of it when there is none, since find gives npos and
// substr then takes the rest.
std::wstring CutAtNul(std::wstring_view text) {
  return std::wstring(text.substr(0, text.find(L'\0')));
}

// Joins key path and value name for messages: "Software\App" and "Level" give
// "Software\App\Level".
std::wstring KeyText(std::wstring_view key_path, std::wstring_view value_name) {
  std::wstring text(key_path);
  text.push_back(L'\\');
  text.append(value_name);
  return text;
}

template <typename Enumerate>
std::vector<std::wstring> EnumNames(RegistryRoot root, std::wstring_view key_path,
                                    std::wstring_view context, Enumerate&& enumerate) {
  std::vector<std::wstring> names;
  if (!IsValidKeyPath(key_path)) return names;
  LogRegistryWarnings();
  try {
    // A failed open logs and raises here, so the enumeration is skipped and the empty list is
    // returned.
    ReportRegistryError(RegistryOpenKey(root, key_path), context, key_path);
    std::vector<std::wstring> found;
    enumerate(root, key_path, &found);
    for (const std::wstring& name : found)
      names.push_back(Trim(CutAtNul(name)));
  } catch (...) {
    // Logged by ReportRegistryError; the caller gets the list so far.
  }
  return names;
}

}  // namespace

bool IsValidKeyPath(std::wstring_view key_path) {
  return !key_path.empty() && key_path.front() != L'\\' && key_path.back() != L'\\' &&
         key_path.find(L"\\\\") == std::wstring_view::npos;
}

std::wstring GetKeyValue(RegistryRoot root, std::wstring_view key_path,
                         std::wstring_view value_name) {
  if (!IsValidKeyPath(key_path)) return {};
  LogRegistryWarnings();
  try {
    const std::wstring key_text = KeyText(key_path, value_name);
    ReportRegistryError(RegistryOpenKey(root, key_path), L"GetKeyValue::Open", key_text);
    RegistryValue value;
    int32_t result = RegistryQueryValue(root, key_path, value_name, &value);
    // The data and its terminating NUL must fit the buffer.
    if (result == 0 && value.type == RegistryType::kString &&
        value.text.size() + 1 > kRegistryBufferLength) {
      // Treated as the too-long failure so that it is logged and raised like a real one: 1024
      // characters plus the NUL make 1025, which is over the 1024-character buffer.
      result = kMoreData;
    }
    ReportRegistryError(result, L"GetKeyValue::Query", key_text);
    // Reached only when the result was 0, since ReportRegistryError raises otherwise.
    switch (value.type) {
      case RegistryType::kString:
        return CutAtNul(value.text);
      case RegistryType::kDword:
        // The stored 32 bits are read as signed, so 0xffffffff gives "-1".
        return ToText(static_cast<int32_t>(value.number));
      default:
        return {};
    }
  } catch (...) {
    // Already logged; reading never raises to the caller.
    return {};
  }
}

void SetKeyValue(RegistryRoot root, std::wstring_view key_path, std::wstring_view value_name,
                 std::wstring_view value, int32_t value_type) {
  if (!IsValidKeyPath(key_path)) return;
  LogRegistryWarnings();
  RegistryValue data;
  if (value_type == kRegSz) {
    data.type = RegistryType::kString;
    data.text = value;
  } else if (value_type == kRegDword) {
    data.type = RegistryType::kDword;
    // Val's number is cast to 32 unsigned bits, so -1 is stored as 0xffffffff.
    data.number = static_cast<uint32_t>(Val(value));
  } else {
    // Any other type number writes nothing and reports nothing.
    return;
  }
  RegistrySetValue(root, key_path, value_name, data);
}

void CreateKey(RegistryRoot root, std::wstring_view key_path) {
  if (!IsValidKeyPath(key_path)) return;
  LogRegistryWarnings();
  RegistryCreateKey(root, key_path);
}

void DeleteKey(RegistryRoot root, std::wstring_view key_path) {
  if (!IsValidKeyPath(key_path)) return;
  LogRegistryWarnings();
  // Unlike GetKeyValue, nothing catches here, so the logged error reaches the caller.
  ReportRegistryError(RegistryDeleteKey(root, key_path), L"DeleteKey", key_path);
}

void DeleteValue(RegistryRoot root, std::wstring_view key_path, std::wstring_view value_name) {
  if (!IsValidKeyPath(key_path)) return;
  LogRegistryWarnings();
  ReportRegistryError(RegistryDeleteValue(root, key_path, value_name), L"DeleteValue",
                      KeyText(key_path, value_name));
}

std::vector<std::wstring> EnumSubKeys(RegistryRoot root, std::wstring_view key_path) {
  return EnumNames(root, key_path, L"EnumSubKeys", RegistryEnumKeys);
}

std::vector<std::wstring> EnumValues(RegistryRoot root, std::wstring_view key_path) {
  return EnumNames(root, key_path, L"EnumValues", RegistryEnumValues);
}

void ReportRegistryError(int32_t result, std::wstring_view context, std::wstring_view key_text) {
  if (result == 0) return;
  std::wstring description(context);
  description.append(L" Key: ")
      .append(key_text)
      .append(L" Error Text: ")
      .append(Trim(CutAtNul(GetSystemErrorText(result))));
  // Logs and raises; callers that must not raise catch around it.
  RaiseLoggedError(result, kSource, description);
}

std::wstring GetSystemErrorText(int32_t code) {
  // Left keeps at most 255 characters of the system text.
  return Left(SystemErrorText(code), 255);
}

}  // namespace quillet
