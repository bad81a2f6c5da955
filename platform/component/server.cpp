/*
 * Writes and removes the registry keys that let the runtime find a component library's classes, in
 * the hive that an environment variable picks. RegisterClasses and UnregisterClasses each clear
 * the thread's error record, pick the hive and then walk the class table. Every registry failure
 * goes through Fail, which turns the registry code into a failure code and records a description
 * with the system's error text. Removal deletes whole key trees depth first, so a class's subkeys
 * go with it.
 */
#include "platform/component/server.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

const wchar_t kSource[] = L"Component registration";

// Only the exact value "1" selects the machine hive; unset, empty, "true" or "01" all leave
// registration in the current user's hive.
RegistryRoot TargetHive() {
  const char* machine = std::getenv(kRegisterMachineVariable);
  return machine != nullptr && std::string(machine) == "1" ? RegistryRoot::kLocalMachine
                                                           : RegistryRoot::kCurrentUser;
}

// Every key this file touches lives under Software\Classes of the chosen hive, e.g. "CLSID\{...}"
// becomes "Software\Classes\CLSID\{...}".
std::wstring ClassesKey(std::wstring_view sub_key) {
  return L"Software\\Classes\\" + std::wstring(sub_key);
}

HResult Fail(int32_t code, const std::wstring& what) {
  // Only the low 16 bits of the registry code are kept and OR-ed into 0x80070000, so code 5 gives
  // 0x80070005.
  HResult hr = Code(0x80070000u | (static_cast<uint32_t>(code) & 0xFFFFu));
  return SetFailure(hr, kSource, what + L": " + SystemErrorText(code));
}

HResult SetDefault(RegistryRoot hive, const std::wstring& key, const std::wstring& name,
                   const std::wstring& text) {
  int32_t rc =
      RegistrySetValue(hive, ClassesKey(key), name, RegistryValue{RegistryType::kString, text, 0});
  return rc == kRegistrySuccess ? kOk : Fail(rc, L"Cannot write the registry key [" + key + L"]");
}

// Deletes a key and everything below it; a missing key is fine.
int32_t DeleteTree(RegistryRoot hive, const std::wstring& key) {
  std::vector<std::wstring> children;
  int32_t rc = RegistryEnumKeys(hive, key, &children);
  if (rc == kRegistryNotFound) return kRegistrySuccess;
  if (rc != kRegistrySuccess) return rc;
  // Children go first because a key is deleted only after everything below it; the first failing
  // child stops the walk and leaves the rest in place.
  for (const std::wstring& child : children) {
    rc = DeleteTree(hive, key + L"\\" + child);
    if (rc != kRegistrySuccess) return rc;
  }
  rc = RegistryDeleteKey(hive, key);
  // NotFound on the final delete also counts as success, so a key removed elsewhere between
  // enumeration and deletion is no failure.
  return rc == kRegistryNotFound ? kRegistrySuccess : rc;
}

}  // namespace

std::wstring ModulePath(const void* address) {
  Dl_info info{};
  // dladdr reports the file holding the address, so a symbol of a loaded library names that
  // library rather than the host program.
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code ec;
  // A relative loader name is made absolute against the current folder and normalized so "." and
  // ".." parts vanish; any failure gives "", which RegisterClasses rejects.
  std::filesystem::path path = std::filesystem::absolute(info.dli_fname, ec);
  if (ec) return {};
  return FromUtf8(path.lexically_normal().string());
}

HResult RegisterClasses(std::span<const ClassEntry> classes, const std::wstring& library_path) {
  // Clearing first means a successful call leaves no record from an earlier failure.
  ClearErrorRecord();
  // Only a leading '/' counts as absolute; "" and "lib/x.so" both fail with kInvalidArgument
  // before any key is written.
  if (library_path.empty() || library_path.front() != L'/') {
    return SetFailure(kInvalidArgument, kSource,
                      L"The library path [" + library_path + L"] is not absolute.");
  }
  RegistryRoot hive = TargetHive();
  for (const ClassEntry& entry : classes) {
    std::wstring clsid = FormatGuid(entry.clsid);
    std::wstring class_key = L"CLSID\\" + clsid;
    // The initializer list evaluates all six writes before the loop looks at any result, so every
    // write is attempted and the first failure in list order is returned.
    for (HResult hr :
         {SetDefault(hive, entry.prog_id, L"", entry.description),
          SetDefault(hive, entry.prog_id + L"\\CLSID", L"", clsid),
          SetDefault(hive, class_key, L"", entry.description),
          SetDefault(hive, class_key + L"\\InprocServer32", L"", library_path),
          SetDefault(hive, class_key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"),
          SetDefault(hive, class_key + L"\\ProgID", L"", entry.prog_id)}) {
      if (Failed(hr)) return hr;
    }
  }
  return kOk;
}

HResult UnregisterClasses(std::span<const ClassEntry> classes) {
  ClearErrorRecord();
  RegistryRoot hive = TargetHive();
  for (const ClassEntry& entry : classes) {
    std::wstring clsid = FormatGuid(entry.clsid);
    RegistryValue named;
    // The ProgID tree is removed only while its CLSID default still matches this class by
    // SameText; a ProgID now naming another class is left alone, and a missing value just skips
    // it.
    if (RegistryQueryValue(hive, ClassesKey(entry.prog_id + L"\\CLSID"), L"", &named) ==
            kRegistrySuccess &&
        SameText(named.text, clsid)) {
      int32_t rc = DeleteTree(hive, ClassesKey(entry.prog_id));
      if (rc != kRegistrySuccess)
        return Fail(rc, L"Cannot delete the registry key [" + entry.prog_id + L"]");
    }
    // The CLSID tree is deleted whatever happened to the ProgID, and a tree already gone counts as
    // success.
    int32_t rc = DeleteTree(hive, ClassesKey(L"CLSID\\" + clsid));
    if (rc != kRegistrySuccess)
      return Fail(rc, L"Cannot delete the registry key [CLSID\\" + clsid + L"]");
  }
  return kOk;
}

}  // namespace quillet
