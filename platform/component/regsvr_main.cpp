// regsvr: registers or unregisters a component library by calling its DllRegisterServer or
// DllUnregisterServer, and writes single registry values for set-up scripts.
//
//   regsvr [-u] [--machine] path/to/library.so
//   regsvr --set [--machine] 'Key\Path' ValueName 'text'    (an empty name: the default value)
//
// Registration and values go to the user's hive, or to the machine's with --machine. Exit
// code 0 on success, 1 for a usage error, 2 when the call failed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/component/activation.h"
#include "platform/component/error_record.h"
#include "platform/component/server.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"

namespace {

// regsvr --set [--machine] key name text: writes one string value.
int SetValue(int argc, char** argv) {
  using namespace quillet;
  int i = 2;
  RegistryRoot root = RegistryRoot::kCurrentUser;
  if (i < argc && std::string(argv[i]) == "--machine") {
    root = RegistryRoot::kLocalMachine;
    ++i;
  }
  if (argc - i != 3) {
    std::fprintf(stderr, "usage: regsvr --set [--machine] 'Key\\Path' ValueName 'text'\n");
    return 1;
  }
  const std::wstring key = FromUtf8(argv[i]);
  const std::wstring name = FromUtf8(argv[i + 1]);
  RegistryValue value{RegistryType::kString, FromUtf8(argv[i + 2])};
  int32_t result = RegistrySetValue(root, key, name, value);
  const char* hive = root == RegistryRoot::kLocalMachine ? "HKLM" : "HKCU";
  if (result != kRegistrySuccess) {
    std::printf("Setting %s\\%s [%s] failed with error %d: %s\n", hive, argv[i], argv[i + 1],
                result, ToUtf8(SystemErrorText(result)).c_str());
    return 2;
  }
  std::printf("%s\\%s [%s] = %s\n", hive, argv[i], argv[i + 1], argv[i + 2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillet;
  if (argc > 1 && std::string(argv[1]) == "--set") return SetValue(argc, argv);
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
