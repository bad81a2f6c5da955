// The option set of a generator: what to analyse, what to write, and where. Every option
// starts with the value a new generator has. What the site writer reads (names, folders,
// the sections to write) is its SiteWriterOptions, which this set extends.
#pragma once

#include <string>

#include "engine/output/site_writer_options.h"

namespace quillet {

struct GeneratorOptions : SiteWriterOptions {
  bool AnyUser = false;
  std::wstring SQLXMLLocation;
  bool ParseClientScript = false;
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
  bool ParseFrames = false;
  bool ParseImageMaps = false;
  bool LaunchHelp = false;

  // Internal settings, changed only by the XML project configuration.
  bool BuildCHM = true;
};

}  // namespace quillet
