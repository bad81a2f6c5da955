// The log: one text file of timestamped lines, "MM/DD/YY HH:NN:SS, text" + CR LF, and an
// optional secondary log that receives the same texts without timestamps.
//
// A line is written when every bit of its category is set in the level mask, so category 0
// is always written. The log file lives in the running module's own folder (or, when that
// folder is not writable, in $XDG_STATE_HOME/quillet/); its path is fixed at the first write
// of the process. Logging never raises.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quillet {

// Log categories.
constexpr int32_t kLogAlways = 0;        // errors, warnings, run milestones
constexpr int32_t kLogProgress = 1;      // progress details
constexpr int32_t kLogFoundItems = 4;    // found items, one line each
constexpr int32_t kLogFoundSubItems = 16;  // found sub-items
constexpr int32_t kLogCompilerOutput = 1024;  // the help compiler's own log

int32_t LogLevel();
void SetLogLevel(int32_t mask);

// Writes one line when its category is enabled. `no_secondary` keeps it out of the
// secondary log.
void WriteLog(std::wstring_view text, int32_t category = kLogAlways, bool no_secondary = false);

// Writes " Error #" + number + ", " + description + ", Source = " + source at category 0.
void LogError(int32_t number, std::wstring_view source, std::wstring_view description,
              std::wstring_view help_file = {}, int32_t help_context = 0);

// LogError, then raises an EngineError with exactly these values.
[[noreturn]] void RaiseLoggedError(int32_t number, std::wstring_view source,
                                   std::wstring_view description, std::wstring_view help_file = {},
                                   int32_t help_context = 0);

// The log's base name; takes effect only before the first write. When empty at the first
// write, the running module's file name without extension is used.
void SetLogName(std::wstring_view name);
// Fixes the log path when it is still empty, then prunes the log.
void InitLogFile();
// An empty path means no secondary log.
void SetSecondaryLog(std::wstring_view path);
std::wstring SecondaryLog();
// Deletes a log larger than 4,096,000 bytes and starts the new one with "Log file pruned.".
void PruneLog();
// The fixed log path, or empty text before the first write.
std::wstring LogPath();

// Test hooks. An observer sees every line that passes the level mask (text and category),
// whether or not the file could be written.
using LogObserver = std::function<void(std::wstring_view text, int32_t category)>;
void SetLogObserver(LogObserver observer);
// Forgets the fixed path and name so that the next write fixes them again; `path`, when not
// empty, becomes the log path at once (without pruning).
void ResetLogForTesting(std::wstring_view path = {});

}  // namespace quillet
