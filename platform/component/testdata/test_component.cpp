// The test component library: one class, its factory and the four entry points.
#include "platform/component/testdata/test_component.h"

#include "platform/component/error_record.h"
#include "platform/component/object.h"
#include "platform/component/server.h"
#include "platform/error/error.h"

namespace quillet::test_component {
namespace {

// One calculating method, one method that always fails, and an event source whose sinks hear each
// computed sum.
class Calculator final : public ComObject<ICalculator, IEventSource> {
 public:
  HResult Add(int32_t a, int32_t b, int32_t* sum) override {
    return Invoke([&] {
      // Errors are thrown inside Invoke rather than returned, so a null result pointer reaches the
      // caller the same way as the deliberate failure in Fail.
      if (sum == nullptr) throw EngineError(kInvalidCallError, L"Calculator", L"No result slot.");
      *sum = a + b;
      // The event fires only after the sum is stored and carries the stored value: Add(2, 3) sets
      // 5 and then calls Computed(5) on each sink.
      events_.Fire([&](ICalculatorEvents& sink) { sink.Computed(*sum); });
    });
  }
  HResult Fail(int32_t number, const std::wstring& description) override {
    return Invoke([&] { throw EngineError(number, L"Calculator", description); });
  }
  HResult Advise(const Guid& events_iid, IUnknown* sink, uint32_t* cookie) override {
    return events_.Advise(events_iid, sink, cookie);
  }
  HResult Unadvise(uint32_t cookie) override { return events_.Unadvise(cookie); }

 private:
  EventSinks<ICalculatorEvents> events_;
};

// This one table serves lookup, registration and unregistration, so a class added here is both
// creatable and registered.
const ClassEntry kClasses[] = {
    {kClsid, kProgId, L"Quillet test calculator", &MakeClassFactory<Calculator>},
};

}  // namespace
}  // namespace quillet::test_component

using namespace quillet;

QUILLET_COMPONENT_EXPORT HResult DllGetClassObject(const Guid* clsid, const Guid* iid,
                                                   void** object) {
  // Both identifiers are dereferenced below, so null ones are refused first; `object` is passed on
  // as given.
  if (clsid == nullptr || iid == nullptr) return kPointerFailure;
  return GetClassObjectFromTable(test_component::kClasses, *clsid, *iid, object);
}

QUILLET_COMPONENT_EXPORT HResult DllRegisterServer() {
  // The address of this library's own entry point makes ModulePath name this library's file rather
  // than the host that loaded it.
  return RegisterClasses(test_component::kClasses,
                         ModulePath(reinterpret_cast<const void*>(&DllRegisterServer)));
}

QUILLET_COMPONENT_EXPORT HResult DllUnregisterServer() {
  return UnregisterClasses(test_component::kClasses);
}

QUILLET_COMPONENT_EXPORT HResult DllCanUnloadNow() {
  return ModuleCanUnloadNow();
}
