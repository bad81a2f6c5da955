/*
 * Keeps one process-wide host callback in a function-local static; YieldToHost calls it only when
 * one is set.
 */
#include "engine/common/yield.h"

namespace quillet {
namespace {

std::function<void()>& Callback() {
  static std::function<void()> callback;
  return callback;
}

}  // namespace

void SetYieldCallback(std::function<void()> callback) { Callback() = std::move(callback); }

void YieldToHost() {
  if (const auto& callback = Callback()) callback();
}

}  // namespace quillet
