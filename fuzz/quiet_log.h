// The log of a fuzzer goes nowhere: every case logs what its hostile input makes the engine
// report, and writing it would cost the run its speed and fill the disk. A fuzzer calls
// QuietLog at the start of every case; only the first call does anything.
#pragma once

#include "engine/common/log.h"

namespace quillet {

inline void QuietLog() {
  static const bool quiet = [] {
    ResetLogForTesting(L"/dev/null");
    return true;
  }();
  (void)quiet;
}

}  // namespace quillet
