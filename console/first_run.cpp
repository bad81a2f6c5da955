/*
 * Prepares an installed console for a user's first run. InstalledEngine locates the engine library
 * from the program's own path. RegisterForUser calls the library's registration entry and then,
 * when the user's hive has no help compiler folder, records one that FindOnPath finds on PATH.
 */
#include "console/first_run.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/component/activation.h"
#include "platform/component/result_codes.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"

namespace quillet::console {
namespace {

constexpr std::wstring_view kHelpWorkshopKey = L"Software\\Microsoft\\HTML Help Workshop";

}  // namespace

std::filesystem::path InstalledEngine(const std::filesystem::path& program) {
  if (program.empty()) return {};
  const std::filesystem::path bin = program.parent_path();
  // Only a program inside a folder named exactly "bin" counts. For example, a program at
  // /opt/x/bin/tool looks for the library under /opt/x/lib.
  if (bin.filename() != "bin") return {};
  const std::filesystem::path engine = bin.parent_path() / "lib" / "quillet" / "libVelloran.so";
  std::error_code ec;
  // Through the error_code, a failed check gives an empty path instead of throwing.
  return std::filesystem::is_regular_file(engine, ec) ? engine : std::filesystem::path();
}

std::filesystem::path FindOnPath(const std::string& name, const std::string& path) {
  size_t start = 0;
  // The loop runs while start is at most the size, so the piece after the last colon is tried too.
  // Empty pieces, from leading, doubled or trailing colons, are skipped. For example, ":/a:/b"
  // tries /a and then /b.
  while (start <= path.size()) {
    const size_t end = std::min(path.find(':', start), path.size());
    const std::string folder = path.substr(start, end - start);
    if (!folder.empty()) {
      const std::filesystem::path candidate = std::filesystem::path(folder) / name;
      // The file needs execute permission, not just to exist, and the result is its folder rather
      // than the file.
      if (access(candidate.c_str(), X_OK) == 0) return folder;
    }
    start = end + 1;
  }
  return {};
}

bool RegisterForUser(const std::filesystem::path& engine) {
  // When registration fails, the function returns here and nothing is recorded.
  if (Failed(CallRegistrationEntry(FromUtf8(engine.string()), false))) return false;
  RegistryValue folder;
  // An existing value is kept whatever it holds.
  if (RegistryQueryValue(RegistryRoot::kCurrentUser, kHelpWorkshopKey, L"InstallDir", &folder) !=
      kRegistrySuccess) {
    const char* path = std::getenv("PATH");
    const std::filesystem::path chmcmd = FindOnPath("chmcmd", path != nullptr ? path : "");
    // When the help compiler is not found, nothing is recorded, but the engine still counts as
    // registered.
    if (!chmcmd.empty()) {
      RegistrySetValue(RegistryRoot::kCurrentUser, kHelpWorkshopKey, L"InstallDir",
                       {RegistryType::kString, FromUtf8(chmcmd.string()), 0});
    }
  }
  return true;
}

}  // namespace quillet::console
