/*
 * Stores link methods by name in a keyed collection and forwards resolution to the named method.
 */
#include "engine/analysis/methods.h"

#include "engine/common/log.h"
#include "platform/error/error.h"

namespace quillet {

std::shared_ptr<Method> Methods::Add(std::wstring_view sKey, int32_t lngParamNumber,
                                     int32_t enmMode) {
  auto method = std::make_shared<Method>();
  method->SetKey(sKey);
  // A failure is logged under the source "Methods" and swallowed; the new method is still returned
  // even if it was never stored.
  try {
    method->Pairs().Add(ToText(lngParamNumber), ToText(enmMode));
    items_.Add(method->Key(), method);
  } catch (...) {
    const EngineError error = CurrentError();
    LogError(error.Number(), L"Methods", error.Description());
  }
  return method;
}

std::wstring Methods::Resolve(std::wstring_view name, std::wstring_view source_path,
                              std::wstring_view file_name, std::wstring_view arguments,
                              const VariableResolver& resolve_variable) const {
  const Method* method = items_.Find(name);
  // An unknown name resolves to empty text rather than raising.
  if (method == nullptr) return {};
  return method->Resolve(source_path, file_name, arguments, resolve_variable);
}

}  // namespace quillet
