#include "engine/common/engine_values.h"

#include "platform/module/module_file.h"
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
  return FromUtf8(ModuleFile().parent_path().string());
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
  Values().install_folder =
      folder.empty() ? std::wstring() : WithTrailingSeparator(std::wstring(folder));
  Values().install_folder_known = !folder.empty();
}

const std::wstring& HelpCompilerFolder() {
  return Values().help_compiler_folder;
}
void SetHelpCompilerFolder(std::wstring_view folder) {
  Values().help_compiler_folder = folder;
}

const std::wstring& XmlDomProgID() {
  return Values().xml_dom_prog_id;
}
void SetXmlDomProgID(std::wstring_view prog_id) {
  Values().xml_dom_prog_id = prog_id;
}

bool ColorizeListings() {
  return Values().colorize;
}
void SetColorizeListings(bool on) {
  Values().colorize = on;
}

}  // namespace quillet
