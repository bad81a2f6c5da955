// QuilletConsole: runs one saved project without the wizard, for scheduled or scripted
// builds. See console_runner.h for what it prints and the exit codes.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/console_runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The progress line is for a person watching: only when standard error is a terminal.
  std::FILE* progress = isatty(fileno(stderr)) ? stderr : nullptr;
  return quillet::console::RunConsole(arguments, stdout, progress);
}
