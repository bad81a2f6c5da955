// The progress arithmetic every host shows a run with: the overall percentage each step of a
// run starts at, the range the include and file phases fill, the phase percentages after and
// within files, and the estimated finish. Rounding is to whole numbers, halves to even.
//
// Header only and free of engine code, so that a host that reaches the
// engine only through the component registry shares it.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/frame/run_step.h"

namespace quillet {

// The nearest whole number; a half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int64_t RoundHalfEven(double value) {
  return static_cast<int64_t>(std::nearbyint(value));  // the default rounding mode: to even
}

// The overall percentage that phase percentage `phase` stands for between `phase_start` and
// `phase_end`.
inline int OverallOfPhase(int phase_start, int phase_end, double phase) {
  return static_cast<int>(RoundHalfEven(phase_start + phase * (phase_end - phase_start) / 100.0));
}

// The phase percentage one file of `files` is worth: 100 / files rounded, or 0 when there are
// fewer than 1 or more than 99 files.
inline int PerFileShare(int64_t files) {
  if (files < 1 || files > 99) return 0;
  return static_cast<int>(RoundHalfEven(100.0 / static_cast<double>(files)));
}

// The phase percentage reached after `done` of `count` files.
inline int PhaseAfterFiles(int64_t done, int64_t count) {
  if (count <= 0) return 0;
  return static_cast<int>(
      RoundHalfEven(static_cast<double>(done) / static_cast<double>(count) * 100.0));
}

// The phase percentage while a file is `file_percent` done.
inline int PhaseWithinFile(int phase_base, int file_percent, int per_file_share) {
  return static_cast<int>(RoundHalfEven(phase_base + file_percent * per_file_share / 100.0));
}

// Seconds from the start to the estimated finish: elapsed * 100 / overall, rounded; none
// when `overall` is not positive.
inline std::optional<int64_t> EstimatedRunSeconds(double elapsed_seconds, int overall) {
  if (overall <= 0) return std::nullopt;
  return RoundHalfEven(elapsed_seconds * 100.0 / overall);
}

// The overall percentage range of the include phase and of the file phase.
struct PhaseRange {
  int start;
  int end;
};
inline constexpr PhaseRange kIncludesPhase{10, 20};
inline constexpr PhaseRange kFilesPhase{20, 80};

// What a host shows when `step` begins: the overall percentage it starts at (none for a
// step that does not move it) and its header ("" for none).
struct StepDisplay {
  std::optional<int> overall;
  const char* header;
};

inline StepDisplay DisplayOfStep(RunStep step) {
  switch (step) {
    case RunStep::kIncludes:
      return {kIncludesPhase.start, "Determining includes ..."};
    case RunStep::kFiles:
      return {kFilesPhase.start, "Processing Files ..."};
    case RunStep::kWriteOutput:
      return {std::nullopt, "Writing web pages ... "};
    case RunStep::kWriteIncludes:
      return {std::nullopt, "Writing includes ..."};
    case RunStep::kWriteHHC:
      return {80, "Building Table of Contents ..."};
    case RunStep::kWriteHHK:
      return {82, "Building Index File ..."};
    case RunStep::kWriteHHP:
      return {84, ""};
    case RunStep::kWriteDefault:
      return {88, ""};
    case RunStep::kCompileOutput:
      return {90, "Compiling Help ..."};
    case RunStep::kCleanupFiles:
      return {96, "Removing temporary files ... "};
    case RunStep::kDisplayOutput:
      return {100, "Processing has completed."};
    default:
      return {std::nullopt, ""};
  }
}

}  // namespace quillet
