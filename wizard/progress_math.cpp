#include "wizard/progress_math.h"

#include <cmath>

namespace quillet::wizard {

int64_t RoundHalfEven(double value) {
  return static_cast<int64_t>(std::nearbyint(value));  // the default rounding mode: to even
}

int OverallOfPhase(int phase_start, int phase_end, double phase) {
  return static_cast<int>(RoundHalfEven(phase_start + phase * (phase_end - phase_start) / 100.0));
}

int PerFileShare(int64_t files) {
  if (files < 1 || files > 99) return 0;
  return static_cast<int>(RoundHalfEven(100.0 / static_cast<double>(files)));
}

int PhaseAfterFiles(int64_t done, int64_t count) {
  if (count <= 0) return 0;
  return static_cast<int>(
      RoundHalfEven(static_cast<double>(done) / static_cast<double>(count) * 100.0));
}

int PhaseWithinFile(int phase_base, int file_percent, int per_file_share) {
  return static_cast<int>(RoundHalfEven(phase_base + file_percent * per_file_share / 100.0));
}

QDateTime EstimatedFinish(const QDateTime& start, const QDateTime& now, int overall) {
  if (overall <= 0) return {};
  const double elapsed = static_cast<double>(start.secsTo(now));
  return start.addSecs(RoundHalfEven(elapsed * 100.0 / overall));
}

}  // namespace quillet::wizard
