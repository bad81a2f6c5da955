// The arithmetic of the processing view: rounding to whole numbers (halves to even), the
// phase and overall percentages, the per-file share and the estimated finish time.
#pragma once

#include <QDateTime>
#include <cstdint>

namespace quillet::wizard {

// The nearest whole number; a half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
int64_t RoundHalfEven(double value);

// The overall percentage that phase percentage `phase` stands for between `phase_start` and
// `phase_end`.
int OverallOfPhase(int phase_start, int phase_end, double phase);

// The phase percentage one file of `files` is worth: 100 / files rounded, or 0 when there are
// fewer than 1 or more than 99 files.
int PerFileShare(int64_t files);

// The phase percentage reached after `done` of `count` files.
int PhaseAfterFiles(int64_t done, int64_t count);

// The phase percentage while a file is `file_percent` done.
int PhaseWithinFile(int phase_base, int file_percent, int per_file_share);

// The estimated finish: start + elapsed * 100 / overall seconds (rounded); invalid when
// `overall` is not positive.
QDateTime EstimatedFinish(const QDateTime& start, const QDateTime& now, int overall);

}  // namespace quillet::wizard
