// The floor of a documentation run: every file of a site read once and scanned once for ASP
// and script delimiters ("<%", "%>", "<script", "</script", any case). Prints the best of
// three runs in seconds, the bytes read and the delimiters found. A program of its own (no
// engine code), built by bench/run_whole.sh.
//
// usage: read_scan_floor FOLDER
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Scan {
  size_t bytes = 0;
  size_t delimiters = 0;
};

bool StartsWithNoCase(const char* at, const char* end, const char* word) {
  const size_t length = std::strlen(word);
  if (static_cast<size_t>(end - at) < length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = at[i] >= 'A' && at[i] <= 'Z' ? static_cast<char>(at[i] - 'A' + 'a') : at[i];
    if (c != word[i]) return false;
  }
  return true;
}

size_t CountDelimiters(const std::string& text) {
  size_t found = 0;
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end) {
    const char* next = static_cast<const char*>(std::memchr(at, '<', end - at));
    const char* close = static_cast<const char*>(std::memchr(at, '%', end - at));
    if (next == nullptr && close == nullptr) break;
    if (close != nullptr && (next == nullptr || close < next)) {
      if (close + 1 < end && close[1] == '>') ++found;
      at = close + 1;
      continue;
    }
    if (next + 1 < end && next[1] == '%') {
      ++found;
    } else if (StartsWithNoCase(next, end, "<script") || StartsWithNoCase(next, end, "</script")) {
      ++found;
    }
    at = next + 1;
  }
  return found;
}

Scan ReadAndScan(const std::vector<std::filesystem::path>& files) {
  Scan scan;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    scan.bytes += text.size();
    scan.delimiters += CountDelimiters(text);
  }
  return scan;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_scan_floor FOLDER\n");
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  double best = 1e9;
  Scan scan;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    scan = ReadAndScan(files);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  std::printf("%.4f %zu %zu\n", best, scan.bytes, scan.delimiters);
  return 0;
}
