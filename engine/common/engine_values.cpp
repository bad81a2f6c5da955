#include "engine/common/engine_values.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/text/text.h"

namespace quillet {
namespace {

struct EngineValues {
  std::wstring install_folder;
  bool install_folder_known = false;
  std::wstring help_compiler_folder;
  std::wstring xml_dom_prog_id;
  bool colorize = false;
};

EngineValues& Values() {
  static EngineValues values;
  return values;
}

std::wstring WithTrailingSeparator(std::wstring folder) {
  if (folder.empty() || folder.back() != L'/') folder += L'/';
  return folder;
}

std::wstring ModuleFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&InstallFolder), &info) != 0 && info.dli_fname != nullptr) {
    std::error_code ec;
    const auto file = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return FromUtf8(file.parent_path().string());
  }
  std::error_code ec;
  return FromUtf8(std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string());
}

}  // namespace

const std::wstring& InstallFolder() {
  EngineValues& v = Values();
  if (!v.install_folder_known) {
    v.install_folder = WithTrailingSeparator(ModuleFolder());
    v.install_folder_known = true;
  }
  return v.install_folder;
}

void SetInstallFolder(std::wstring_view folder) {
  Values().install_folder = WithTrailingSeparator(std::wstring(folder));
  Values().install_folder_known = true;
}

const std::wstring& HelpCompilerFolder() { return Values().help_compiler_folder; }
void SetHelpCompilerFolder(std::wstring_view folder) { Values().help_compiler_folder = folder; }

const std::wstring& XmlDomProgID() { return Values().xml_dom_prog_id; }
void SetXmlDomProgID(std::wstring_view prog_id) { Values().xml_dom_prog_id = prog_id; }

bool ColorizeListings() { return Values().colorize; }
void SetColorizeListings(bool on) { Values().colorize = on; }

}  // namespace quillet
