// What the site writer tells its host while it writes: progress of the item being written,
// the step, the per-item progress display and messages for the user. A host implements the
// ones it shows.
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

// Message-box style flags and answers, as the hosts' message boxes know them.
constexpr int32_t kMbYesNo = 4;
constexpr int32_t kMbIconStop = 16;
constexpr int32_t kMbIconInformation = 64;
constexpr int32_t kIdYes = 6;
constexpr int32_t kIdNo = 7;

class WriterEvents {
 public:
  virtual ~WriterEvents() = default;

  // Progress of the current file, 0 to 100.
  virtual void FilePercentage(int32_t percent) {}
  // A new step begins.
  virtual void CurrentStep(const std::wstring& step_name) {}
  // Writers show or hide a per-item progress display.
  virtual void ShowFileProgress(bool show) {}
  // A message for the user. For a question (kMbYesNo) the answer is kIdYes or kIdNo; a host
  // that shows no questions answers kIdYes, so processing goes on.
  virtual int32_t MessageBox(const std::wstring& message, int32_t options,
                             const std::wstring& title) {
    return kIdYes;
  }
};

}  // namespace quillet
