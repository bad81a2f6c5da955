// The option set of a generator: what to analyse, what to write, and where. Every option
// starts with the value a new generator has.
#pragma once

#include <string>

namespace quillet {

struct GeneratorOptions {
  bool ClassicOutput = false;
  std::wstring ProjectName;
  std::wstring ProjectFileName;
  bool AnyUser = false;
  bool SQLViaLedgerist = false;
  bool SQLEnabled = false;
  bool SQLCaseSenstive = false;
  std::wstring SQLProjectName;
  std::wstring SQLXMLLocation;
  bool OutputObjects = false;
  bool OutputMethods = false;
  bool ParseClientScript = false;
  bool GuessHyperLinks = false;
  bool ExpandProcs = false;
  bool IncludeIncludes = false;
  bool RecurseIncludes = false;
  std::wstring SessionName;
  std::wstring SessionDefaultProperty;
  bool ForceOverride = false;
  bool ParseAnchor = false;
  bool ParseApplication = false;
  bool ParseCookies = false;
  bool ParseHTMLForm = false;
  bool ParseRedirect = false;
  bool ParseRequestForm = false;
  bool ParseRequestGeneric = false;
  bool ParseRequestQueryString = false;
  bool ParseSession = false;
  bool IncludeSource = false;
  bool ParseFrames = false;
  bool ParseImageMaps = false;
  bool LaunchHelp = false;
  std::wstring FileName;
  std::wstring SourcePath;
  std::wstring DestinationPath;
  bool SilentMode = false;
  // Site flow pictures on the page topics and in the contents.
  bool SiteGraphs = true;

  // Internal settings, changed only by the XML project configuration.
  bool BuildCHM = true;
  bool GenDefault = true;
  std::wstring StyleSheetName = L"stylesheet.css";
  std::wstring ScriptName = L"doc.js";
  std::wstring CopyrightText;
  std::wstring ProjectDescription;
  std::wstring ProjectPageHeader;
};

}  // namespace quillet
