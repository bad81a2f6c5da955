// The options that shape what the site writer writes and where. The generator's option set
// extends them, so an option the writer reads is declared once, here.
#pragma once

#include <string>

namespace quillet {

struct SiteWriterOptions {
  std::wstring SourcePath;       // the site's folder (its own style sheet and script)
  std::wstring DestinationPath;  // the output folder
  std::wstring FileName;         // the file analysed last, named in listing failures
  std::wstring ProjectName;
  std::wstring ProjectFileName;
  std::wstring ProjectDescription;
  std::wstring ProjectPageHeader;  // custom page header; empty for the standard one
  std::wstring CopyrightText;
  std::wstring StyleSheetName = L"stylesheet.css";
  std::wstring ScriptName = L"doc.js";
  bool ClassicOutput = false;
  bool GuessHyperLinks = false;
  bool IncludeSource = false;
  bool IncludeIncludes = false;
  bool ExpandProcs = false;
  bool OutputMethods = false;
  bool OutputObjects = false;
  bool GenDefault = true;
  bool SiteGraphs = true;  // site flow pictures on the page topics and in the contents
  bool SilentMode = false;
  bool SQLEnabled = false;
  bool SQLViaLedgerist = false;
  bool SQLCaseSenstive = false;
  std::wstring SQLProjectName;
};

}  // namespace quillet
