#include "engine/common/engine_values.h"

#include <filesystem>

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

// A data file every installation holds.
constexpr const char* kDataMarkFile = "template.nhtml";

std::wstring WithTrailingSeparator(std::wstring folder) {
  if (folder.empty() || folder.back() != L'/') folder += L'/';
  return folder;
}

// The engine's data folder: its own folder (a build tree keeps the data beside the library),
// or, when that has none, the share/quillet/ folder of the prefix the module is installed in:
// PREFIX/lib/quillet/libVelloran.so and a program in PREFIX/bin/ both read
// PREFIX/share/quillet/.
std::wstring DataFolder() {
  const std::filesystem::path module = ModuleFile().parent_path();
  std::error_code ec;
  if (!std::filesystem::exists(module / kDataMarkFile, ec)) {
    for (const std::filesystem::path& prefix :
         {module.parent_path().parent_path(), module.parent_path()}) {
      const std::filesystem::path installed = prefix / "share" / "quillet";
      if (std::filesystem::exists(installed / kDataMarkFile, ec)) {
        return FromUtf8(installed.string());
      }
    }
  }
  return FromUtf8(module.string());
}

}  // namespace

const std::wstring& InstallFolder() {
  EngineValues& v = Values();
  if (!v.install_folder_known) {
    v.install_folder = WithTrailingSeparator(DataFolder());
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
