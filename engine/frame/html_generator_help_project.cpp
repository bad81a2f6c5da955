// HTMLGenerator: the contents, index and project files of the help compiler, written from
// the generator's state by the writers of help_project_files.
#include "engine/common/engine_values.h"
#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/frame/html_generator.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {

HelpProjectOptions HTMLGenerator::HelpProjectSettings() const {
  HelpProjectOptions settings;
  settings.DestinationPath = options_.DestinationPath;
  settings.ProjectName = options_.ProjectName;
  settings.ProjectFileName = options_.ProjectFileName;
  settings.SQLEnabled = options_.SQLEnabled;
  settings.SQLProjectName = options_.SQLProjectName;
  settings.SQLViaLedgerist = options_.SQLViaLedgerist;
  settings.StandardOrder = standard_order_;
  settings.SubordinateGroup = subordinate_group_;
  settings.ContentsTemplate = Template(L"template.nhhc");
  settings.IndexTemplate = Template(L"template.nhhk");
  settings.ProjectTemplate = Template(L"template.nhhp");

  // The project file lists every topic the compiled help holds. The project file is written
  // before the overview topic, the support files and the custom summary topics, so those
  // are listed by the names they will get; a support file is listed only when there is one
  // to copy, because the compiler gives up on a listed file that is missing.
  for (const auto& entry : temp_files_) {
    if (EndsWith(*entry.item, L".html", Case::kInsensitive)) settings.Files.push_back(*entry.item);
  }
  const std::wstring& out = options_.DestinationPath;
  auto add = [&](const std::wstring& name) {
    const std::wstring path = BuildPath(out, name);
    // A topic that would lie outside the output folder is never written.
    if (!temp_files_.Exists(path) && IsPathInside(path, out)) settings.Files.push_back(path);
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
  for (const auto& entry : custom_sections_)
    add(TopicFileName(Trim(entry.item->Key) + L"_at"));
  return settings;
}

// The file writers of help_project_files log and raise with the operations' own contexts, so
// only the steps taken here are wrapped.

void HTMLGenerator::WriteHHC() {
  const std::wstring path = quillet::WriteHHC(HelpProjectSettings(), page_sections_, page_data_,
                                              custom_sections_, custom_data_);
  WithErrorContext(L"HTMLGenerator::WriteHHC::",
                   [&] { WriteAppliesToSection(page_sections_, page_data_, L""); });
  AddTempFile(path);
}

void HTMLGenerator::WriteHHK() {
  IndexEntryList entries;
  for (const auto& entry : index_entries_) {
    entries.emplace_back(entry.item->Key(), entry.item->Value());
  }
  AddTempFile(quillet::WriteHHK(HelpProjectSettings(), entries));
}

void HTMLGenerator::WriteHHP() {
  AddTempFile(quillet::WriteHHP(HelpProjectSettings()));
}

}  // namespace quillet
