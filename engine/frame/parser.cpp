/*
 * Runs a saved help project from the command line, or hands an interactive host its generator. The
 * setters store cleaned-up paths and a log level, and ProcessProject then works in a fixed order.
 * It reads machine settings, checks for the project file and the help compiler, loads the project
 * and applies the output override, and makes every folder absolute. It then validates names and
 * folders, and RunProject copies the project's settings into a fresh HTMLGenerator and drives it
 * through ProjectRun. Each failure goes through Fail, so it is logged before it is raised as an
 * EngineError.
 */
#include "engine/frame/parser.h"

#include "engine/common/engine_values.h"
#include "engine/common/log.h"
#include "engine/common/registry_access.h"
#include "engine/common/yield.h"
#include "engine/frame/engine_run_generator.h"
#include "engine/frame/external_file_list.h"
#include "engine/frame/help_compiler.h"
#include "engine/frame/linked_project.h"
#include "engine/frame/output_folder.h"
#include "engine/frame/project_run.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// The local-machine registry key that holds the "ErrorLevel" and "ACL" values read by this file.
constexpr std::wstring_view kSettingsKey = L"SOFTWARE\\Morvane\\Quillet";
constexpr std::wstring_view kProductSource = L"Quillet";
// The error source for failures raised once the project has loaded, inside RunProject.
constexpr std::wstring_view kParserSource = L"Velloran::Parser";
// Set before every batch run, whatever identifier an earlier HTML call set.
constexpr std::wstring_view kDefaultXmlDom = L"Msxml2.DOMDocument.3.0";
// The file errors of the run's own checks, as the language runtime numbers them.
constexpr int32_t kPermissionDenied = 70;

// Logs `message` and raises it.
[[noreturn]] void Fail(std::wstring_view source, std::wstring_view message,
                       int32_t number = kEngineErrorNumber) {
  // Logged before throwing, so the failure is recorded even when the caller catches the error and
  // shows nothing.
  WriteLog(message);
  throw EngineError(number, std::wstring(source), std::wstring(message));
}

// The text without the double quotes around it (one at each end, or a lone one at either
// end); quotes inside a path are part of its name.
std::wstring WithoutQuotes(std::wstring_view text) {
  // Only one character is removed at each end: "\"a\"b\"" becomes "a\"b".
  std::wstring out(text);
  if (!out.empty() && out.front() == L'"') out.erase(0, 1);
  if (!out.empty() && out.back() == L'"') out.pop_back();
  return out;
}

int32_t ReadLogLevelSetting() {
  // A missing or unparsable value gives level 0.
  return ParseInt32(GetKeyValue(RegistryRoot::kLocalMachine, kSettingsKey, L"ErrorLevel"))
      .value_or(0);
}

// The full path of a project file for the generator: relative to the source folder when it
// lies inside it, as given otherwise.
std::wstring ProjectRelative(const std::wstring& path, const std::wstring& source) {
  // Example: path "/x/site/sub/a.asp" with source "/x/site" gives "/sub/a.asp" after the cut, and
  // then "sub/a.asp" once the loop drops the leading "/". A relative path, or one outside the
  // source, is returned unchanged.
  if (IsAbsolutePath(path) && IsPathInside(path, source)) {
    std::wstring relative = CollapseDots(path).substr(CollapseDots(source).size());
    while (!relative.empty() && relative.front() == L'/')
      relative.erase(0, 1);
    return relative;
  }
  return path;
}

}  // namespace

Parser::Parser() {
  // The log name is set for the whole engine, not for this parser alone.
  SetLogName(L"Quillet");
}

std::shared_ptr<HTMLGenerator> Parser::HTML(std::wstring_view compiler_folder,
                                            std::wstring_view xml_prog_id) {
  // The generator is made only once; the folder and identifier of later calls are never applied.
  if (!generator_) {
    // Replaces any level an earlier SetLoggingLevel call gave.
    SetLogLevel(ReadLogLevelSetting());
    SetHelpCompilerFolder(compiler_folder);
    SetXmlDomProgID(xml_prog_id);
    generator_ = std::make_shared<HTMLGenerator>();
  }
  return generator_;
}

void Parser::SetOutputPath(std::wstring_view path) {
  // Trim, unquote, then trim again, so blanks inside the quotes also go. For example, " \" /out/
  // \" " becomes "/out/" and then "/out". Only one trailing separator is dropped, so "/out//" ends
  // as "/out/".
  output_path_ = Trim(WithoutQuotes(Trim(path)));
  if (!output_path_.empty() && (output_path_.back() == L'\\' || output_path_.back() == L'/')) {
    output_path_.pop_back();
  }
}

void Parser::SetProjectFile(std::wstring_view path) {
  // Blanks inside the quotes are kept here, unlike the output path.
  project_file_ = WithoutQuotes(Trim(path));
}

void Parser::SetLogFile(std::wstring_view path) {
  log_file_ = WithoutQuotes(Trim(path));
  // The secondary log is given the cleaned path at once, before any run.
  SetSecondaryLog(log_file_);
}

void Parser::SetLoggingLevel(int32_t level) {
  SetLogLevel(level);
  // Marks the level as chosen by the caller, so ProcessProject does not replace it with the
  // registry value.
  logging_level_given_ = true;
}

std::wstring Parser::ResolveProjectPath() const {
  // A second unquoting, so a name stored as "\"\"a\"\"" is looked up as "a".
  std::wstring path = WithoutQuotes(project_file_);
  // Empty stays empty, and the caller reports the project as not found.
  if (path.empty()) return path;
  // A relative name is joined straight onto the install folder.
  if (!IsAbsolutePath(path)) path = InstallFolder() + path;
  // A path that cannot be resolved gives empty, the same as a missing name.
  return ResolvePath(NormalizePath(path)).value_or(L"");
}

void Parser::ApplyOutputOverride(BatchSettings& settings) const {
  // The ".chm" suffix, in any case, decides the meaning: without it the whole path is the output
  // folder.
  const std::wstring path = NormalizePath(Trim(output_path_));
  if (!EndsWith(path, L".chm", Case::kInsensitive)) {
    settings.OutputFolder = path;
    return;
  }
  // For example, "/o/Manual.CHM" sets file name "Manual.CHM", the project name from GetBaseName of
  // it, and folder "/o".
  const std::wstring name = GetFileName(path);
  const std::wstring folder = GetParentFolderName(path);
  // An empty part leaves the project's own value in place.
  if (!name.empty()) {
    settings.OutputFileName = name;
    settings.ProjectName = GetBaseName(name);
  }
  if (!folder.empty()) settings.OutputFolder = folder;
}

bool Parser::ProcessProject() {
  // Passed to LoadProjectFile, where a project's AnyUser setting is honoured only when this is
  // true. A missing or unparsable value means false.
  any_user_default_ =
      ParseBoolean(GetKeyValue(RegistryRoot::kLocalMachine, kSettingsKey, L"ACL")).value_or(false);
  // The registry level applies only when SetLoggingLevel was never called.
  if (!logging_level_given_) SetLogLevel(ReadLogLevelSetting());
  // Checked before the compiler, and the compiler before the file's existence, so a missing
  // compiler is reported even for a project that does not exist.
  if (project_file_.empty()) Fail(kProductSource, L"\r\nNo project file was supplied.");
  if (!LocateHelpCompiler()) {
    Fail(kProductSource,
         L"\r\nThe Microsoft HTML Help Workshop compiler is not installed on this system.\r\n"
         L"Quillet was unable to compile the generated help into an HTMLHelp file.\r\n"
         L"Please see the troubleshooting section of the manual for details on how to obtain "
         L"the compiler from Microsoft.");
  }
  // The XML layer is part of the engine, so the first document identifier always works.
  SetXmlDomProgID(kDefaultXmlDom);

  // Empty here means the file was not found; the message quotes the name as it was set.
  const std::wstring path = ResolveProjectPath();
  if (path.empty()) {
    Fail(kProductSource, L"\r\nThe project file " + project_file_ +
                             L" was not found.\r\nPlease verify that the project file exists, "
                             L"and the name specified was entered correctly.");
  }
  // Raises its own load errors (not found, unreadable, or holding a NUL byte).
  BatchProject project = LoadProjectFile(path, any_user_default_);
  // The override is applied before the folders are made absolute, so a relative override is made
  // absolute too.
  if (!output_path_.empty()) ApplyOutputOverride(project.Settings);
  BatchSettings& batch = project.Settings;
  // Every folder is made absolute once, here, before anything is written or run, so that
  // no later step (the build script's change of folder among them) depends on the current
  // folder.
  batch.OutputFolder = AbsolutePath(batch.OutputFolder);
  batch.SourceFolder = AbsolutePath(batch.SourceFolder);
  if (!batch.ExternalListPath.empty())
    batch.ExternalListPath = AbsolutePath(batch.ExternalListPath);
  // The help file and the help project are files of the output folder, nothing else.
  if (!IsPlainFileName(batch.OutputFileName) || !IsPlainFileName(batch.ProjectName)) {
    Fail(kProductSource,
         L"\r\nThe help file name [" + batch.OutputFileName +
             L"] is not a plain file name.\r\nThe project name names a file in the output "
             L"folder: it may hold neither a folder (\"/\" or \"\\\") nor control characters, "
             L"and may not be empty, \".\" or \"..\".  Please correct the project name.");
  }
  // Checked on the absolute folder; a missing folder stops the run before anything is written.
  if (!FolderExists(batch.OutputFolder)) {
    Fail(kProductSource, L"\r\nAn error occured attempting to validate that the output path [" +
                             batch.OutputFolder +
                             L"] exists.\r\nPlease verify that the output path exists, and that "
                             L"write access is enabled for this path.");
  }
  // Gives a message when the output folder is the source folder or lies inside it.
  if (const std::optional<std::wstring> conflict =
          OutputFolderConflict(batch.SourceFolder, batch.OutputFolder)) {
    Fail(kProductSource, *conflict);
  }
  // ProcessProject returns true only when RunProject returns; every failure throws instead.
  RunProject(project);
  return true;
}

void Parser::RunProject(BatchProject& project) {
  const BatchSettings& batch = project.Settings;
  const ProjectSettings& s = batch.Settings;

  Attributes files;
  // An external list replaces the project's own page list, and its entries are resolved against
  // the source folder.
  if (s.ExternalList) {
    files = LoadExternalFileList(batch.ExternalListPath, batch.SourceFolder);
    if (files.Count() == 0) {
      Fail(kParserSource, L"\r\nThe external file list " + batch.ExternalListPath +
                              L" you specified does not contain any files, or the files listed "
                              L"in it were not found.");
    }
  } else {
    files = project.ProjectFiles;
    if (files.Count() == 0) {
      Fail(kParserSource, L"\r\nYou have not selected any files to process.");
    }
  }

  const std::wstring& output = batch.OutputFolder;
  // The probe is a new file of a fresh name, so no file already there is ever opened.
  std::wstring reason;
  // On failure, reason explains why the probe could not be written, and the error carries number
  // 70.
  if (!ProbeFolder(output, L"Test.morvane.", &reason)) {
    Fail(kParserSource,
         L"\r\nYou do not have sufficient rights to create a file in the output folder [" + output +
             L"] (" + reason + L").",
         kPermissionDenied);
  }
  const std::wstring old_output = BuildPath(output, batch.OutputFileName);
  // The old help file is removed before the run; a file that cannot be removed stops it with
  // number 70.
  if (FileExists(old_output) && !DeleteFile(old_output, false)) {
    Fail(kParserSource,
         L"\r\nThe output file " + old_output +
             L" is currently either read-only or open or you do not have sufficient permission "
             L"to modify it.\r\nQuillet will not be able to compile a new version until this is "
             L"resolved.",
         kPermissionDenied);
  }

  // A new generator for each batch run; the one HTML returns is never used here.
  auto generator = std::make_shared<HTMLGenerator>();
  HTMLGenerator& g = *generator;
  GeneratorOptions& o = g.options();
  o.SilentMode = true;
  WriteLog(L"Batch processing started on project [" + batch.OutputFileName + L"].");
  // InitOK is checked only after SilentMode is set, and before any option is copied.
  if (!g.InitOK()) {
    Fail(kParserSource,
         L"One or more required configuration files is missing.  Quillet cannot continue.\r\n"
         L"Please reinstall, or contact technical support.");
  }
  o.DestinationPath = output;
  g.SetSourcePath(batch.SourceFolder);
  o.ProjectName = batch.ProjectName;
  g.SetProjectFileName(batch.OutputFileName);
  o.ForceOverride = s.Override;
  o.IncludeSource = s.Source;
  o.SiteGraphs = s.SiteGraphs;
  // Comes from SetDisplayHelpFile, not from the project file.
  o.LaunchHelp = display_help_file_;
  g.SetColorize(s.Colorize);
  o.ParseAnchor = s.Anchor;
  o.ParseApplication = s.Application;
  o.ParseCookies = s.Cookies;
  o.ParseHTMLForm = s.HTMLForm;
  o.ParseRedirect = s.Redirect;
  o.ParseRequestForm = s.ReqForm;
  o.ParseRequestGeneric = s.RequestItem;
  o.ParseRequestQueryString = s.QueryString;
  o.ParseSession = s.Session;
  o.ParseFrames = s.Frames;
  o.ParseImageMaps = s.ImageMaps;
  o.GuessHyperLinks = s.GuessHyperlink;
  o.ExpandProcs = s.Procs;
  o.ParseClientScript = s.ClientScript;
  o.OutputMethods = s.OutputMethods;
  o.OutputObjects = s.OutputObjects;
  o.RecurseIncludes = s.RecurseIncludes;
  // Included files are written out only when includes are also followed.
  o.IncludeIncludes = s.RecurseIncludes && s.IncludeIncludes;
  // The project stores "Modern"; the generator wants the reverse.
  o.ClassicOutput = !s.Modern;
  o.AnyUser = s.AnyUser;

  // With a database, the linked project file supplies case sensitivity, project name and XML
  // location. Without one, each of these is reset so that no earlier value remains.
  if (s.EnableDatabase) {
    LinkedProject linked;
    LoadLinkedProject(s.DatabaseFile, linked);
    o.SQLCaseSenstive = linked.CaseSensitive;
    o.SQLEnabled = true;
    g.SetSQLProjectName(linked.ProjectName);
    o.SQLViaLedgerist = linked.ViaLedgerist;
    g.SetSQLXMLLocation(linked.XMLLocation);
  } else {
    o.SQLCaseSenstive = false;
    o.SQLEnabled = false;
    o.SQLViaLedgerist = false;
    g.SetSQLProjectName(L"");
  }
  // An ASP session uses fixed names; otherwise the project's own names are lowercased.
  if (s.ASPSession) {
    o.SessionDefaultProperty = L"contents";
    o.SessionName = L"session";
  } else {
    o.SessionDefaultProperty = LCase(s.SessionProp);
    o.SessionName = LCase(s.SessionName);
  }

  RunSettings run;
  // Each page path becomes relative to the source folder when it lies inside it, as the generator
  // expects.
  for (const auto& [key, item] : files)
    run.files.push_back(ProjectRelative(item->Value(), batch.SourceFolder));
  run.recurse_includes = s.RecurseIncludes;
  run.write_includes = s.IncludeIncludes;
  run.includes_first = true;
  run.cleanup = s.Cleanup;
  RunHooks hooks;
  hooks.yield = [] { YieldToHost(); };
  // The parser writes its own log line first and then calls the host's hook, if one is set.
  hooks.before_step = [this](RunStep step) {
    if (step == RunStep::kOutput) WriteLog(L"Beginning output compilation.");
    if (step == RunStep::kDisplayOutput) WriteLog(L"Processing completed.");
    if (progress_hooks_.before_step) progress_hooks_.before_step(step);
  };
  // The host's per-file hooks are passed on unchanged.
  hooks.before_file = progress_hooks_.before_file;
  hooks.after_file = progress_hooks_.after_file;
  EngineRunGenerator target(g);
  // EngineRunGenerator adapts g to the run; run and hooks are moved, since they are not used again
  // here.
  ProjectRun(std::move(run), std::move(hooks)).Run(target);
  // Reports the outcome only after the whole run has returned.
  g.ReportRunOutcome();
}

}  // namespace quillet
