/*
 * Looks up the file holding this code with dladdr on one of its own functions, falling back to the
 * /proc/self/exe link, or an empty path.
 */
#include "platform/module/module_file.h"

#include <dlfcn.h>

namespace quillet {

std::filesystem::path ModuleFile() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleFile), &info) != 0 && info.dli_fname != nullptr) {
    std::error_code ec;
    auto file = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return file;
  }
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

}  // namespace quillet
