// The site writer: renders the analysed site as help topics and help project files. It reads
// what the analysis found (pages, the include catalogue, the tables of contents the
// configuration defined) through a SiteView and writes every file through a TopicSink:
// page topics, include topics with their cross-references, listings, the summary topic of
// every table-of-contents section, the overview topic with its support files, and the
// contents, index and project files. What it makes besides files (contents entries, index
// entries, the failures of the last pass) goes to the collections the view names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/keyed_collection.h"
#include "engine/output/help_project_files.h"
#include "engine/output/page_writer_context.h"
#include "engine/output/site_writer_options.h"
#include "engine/output/source_listing.h"
#include "engine/output/writer_events.h"
#include "engine/output/written_files.h"

namespace quillet {

class Attributes;
class PageKeys;
class File;
class SiteFlow;
class Files;
class TOCDataGroup;
struct TOCSection;
class TOCSectionIndex;
class TOCSections;
class WebPage;
class WebPages;

// The analysed site as the writer sees it, and the collections it fills. Every pointer must
// be given.
struct SiteView {
  // The documented pages and the include catalogue.
  WebPages* Pages = nullptr;
  Files* Includes = nullptr;
  // The link targets: the project's pages by site path, with their keys (page_keys.h).
  std::shared_ptr<const PageKeys> KnownPages;
  // SQL object name -> index key in the linked database help.
  const Attributes* SQLIndex = nullptr;
  // The COM object usage section of page and include topics; may be empty.
  ObjectUsageRenderer ObjectUsage;
  // The standard and custom tables of contents, filed into as topics are written.
  TOCSections* PageSections = nullptr;
  TOCDataGroup* PageData = nullptr;
  TOCSections* CustomSections = nullptr;
  TOCDataGroup* CustomData = nullptr;
  bool StandardOrder = false;
  std::wstring SubordinateGroup;
  // The text of an installed template by name ("template.nhtml", ...).
  std::function<const std::wstring&(std::wstring_view name)> Template;
  // The files written so far (the project file lists the topics among them), and the
  // recorder of every file written.
  const WrittenFiles* TempFiles = nullptr;
  std::function<void(std::wstring_view path)> AddTempFile;
  // Index entries (page path -> page Name) and the failures of the last page or include
  // pass (name -> description).
  Attributes* IndexEntries = nullptr;
  Attributes* PageErrors = nullptr;
};

class SiteWriter {
 public:
  SiteWriter(SiteWriterOptions options, SiteView view, WriterEvents& events);

  // Makes the topic of a page just analysed from the page alone (MakePageTopic), files it in
  // the contents and index, gathers what the other topics need of it (page_links.h) and lets
  // its found items go, so that a run holds one page's found items at a time. A failure is
  // kept with the page and reported when the pages are written.
  void MakePageTopic(WebPage& page);
  // Makes the topics of the pages that have none yet, cross-links the pages (calling pages)
  // and writes every page topic. `prepare` runs first, inside the pass's failure handling. A
  // failing page is recorded and reported once at the end; any other failure ends the pass.
  // Either report is raised in silent mode and shown in a message box otherwise.
  void WritePages(const std::function<void()>& prepare = {});
  // Cross-links the includes with the pages and includes that use them and writes one topic
  // (and listing) per include; failures are handled as in WritePages.
  void WriteIncludes();
  // The listing topic of one analysed file (see WriteFileListing).
  void WriteListing(File& file, std::wstring_view link_name, std::wstring_view file_name);
  // The summary topic {key}_at.html of every custom section. Raises after logging
  // "HTMLGenerator::WriteAppliesTo::".
  void WriteAppliesTo();
  // "default.html" (unless the project disables it) and the style sheet and formatting
  // script copied into the output folder; a missing one is only a warning. Raises after
  // logging "HTMLGenerator::WriteDefault::".
  void WriteDefault();
  // The contents file, then the summary topics of the standard sections.
  void WriteContents();
  // The index file.
  void WriteIndex();
  // The project file.
  void WriteProject();
  // The browsable site (browsable_site.h): index.html with the tree of the contents file and
  // the entries of the index file, its search entries, style and script. Written last, when
  // every topic exists. Without the installed style and script the site is not written and
  // the log says why. Raises after logging "HTMLGenerator::WriteSite::".
  void WriteBrowsableSite();

 private:
  // Writes `text` as UTF-8 to `path` inside the output folder (a missing folder is made) and
  // records it.
  void WriteTopic(const std::wstring& path, std::wstring_view text);
  // The same for a topic whose parts `make` hands, in order, to the writer it is given: each
  // goes to the file in pieces, so that no joined copy of a large topic is made.
  using TextPieces = std::function<void(std::wstring_view part)>;
  void WriteTopicInPieces(const std::wstring& path,
                          const std::function<void(const TextPieces& write)>& make);
  // The per-item error report at the end of a page or include pass.
  void ReportItemErrors(std::wstring_view context, std::wstring_view kind_plural);
  // A failure outside the per-item calls: log, then raise (silent) or show.
  void ReportWriterFailure(std::wstring_view context, std::wstring_view item_label,
                           const std::wstring& item, std::wstring_view kind_plural);
  // Starts a page or include pass: progress at 0 and shown, no failures yet.
  void BeginItemPass();

  // Include topics (site_writer_includes.cpp).
  void WriteInclude(File& file);
  void WriteIncludeTopic(const std::wstring& include_key, File& file);
  // One site flow overview topic per folder of the site, and one of the whole site while
  // it is small; each is filed under the pages' "Site flow" group. A failing overview is
  // recorded with the page errors.
  void WriteFlowOverviews(const SiteFlow& flow);
  // Summary topics (site_writer_summaries.cpp).
  // The summary template filled: titled "{project} - {name}", headed `name` (both plain
  // text, escaped here), with `description` and `links` (each already HTML).
  std::wstring SummaryTopicText(std::wstring_view name, std::wstring_view description,
                                std::wstring_view links) const;
  void WriteSectionSummaries(const TOCSections& sections, const TOCDataGroup& data,
                             std::wstring_view suffix);
  void WriteSectionSummary(const TOCSection& section, const TOCDataGroup& data,
                           std::wstring_view suffix, const TOCSectionIndex& index);
  void CopySupportFiles();

  // Makes the page's topic and gathers its links; a failure is kept in the made topic.
  void MakeTopic(WebPage& page, const PageWriterContext& context);
  // What the page, listing and help project writers read.
  PageWriterContext PageSettings();
  SourceListingPage ListingSettings();
  // Without the project file's list of files (ProjectFiles): a large site's list holds
  // thousands of paths, which only the project file reads.
  HelpProjectOptions HelpProjectSettings() const;
  std::vector<std::wstring> ProjectFiles() const;
  // Where a support file (style sheet, script) named `name` is copied from: the source
  // folder's, else the install folder's `install_name`; "" when neither exists.
  std::wstring SupportFileSource(const std::wstring& name, std::wstring_view install_name) const;

  SiteWriterOptions options_;
  SiteView view_;
  WriterEvents& events_;
};

}  // namespace quillet
