// regsvr: registers or unregisters a component library by calling its DllRegisterServer or
// DllUnregisterServer.
//
//   regsvr [-u] [--machine] path/to/library.so
//
// Registration goes to the user's hive, or to the machine's with --machine. Exit code 0 on
// success, 1 for a usage error, 2 when the call failed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/component/activation.h"
#include "platform/component/error_record.h"
#include "platform/component/server.h"
#include "platform/text/text.h"

int main(int argc, char** argv) {
  using namespace quillet;
  bool unregister = false;
  bool machine = false;
  std::string library;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-u" || arg == "/u") {
      unregister = true;
    } else if (arg == "--machine") {
      machine = true;
    } else if (library.empty() && !arg.empty() && arg[0] != '-') {
      library = arg;
    } else {
      library.clear();
      break;
    }
  }
  if (library.empty()) {
    std::fprintf(stderr, "usage: regsvr [-u] [--machine] path/to/library.so\n");
    return 1;
  }
  if (machine) setenv(kRegisterMachineVariable, "1", 1);
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(library, ec);
  std::string path = ec ? library : absolute.lexically_normal().string();
  const char* entry = unregister ? kDllUnregisterServerName : kDllRegisterServerName;

  HResult hr = CallRegistrationEntry(FromUtf8(path), unregister);
  if (Succeeded(hr)) {
    std::printf("%s in %s succeeded.\n", entry, path.c_str());
    return 0;
  }
  std::optional<ErrorRecord> record = GetErrorRecord();
  std::wstring text = record && record->code == hr ? record->description : FailureText(hr);
  std::printf("%s in %s failed with error 0x%08x: %s\n", entry, path.c_str(),
              static_cast<unsigned>(hr), ToUtf8(text).c_str());
  return 2;
}
