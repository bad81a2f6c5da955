// HTMLGenerator: the writers that run after every file is analysed. Each is a call of the
// site writer over the generator's options and collections.
#include "engine/common/attributes.h"
#include "engine/common/page_keys.h"
#include "engine/frame/html_generator.h"
#include "engine/frame/xml_helper.h"
#include "engine/output/web_pages.h"

namespace quillet {

std::shared_ptr<const PageKeys> HTMLGenerator::KnownPages() {
  // Every change of the list, the generator's own or a host's through the component, changes
  // its revision.
  if (!known_pages_ || known_pages_revision_ != ProjectFiles().Revision()) {
    std::vector<std::wstring> paths;
    paths.reserve(ProjectFiles().Count());
    for (const auto& entry : ProjectFiles())
      paths.push_back(entry.item->Key());
    known_pages_ = std::make_shared<const PageKeys>(std::move(paths));
    known_pages_revision_ = ProjectFiles().Revision();
  }
  return known_pages_;
}

WebPages& HTMLGenerator::GetWebPages() {
  if (!web_pages_) web_pages_ = std::make_shared<WebPages>();
  return *web_pages_;
}

SiteWriterOptions HTMLGenerator::WriterOptions() const {
  return options_;
}

SiteWriter HTMLGenerator::Writer() {
  SiteView view;
  view.Pages = &GetWebPages();
  view.Includes = &ProjectIncludes();
  view.KnownPages = KnownPages();
  view.SQLIndex = &sql_index_;
  view.ObjectUsage = object_usage_;
  view.PageSections = &page_sections_;
  view.PageData = &page_data_;
  view.CustomSections = &custom_sections_;
  view.CustomData = &custom_data_;
  view.StandardOrder = standard_order_;
  view.SubordinateGroup = subordinate_group_;
  view.Template = [this](std::wstring_view name) -> const std::wstring& { return Template(name); };
  view.TempFiles = &temp_files_;
  view.AddTempFile = [this](std::wstring_view path) { AddTempFile(path); };
  view.IndexEntries = &index_entries_;
  view.PageErrors = &page_errors_;
  return SiteWriter(WriterOptions(), std::move(view), Events());
}

void HTMLGenerator::LoadSQLIndex() {
  ReleaseXMLDOM();
  LoadXMLFile(options_.SQLXMLLocation);
  sql_index_.RemoveAll();
  sql_index_.SetCaseSensitive(options_.SQLCaseSenstive);
  GetAttributeValueList(L"SQLDocumentation/Index/Objects/Entry", L"@name", L"@IndexKey",
                        sql_index_);
}

void HTMLGenerator::PrepareSQLIndex() {
  if (sql_index_ready_) return;
  if (options_.SQLEnabled && options_.SQLViaLedgerist) LoadSQLIndex();
  sql_index_ready_ = true;
}

bool HTMLGenerator::SQLIndexForTopics() {
  if (sql_index_failed_) return false;
  try {
    PrepareSQLIndex();
    return true;
  } catch (...) {
    // Not the page's failure: the pages' topics wait for WriteOutput, which reads the index
    // again and reports why it cannot.
    sql_index_failed_ = true;
    return false;
  }
}

void HTMLGenerator::WriteOutput() {
  // The next run's topics read the index again, whatever becomes of this one's.
  struct ForgetIndex {
    HTMLGenerator& g;
    ~ForgetIndex() { g.sql_index_ready_ = g.sql_index_failed_ = false; }
  } forget{*this};
  Writer().WritePages([this] { PrepareSQLIndex(); });
}

void HTMLGenerator::WriteIncludes() {
  ScanIncludeVariables();
  Writer().WriteIncludes();
}
void HTMLGenerator::WriteAppliesTo() {
  Writer().WriteAppliesTo();
  // The last writer of a run: every topic exists now, so the browsable site that shows them
  // is written here, whether or not the help is compiled after it.
  Writer().WriteBrowsableSite();
}
void HTMLGenerator::WriteDefault() {
  Writer().WriteDefault();
}
void HTMLGenerator::WriteHHC() {
  Writer().WriteContents();
}
void HTMLGenerator::WriteHHK() {
  Writer().WriteIndex();
}
void HTMLGenerator::WriteHHP() {
  Writer().WriteProject();
}

}  // namespace quillet
