// QuilletConsole: runs one saved project without the wizard, for scheduled or scripted
// builds. See console_runner.h for what it prints and the exit codes.
#include <cstdio>
#include <string>
#include <vector>

#include "console/console_runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return quillet::console::RunConsole(arguments, stdout);
}
