// The settings of one project, as its project file stores them ("AppSettings"), with the
// table of keys in the order the wizard writes them and the engine option each one sets.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace quillet {

// One value per settings key, named after the key. Folders and paths are held normalised
// (host separator).
struct ProjectSettings {
  std::wstring SaveDirectory;    // output folder (DestinationPath)
  std::wstring LoadDirectory;    // source folder (SourcePath)
  std::wstring Extension;        // always ".asp"; no effect
  std::wstring Project;          // output help file name (ProjectFileName)
  bool ASPSession = false;       // built-in session object
  bool Anchor = false;           // ParseAnchor
  bool Application = false;      // ParseApplication
  bool Cookies = false;          // ParseCookies
  bool HTMLForm = false;         // ParseHTMLForm
  bool RequestItem = false;      // ParseRequestGeneric
  bool Launch = false;           // LaunchHelp (wizard runs)
  bool Override = false;         // ForceOverride
  bool QueryString = false;      // ParseRequestQueryString
  bool Redirect = false;         // ParseRedirect
  bool ReqForm = false;          // ParseRequestForm
  bool Session = false;          // ParseSession
  bool Source = false;           // IncludeSource
  std::wstring SessionName;      // custom session object (SessionName, lower-cased)
  std::wstring SessionProp;      // its default property (SessionDefaultProperty, lower-cased)
  bool GuessHyperlink = false;   // GuessHyperLinks
  bool IncludeIncludes = false;  // IncludeIncludes, only with RecurseIncludes
  bool RecurseIncludes = false;  // RecurseIncludes
  bool ASP = false;              // file types offered by the wizard's file selection
  bool ASA = false;
  bool HTM = false;
  bool HTML = false;
  bool SHTM = false;
  bool SHTML = false;
  bool INC = false;
  bool Frames = false;          // ParseFrames
  bool ImageMaps = false;       // ParseImageMaps
  bool Procs = false;           // ExpandProcs
  bool Cleanup = false;         // CleanupFiles at the end
  bool ClientScript = false;    // ParseClientScript
  bool OutputMethods = false;   // OutputMethods
  bool OutputObjects = false;   // OutputObjects
  bool EnableDatabase = false;  // link with a database help project
  std::wstring DatabaseFile;    // that project's file
  bool Modern = false;          // ClassicOutput = not Modern
  bool AnyUser = false;         // AnyUser, honoured only when "ACL" is true
  bool Colorize = false;        // Colorize
  bool AllFiles = false;        // wizard file selection: all matching files
  bool Recurse = false;         // wizard file selection looks into subfolders
  bool SiteGraphs = true;       // SiteGraphs; on when the file does not say

  // Keys only the batch reader knows.
  bool ExternalList = false;      // take the files from an external list
  std::wstring ExternalFileList;  // that list
  bool Relative = false;          // keep the output folder's place relative to the source

  bool operator==(const ProjectSettings&) const = default;
};

enum class SettingKind {
  kFolder,    // a folder or file path, normalised on entry
  kText,      // text
  kFlag,      // "0" / "1"
  kTrueFalse  // "True" / "False" ("AllFiles")
};

struct ProjectSettingKey {
  const wchar_t* Key;
  SettingKind Kind;
  bool ProjectSettings::*Flag;          // for kFlag and kTrueFalse
  std::wstring ProjectSettings::*Text;  // for kFolder and kText
  const wchar_t* Option;                // the engine option it sets, or what it is for
  bool DefaultOn = false;               // a flag missing from the file reads as on
};

// Every key the wizard writes, in its order.
std::span<const ProjectSettingKey> WizardSettingKeys();
// The keys only the batch reader knows ("ExternalList", "ExternalFileList", "Relative").
std::span<const ProjectSettingKey> BatchOnlySettingKeys();

// The rules both readers share: a missing "SessionName" or "SessionProp" means the built-in
// session object (both texts cleared); a missing "DatabaseFile" turns "EnableDatabase" off.
void ApplySharedSettingRules(ProjectSettings& settings);

}  // namespace quillet
