// Small helpers shared by the engine's component classes: the automation Boolean on the way
// in, and the failure of a method called without a slot for its result.
#pragma once

#include <string>

#include "engine/component/velloran_interfaces.h"
#include "platform/component/error_record.h"

namespace quillet {

constexpr bool FromAutomationBool(AutomationBool value) {
  return value != 0;
}

// kPointerFailure with the error record set, naming the class that was called.
inline HResult NoResultSlot(const std::wstring& source) {
  return SetFailure(kPointerFailure, source, L"No slot was given for the result.");
}

// Hands a new reference to `object` (a freshly made component object, or null) to the
// caller's out-parameter as interface I.
template <typename I, typename T>
void ReturnInterface(T* object, I** out) {
  *out = static_cast<I*>(object);
  if (object != nullptr) object->AddRef();
}

}  // namespace quillet
