// The project file of a database documentation project whose compiled help is linked with
// ours: its output folder, help project name, case sensitivity, kind and XML export.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

struct LinkedProject {
  std::wstring OutputFolder;   // its "SaveDirectory"
  std::wstring ProjectName;    // its "Project" (SQLProjectName)
  bool CaseSensitive = false;  // its "CaseSensitive" (SQLCaseSenstive)
  bool ViaLedgerist = false;   // the file's extension is "ledgerist" (SQLViaLedgerist)
  std::wstring XMLLocation;    // its XML export, when it has one (SQLXMLLocation)
};

// Reads the linked project file at `path` (the same format as our project files) into
// `project`, which is reset first. The export path is set only for the "ledgerist" kind with
// "XML" on, when output folder + project name + ".xml" exists. Returns false when the file
// cannot be read (the values stay empty) or its settings lack "SaveDirectory" or "Project"
// (the values read are kept).
bool LoadLinkedProject(std::wstring_view path, LinkedProject& project);

}  // namespace quillet
