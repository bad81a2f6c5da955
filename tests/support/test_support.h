// Helpers shared by the unit and end-to-end tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillet::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path() / name as engine text.
  std::wstring Path(std::string_view name = {}) const;
  // Writes `bytes` to path() / name, creating folders on the way; returns the full path.
  std::filesystem::path Write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// The source tree (for fixtures), from QUILLET_SOURCE_DIR or the compiled-in default.
std::filesystem::path SourceDir();

std::string ReadBytes(const std::filesystem::path& file);

// The smallest whole compiled help file: its header, header section 0 recording its size,
// an empty directory. Stand-in help compilers write it.
std::string MinimalCompiledHelpFile();
// A shell command that writes MinimalCompiledHelpFile() to the file named by `target`
// (already shell text, such as "\"$name\"").
std::string WriteMinimalCompiledHelpFileCommand(std::string_view target);

}  // namespace quillet::testing
