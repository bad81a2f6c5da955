/*
 * Turns a class name into a class identifier, and a class identifier into a class factory. It
 * looks first in an in-process table of built-in classes, then in the registry's classes root.
 * CreateObject chains the two steps and asks the factory for a new instance. GetClassObject loads
 * a registered class's library with dlopen, through a cache keyed by path, and calls its
 * DllGetClassObject export. The built-in table and the library cache each have their own mutex,
 * and every failure goes through Fail, which records a description under one source name before
 * returning the code.
 */
#include "platform/component/activation.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/component/server.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// The source name that every failure recorded in this file carries.
const wchar_t kSource[] = L"Component runtime";

HResult Fail(HResult hr, const std::wstring& description) {
  return SetFailure(hr, kSource, description);
}

// Classes registered in-process: by_prog_id maps a trimmed, case-folded ProgID to its class
// identifier, and by_clsid keeps the whole entry that GetClassObject passes to
// GetClassObjectFromTable.
struct Builtins {
  std::mutex mutex;
  std::unordered_map<std::wstring, Guid> by_prog_id;  // folded ProgID
  std::unordered_map<Guid, ClassEntry, GuidHash> by_clsid;
};

// A function-local static, so the table is built on first use, even when RegisterBuiltinClass is
// called during another object's static initialisation.
Builtins& TheBuiltins() {
  static Builtins builtins;
  return builtins;
}

// Loaded libraries by path; never closed.
void* LoadLibrary(const std::wstring& path, std::wstring* error) {
  // Shared by every caller, so a path is opened at most once per process; a failed open is not
  // cached and is tried again on the next call.
  static std::mutex mutex;
  static std::map<std::wstring, void*> loaded;
  std::lock_guard lock(mutex);
  auto found = loaded.find(path);
  if (found != loaded.end()) return found->second;
  // RTLD_NOW makes an unresolved symbol fail the load here rather than at the first call into the
  // library; RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded
  // later.
  void* handle = dlopen(ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror gives null when no error is pending, hence the fallback text.
    const char* text = dlerror();
    *error = text != nullptr ? FromUtf8(text) : L"unknown error";
    return nullptr;
  }
  loaded.emplace(path, handle);
  return handle;
}

}  // namespace

void RegisterBuiltinClass(const ClassEntry& entry) {
  Builtins& builtins = TheBuiltins();
  std::lock_guard lock(builtins.mutex);
  // A later registration with the same folded ProgID or class identifier replaces the earlier one.
  // The ProgID of a replaced class identifier stays mapped to it.
  builtins.by_prog_id[FoldCase(Trim(entry.prog_id))] = entry.clsid;
  builtins.by_clsid[entry.clsid] = entry;
}

HResult ClassIdFromName(const std::wstring& name, Guid* clsid) {
  if (clsid == nullptr) return kPointerFailure;
  *clsid = Guid{};
  // A leading brace commits the name to class identifier text: one that does not parse, such as
  // "{nonsense}", is not retried as a ProgID.
  if (!name.empty() && name.front() == L'{') {
    if (auto parsed = ParseGuid(name)) {
      *clsid = *parsed;
      return kOk;
    }
    return Fail(kInvalidClassString, L"Invalid class string [" + name + L"].");
  }
  {
    Builtins& builtins = TheBuiltins();
    std::lock_guard lock(builtins.mutex);
    // Lookup trims and folds the same way registration does, and built-ins are found before the
    // registry is read.
    auto found = builtins.by_prog_id.find(FoldCase(Trim(name)));
    if (found != builtins.by_prog_id.end()) {
      *clsid = found->second;
      return kOk;
    }
  }
  RegistryValue value;
  // The registry is queried with the name exactly as given, untrimmed and unfolded, under
  // "{name}\CLSID"; an empty name skips the query.
  if (!name.empty() && RegistryQueryValue(RegistryRoot::kClassesRoot, name + L"\\CLSID", L"",
                                          &value) == kRegistrySuccess) {
    // A default value that is not a class identifier falls through to the same failure as an
    // unknown name.
    if (auto parsed = ParseGuid(Trim(value.text))) {
      *clsid = *parsed;
      return kOk;
    }
  }
  return Fail(kInvalidClassString, L"Invalid class string [" + name + L"].");
}

HResult GetClassObject(const Guid& clsid, const Guid& iid, void** object) {
  if (object == nullptr) return kPointerFailure;
  *object = nullptr;
  {
    Builtins& builtins = TheBuiltins();
    // The entry is copied and the lock released before the factory call, so code run by the
    // factory never runs with the table locked.
    std::unique_lock lock(builtins.mutex);
    auto found = builtins.by_clsid.find(clsid);
    if (found != builtins.by_clsid.end()) {
      ClassEntry entry = found->second;
      lock.unlock();
      return GetClassObjectFromTable(std::span<const ClassEntry>(&entry, 1), clsid, iid, object);
    }
  }
  std::wstring id = FormatGuid(clsid);
  RegistryValue value;
  // Only the key's default value is read; a missing key and a blank path both count as not
  // registered.
  if (RegistryQueryValue(RegistryRoot::kClassesRoot, L"CLSID\\" + id + L"\\InprocServer32", L"",
                         &value) != kRegistrySuccess ||
      Trim(value.text).empty()) {
    return Fail(kClassNotRegistered, L"Class not registered: " + id + L".");
  }
  std::wstring path = Trim(value.text);
  // The blank case returned above, so front() is valid. A relative path is turned away, so dlopen
  // never resolves it against the working directory or the library search path.
  if (path.front() != L'/') {
    return Fail(kModuleNotFound,
                L"The library [" + path + L"] of class " + id + L" is not an absolute path.");
  }
  std::wstring error;
  void* library = LoadLibrary(path, &error);
  if (library == nullptr)
    return Fail(kModuleNotFound, L"The library [" + path + L"] cannot be loaded: " + error);
  auto get_class_object =
      reinterpret_cast<DllGetClassObjectFunction>(dlsym(library, kDllGetClassObjectName));
  if (get_class_object == nullptr) {
    return Fail(kProcedureNotFound,
                L"The library [" + path + L"] does not export DllGetClassObject.");
  }
  // Cleared so that any record left after the call can only come from the library. A failure that
  // leaves none gets a generic record naming the class.
  ClearErrorRecord();
  HResult hr = get_class_object(&clsid, &iid, object);
  if (Failed(hr) && !GetErrorRecord()) Fail(hr, FailureText(hr) + L": " + id + L".");
  return hr;
}

HResult CreateObject(const std::wstring& name, const Guid& iid, void** object) {
  if (object == nullptr) return kPointerFailure;
  *object = nullptr;
  // Cleared once for the whole chain, so after a failure the record describes the step that
  // failed.
  ClearErrorRecord();
  Guid clsid;
  HResult hr = ClassIdFromName(name, &clsid);
  if (Failed(hr)) return hr;
  ObjectRef<IClassFactory> factory;
  hr = GetClassObject(clsid, IClassFactory::kIid, factory.Out());
  if (Failed(hr)) return hr;
  // Null outer object: no aggregation is asked for.
  hr = factory->CreateInstance(nullptr, iid, object);
  if (Failed(hr) && !GetErrorRecord()) Fail(hr, FailureText(hr) + L": " + name + L".");
  return hr;
}

HResult CallRegistrationEntry(const std::wstring& library_path, bool unregister) {
  // The entry's result is returned as it is; a failure from the entry itself gets no record from
  // this function.
  ClearErrorRecord();
  std::wstring error;
  void* library = LoadLibrary(library_path, &error);
  if (library == nullptr) {
    return Fail(kModuleNotFound, L"The library [" + library_path + L"] cannot be loaded: " + error);
  }
  const char* name = unregister ? kDllUnregisterServerName : kDllRegisterServerName;
  auto entry = reinterpret_cast<DllRegisterServerFunction>(dlsym(library, name));
  if (entry == nullptr) {
    return Fail(kProcedureNotFound,
                L"The library [" + library_path + L"] does not export " + FromUtf8(name) + L".");
  }
  return entry();
}

}  // namespace quillet
