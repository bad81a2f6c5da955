// The entry points of the engine library libVelloran.so: the only symbols it exports.
#include "engine/component/velloran_classes.h"
#include "platform/component/server.h"

using namespace quillet;

QUILLET_COMPONENT_EXPORT HResult DllGetClassObject(const Guid* clsid, const Guid* iid,
                                                   void** object) {
  // Both identifiers are dereferenced for the table lookup, so a null one is answered with
  // kPointerFailure before that.
  if (clsid == nullptr || iid == nullptr) return kPointerFailure;
  return GetClassObjectFromTable(VelloranClasses(), *clsid, *iid, object);
}

QUILLET_COMPONENT_EXPORT HResult DllRegisterServer() {
  // The address of this exported function lies inside the library itself, so ModulePath can find
  // the library's own file path for registration.
  return RegisterClasses(VelloranClasses(),
                         ModulePath(reinterpret_cast<const void*>(&DllRegisterServer)));
}

QUILLET_COMPONENT_EXPORT HResult DllUnregisterServer() {
  return UnregisterClasses(VelloranClasses());
}

QUILLET_COMPONENT_EXPORT HResult DllCanUnloadNow() {
  return ModuleCanUnloadNow();
}
