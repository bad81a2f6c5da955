// Creating objects: a ProgID or "{clsid}" text becomes a class identifier through the
// registry's classes root, the class's library (CLSID\{clsid}\InprocServer32) is loaded once
// per process and asked for its class factory through its DllGetClassObject.
//
// Classes that the platform itself provides can be registered in-process with
// RegisterBuiltinClass; they are found before the registry is read. Libraries are never
// unloaded: objects and the error record may point into them until the process ends.
//
// Every failure returns its code and sets the thread's error record with a description.
#pragma once

#include <string>

#include "platform/component/object.h"

namespace quillet {

// `name` starting with "{" is read as a class identifier, anything else as a ProgID
// (`{ProgID}\CLSID` default value). kInvalidClassString when neither gives one.
HResult ClassIdFromName(const std::wstring& name, Guid* clsid);

// The class factory of `clsid`, asked for `iid`. kClassNotRegistered without an
// InprocServer32 path; kModuleNotFound when the library cannot be loaded (also for a path
// that is not absolute); kProcedureNotFound when it does not export DllGetClassObject.
HResult GetClassObject(const Guid& clsid, const Guid& iid, void** object);

// A new object of the class `name` names, asked for `iid`.
HResult CreateObject(const std::wstring& name, const Guid& iid, void** object);

// The same, raising the EngineError of a failure (RaiseOnFailure).
template <typename T>
ObjectRef<T> CreateObject(const std::wstring& name) {
  ObjectRef<T> object;
  RaiseOnFailure(CreateObject(name, T::kIid, object.Out()));
  return object;
}

// Makes `prog_id` and `clsid` name a class of this program, created by `make_factory`.
void RegisterBuiltinClass(const ClassEntry& entry);

// Loads the library at `library_path` and calls its DllRegisterServer (or
// DllUnregisterServer when `unregister`). Returns the entry's result, or kModuleNotFound /
// kProcedureNotFound with the error record set.
HResult CallRegistrationEntry(const std::wstring& library_path, bool unregister);

}  // namespace quillet
