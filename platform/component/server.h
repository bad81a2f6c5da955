// What a component library exports and how it registers itself: the four entry points, and
// the helpers that write and delete its classes' registry keys.
//
// Keys, under the chosen hive's Software\Classes:
//   {ProgID}                          default = description
//   {ProgID}\CLSID                    default = "{clsid}"
//   CLSID\{clsid}                     default = description
//   CLSID\{clsid}\InprocServer32      default = absolute library path, ThreadingModel = "Apartment"
//   CLSID\{clsid}\ProgID              default = ProgID
#pragma once

#include <span>
#include <string>

#include "platform/component/object.h"

// Declares an exported entry point of a component library.
#define QUILLET_COMPONENT_EXPORT extern "C" __attribute__((visibility("default")))

namespace quillet {

// The entry points, as found with dlsym.
using DllGetClassObjectFunction = HResult (*)(const Guid* clsid, const Guid* iid, void** object);
using DllRegisterServerFunction = HResult (*)();
using DllUnregisterServerFunction = HResult (*)();
using DllCanUnloadNowFunction = HResult (*)();

constexpr char kDllGetClassObjectName[] = "DllGetClassObject";
constexpr char kDllRegisterServerName[] = "DllRegisterServer";
constexpr char kDllUnregisterServerName[] = "DllUnregisterServer";
constexpr char kDllCanUnloadNowName[] = "DllCanUnloadNow";

// Registration goes to the user's hive unless this variable is "1" (regsvr --machine sets it).
constexpr char kRegisterMachineVariable[] = "QUILLET_REGISTER_MACHINE";

// The absolute path of the library (or program) that holds `address`, "" when unknown.
std::wstring ModulePath(const void* address);

// Writes the keys of every class for the library at `library_path` (absolute). kOk, or the
// failure code of the first write that failed with the error record set.
HResult RegisterClasses(std::span<const ClassEntry> classes, const std::wstring& library_path);
// Deletes those keys; a ProgID key is deleted only while it still names this class. Keys that
// are already gone are no failure.
HResult UnregisterClasses(std::span<const ClassEntry> classes);

}  // namespace quillet
