// The site writer's help project files: the contents, index and project files of the help
// compiler, written by the writers of help_project_files from the site's tables of contents
// and index entries.
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/output/help_project_files.h"
#include "engine/output/site_writer.h"
#include "engine/output/site_writer_steps.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {

HelpProjectOptions SiteWriter::HelpProjectSettings() const {
  HelpProjectOptions settings;
  settings.DestinationPath = options_.DestinationPath;
  settings.ProjectName = options_.ProjectName;
  settings.ProjectFileName = options_.ProjectFileName;
  settings.SQLEnabled = options_.SQLEnabled;
  settings.SQLProjectName = options_.SQLProjectName;
  settings.SQLViaLedgerist = options_.SQLViaLedgerist;
  settings.StandardOrder = view_.StandardOrder;
  settings.SubordinateGroup = view_.SubordinateGroup;
  settings.ContentsTemplate = view_.Template(L"template.nhhc");
  settings.IndexTemplate = view_.Template(L"template.nhhk");
  settings.ProjectTemplate = view_.Template(L"template.nhhp");
  return settings;
}

std::vector<std::wstring> SiteWriter::ProjectFiles() const {
  std::vector<std::wstring> files;
  // The project file lists every topic the compiled help holds and every picture the topics
  // show: the compiler takes in only what the list names. The project file is written
  // before the overview topic, the support files and the custom summary topics, so those
  // are listed by the names they will get; a support file is listed only when there is one
  // to copy, because the compiler gives up on a listed file that is missing.
  // The site flow pictures are listed with them.
  const WrittenFiles& written = *view_.TempFiles;
  written.ForEach([&](const std::wstring& path) {
    if (EndsWith(path, L".html", Case::kInsensitive) ||
        EndsWith(path, L".png", Case::kInsensitive)) {
      files.push_back(path);
    }
  });
  const std::wstring& out = options_.DestinationPath;
  auto add = [&](const std::wstring& name) {
    const std::wstring path = BuildPath(out, name);
    // A topic that would lie outside the output folder is never written.
    if (!written.Exists(path) && IsPathInside(path, out)) files.push_back(path);
  };
  if (options_.GenDefault) add(L"default.html");
  if (!SupportFileSource(options_.StyleSheetName, L"stylesheet.css").empty() ||
      FileExists(BuildPath(out, options_.StyleSheetName))) {
    add(options_.StyleSheetName);
  }
  if (!SupportFileSource(options_.ScriptName, L"doc.js").empty() ||
      FileExists(BuildPath(out, options_.ScriptName))) {
    add(options_.ScriptName);
  }
  for (const auto& entry : *view_.CustomSections)
    add(SummaryTopicName(entry.item->Key));
  return files;
}

// The file writers of help_project_files log and raise with the operations' own contexts, so
// only the steps taken here are wrapped.

void SiteWriter::WriteContents() {
  const std::wstring path = WriteHHC(HelpProjectSettings(), *view_.PageSections, *view_.PageData,
                                     *view_.CustomSections, *view_.CustomData);
  WithErrorContext(L"HTMLGenerator::WriteHHC::",
                   [&] { WriteSectionSummaries(*view_.PageSections, *view_.PageData, L""); });
  view_.AddTempFile(path);
}

void SiteWriter::WriteIndex() {
  IndexEntryList entries;
  for (const auto& entry : *view_.IndexEntries) {
    entries.emplace_back(entry.item->Key(), entry.item->Value());
  }
  view_.AddTempFile(WriteHHK(HelpProjectSettings(), entries));
}

void SiteWriter::WriteProject() {
  HelpProjectOptions settings = HelpProjectSettings();
  settings.Files = ProjectFiles();
  view_.AddTempFile(WriteHHP(settings));
}

}  // namespace quillet
