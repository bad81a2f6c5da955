// Records the log lines written while it lives, for tests that compare exact log texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/log.h"

namespace quillet::testing {

class LogCapture {
 public:
  struct Line {
    std::wstring text;
    int32_t category;
  };

  // Captures at `level` (the previous level comes back at the end).
  explicit LogCapture(int32_t level = 0x7fffffff) : previous_level_(LogLevel()) {
    SetLogLevel(level);
    SetLogObserver([this](std::wstring_view text, int32_t category) {
      // The log file's own housekeeping, whenever a test process's log grows past its limit,
      // is no line of the code under test.
      if (text == L"Log file pruned.") return;
      lines_.push_back(Line{std::wstring(text), category});
    });
  }
  ~LogCapture() {
    SetLogObserver(nullptr);
    SetLogLevel(previous_level_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  std::vector<std::wstring> texts() const {
    std::vector<std::wstring> out;
    for (const Line& line : lines_) out.push_back(line.text);
    return out;
  }
  bool Contains(std::wstring_view text) const {
    for (const Line& line : lines_) {
      if (line.text == text) return true;
    }
    return false;
  }
  void Clear() { lines_.clear(); }

 private:
  int32_t previous_level_;
  std::vector<Line> lines_;
};

}  // namespace quillet::testing
