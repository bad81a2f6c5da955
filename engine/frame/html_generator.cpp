#include "engine/frame/html_generator.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <cmath>

#include "engine/analysis/procs.h"
#include "engine/common/engine_values.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/frame/site_definitions.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kProcessFileContext = L"HTMLGenerator::ProcessFile::";
constexpr std::wstring_view kGetIncludesContext = L"HTMLGenerator::GetIncludes::";
constexpr std::wstring_view kTemplateNames[] = {
    L"template.nhtml", L"template.nhhk", L"template_at.nhtml", L"template.nhhc", L"template.nhhp"};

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
  ReplaceAll(text, L"& \"\"", L"");
  ReplaceAll(text, L"&\"\"", L"");
  return text;
}

// Applies the site definitions to the generator's collections.
class DefinitionsSink : public SiteDefinitionsSink {
 public:
  DefinitionsSink(GeneratorOptions& options, Files& files, Attributes& descriptions,
                  Methods& methods, std::wstring& help_text)
      : options_(options),
        files_(files),
        descriptions_(descriptions),
        methods_(methods),
        help_text_(help_text) {}

  void AppendProjectDescription(std::wstring_view text) override {
    options_.ProjectDescription += L" ";
    options_.ProjectDescription += text;
  }
  void ClearCopyright() override { options_.CopyrightText.clear(); }
  void AppendCopyright(std::wstring_view text) override {
    options_.CopyrightText += L" ";
    options_.CopyrightText += text;
  }
  void AddVirtualRef(std::wstring_view virtual_path, std::wstring_view physical) override {
    files_.AddVirtualRef(virtual_path, physical);
  }
  void AddVariableDescription(std::wstring_view name, std::wstring_view description) override {
    descriptions_.Add(name, description)->SetResolved(true);
  }
  void AddMethod(std::wstring_view name, int32_t parameter_number, int32_t mode) override {
    methods_.Add(name, parameter_number, mode);
  }
  void GlobalHelpText(std::wstring_view text) override { help_text_ = text; }
  void Chapter(const ChapterDefinition&) override {}
  void EndChapters() override {}
  void StandardChapter(const StandardChapterDefinition&) override {}

 private:
  GeneratorOptions& options_;
  Files& files_;
  Attributes& descriptions_;
  Methods& methods_;
  std::wstring& help_text_;
};

}  // namespace

HTMLGenerator::HTMLGenerator(HTMLGeneratorEvents* events) : events_(events) {
  InstallFolder();
  files_->SetEvents(&file_relay_);
  files_->SetFileEvents(&file_relay_);
  for (std::wstring_view name : kTemplateNames) {
    templates_.Add(name, std::make_shared<std::wstring>(TemplateLoader(name)));
  }
}

HTMLGenerator::~HTMLGenerator() {
  try {
    std::ofstream out(ToUtf8(InstallFolder() + L"ProjectSettings.ini"),
                      std::ios::binary | std::ios::trunc);
    out << EncodeCp1252(ProjectFiles().AttributeString());
  } catch (...) {
    // Recording the last file list is a courtesy; nothing may fail because of it.
  }
}

void HTMLGenerator::SetColorize(bool on) {
  SetColorizeListings(on);
}

void HTMLGenerator::SetProjectFileName(std::wstring_view name) {
  options_.ProjectFileName = name.empty() ? std::wstring(L"Project.chm") : std::wstring(name);
}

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
  if (location.empty()) options_.SQLViaLedgerist = false;
}

void HTMLGenerator::SetSourcePath(std::wstring_view path) {
  options_.SourcePath = NormalizePath(path);
  files_->SetRootPath(options_.SourcePath);
}

void HTMLGenerator::FileRelay::FilePercentage(int32_t step, int32_t total) {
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

void HTMLGenerator::ProcessIni(std::wstring_view ini_file) {
  try {
    const auto text = LoadSiteDefinitionsFile(options_.SourcePath, ini_file);
    if (!text) return;
    DefinitionsSink sink(options_, *files_, *global_descriptions_, *global_methods_,
                         global_help_text_);
    ReadSiteDefinitions(*text, sink);
    files_->SetAttributeList(global_descriptions_);
    files_->SetMethods(global_methods_);
  } catch (...) {
    // A site definitions file only adds to the documentation; it never stops a run.
  }
}

Attributes& HTMLGenerator::ProjectFiles() {
  if (!project_files_) project_files_ = std::make_unique<Attributes>();
  return *project_files_;
}

void HTMLGenerator::ProjectFile(std::wstring_view path) {
  ProjectFiles().Add(L"/" + Replace(path, L"\\", L"/"), path);
}

void HTMLGenerator::AddTempFile(std::wstring_view path) {
  if (!temp_files_.Exists(path)) {
    temp_files_.Add(path, std::make_shared<std::wstring>(path));
  }
}

const std::wstring& HTMLGenerator::Template(std::wstring_view name) const {
  static const std::wstring kEmpty;
  const std::wstring* text = templates_.Find(name);
  return text != nullptr ? *text : kEmpty;
}

std::wstring HTMLGenerator::TemplateLoader(std::wstring_view name) {
  std::wstring text;
  if (auto bytes = ReadWholeFile(InstallFolder() + std::wstring(name))) {
    text = FromUtf8(*bytes);
  } else {
    if (!options_.SilentMode) {
      Events().MessageBox(L"Missing configuration file " + std::wstring(name) +
                              L".  Please contact Morvane Support for assistance.",
                          kMbIconStop, L"Missing Configuration file.");
    }
    init_ok_ = false;
  }
  if (HelpCompilerFolder().empty()) init_ok_ = false;
  return text;
}

void HTMLGenerator::Step(std::wstring_view text, int32_t percent) {
  last_step_ = text;
  Events().CurrentStep(last_step_);
  Events().FilePercentage(percent);
}

void HTMLGenerator::Progress(int32_t percent, std::wstring_view text) {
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
  if (Events().MessageBox(message, kMbYesNo | kMbIconStop, L"Quillet Internal Exception") ==
      kIdNo) {
    WriteLog(L"User aborts processing.");
    Events().AbortProcessing(true);
  }
}

void HTMLGenerator::ProcessFile(std::wstring_view project) {
  last_step_.clear();
  try {
    Step(L"", 1);
    if (!project.empty()) {
      if (const size_t dot = InStr(project, L"."); dot > 0) {
        options_.ProjectName = Left(project, dot - 1);
        options_.ProjectFileName = project;
      } else {
        options_.ProjectName = project;
        options_.ProjectFileName = std::wstring(project) + L".chm";
      }
    }
    const std::wstring& file_name = options_.FileName;
    const std::wstring page_key = Replace(Replace(file_name, L"\\", L"!"), L"/", L"!");
    const std::wstring full_path = JoinSourcePath(options_.SourcePath, file_name);

    found_items_ = std::make_shared<HTMLItems>(kAnchorsKind);
    current_file_ = std::make_shared<File>();
    File& file = *current_file_;

    const std::wstring reading = L"Reading file " + file_name + L" ...";
    WriteLog(reading, kLogProgress);
    Step(reading, 1);
    YieldToHost();

    const bool anchors = options_.ParseAnchor && !options_.ForceOverride;
    file.SetEvents(&file_relay_);
    file.SetAttributeList(global_descriptions_);
    file.SetMethods(global_methods_);
    file.SetParseAnchors(anchors);
    file.SetExtractedProcs(std::make_shared<Procs>());
    file.SetRecurseIncludes(options_.RecurseIncludes);
    file.SetRootPath(options_.SourcePath);
    file.SetFileName(file_name);
    file.SetIncludeSource(options_.IncludeSource);
    file.SetOutputMethods(options_.OutputMethods);
    file.SetOutputObjects(options_.OutputObjects);
    file.SetIncludeIncludes(options_.IncludeIncludes);
    file_relay_.scale = 45;
    file.Load(full_path, *files_, *found_items_, options_.ExpandProcs);

    Step(L"Expanding procedures ...", 45);
    YieldToHost();
    if (options_.ExpandProcs) file.ExpandProcs(false, anchors);

    std::wstring comment_text = file.Comments();
    const std::wstring server_text = WithoutEmptyConcatenations(file.WorkingText());
    const std::wstring client_text = file.ClientScript();
    if (!global_help_text_.empty()) {
      comment_text =
          comment_text.empty() ? global_help_text_ : comment_text + L"\r\n" + global_help_text_;
    }

    const bool annotate_only = options_.ForceOverride;
    if (!annotate_only) {
      Step(L"Parsing ASP Tags ...", 50);
      YieldToHost();
      StateVariableOptions& state = state_variables_.options();
      state.ParseRequestGeneric = options_.ParseRequestGeneric;
      state.ParseRequestForm = options_.ParseRequestForm;
      state.ParseRequestQueryString = options_.ParseRequestQueryString;
      state.ParseCookies = options_.ParseCookies;
      state.ParseRedirect = options_.ParseRedirect;
      state.ParseApplication = options_.ParseApplication;
      state.ParseSession = options_.ParseSession;
      state.SessionName = options_.SessionName;
      state.SessionDefaultProperty = options_.SessionDefaultProperty;
      state_variables_.SetFileName(file_name);
      state_variables_.SetProgressCallback([this](int32_t percent) { Percent(percent); });
      state_variables_.ParseFile(server_text + client_text);
      Percent(60);
      YieldToHost();
      if (options_.ParseClientScript) {
        Percent(62);
        YieldToHost();
      }
      if (options_.ParseAnchor || options_.ParseHTMLForm || options_.ParseFrames ||
          options_.ParseImageMaps) {
        last_step_ = L"Preparing HTML Tags ...";
        Events().CurrentStep(last_step_);
        YieldToHost();
        if (options_.ParseAnchor) {
          Step(L"Parsing HTML Anchors ...", 63);
          YieldToHost();
        }
        if (options_.ParseImageMaps) {
          Step(L"Parsing HTML Image Maps...", 65);
          YieldToHost();
        }
        if (options_.ParseFrames) {
          Step(L"Parsing Frames...", 67);
          YieldToHost();
        }
        if (options_.ParseHTMLForm) {
          Step(L"Parsing HTML Forms...", 68);
          YieldToHost();
        }
      }
    }
    Progress(70, L"Adding ASP documentation ...");
    YieldToHost();
    Progress(73, L"Adding HTML documentation ...");
    YieldToHost();
    if (options_.OutputMethods) {
      Progress(75, L"Adding method help information ...");
      YieldToHost();
    }
    if (options_.OutputObjects) YieldToHost();
    if (options_.IncludeSource) {
      Progress(90, L"Writing source code...");
      YieldToHost();
    }
    Percent(100);
    YieldToHost();
    state_variables_.RenewVariables();
    page_description_.clear();
    (void)page_key;
    (void)comment_text;
  } catch (...) {
    const EngineError e = CurrentError();
    LogError(e.Number(), kProcessFileContext,
             std::wstring(kProcessFileContext) + e.Description() + L":: File: " +
                 options_.FileName + L" Processing Step: " + last_step_);
    if (options_.SilentMode) return;
    AskToContinue(L"Quillet encountered an error processing file [" + options_.FileName + L"].",
                  e.Description(), L"Processing step: " + last_step_);
  }
}

void HTMLGenerator::GetIncludes(std::wstring_view file_name) {
  try {
    Percent(0);
    file_relay_.scale = 100;
    files_->LoadIncludes(JoinSourcePath(options_.SourcePath, file_name), nullptr, L"");
  } catch (...) {
    const EngineError e = CurrentError();
    LogError(e.Number(), kGetIncludesContext,
             std::wstring(kGetIncludesContext) + e.Description() + L":: File: " +
                 std::wstring(file_name));
    if (options_.SilentMode) return;
    AskToContinue(L"Quillet encountered an error determining the includes for file [" +
                      std::wstring(file_name) + L"].",
                  e.Description(), L"");
  }
}

void HTMLGenerator::RemoveIncludesFromFiles() {
  YieldToHost();
  std::vector<std::wstring> included;
  for (const auto& [key, item] : ProjectFiles()) {
    YieldToHost();
    const std::wstring path = JoinSourcePath(options_.SourcePath, item->Value());
    if (files_->Exists(ResolvePath(path).value_or(path))) included.push_back(key);
  }
  for (const std::wstring& key : included)
    ProjectFiles().Remove(key);
}

void HTMLGenerator::CleanupFiles() {
  for (const auto& [key, path] : temp_files_) {
    std::error_code ec;
    std::filesystem::permissions(ToUtf8(*path), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove(ToUtf8(*path), ec);
    YieldToHost();
  }
}

}  // namespace quillet
