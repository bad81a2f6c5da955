// The console's progress display on a terminal: one line, redrawn in place, with the phase,
// the current file, the files done of the total and the estimated finish. The numbers are
// those the wizard shows (engine/frame/run_progress.h).
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/frame/run_step.h"

namespace quillet::console {

class ProgressLine {
 public:
  // Draws on `out`, at most `width` - 1 characters wide. `now` gives the wall clock in
  // seconds since the epoch; the run is taken to start at the first reading.
  ProgressLine(std::FILE* out, int width, std::function<double()> now);

  void StepStarted(RunStep step);
  // `file` as the generator names it; shown with "/" separators.
  void FileStarted(RunStep phase, size_t index, size_t count, const std::wstring& file);
  void FileDone(RunStep phase, size_t done, size_t count);

  // Erases the line, leaving the cursor at its start; nothing when no line is shown.
  void Clear();

  // The text the line shows now.
  std::string Text() const;

  // The width of the terminal `out` writes to, or 80 when it cannot be read.
  static int TerminalWidth(std::FILE* out);

 private:
  void Draw();

  std::FILE* out_;
  int width_;
  std::function<double()> now_;
  double start_;
  std::string phase_;
  std::string file_;
  size_t done_ = 0;
  size_t count_ = 0;
  bool in_files_ = false;
  int overall_ = 0;
  std::string shown_;
};

}  // namespace quillet::console
