/*
 * Fills a parameter collection: Add and AddProcParameter build a ProcParameter and hand it to
 * Store. Store adds it under its Key and logs any failure with the source "ProcParameters" instead
 * of raising.
 */
#include "engine/analysis/proc_parameters.h"

#include <vector>

#include "engine/common/log.h"
#include "platform/error/error.h"

namespace quillet {

// The parameter is returned even when adding failed, so a caller may hold one that is not stored.
std::shared_ptr<ProcParameter> ProcParameters::Store(std::shared_ptr<ProcParameter> parameter) {
  try {
    items_.Add(parameter->Key(), parameter);
  } catch (...) {
    const EngineError error = CurrentError();
    LogError(error.Number(), L"ProcParameters", error.Description());
  }
  return parameter;
}

std::shared_ptr<ProcParameter> ProcParameters::Add(std::wstring_view key) {
  auto parameter = std::make_shared<ProcParameter>();
  parameter->SetKey(key);
  parameter->SetName(key);
  return Store(std::move(parameter));
}

std::shared_ptr<ProcParameter> ProcParameters::AddProcParameter(const ProcParameter& parameter) {
  // ProcParameter holds only strings, so the copy shares nothing with `parameter`.
  return Store(std::make_shared<ProcParameter>(parameter));
}

void ProcParameters::AddProcParameters(const ProcParameters& other) {
  // Taken aside first: `other` may be this collection, which the adding reorders.
  std::vector<std::shared_ptr<ProcParameter>> parameters;
  parameters.reserve(other.Count());
  for (const auto& entry : other)
    parameters.push_back(entry.item);
  for (const auto& parameter : parameters)
    AddProcParameter(*parameter);
}

}  // namespace quillet
