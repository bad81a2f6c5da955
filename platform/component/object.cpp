/*
 * Serves a class table for DllGetClassObject by searching it in order for the clsid. When found,
 * it makes a new factory and asks it for the requested interface. Exceptions are turned into a
 * failure code through Invoke.
 */
#include "platform/component/object.h"

namespace quillet {

HResult GetClassObjectFromTable(std::span<const ClassEntry> classes, const Guid& clsid,
                                const Guid& iid, void** object) {
  if (object == nullptr) return kPointerFailure;
  *object = nullptr;
  for (const ClassEntry& entry : classes) {
    if (entry.clsid == clsid) {
      return Invoke([&]() -> HResult {
        IClassFactory* factory = entry.make_factory();
        // The factory starts with no reference; holding one across the query means the Release
        // deletes it if the query failed, and keeps it alive for the caller if the query
        // succeeded.
        factory->AddRef();
        HResult hr = factory->QueryInterface(iid, object);
        factory->Release();
        return hr;
      });
    }
  }
  return kClassNotAvailable;
}

}  // namespace quillet
