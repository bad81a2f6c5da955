// A file of the process's own, without a name, that large texts are set aside in while a run
// needs them later and read back from: nothing else can open it, nothing is left behind, and
// it is gone when it is closed or the process ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

class SpoolFile {
 public:
  // The file is made on the first Append: in `folder` when that folder takes a file without a
  // name, else in the temporary folder ($TMPDIR, else /tmp).
  explicit SpoolFile(std::wstring folder);
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // Appends `bytes`; returns where they start, or nothing when the file cannot be made or
  // written (the reason in Error()).
  std::optional<uint64_t> Append(std::string_view bytes);
  // The `size` bytes that start at `at`; nothing when they cannot be read.
  std::optional<std::string> Read(uint64_t at, size_t size) const;
  // Why the last call failed.
  const std::wstring& Error() const { return error_; }

 private:
  bool Open();

  std::wstring folder_;
  int fd_ = -1;
  uint64_t size_ = 0;
  mutable std::wstring error_;
};

}  // namespace quillet
