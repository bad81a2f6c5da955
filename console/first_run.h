// The first run of an installed console for a user: when the engine is not registered yet,
// the engine library installed with the console (bin/../lib/quillet/libVelloran.so) is
// registered in the user's hive, and the help compiler's folder is recorded when the user has
// none and chmcmd is on the PATH. A build tree has no such layout, so nothing happens there.
#pragma once

#include <filesystem>
#include <string>

namespace quillet::console {

// The engine library installed beside the program `program` (its bin/ folder), or empty when
// there is none.
std::filesystem::path InstalledEngine(const std::filesystem::path& program);

// Registers `engine` for the user and records the help compiler's folder as described
// above. True when the engine was registered.
bool RegisterForUser(const std::filesystem::path& engine);

// The folder of the first `name` on `path` (a PATH value), or empty.
std::filesystem::path FindOnPath(const std::string& name, const std::string& path);

}  // namespace quillet::console
