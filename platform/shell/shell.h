// Running outside programs: the help compiler's build script, the permission script and
// the help viewer.
//
// Programs get their arguments as a vector and are started with posix_spawnp, never through
// "sh -c" with text built from input, so nothing in a file or project name is ever read by
// a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct RunOptions {
  // Wait for the program to end and report its exit code. A program not waited for is
  // reaped in the background.
  bool wait = true;
  // When not empty, standard output and standard error both go to this file (created or
  // truncated).
  std::wstring output_file;
  // When not empty, the program starts in this folder.
  std::wstring working_folder;
  // Start the program in a process group of its own (with what it starts in turn), and,
  // while waiting for it, end that group with SIGTERM when this process is ended by SIGINT,
  // SIGTERM or SIGHUP, before the signal takes its usual course. So a build script and the
  // compiler it runs never outlive an interrupted run.
  bool own_process_group = false;
};

struct RunResult {
  bool started = false;
  // The exit code when waited for; 128 + the signal number when a signal ended it.
  int exit_code = 0;
  // Why it did not start (the C library's text), when it did not.
  std::wstring error;
};

// Runs `arguments[0]` (looked up on PATH when it has no "/") with `arguments` as its argument
// vector. Standard input is /dev/null.
RunResult RunProgram(const std::vector<std::wstring>& arguments, const RunOptions& options = {});

// Splits a command line as stored in the registry (`xdg-open "%1"`) into arguments, with no
// shell: blanks and tabs separate, double quotes group and are dropped, "" inside quotes
// stands for one quote, and a backslash is an ordinary character (Windows paths). Substitute
// placeholders such as %1 into the pieces afterwards, so that a substituted value stays one
// argument whatever it holds.
std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line);

}  // namespace quillet
