// The console runner: runs one saved project through the engine's batch interface, reports
// the outcome on its output and returns the exit code.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace quillet::console {

// Exit codes.
constexpr int kExitSuccess = 0;        // the project ran without error, or usage was shown
constexpr int kExitInternalError = 1;  // a failure of the runner itself
constexpr int kExitProjectFailed = 2;  // ProcessProject failed; the error was printed
constexpr int kExitNotRegistered = 3;  // the engine could not be created

// Runs the console program with `arguments` (without the program name), printing to `out`.
// The engine is created by its ProgID through the component registry. With `progress` (a
// terminal) and without /P, the run's progress is shown there on one line, which is erased
// before anything else is printed.
int RunConsole(const std::vector<std::string>& arguments, std::FILE* out,
               std::FILE* progress = nullptr);

}  // namespace quillet::console
