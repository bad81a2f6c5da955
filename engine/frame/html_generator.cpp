#include "engine/frame/html_generator.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/common/engine_values.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/error/error.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kProcessFileContext = L"HTMLGenerator::ProcessFile::";
constexpr std::wstring_view kGetIncludesContext = L"HTMLGenerator::GetIncludes::";
constexpr std::wstring_view kTemplateNames[] = {L"template.nhtml", L"template.nhhk",
                                                L"template_at.nhtml", L"template.nhhc",
                                                L"template.nhhp"};

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  std::ifstream in(ToUtf8(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A project-relative name as a path below `root` with the host's separators.
std::wstring JoinSourcePath(std::wstring_view root, std::wstring_view name) {
  std::wstring path(root);
  if (!path.empty() && path.back() != L'/') path += L'/';
  path += Replace(name, L"\\", L"/");
  return path;
}

}  // namespace

HTMLGenerator::HTMLGenerator(HTMLGeneratorEvents* events) : events_(events) {
  InstallFolder();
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

void HTMLGenerator::SetColorize(bool on) { SetColorizeListings(on); }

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

void HTMLGenerator::SetSourcePath(std::wstring_view path) { options_.SourcePath = path; }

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

void HTMLGenerator::Percent(int32_t percent) { Events().FilePercentage(percent); }

void HTMLGenerator::AskToContinue(const std::wstring& first_part,
                                  const std::wstring& description, const std::wstring& step_part) {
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
    std::wstring page_key = Replace(Replace(file_name, L"\\", L"!"), L"/", L"!");
    const std::wstring full_path = JoinSourcePath(options_.SourcePath, file_name);

    const std::wstring reading = L"Reading file " + file_name + L" ...";
    WriteLog(reading, kLogProgress);
    Step(reading, 1);
    YieldToHost();

    Step(L"Expanding procedures ...", 45);
    YieldToHost();

    const bool annotate_only = options_.ForceOverride;
    if (!annotate_only) {
      Step(L"Parsing ASP Tags ...", 50);
      YieldToHost();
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
    (void)page_key;
    (void)full_path;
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

void HTMLGenerator::RemoveIncludesFromFiles() { YieldToHost(); }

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
