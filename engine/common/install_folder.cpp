#include "engine/common/install_folder.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/text/text.h"

namespace quillet {
namespace {

std::wstring& Folder() {
  static std::wstring folder;
  return folder;
}

// The folder of the file this code was loaded from: the engine library, or the program it is
// linked into.
std::wstring ModuleFolder() {
  std::filesystem::path file;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&InstallFolder), &info) != 0 && info.dli_fname != nullptr) {
    std::error_code ec;
    file = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) file.clear();
  }
  if (file.empty()) {
    std::error_code ec;
    file = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
  }
  std::wstring folder = FromUtf8(file.parent_path().string());
  if (!folder.empty() && folder.back() != L'/') folder += L'/';
  return folder;
}

}  // namespace

const std::wstring& InstallFolder() {
  std::wstring& folder = Folder();
  if (folder.empty()) folder = ModuleFolder();
  return folder;
}

void SetInstallFolder(std::wstring_view folder) {
  std::wstring& stored = Folder();
  stored = folder;
  if (!stored.empty() && stored.back() != L'/') stored += L'/';
}

}  // namespace quillet
