// Yielding to the host: where the engine "yields to pending events", it calls the host's
// callback, so that a windowed host can repaint and record an abort request. Nothing in the
// engine sleeps or spins; without a callback, yielding does nothing.
#pragma once

#include <functional>

namespace quillet {

void SetYieldCallback(std::function<void()> callback);
void YieldToHost();

}  // namespace quillet
