/*
 * Turns the elapsed run time and the overall percentage into an estimated finish time, or an
 * invalid time when no estimate exists.
 */
#include "wizard/progress_math.h"

namespace quillet::wizard {

QDateTime EstimatedFinish(const QDateTime& start, const QDateTime& now, int overall) {
  const std::optional<int64_t> seconds =
      EstimatedRunSeconds(static_cast<double>(start.secsTo(now)), overall);
  if (!seconds) return {};
  return start.addSecs(*seconds);
}

}  // namespace quillet::wizard
