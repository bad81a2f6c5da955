// The progress events of a source file and of the project's file catalogue. The generator
// implements both and relays them to its host; a missing sink means nobody listens.
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

// Raised by a File while it loads or processes its text.
class FileEvents {
 public:
  virtual ~FileEvents() = default;
  // Progress of the loading steps: `step` of `total` (the total is always 10).
  virtual void FilePercentage(int32_t step, int32_t total) {}
  // An include is being processed; `include_name` is the reference as written.
  virtual void CurrentInclude(const std::wstring& include_name) {}
  // A status text ("Recursing includes ...", "Extracting comments ...").
  virtual void CurrentStatus(const std::wstring& text) {}
};

// Raised by Files while it gathers or fills in includes.
class FilesEvents {
 public:
  virtual ~FilesEvents() = default;
  // `prefix` says what is done ("Processing include file: ", "Loading script library: ").
  virtual void CurrentInclude(const std::wstring& prefix, const std::wstring& include_name) {}
  // The `current` directive of `total` in the text being expanded.
  virtual void FilePercentage(int32_t current, int32_t total) {}
};

}  // namespace quillet
