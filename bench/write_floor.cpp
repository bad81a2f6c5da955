// The floor of writing a run's output: every file of an output folder, already in memory,
// written again into a fresh folder the way the engine writes a topic (a new file under a
// temporary name, then renamed over its name). Prints the best of three runs in seconds, the
// files and the bytes written. A program of its own (no engine code), built by
// bench/run_whole.sh.
//
// usage: write_floor OUTPUT_FOLDER SCRATCH_FOLDER
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Output {
  std::filesystem::path relative;
  std::string bytes;
};

bool WriteReplacing(const std::filesystem::path& target, const std::string& bytes) {
  const std::string temp = target.parent_path() / ("." + target.filename().string() + ".new");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  return written == bytes.size() && closed && ::rename(temp.c_str(), target.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_floor OUTPUT_FOLDER SCRATCH_FOLDER\n");
    return 2;
  }
  const std::filesystem::path from(argv[1]);
  const std::filesystem::path scratch(argv[2]);
  std::vector<Output> outputs;
  size_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    Output& output = outputs.emplace_back();
    output.relative = std::filesystem::relative(entry.path(), from);
    output.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    bytes += output.bytes.size();
  }
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    const auto start = std::chrono::steady_clock::now();
    for (const Output& output : outputs) {
      const std::filesystem::path target = scratch / output.relative;
      if (output.relative.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path());
      }
      if (!WriteReplacing(target, output.bytes)) {
        std::fprintf(stderr, "cannot write %s\n", target.c_str());
        return 1;
      }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  std::filesystem::remove_all(scratch);
  std::printf("%.4f %zu %zu\n", best, outputs.size(), bytes);
  return 0;
}
