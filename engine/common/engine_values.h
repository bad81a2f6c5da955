// Values shared by every object of one loaded engine: the install folder (where the engine
// reads its templates and data files), the help compiler folder, the XML document
// identifier and the colour-coding switch. The log level lives with the log.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// The folder of the engine's data files, with a trailing separator: the folder of the engine
// module (the library or program this code is linked into), or, when the data is not there,
// the share/quillet/ folder of the prefix the module is installed in.
const std::wstring& InstallFolder();
// Tests and hosts that keep the data elsewhere may point the engine at another folder; an
// empty folder goes back to the module's.
void SetInstallFolder(std::wstring_view folder);

const std::wstring& HelpCompilerFolder();
void SetHelpCompilerFolder(std::wstring_view folder);

const std::wstring& XmlDomProgID();
void SetXmlDomProgID(std::wstring_view prog_id);

bool ColorizeListings();
void SetColorizeListings(bool on);

}  // namespace quillet
