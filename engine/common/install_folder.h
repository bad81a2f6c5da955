// The install folder: the folder of the engine module, where the templates, style sheets and
// configuration files the engine reads are installed. One value for the whole process.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// The engine module's folder with a trailing separator ("/opt/quillet/bin/"), found from the
// loaded module the first time it is asked for. Empty only when the module cannot be found.
const std::wstring& InstallFolder();

// Replaces the install folder (tests; a host that keeps the data elsewhere). A separator is
// added when `folder` lacks one; an empty text makes the next call find the module again.
void SetInstallFolder(std::wstring_view folder);

}  // namespace quillet
