/*
 * Shared test helpers: a self-removing temporary folder, the source-tree lookup, whole-file
 * reading, and the smallest compiled help file, both as bytes and as a shell command that writes
 * them.
 */
#include "tests/support/test_support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/text/text.h"

namespace quillet::testing {

TempDir::TempDir() {
  std::random_device random;
  // create_directory returns false for a name that already exists, so the loop draws new names
  // until this object has made its own folder.
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("quillet-test-" + std::to_string(random()) + std::to_string(random()));
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner rights are added first so that removal can enter the folder, and the error_code
  // overloads make a failure leave files behind instead of throwing from the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::wstring TempDir::Path(std::string_view name) const {
  return FromUtf8((name.empty() ? path_ : path_ / name).string());
}

std::filesystem::path TempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::filesystem::path SourceDir() {
  // An empty variable counts as unset.
  if (const char* dir = std::getenv("QUILLET_SOURCE_DIR"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  return QUILLET_DEFAULT_SOURCE_DIR;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string MinimalCompiledHelpFile() {
  std::string bytes(0x78, '\0');
  // Lowest byte first: put(0x68, 0x78, 8) stores 0x78 at offset 0x68 and zero in each of the next
  // seven bytes.
  auto put = [&](size_t at, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i)
      bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bytes.replace(0, 4, "ITSF");
  put(0x04, 3, 4);     // version
  put(0x08, 0x60, 4);  // header length
  put(0x0C, 1, 4);
  put(0x38, 0x60, 8);  // header section 0: offset, length
  put(0x40, 0x18, 8);
  put(0x48, 0x78, 8);  // directory: offset, length
  put(0x50, 0, 8);
  put(0x58, 0x78, 8);  // content
  put(0x60, 0x1FE, 4);
  put(0x68, bytes.size(), 8);  // the file's size
  return bytes;
}

std::string WriteMinimalCompiledHelpFileCommand(std::string_view target) {
  std::string command = "printf '";
  char octal[8];
  for (unsigned char c : MinimalCompiledHelpFile()) {
    // Every byte becomes a three-digit octal escape, zero bytes included, so printf writes them
    // unchanged; the 0x78-byte file gives 120 escapes.
    std::snprintf(octal, sizeof octal, "\\%03o", c);
    command += octal;
  }
  command += "' > ";
  command += target;
  return command;
}

}  // namespace quillet::testing
