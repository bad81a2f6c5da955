// The arithmetic of the processing view: the shared run progress arithmetic
// (engine/frame/run_progress.h) and the estimated finish time as a date and time.
#pragma once

#include <QDateTime>

#include "engine/frame/run_progress.h"

namespace quillet::wizard {

// The estimated finish: start + elapsed * 100 / overall seconds (rounded); invalid when
// `overall` is not positive.
QDateTime EstimatedFinish(const QDateTime& start, const QDateTime& now, int overall);

}  // namespace quillet::wizard
