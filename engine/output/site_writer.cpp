// The site writer's shared steps and the page topics.
#include "engine/output/site_writer.h"

#include <cmath>
#include <optional>

#include "engine/analysis/files.h"
#include "engine/common/attributes.h"
#include "engine/common/engine_values.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/page_key.h"
#include "engine/common/yield.h"
#include "engine/output/cross_links.h"
#include "engine/output/page_links.h"
#include "engine/output/page_menu.h"
#include "engine/output/page_topic_writer.h"
#include "engine/output/site_flow.h"
#include "engine/output/site_writer_steps.h"
#include "engine/output/topic_sink.h"
#include "engine/output/web_pages.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/fs/spool_file.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kInternalExceptionTitle = L"Quillet Internal Exception";
constexpr std::wstring_view kSupportDetails =
    L"Please send the details below by e-mail to Morvane technical support "
    L"(support@morvane.example), so that the problem can be corrected.";

}  // namespace

// Rounded to the nearest whole percent: 1 of 3 gives 33, and 2 of 3 gives 67.
int32_t ItemPercent(size_t done, size_t total) {
  return static_cast<int32_t>(
      std::nearbyint(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
}

SiteWriter::SiteWriter(SiteWriterOptions options, SiteView view, WriterEvents& events)
    : options_(std::move(options)), view_(std::move(view)), events_(events) {}

// ---------------------------------------------------------------------------------------
// Shared steps

std::wstring SiteWriter::SupportFileSource(const std::wstring& name,
                                           std::wstring_view install_name) const {
  // The source folder is tried first, and only when one is set; a file there wins over the
  // installed one.
  const std::wstring own = BuildPath(options_.SourcePath, name);
  if (!options_.SourcePath.empty() && FileExists(own)) return own;
  const std::wstring installed = InstallFolder() + std::wstring(install_name);
  if (FileExists(installed)) return installed;
  return {};
}

namespace {

// The full path a topic at `path` is written to, its folder created.
std::wstring TopicTarget(const TopicSink& sink, const std::wstring& path) {
  // Topic names come from the site's file and variable names; whatever they hold, nothing
  // is written outside the output folder.
  sink.CheckInside(path);
  // The check runs on the path as given, before its dots are collapsed into the target. The
  // target's parent folder is made only when it is missing.
  std::wstring target = CollapseDots(path);
  const std::wstring folder = GetParentFolderName(target);
  if (!folder.empty() && !FolderExists(folder)) CreateFolders(folder);
  return target;
}

}  // namespace

void SiteWriter::WriteTopic(const std::wstring& path, std::wstring_view text) {
  // A new sink per call, bound to the output folder and the temp-file recorder, so every topic is
  // checked and recorded the same way.
  TopicSink sink(options_.DestinationPath, view_.AddTempFile);
  sink.Write(TopicTarget(sink, path), text);
}

void SiteWriter::WriteTopicInPieces(const std::wstring& path,
                                    const std::function<void(const TextPieces& write)>& make) {
  // Each part is cut into pieces of at most 65536 characters: a part of 150000 characters goes out
  // as 65536, 65536 and 18928.
  constexpr size_t kPiece = 65536;
  TopicSink sink(options_.DestinationPath, view_.AddTempFile);
  sink.WriteTextInPieces(TopicTarget(sink, path), [&](const TopicSink::TextWriter& write) {
    make([&](std::wstring_view part) {
      for (size_t at = 0; at < part.size(); at += kPiece)
        write(part.substr(at, kPiece));
    });
  });
}

void SiteWriter::BeginItemPass() {
  events_.FilePercentage(0);
  events_.ShowFileProgress(true);
  // Failures of an earlier pass are dropped, and trimming is turned off so names and descriptions
  // are kept as written.
  view_.PageErrors->RemoveAll();
  view_.PageErrors->SetTrimString(false);
}

void SiteWriter::ReportItemErrors(std::wstring_view context, std::wstring_view kind_plural) {
  const Attributes& errors = *view_.PageErrors;
  // No failures, no report.
  if (errors.Count() == 0) return;
  std::wstring text = L"Quillet encountered an errors writing output for one or more ";
  text += kind_plural;
  text += L".";
  text += kCrLf;
  text += kCrLf;
  text += L"The following ";
  text += kind_plural;
  text += L" were affected:";
  // Each with what went wrong, such as the file that could not be written and why.
  for (const auto& entry : errors) {
    text += kCrLf;
    text += entry.item->Key();
    text += L": ";
    text += entry.item->Value();
  }
  // Logged in both modes; silent mode then raises instead of showing the box.
  LogError(0, context, text);
  if (options_.SilentMode) throw EngineError(kEngineErrorNumber, std::wstring(context), text);
  events_.MessageBox(text, kMbIconStop, std::wstring(kInternalExceptionTitle));
}

void SiteWriter::ReportWriterFailure(std::wstring_view context, std::wstring_view item_label,
                                     const std::wstring& item, std::wstring_view kind_plural) {
  // WritePages calls this from its catch-all, so CurrentError gives the failure that ended the
  // pass. The log line is the context, the description, "::", the label, ": " and the item.
  const EngineError e = CurrentError();
  LogError(
      e.Number(), context,
      std::wstring(context) + e.Description() + L"::" + std::wstring(item_label) + L": " + item);
  std::wstring message =
      L"Quillet encountered an error writing output for the page [" + item + L"].";
  message += kCrLf;
  message += kCrLf;
  message += kSupportDetails;
  message += kCrLf;
  message += kCrLf;
  message += e.Description();
  message += kCrLf;
  message += kCrLf;
  message += L"No further ";
  message += kind_plural;
  message += L" will be written out.";
  // The progress display belongs to the loop that ends here.
  events_.ShowFileProgress(false);
  if (options_.SilentMode) throw EngineError(e.Number(), std::wstring(context), message);
  events_.MessageBox(message, kMbIconStop, std::wstring(kInternalExceptionTitle));
}

// ---------------------------------------------------------------------------------------
// Page topics and listings

PageWriterContext SiteWriter::PageSettings() {
  PageWriterContext context;
  context.PageTemplate = view_.Template(L"template.nhtml");
  context.GuessHyperLinks = options_.GuessHyperLinks;
  context.KnownPages = view_.KnownPages;
  context.SQLProjectName = options_.SQLProjectName;
  context.SQLCaseSenstive = options_.SQLCaseSenstive;
  context.SQLViaLedgerist = options_.SQLViaLedgerist;
  context.SQLIndex = view_.SQLIndex;
  context.CopyrightText = options_.CopyrightText;
  // Wraps a copy of the view's recorder and calls it only when one was given.
  context.AddTempFile = [record = view_.AddTempFile](const std::wstring& path) {
    if (record) record(path);
  };
  // The lambda below holds a reference to the view's index entries, so they must outlive the
  // context. Trimming is off so keys and values go in as given.
  Attributes& index_entries = *view_.IndexEntries;
  index_entries.SetTrimString(false);
  context.AddIndexEntry = [&index_entries](const std::wstring& key, const std::wstring& value) {
    index_entries.Add(key, value);
  };
  context.ProjectFiles = view_.Includes;
  context.OutputMethods = options_.OutputMethods;
  context.OutputObjects = options_.OutputObjects;
  context.RenderObjectUsage = view_.ObjectUsage;
  context.PageData = view_.PageData;
  context.PageSections = view_.PageSections;
  context.ClassicOutput = options_.ClassicOutput;
  context.StyleSheetName = options_.StyleSheetName;
  context.ProjectName = options_.ProjectName;
  context.ProjectPageHeader = options_.ProjectPageHeader;
  return context;
}

void SiteWriter::MakeTopic(WebPage& page, const PageWriterContext& context) {
  // A page made without an output folder would otherwise be written to the current one.
  if (page.OutputPath().empty()) page.SetOutputPath(options_.DestinationPath);
  auto made = std::make_shared<MadeTopic>(
      quillet::MakePageTopic(page, context, view_.Pages->TopicSpool(options_.DestinationPath)));
  // Links are gathered only for a topic made without error. A failure while gathering is stored in
  // the made topic, so it stays with the page instead of being raised here.
  if (made->error.empty()) {
    try {
      GatherPageLinks(page, view_.KnownPages, options_.SiteGraphs);
    } catch (...) {
      const EngineError e = CurrentError();
      made->error_number = e.Number();
      made->error = e.Description();
    }
  }
  // The topic is set in every case, so WritePages does not make it again.
  page.SetTopic(std::move(made));
}

void SiteWriter::MakePageTopic(WebPage& page) {
  MakeTopic(page, PageSettings());
  // Found items are released only after a clean topic; a failing page keeps them.
  if (page.Topic()->error.empty()) page.ReleaseFoundItems();
}

void SiteWriter::WritePages(const std::function<void()>& prepare) {
  constexpr std::wstring_view kContext = L"HTMLGenerator::WriteOutput::";
  // Declared outside the try so the failure report names the page being written, or an empty name
  // when the failure came before the loop.
  std::wstring slash_name;
  try {
    if (prepare) prepare();
    PageWriterContext context = PageSettings();
    WebPages& pages = *view_.Pages;
    for (const auto& entry : pages) {
      // Only pages that MakePageTopic did not already handle get a topic here, all before any page
      // is written.
      if (!entry.item->Topic()) MakeTopic(*entry.item, context);
    }
    // Runs after every page has its topic and gathered links, and before the loop that writes
    // them.
    LinkCallingPages(pages, view_.KnownPages);
    BeginItemPass();

    // Read only when site graphs are on. context.Flow points into this optional, which lives to
    // the end of the try block, past the loop and the overviews.
    std::optional<SiteFlow> flow;
    if (options_.SiteGraphs) {
      flow = SiteFlow::Read(pages, view_.KnownPages, view_.Includes);
      context.Flow = &*flow;
    }
    const SpoolFile& spool = pages.TopicSpool(options_.DestinationPath);
    const size_t count = pages.Count();
    size_t i = 0;
    for (const auto& entry : pages) {
      WebPage& page = *entry.item;
      slash_name = PageShownName(page.Name());
      // Progress is reported before each page: the first page shows 0, the third of four shows 50.
      events_.FilePercentage(ItemPercent(i++, count));
      events_.CurrentStep(L"Writing output for: " + slash_name);
      YieldToHost();
      // A failing page is recorded under its shown name, and the loop goes on to the next page.
      try {
        FinishPageTopic(page, *page.Topic(), context, spool);
      } catch (...) {
        view_.PageErrors->Add(slash_name, CurrentError().Description());
      }
      // Only the page's topic lists them.
      page.SetCallingPages(nullptr);
    }
    // Written after the loop, so their failures join the page failures reported below.
    if (flow) WriteFlowOverviews(*flow);
  } catch (...) {
    // ReportWriterFailure hides the progress itself; returning here skips the per-page report.
    ReportWriterFailure(kContext, L"Page", slash_name, L"pages");
    return;
  }
  events_.ShowFileProgress(false);
  ReportItemErrors(kContext, L"pages");
}

SourceListingPage SiteWriter::ListingSettings() {
  SourceListingPage page;
  page.template_text = view_.Template(L"template_at.nhtml");
  page.destination_path = options_.DestinationPath;
  page.style_sheet = EscapeMarkup(options_.StyleSheetName);
  // Every listing topic shares one header, titled "Source Code".
  page.page_header = BuildPageHeader(options_.ProjectPageHeader, L"Source Code",
                                     options_.ClassicOutput, options_.ProjectName);
  page.copyright = ProjectTextHTML(options_.CopyrightText);
  page.classic = options_.ClassicOutput;
  page.include_includes = options_.IncludeIncludes;
  page.engine_file_name = options_.FileName;
  page.add_temp_file = view_.AddTempFile;
  return page;
}

void SiteWriter::WriteListing(File& file, std::wstring_view link_name,
                              std::wstring_view file_name) {
  // Uses the include catalogue the view holds.
  WriteFileListing(ListingSettings(), file, *view_.Includes, link_name, file_name);
}

}  // namespace quillet
