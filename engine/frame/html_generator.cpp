/*
 * Documents a site page by page and keeps the run's shared state. Configuration comes first:
 * ProcessIni loads the standard definitions and a site definitions file, or an XML configuration,
 * into the TOC sections, descriptions and methods. ProcessFile takes one page through a fixed
 * order: LoadPage reads it and its includes, the state variable scan, client script and element
 * parsing follow, the documentation tags are added, and AddPage stores a WebPage before the page's
 * texts are released. Failures of a page or of its include loading are caught, logged and kept in
 * failed_files_, and ReportRunOutcome turns unread pages or failed files into one error at the
 * end.
 */
#include "engine/frame/html_generator.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <cmath>

#include "engine/analysis/annotate_mode.h"
#include "engine/analysis/global_help_text.h"
#include "engine/analysis/page_help.h"
#include "engine/analysis/page_object_scan.h"
#include "engine/analysis/proc_expansion.h"
#include "engine/analysis/procs.h"
#include "engine/common/engine_values.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/page_key.h"
#include "engine/common/page_keys.h"
#include "engine/common/yield.h"
#include "engine/elements/file_anchor_scan.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/frame/output_folder.h"
#include "engine/frame/site_definitions.h"
#include "engine/frame/xml_helper.h"
#include "engine/output/page_menu.h"
#include "engine/output/source_listing.h"
#include "engine/output/toc_definitions.h"
#include "engine/output/web_page.h"
#include "engine/output/web_pages.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/memory/large_blocks.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Each prefix is both LogError's context and the start of the logged message, so a log line names
// the method that failed.
constexpr std::wstring_view kProcessFileContext = L"HTMLGenerator::ProcessFile::";
constexpr std::wstring_view kGetIncludesContext = L"HTMLGenerator::GetIncludes::";
// Read by the constructor from the install folder, each kept under its own name for Template.
constexpr std::wstring_view kTemplateNames[] = {
    L"template.nhtml", L"template.nhhk", L"template_at.nhtml", L"template.nhhc", L"template.nhhp"};

// Read in binary so the bytes come back unchanged; nullopt when the file cannot be opened, which
// TemplateLoader reports as a missing file.
std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  std::ifstream in(ToUtf8(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A project-relative name as a path below `root` with the host's separators; a name that is
// already a full path stays as it is.
std::wstring JoinSourcePath(std::wstring_view root, std::wstring_view name) {
  const std::wstring normal = NormalizePath(name);
  return IsAbsolutePath(normal) ? normal : BuildPath(root, normal);
}

// The server text of a page: an ampersand followed by two double quotes, directly or after
// one blank, is an empty concatenation and goes with them.
std::wstring WithoutEmptyConcatenations(std::wstring text) {
  // Example: `a & "" & b` becomes `a  & b`; both spellings go because either may appear in the
  // server text.
  ReplaceAll(text, L"& \"\"", L"");
  ReplaceAll(text, L"&\"\"", L"");
  return text;
}

// What the state scan of a page reads: its server text, with `expand_procs` the code of the
// include libraries' procedures that it calls (they read their request and state items for
// the page), then its client script. Made for the scan alone and let go after it.
std::wstring StateScanText(const File& file, std::wstring_view client_text, bool expand_procs) {
  std::wstring text = WithoutEmptyConcatenations(file.WorkingText());
  // ExtractedProcs is null once ProcessFile has let it go, and the procedure code then is left
  // out; the line break keeps it off the server text's last line.
  if (expand_procs && file.ExtractedProcs()) {
    text += L"\r\n";
    text += CalledProcCode(file.WorkingText(), *file.ExtractedProcs());
  }
  text += client_text;
  return text;
}

}  // namespace

// Applies the site definitions to the generator's collections.
class HTMLGenerator::DefinitionsSink : public SiteDefinitionsSink {
 public:
  // `folder`: the definitions file's, which relative folders are taken from.
  DefinitionsSink(HTMLGenerator& g, std::wstring folder) : g_(g), folder_(std::move(folder)) {}

  // A definitions file without the text adds nothing, not a blank.
  void AppendProjectDescription(std::wstring_view text) override {
    // Example: an empty description and the text "Site" give " Site"; the blank goes first even
    // when nothing came before it.
    if (Trim(text).empty()) return;
    g_.options_.ProjectDescription += L" ";
    g_.options_.ProjectDescription += text;
  }
  void ClearCopyright() override { g_.options_.CopyrightText.clear(); }
  void AppendCopyright(std::wstring_view text) override {
    if (Trim(text).empty()) return;
    g_.options_.CopyrightText += L" ";
    g_.options_.CopyrightText += text;
  }
  void AddVirtualRef(std::wstring_view virtual_path, std::wstring_view physical) override {
    // A relative physical path is taken from the definitions file's folder, not the source folder.
    g_.files_->AddVirtualRef(virtual_path, physical, folder_);
  }
  void AddVariableDescription(std::wstring_view name, std::wstring_view description) override {
    // A variable described by the site definitions counts as resolved from the start.
    g_.global_descriptions_->Add(name, description)->SetResolved(true);
  }
  void AddMethod(std::wstring_view name, int32_t parameter_number, int32_t mode) override {
    g_.global_methods_->Add(name, parameter_number, mode);
  }
  // The first definitions file with site-wide tags gives them.
  void GlobalHelpText(std::wstring_view text) override {
    if (g_.global_help_text_.empty()) g_.global_help_text_ = LoadGlobalHelpData(text);
    // The collections are handed to the include list on every call, so include files loaded
    // afterwards use the site's descriptions and methods.
    g_.files_->SetAttributeList(g_.global_descriptions_);
    g_.files_->SetMethods(g_.global_methods_);
  }

  void Chapter(const ChapterDefinition& chapter) override {
    // Three cases: a custom section already known gets the description, mirrored into the loaded
    // custom chapters; a standard section gets it only in its value; an unknown key becomes a new
    // custom section and a group in the XML document that EndChapters transforms.
    if (TOCSection* section = g_.custom_sections_.Find(chapter.Key)) {
      AppendDescription(*section, chapter.Description);
      if (XmlNode description = ChapterDescription(chapter.Key)) {
        SetElementText(description, section->Value, false);
      }
    } else if (TOCSection* standard = g_.page_sections_.Find(chapter.Key)) {
      AppendDescription(*standard, chapter.Description);
    } else {
      auto added = g_.custom_sections_.Add(chapter.Key, chapter.Description, false, eNoLead);
      added->ShowLinks = true;
      // Created with the first new chapter, so EndChapters gets null when a file adds none.
      if (!custom_document_) {
        custom_document_ = GetXMLDOM(true);
        custom_root_ = custom_document_->AppendChild(custom_document_->CreateElement(L"custom"));
      }
      XmlNode group = custom_root_.AppendChild(custom_document_->CreateElement(L"group"));
      group.SetAttribute(L"name", chapter.Key);
      XmlNode description = group.AppendChild(custom_document_->CreateElement(L"description"));
      if (!chapter.Description.empty()) SetElementText(description, chapter.Description, false);
    }
  }
  void EndChapters() override {
    // The groups gathered become custom_chapters_, where ChapterDescription finds the chapters of
    // later Chapter calls.
    g_.custom_chapters_ = TransformNodes(L"xsl/CustomTOCLoad.xsl", L"toc",
                                         custom_document_ ? &*custom_document_ : nullptr);
  }
  void StandardChapter(const StandardChapterDefinition& chapter) override {
    if (TOCSection* section = g_.page_sections_.Find(chapter.Key)) {
      AppendDescription(*section, chapter.Description);
    }
  }

 private:
  // The description goes after a blank, or becomes the value when that is empty; an empty
  // description empties it.
  static void AppendDescription(TOCSection& section, const std::wstring& description) {
    // Example: "Intro" then "More" gives "Intro More"; an empty description clears the value
    // rather than leaving it.
    if (description.empty()) {
      section.Value.clear();
    } else if (section.Value.empty()) {
      section.Value = description;
    } else {
      section.Value += L" " + description;
    }
  }
  XmlNode ChapterDescription(const std::wstring& key) const {
    // custom_chapters_ is empty until EndChapters has run, and LoadStandardDefinitions empties it
    // again; the first chapter whose name matches is used.
    if (!g_.custom_chapters_) return {};
    for (const XmlNode& chapter : g_.custom_chapters_.SelectNodes(L"chapter")) {
      if (chapter.Attribute(L"name") == key) return chapter.SelectSingleNode(L"description");
    }
    return {};
  }

  HTMLGenerator& g_;
  std::wstring folder_;
  std::optional<XmlDocument> custom_document_;
  XmlNode custom_root_;
};

HTMLGenerator::HTMLGenerator(HTMLGeneratorEvents* events) : events_(events) {
  KeepLargeBlocksInHeap();
  InstallFolder();
  // The include list reports its progress and current step through file_relay_, which passes them
  // to the host's events.
  files_->SetEvents(&file_relay_);
  files_->SetFileEvents(&file_relay_);
  files_->SetAnchorScan(ScanFileAnchors);
  // TemplateLoader clears init_ok_ on a missing template or an empty compiler folder; the
  // constructor carries on either way, so the caller must look at init_ok_.
  for (std::wstring_view name : kTemplateNames) {
    templates_.Add(name, std::make_shared<std::wstring>(TemplateLoader(name)));
  }
}

HTMLGenerator::~HTMLGenerator() {
  // Truncates and writes the project file list, encoded as CP1252, to ProjectSettings.ini in the
  // install folder; ProjectFiles creates an empty list when none was made.
  try {
    std::ofstream out(ToUtf8(InstallFolder() + L"ProjectSettings.ini"),
                      std::ios::binary | std::ios::trunc);
    out << EncodeCp1252(ProjectFiles().AttributeString());
  } catch (...) {
    // Recording the last file list is a courtesy; nothing may fail because of it.
  }
  ReturnFreeHeapMemory();
}

void HTMLGenerator::SetColorize(bool on) {
  SetColorizeListings(on);
}

void HTMLGenerator::SetProjectFileName(std::wstring_view name) {
  // An empty name gives "Project.chm".
  options_.ProjectFileName = name.empty() ? std::wstring(L"Project.chm") : std::wstring(name);
}

// Example: "Docs.CHM" gives "Docs", the extension matched in any case; an empty name switches off
// SQL and the SQL route through Ledgerist.
void HTMLGenerator::SetSQLProjectName(std::wstring_view name) {
  std::wstring value(name);
  if (value.empty()) {
    options_.SQLEnabled = false;
    options_.SQLViaLedgerist = false;
  } else if (EndsWith(value, L".chm", Case::kInsensitive)) {
    value.resize(value.size() - 4);
  }
  options_.SQLProjectName = value;
}

void HTMLGenerator::SetSQLXMLLocation(std::wstring_view location) {
  options_.SQLXMLLocation = location;
  // The Ledgerist route needs a location, so an empty one switches it off.
  if (location.empty()) options_.SQLViaLedgerist = false;
}

void HTMLGenerator::SetSourcePath(std::wstring_view path) {
  // The include list gets the same normalized root, so both resolve a relative name from one
  // folder.
  options_.SourcePath = NormalizePath(path);
  files_->SetRootPath(options_.SourcePath);
}

void HTMLGenerator::FileRelay::FilePercentage(int32_t step, int32_t total) {
  // A total of zero or less is ignored, which also keeps the division defined. Example: step 3 of
  // 8 with scale 45 gives 16.875, reported as 17; step 1 of 2 gives 22.5, reported as 22.
  if (total <= 0) return;
  // The nearest whole number, halves to even.
  generator_.Percent(static_cast<int32_t>(std::nearbyint(double(step) * scale / total)));
}

void HTMLGenerator::FileRelay::CurrentInclude(const std::wstring& include_name) {
  generator_.Events().CurrentStep(L"Processing include file: " + include_name);
}

void HTMLGenerator::FileRelay::CurrentStatus(const std::wstring& text) {
  generator_.Events().CurrentStep(text);
}

void HTMLGenerator::FileRelay::CurrentInclude(const std::wstring& prefix,
                                              const std::wstring& include_name) {
  generator_.Events().CurrentStep(prefix + include_name);
}

// A file that does not parse is logged and leaves xml_config_loaded_ as it was. The section
// headers and the chapter transform are guarded apart, so one failing still lets the other run,
// but xml_config_loaded_ becomes true only when both succeed.
void HTMLGenerator::LoadStandardDefinitions() {
  XmlDocument standard = GetXMLDOM(true);
  if (!standard.Load(InstallFolder() + L"xml/Standard.xml")) {
    WriteLog(L"ProcessINI GetXMLDOM error: " + standard.ParseError().Reason);
    return;
  }
  bool ok = true;
  try {
    page_sections_.RemoveAll();
    GetCustomGroupHeaders(L"standard", false, page_sections_, &page_data_, standard);
  } catch (const EngineError& e) {
    WriteLog(L"ProcessINI GetCustomGroupHeaders error: " + e.Description());
    ok = false;
  }
  try {
    standard_chapters_ = TransformNodes(L"xsl/StandardTOCLoad.xsl", L"toc", &standard);
  } catch (const EngineError& e) {
    WriteLog(L"ProcessINI TransformNodes error: " + e.Description());
    ok = false;
  }
  custom_chapters_ = XmlNode();
  xml_config_loaded_ = ok;
}

void HTMLGenerator::ProcessIni(std::wstring_view ini_file) {
  // The XML project configuration takes the place of the definitions file.
  if (ResolvePath(BuildPath(options_.SourcePath, L"Quillet.xml"))) {
    // Once a configuration is loaded, later calls neither reload the standard definitions nor read
    // the definitions file.
    if (!xml_config_loaded_) ProcessXMLIni(L"Quillet.xml");
    if (xml_config_loaded_) return;
  }
  try {
    if (!xml_config_loaded_) LoadStandardDefinitions();
    // Without a definitions file nothing is read; the standard definitions loaded just before
    // still stand.
    const auto file = LoadSiteDefinitionsFile(options_.SourcePath, ini_file, *files_);
    if (file) {
      DefinitionsSink sink(*this, file->folder);
      ReadSiteDefinitions(file->text, sink);
    }
  } catch (...) {
    // A site definitions file only adds to the documentation; it never stops a run.
  }
  // Reached after the definitions file, with or without errors, but not after the early return for
  // a loaded XML configuration.
  ReleaseXMLDOM();
}

Attributes& HTMLGenerator::ProjectFiles() {
  // Made on first use, so every caller, the destructor too, sees one list with the same settings;
  // case-sensitive keys keep "/A.asp" and "/a.asp" as two entries.
  if (!project_files_) {
    project_files_ = std::make_unique<Attributes>();
    project_files_->SetCaseSensitive(true);
    // Paths are kept whole: two that share their first 255 characters are two files.
    project_files_->SetTrimString(false);
  }
  return *project_files_;
}

void HTMLGenerator::ProjectFile(std::wstring_view path) {
  // The output folder lies apart from the site, and its files (an earlier run's topics) are
  // never pages.
  const std::wstring& output = options_.DestinationPath;
  // A source and output folder that conflict raise an error before the path is listed.
  if (const std::optional<std::wstring> conflict =
          OutputFolderConflict(options_.SourcePath, output)) {
    RaiseLoggedError(kEngineErrorNumber, L"HTMLGenerator", *conflict);
  }
  const std::wstring normal = NormalizePath(path);
  if (LiesInOutputFolder(IsAbsolutePath(normal) ? normal : BuildPath(options_.SourcePath, normal),
                         output)) {
    WriteLog(L"Skipped the file [" + std::wstring(path) + L"]: it lies in the output folder [" +
             output + L"].");
    return;
  }
  // Example: "sub\Page.asp" is keyed as "/sub/Page.asp".
  const std::wstring key = L"/" + Replace(path, L"\\", L"/");
  // Only a path not yet listed and not found on disk as written is looked up among the known
  // pages; a match there is taken as that page spelled in other letter case and skipped.
  if (!ProjectFiles().Exists(key) && !FileExists(JoinSourcePath(options_.SourcePath, path))) {
    if (const std::wstring* listed = KnownPages()->Find(key)) {
      WriteLog(L"Skipped the file [" + std::wstring(path) + L"]: it is the page [" +
               PagePath(*listed) + L"] again, in other letter case.");
      return;
    }
  }
  ProjectFiles().Add(key, path);
}

void HTMLGenerator::AddTempFile(std::wstring_view path) {
  temp_files_.Add(path);
}

const std::wstring& HTMLGenerator::Template(std::wstring_view name) const {
  // A name without a template gets a reference to this static empty text, which stays valid after
  // the return.
  static const std::wstring kEmpty;
  const std::wstring* text = templates_.Find(name);
  return text != nullptr ? *text : kEmpty;
}

std::wstring HTMLGenerator::TemplateLoader(std::wstring_view name) {
  std::wstring text;
  if (auto bytes = ReadWholeFile(InstallFolder() + std::wstring(name))) {
    // Templates are read as UTF-8.
    text = FromUtf8(*bytes);
  } else {
    if (!options_.SilentMode) {
      Events().MessageBox(L"Missing configuration file " + std::wstring(name) +
                              L".  Please contact Morvane Support for assistance.",
                          kMbIconStop, L"Missing Configuration file.");
    }
    init_ok_ = false;
  }
  // Checked for every template, so one missing compiler folder marks the generator as not ready.
  if (HelpCompilerFolder().empty()) init_ok_ = false;
  return text;
}

void HTMLGenerator::Step(std::wstring_view text, int32_t percent) {
  // last_step_ keeps the step's text so an error report in ProcessFile or GetIncludes can name the
  // step that was running.
  last_step_ = text;
  Events().CurrentStep(last_step_);
  Events().FilePercentage(percent);
}

void HTMLGenerator::Progress(int32_t percent, std::wstring_view text) {
  // Sends the percent before the text, the reverse of Step's order.
  Events().FilePercentage(percent);
  last_step_ = text;
  Events().CurrentStep(last_step_);
}

void HTMLGenerator::Percent(int32_t percent) {
  Events().FilePercentage(percent);
}

void HTMLGenerator::AskToContinue(const std::wstring& first_part, const std::wstring& description,
                                  const std::wstring& step_part) {
  std::wstring message = first_part;
  message += L"\r\n\r\n";
  message +=
      L"Please send the details below by e-mail to Morvane technical support "
      L"(support@morvane.example), so that the problem can be corrected.";
  message += L"\r\n\r\n";
  message += description;
  if (!step_part.empty()) {
    message += L"\r\n\r\n";
    message += step_part;
  }
  message += L"\r\n\r\nDo you wish to continue processing with the next file?";
  // Only a No ends the run, through the host's abort; a Yes returns and processing goes on with
  // the next file.
  if (Events().MessageBox(message, kMbYesNo | kMbIconStop, L"Quillet Internal Exception") ==
      kIdNo) {
    WriteLog(L"User aborts processing.");
    Events().AbortProcessing(true);
  }
}

void HTMLGenerator::ProcessFile(std::wstring_view project) {
  last_step_.clear();
  try {
    // Resets the step shown and the percent before anything of the page is read.
    Step(L"", 1);
    SetProjectName(project);
    const std::wstring& file_name = options_.FileName;
    // A page already known by this exact name keeps its stored key; otherwise the key is made from
    // the name.
    const std::wstring* known_key = KnownPages()->FindExact(file_name);
    const std::wstring page_key = known_key != nullptr ? *known_key : PageKey(file_name);
    File& file = LoadPage(file_name);

    std::wstring comment_text = file.Comments();
    const std::wstring& client_text = file.ClientScript();
    // The site-wide help text goes after the page's own comments, joined by a line break, or
    // stands alone when the page has none.
    if (!global_help_text_.empty()) {
      comment_text =
          comment_text.empty() ? global_help_text_ : comment_text + L"\r\n" + global_help_text_;
    }

    // In annotate-only mode there is no state scan and no element parsing, masked_page stays
    // empty, and the client script parser only adds the help from the comments.
    const bool annotate_only = CheckOverride(comment_text, options_.ForceOverride);
    const std::shared_ptr<InlineHTMLParser> html =
        NewElementParser(file_name, comment_text, annotate_only);
    std::wstring masked_page;
    std::shared_ptr<ClientScriptParser> client_script;
    if (!annotate_only) {
      html->SetResolvedVariables(file.AttributeList());
      html->SetMethods(global_methods_);
      // The scan must know the page's server language before it reads the text.
      state_variables_.SetServerLanguage(file.ServerLanguage());
      ScanStateVariables(file_name, StateScanText(file, client_text, options_.ExpandProcs), *html);
      client_script = ParseClientScript(file_name, client_text, comment_text, false);
      masked_page = ParseElements(*html, file);
    } else {
      client_script = ParseClientScript(file_name, client_text, comment_text, true);
    }
    const auto sql_objects = std::make_shared<Attributes>();
    // AddHelp fills sql_objects, which AddPage then stores with the page.
    AddDocumentation(*html, file, comment_text, annotate_only, *sql_objects);
    if (options_.OutputObjects && file.GetPageObjects()) {
      AddPageObjectHelp(*file.GetPageObjects(), comment_text);
    }
    // Only when no description was found; in annotate-only mode masked_page is empty, so the
    // page's text is prepared again just for the title.
    if (page_description_.empty() && (options_.ParseAnchor || options_.ParseHTMLForm)) {
      page_description_ =
          html->Title(masked_page.empty()
                          ? html->PrepareText(file_name, options_.SourcePath, file.ProcessedText())
                          : masked_page);
    }
    // The page's topic is written from the model: the element parser's texts go before the
    // listing is made.
    std::wstring().swap(masked_page);
    html->ReleasePageText();
    // Null when the key already names another stored page; no topic is then made for this one.
    WebPage* page = AddPage(page_key, html, sql_objects, std::move(client_script));

    if (options_.IncludeSource) {
      Progress(90, L"Writing source code...");
      YieldToHost();
      Writer().WriteListing(file, page_key, file_name);  // lets the page's texts go
    } else {
      // Nothing reads the page's texts once its model is made: they go now, or every page
      // of the site would hold its texts with its includes' to the end of the run.
      file.Release();
    }
    // The copies of its includes' procedures go now, not at the end of the run.
    file.SetExtractedProcs(nullptr);
    if (page != nullptr && SQLIndexForTopics()) {
      // The page's topic is made now and its found items go: the run holds only what the
      // other topics need of each page.
      Writer().MakePageTopic(*page);
    }
    Percent(100);
    YieldToHost();
    // Readies the scanner for the next page and clears the description, so a later page cannot
    // inherit either.
    state_variables_.RenewVariables();
    page_description_.clear();
  } catch (...) {
    // Any exception is turned into an EngineError; the page is listed as failed once, logged with
    // the step that was running, and in silent mode the run goes on without asking.
    const EngineError e = CurrentError();
    AddFailedFile(options_.FileName);
    LogError(e.Number(), kProcessFileContext,
             std::wstring(kProcessFileContext) + e.Description() + L":: File: " +
                 options_.FileName + L" Processing Step: " + last_step_);
    if (options_.SilentMode) return;
    AskToContinue(L"Quillet encountered an error processing file [" + options_.FileName + L"].",
                  e.Description(), L"Processing step: " + last_step_);
  }
}

void HTMLGenerator::SetProjectName(std::wstring_view project) {
  if (project.empty()) return;
  // The text before the dot is the project name and the whole name is the file name; a name
  // without a dot, such as "Site", gives "Site" and "Site.chm".
  if (const size_t dot = InStr(project, L"."); dot > 0) {
    options_.ProjectName = Left(project, dot - 1);
    options_.ProjectFileName = project;
  } else {
    options_.ProjectName = project;
    options_.ProjectFileName = std::wstring(project) + L".chm";
  }
}

File& HTMLGenerator::LoadPage(const std::wstring& file_name) {
  // A fresh item list and file for every page; the stored WebPage keeps current_file_ through
  // SetPageFile after the next page replaces it.
  found_items_ = std::make_shared<HTMLItems>(kAnchorsKind);
  current_file_ = std::make_shared<File>();
  File& file = *current_file_;

  const std::wstring reading = L"Reading file " + file_name + L" ...";
  WriteLog(reading, kLogProgress);
  Step(reading, 1);
  YieldToHost();

  // Anchors are found while loading only when anchor parsing is on and the override is not forced.
  const bool anchors = options_.ParseAnchor && !options_.ForceOverride;
  file.SetEvents(&file_relay_);
  // Variables resolved from assignments belong to this page and its includes: each page
  // starts from the site's own descriptions.
  file.SetAttributeList(global_descriptions_->Copy());
  file.SetMethods(global_methods_);
  file.SetParseAnchors(anchors);
  file.SetAnchorScan(ScanFileAnchors);
  file.SetExtractedProcs(std::make_shared<Procs>());
  file.SetRecurseIncludes(options_.RecurseIncludes);
  file.SetRootPath(options_.SourcePath);
  file.SetFileName(file_name);
  file.SetIncludeSource(options_.IncludeSource);
  file.SetOutputMethods(options_.OutputMethods);
  file.SetOutputObjects(options_.OutputObjects);
  file.SetIncludeIncludes(options_.IncludeIncludes);
  // The include list gets the same source, method and object options as the page.
  ShareFileOptions();
  // Progress from loading includes, 0 to 100, is shown as 0 to 45 of the page, before the step at
  // 45 below.
  file_relay_.scale = 45;
  const std::wstring full_path = JoinSourcePath(options_.SourcePath, file_name);
  // A page that is not there is documented from an empty text, as the loader does; the end of
  // the run says so.
  if (IsRegularFile(full_path)) {
    ++pages_read_;
  } else {
    unread_pages_.push_back(file_name);
  }
  file.Load(full_path, *files_, *found_items_, options_.ExpandProcs);
  // Missing includes are noted as each page loads; ReportRunOutcome goes over every loaded file
  // again at the end.
  NoteMissingIncludes(file);

  Step(L"Expanding procedures ...", 45);
  YieldToHost();
  if (options_.ExpandProcs) file.ExpandProcs(false, anchors);
  return file;
}

std::shared_ptr<InlineHTMLParser> HTMLGenerator::NewElementParser(const std::wstring& file_name,
                                                                  const std::wstring& comment_text,
                                                                  bool annotate_only) {
  auto html = std::make_shared<InlineHTMLParser>();
  html->SetFileName(file_name);
  html->SetAnnotateOnly(annotate_only);
  html->SetParseAnchor(options_.ParseAnchor);
  html->SetParseHTMLForm(options_.ParseHTMLForm);
  html->SetParseFrames(options_.ParseFrames);
  html->SetParseImageMaps(options_.ParseImageMaps);
  html->SetParseRedirect(options_.ParseRedirect);
  // The comments decide whether elements are identified by their id.
  html->SetIdentifyById(CheckID(comment_text));
  html->SetStatusCallback([this](const std::wstring& text) { Events().CurrentStep(text); });
  return html;
}

void HTMLGenerator::ScanStateVariables(const std::wstring& file_name, const std::wstring& code,
                                       InlineHTMLParser& html) {
  Step(L"Parsing ASP Tags ...", 50);
  YieldToHost();
  // Options are set again from options_ for every page, since the scanner is shared across the
  // run.
  state_variables_.options() = StateOptions();
  state_variables_.SetFileName(file_name);
  state_variables_.SetProgressCallback([this](int32_t percent) { Percent(percent); });
  // Redirections found in server code go to this page's element parser, by reference, while
  // ParseFile runs.
  state_variables_.SetRedirectCallback([&html](std::wstring_view pattern, std::wstring_view text) {
    html.ParseRedirects(pattern, text);
  });
  state_variables_.ParseFile(code);
  Percent(60);
  YieldToHost();
}

StateVariableOptions HTMLGenerator::StateOptions() const {
  StateVariableOptions state;
  state.ParseRequestGeneric = options_.ParseRequestGeneric;
  state.ParseRequestForm = options_.ParseRequestForm;
  state.ParseRequestQueryString = options_.ParseRequestQueryString;
  state.ParseCookies = options_.ParseCookies;
  state.ParseRedirect = options_.ParseRedirect;
  state.ParseApplication = options_.ParseApplication;
  state.ParseSession = options_.ParseSession;
  state.SessionName = options_.SessionName;
  state.SessionDefaultProperty = options_.SessionDefaultProperty;
  return state;
}

// Each loaded include except empty ones and client script libraries gets its own scanner, so its
// variables do not mix with the page scanner's.
void HTMLGenerator::ScanIncludeVariables() {
  if (!files_) return;
  for (const auto& entry : *files_) {
    File& file = *entry.item;
    if (file.RawText().empty() || file.GetFileType() == eClientScriptLibrary) continue;
    YieldToHost();
    StateVariableParser scan;
    scan.options() = StateOptions();
    scan.options().ParseRedirect = false;  // redirections belong to the pages
    scan.SetFileName(file.FileName());
    scan.SetServerLanguage(file.ServerLanguage());
    // A server library's text is all server code.
    scan.ParseFile(file.GetFileType() == eServerScriptLibrary ? L"<%" + file.RawText() + L"%>"
                                                              : file.RawText());
    file.SetVariables(scan.Variables());
  }
}

std::shared_ptr<ClientScriptParser> HTMLGenerator::ParseClientScript(std::wstring_view file_name,
                                                                     std::wstring_view client_text,
                                                                     std::wstring_view comment_text,
                                                                     bool annotate_only) {
  // Null when client script parsing is off; the page stores the null.
  if (!options_.ParseClientScript) return nullptr;
  auto parser = std::make_shared<ClientScriptParser>();
  parser->SetFileName(file_name);
  parser->SetAnnotateOnly(annotate_only);
  if (annotate_only) {
    parser->AddHelp(comment_text);
    return parser;
  }
  parser->LocateScriptBlocks(client_text);
  // Without script blocks the parser is returned with no dialogs, navigations, opens or help
  // added.
  if (parser->GetScriptBlocks().Count() != 0) {
    parser->ParseDialog(client_text, comment_text);
    parser->ParseNavigate(client_text, comment_text);
    parser->ParseOpen(client_text, comment_text);
    parser->AddHelp(comment_text);
  }
  Percent(62);
  YieldToHost();
  return parser;
}

std::wstring HTMLGenerator::ParseElements(InlineHTMLParser& html, const File& file) {
  // With none of the four kinds switched on nothing is prepared and the status is left as it is.
  if (!options_.ParseAnchor && !options_.ParseHTMLForm && !options_.ParseFrames &&
      !options_.ParseImageMaps) {
    return {};
  }
  last_step_ = L"Preparing HTML Tags ...";
  Events().CurrentStep(last_step_);
  YieldToHost();
  // The page is prepared once and the same masked text goes to each parser below, which report 63,
  // 65, 67 and 68 percent.
  const std::wstring masked_page =
      html.PrepareText(options_.FileName, options_.SourcePath, file.ProcessedText());
  if (options_.ParseAnchor) {
    Step(L"Parsing HTML Anchors ...", 63);
    YieldToHost();
    // The items found while loading the page and its includes are given to the parser before the
    // page's own anchors are read.
    html.AddAnchors(*found_items_);
    html.ParseAnchors(masked_page);
  }
  if (options_.ParseImageMaps) {
    Step(L"Parsing HTML Image Maps...", 65);
    YieldToHost();
    html.ParseImageMaps(masked_page);
  }
  if (options_.ParseFrames) {
    Step(L"Parsing Frames...", 67);
    YieldToHost();
    html.ParseFrames(masked_page);
  }
  if (options_.ParseHTMLForm) {
    Step(L"Parsing HTML Forms...", 68);
    YieldToHost();
    html.ParseForms(masked_page);
  }
  return masked_page;
}

void HTMLGenerator::AddDocumentation(InlineHTMLParser& html, File& file,
                                     const std::wstring& comment_text, bool annotate_only,
                                     Attributes& sql_objects) {
  Progress(70, L"Adding ASP documentation ...");
  YieldToHost();
  AddHelp(comment_text, annotate_only, sql_objects);
  Progress(73, L"Adding HTML documentation ...");
  YieldToHost();
  html.AddHelp(comment_text);
  if (options_.OutputMethods) {
    Progress(75, L"Adding method help information ...");
    YieldToHost();
    // LocatedProcs may be null, and the method help is then skipped.
    if (const std::shared_ptr<Procs>& procs = file.LocatedProcs()) {
      procs->SetFileName(options_.FileName);
      procs->SetAnnotateOnly(annotate_only);
      procs->AddHelp();
    }
  }
  if (options_.OutputObjects) YieldToHost();
}

void HTMLGenerator::AddHelp(const std::wstring& comment_text, bool annotate_only,
                            Attributes& sql_objects) {
  // The description is the site's text, escaped where it is written.
  const std::wstring description = PageDescriptionTags(comment_text);
  // An empty result keeps the description already set.
  if (!description.empty()) page_description_ = description;
  VariableTagOptions tags;
  tags.ParseSession = options_.ParseSession;
  tags.ParseCookies = options_.ParseCookies;
  tags.ParseRequestForm = options_.ParseRequestForm;
  tags.ParseRequestQueryString = options_.ParseRequestQueryString;
  tags.ParseRequestGeneric = options_.ParseRequestGeneric;
  tags.ParseApplication = options_.ParseApplication;
  tags.SQLEnabled = options_.SQLEnabled;
  AddVariableTags(comment_text, state_variables_.Variables(), sql_objects, tags, annotate_only);
}

WebPage* HTMLGenerator::AddPage(const std::wstring& page_key,
                                const std::shared_ptr<InlineHTMLParser>& html,
                                std::shared_ptr<Attributes> sql_objects,
                                std::shared_ptr<ClientScriptParser> client_script) {
  WebPage page;
  page.SetSQLObjects(page_lists_.Share(std::move(sql_objects)));
  PageVariables variables = state_variables_.Variables();
  // The six variable lists of the scan go through the same page_lists_.Share as the SQL objects,
  // each replaced in this copy by what Share gives back.
  for (std::shared_ptr<Attributes>* list :
       {&variables.SessionVariables, &variables.ApplicationVariables, &variables.CookieKeys,
        &variables.FormVariables, &variables.QueryStringVariables, &variables.RequestVariables}) {
    *list = page_lists_.Share(std::move(*list));
  }
  page.SetVariables(variables);
  page.SetDescription(page_description_);
  page.SetOutputPath(options_.DestinationPath);
  page.SetPageFile(current_file_);
  page.SetGuessHyperLinks(options_.GuessHyperLinks);
  page.SetHTMLParser(html);
  page.SetIncludeSource(options_.IncludeSource);
  page.SetKey(page_key);
  page.SetParseClientScript(options_.ParseClientScript);
  page.SetClientScript(std::move(client_script));
  const std::shared_ptr<WebPage> stored = GetWebPages().AddWebPage(&page);
  // Gives the stored page only when the key finds it, so a key that already named another page
  // gives null.
  return GetWebPages().Find(page_key) == stored.get() ? stored.get() : nullptr;
}

void HTMLGenerator::ShareFileOptions() {
  // Called before includes load, so the include list always uses the current options.
  files_->SetIncludeSource(options_.IncludeSource);
  files_->SetOutputMethods(options_.OutputMethods);
  files_->SetOutputObjects(options_.OutputObjects);
}

void HTMLGenerator::GetIncludes(std::wstring_view file_name) {
  try {
    Percent(0);
    // Here include loading is the whole task, so its progress fills 0 to 100.
    file_relay_.scale = 100;
    ShareFileOptions();
    files_->LoadIncludes(JoinSourcePath(options_.SourcePath, file_name), nullptr, L"");
  } catch (...) {
    // Handled as in ProcessFile, with no step to report.
    const EngineError e = CurrentError();
    AddFailedFile(std::wstring(file_name));
    LogError(e.Number(), kGetIncludesContext,
             std::wstring(kGetIncludesContext) + e.Description() + L":: File: " +
                 std::wstring(file_name));
    if (options_.SilentMode) return;
    AskToContinue(L"Quillet encountered an error determining the includes for file [" +
                      std::wstring(file_name) + L"].",
                  e.Description(), L"");
  }
}

void HTMLGenerator::AddFailedFile(const std::wstring& name) {
  // Each name is kept once, in the order of its first failure, so the final count is of files, not
  // of errors.
  if (std::find(failed_files_.begin(), failed_files_.end(), name) == failed_files_.end()) {
    failed_files_.push_back(name);
  }
}

namespace {

// Example: {"a", "b"} gives "a, b"; an empty list gives an empty text.
std::wstring JoinNames(const std::vector<std::wstring>& names) {
  std::wstring joined;
  for (const std::wstring& name : names) {
    if (!joined.empty()) joined += L", ";
    joined += name;
  }
  return joined;
}

}  // namespace

void HTMLGenerator::NoteMissingIncludes(const File& file) {
  if (!file.Includes()) return;
  for (const auto& entry : *file.Includes()) {
    const std::wstring& reference = entry.item->Key();
    // An include whose reference resolves to a path is there; only the others are recorded.
    if (!files_->ResolveListedReference(file, reference, entry.item->Value()).path.empty())
      continue;
    // Case is folded for the check, so "Inc/A.asp" and "inc/a.asp" are recorded once, under the
    // first spelling seen.
    if (missing_seen_.insert(FoldCase(reference)).second) missing_includes_.push_back(reference);
  }
}

void HTMLGenerator::ReportRunOutcome() {
  for (const auto& entry : *files_)
    NoteMissingIncludes(*entry.item);
  // Logged, not raised: files over the expansion limit were still documented, without some of
  // their includes.
  const std::vector<std::wstring>& over = files_->FilesOverExpansionLimit();
  if (!over.empty()) {
    WriteLog(L"The include expansion limit of " +
             ToText(static_cast<long long>(files_->ExpansionLimitMB())) + L" MB was reached in " +
             ToText(static_cast<long long>(over.size())) +
             L" file(s); includes were left out of: " + JoinNames(over) + L".");
  }
  if (!unread_pages_.empty()) {
    WriteLog(ToText(static_cast<long long>(unread_pages_.size())) +
             L" page(s) could not be read from the source folder " + options_.SourcePath + L": " +
             JoinNames(unread_pages_) + L".");
  }
  // Raised only when no page was read at all; one readable page is enough to go on. This error
  // comes first, so the failed files are not reported in that case.
  if (pages_read_ == 0 && !unread_pages_.empty()) {
    RaiseLoggedError(kEngineErrorNumber, L"HTMLGenerator",
                     L"\r\nNo page of the project could be read from the source folder [" +
                         options_.SourcePath +
                         L"], so no page was documented.\r\nCheck that "
                         L"the project's source folder holds the site.");
  }
  // No failed file means the run ends without an error.
  if (failed_files_.empty()) return;
  RaiseLoggedError(kEngineErrorNumber, L"HTMLGenerator",
                   L"\r\nAn error stopped the documentation of " +
                       ToText(static_cast<long long>(failed_files_.size())) +
                       L" file(s), so the help is incomplete: " + JoinNames(failed_files_) +
                       L".\r\nThe log names the error of each.");
}

void HTMLGenerator::RemoveIncludesFromFiles() {
  YieldToHost();
  // Keys are gathered first and removed after the loop, so the list is not changed while it is
  // walked.
  std::vector<std::wstring> included;
  for (const auto& entry : ProjectFiles()) {
    YieldToHost();
    const std::wstring path = JoinSourcePath(options_.SourcePath, entry.item->Value());
    // A path that does not resolve is looked for as joined; a project file that is also a loaded
    // include is no longer a page.
    if (files_->Exists(ResolvePath(path).value_or(path))) included.push_back(entry.item->Key());
  }
  for (const std::wstring& key : included)
    ProjectFiles().Remove(key);
}

void HTMLGenerator::CleanupFiles() {
  temp_files_.ForEach([](const std::wstring& path) {
    // Errors are caught in ec and ignored, so a file already gone or still locked does not stop
    // the others.
    std::error_code ec;
    // Write permission is added first so a read-only temporary file can be removed.
    std::filesystem::permissions(ToUtf8(path), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove(ToUtf8(path), ec);
    YieldToHost();
  });
}

}  // namespace quillet
