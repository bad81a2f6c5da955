/*
 * Keeps one process-wide log state that every call reads or changes: the level mask, the base
 * name, the fixed path, an optional secondary path and a test observer. WriteLog filters by
 * category, tells the observer, fixes the path on first use through InitLogFile, appends a
 * timestamped line, and then copies the bare text to the secondary log. InitLogFile sets the path
 * before calling PruneLog, so the WriteLog inside PruneLog finds the path fixed and does not
 * recurse.
 */
#include "engine/common/log.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/error/error.h"
#include "platform/module/module_file.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr uintmax_t kPruneSize = 4096000;

struct LogState {
  int32_t level = 0;
  std::wstring base_name;
  std::wstring path;
  std::wstring secondary;
  LogObserver observer;
};

LogState& State() {
  static LogState state;
  return state;
}

std::filesystem::path ToPath(std::wstring_view text) { return std::filesystem::path(ToUtf8(text)); }

// Creating a file in a folder needs both write and search permission on it, hence W_OK and X_OK.
bool IsWritableFolder(const std::filesystem::path& folder) {
  return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0;
}

// Tries $XDG_STATE_HOME, then $HOME/.local/state, then the temp folder. A failure to create the
// quillet folder is ignored, and the folder is returned anyway.
std::filesystem::path FallbackFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::filesystem::path base;
  if (state != nullptr && *state != '\0') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".local" / "state";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  std::filesystem::path folder = base / "quillet";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

// The name is the set base name, else the module's file name without extension, else "Quillet".
std::wstring FixLogPath() {
  LogState& s = State();
  const std::filesystem::path module = ModuleFile();
  std::wstring name = s.base_name;
  if (name.empty()) name = FromUtf8(module.stem().string());
  if (name.empty()) name = L"Quillet";
  std::filesystem::path folder = module.parent_path();
  if (!IsWritableFolder(folder)) folder = FallbackFolder();
  return FromUtf8((folder / (ToUtf8(name) + ".log")).string());
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%m/%d/%y %H:%M:%S", &local);
  return buffer;
}

bool AppendLine(const std::wstring& path, const std::string& line) {
  std::FILE* f = std::fopen(ToUtf8(path).c_str(), "ab");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  // fclose runs even after a short write, and the result is false if either step failed.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int32_t LogLevel() { return State().level; }
void SetLogLevel(int32_t mask) { State().level = mask; }

void WriteLog(std::wstring_view text, int32_t category, bool no_secondary) {
  LogState& s = State();
  // Every bit of the category must be in the mask. Level 5 lets category 4 through (4 & 5 is 4)
  // but not 16 (16 & 5 is 0), and category 0 always passes.
  if ((category & s.level) != category) return;
  // The observer hears the line before any file is touched, so it also sees lines the file could
  // not take.
  if (s.observer) s.observer(text, category);
  InitLogFile();
  const std::string body = EncodeUtf8(text);
  AppendLine(s.path, Timestamp() + ", " + body + "\r\n");
  if (!s.secondary.empty() && !no_secondary) {
    // A single failed write empties the secondary path, so later lines skip it.
    if (!AppendLine(s.secondary, body + "\r\n")) s.secondary.clear();
  }
}

void LogError(int32_t number, std::wstring_view source, std::wstring_view description,
              std::wstring_view, int32_t) {
  // Anything thrown while building or writing the line is swallowed.
  try {
    std::wstring text = L" Error #";
    text += ToText(number);
    text += L", ";
    text += description;
    text += L", Source = ";
    text += source;
    WriteLog(text, kLogAlways);
  } catch (...) {
    // Logging never raises.
  }
}

void RaiseLoggedError(int32_t number, std::wstring_view source, std::wstring_view description,
                      std::wstring_view help_file, int32_t help_context) {
  LogError(number, source, description, help_file, help_context);
  throw EngineError(number, std::wstring(source), std::wstring(description),
                    std::wstring(help_file), help_context);
}

void SetLogName(std::wstring_view name) { State().base_name = name; }

void InitLogFile() {
  LogState& s = State();
  // Once the path is fixed, later calls neither look for it again nor prune.
  if (!s.path.empty()) return;
  s.path = FixLogPath();
  PruneLog();
}

void SetSecondaryLog(std::wstring_view path) { State().secondary = path; }
std::wstring SecondaryLog() { return State().secondary; }

void PruneLog() {
  const std::wstring& path = State().path;
  if (path.empty()) return;
  std::error_code ec;
  const auto file = ToPath(path);
  if (!std::filesystem::is_regular_file(file, ec)) return;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  // Only a file strictly larger than 4,096,000 bytes is pruned; one of exactly that size is kept.
  if (ec || size <= kPruneSize) return;
  std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove(file, ec);
  // This write creates the new file; no_secondary keeps the notice out of the secondary log.
  WriteLog(L"Log file pruned.", kLogAlways, true);
}

std::wstring LogPath() { return State().path; }

void SetLogObserver(LogObserver observer) { State().observer = std::move(observer); }

// The level mask and the observer stay as they were.
void ResetLogForTesting(std::wstring_view path) {
  LogState& s = State();
  s.base_name.clear();
  s.secondary.clear();
  s.path = path;
}

}  // namespace quillet
