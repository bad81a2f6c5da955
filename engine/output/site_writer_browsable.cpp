// The site writer's browsable site: the contents tree, index entries and search entries of
// the written help, put in front of a browser by index.html.
#include <iterator>

#include "engine/common/attributes.h"
#include "engine/common/engine_values.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/output/browsable_site.h"
#include "engine/output/site_search_entries.h"
#include "engine/output/site_writer.h"
#include "engine/output/topic_sink.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {

void SiteWriter::WriteBrowsableSite() {
  WithErrorContext(L"HTMLGenerator::WriteSite::", [&] {
    BrowsableSite site;
    for (const auto& [name, text] :
         {std::pair{kSiteStyleName, &site.StyleSheet}, std::pair{kSiteScriptName, &site.Script}}) {
      const std::optional<std::string> bytes = ReadFileBytes(InstallFolder() + std::wstring(name));
      if (!bytes) {
        WriteLog(L"The browsable site is not written: the installed file " + std::wstring(name) +
                 L" is missing.");
        return;
      }
      *text = FromUtf8(*bytes);
    }
    const HelpProjectOptions settings = HelpProjectSettings();
    site.Title = Trim(options_.ProjectName);
    // The tree of the contents file: its template's first entry, the project's overview
    // topic, and the standard and custom contents after it.
    site.FirstTopic = L"default.html";
    site.Contents.push_back({site.Title, site.FirstTopic, 0, {}});
    std::vector<ContentsEntry> contents =
        HHCContents(settings, *view_.PageSections, *view_.PageData, *view_.CustomSections,
                    *view_.CustomData, /*keep_text=*/false)
            .Tree();
    if (!options_.GenDefault) {
      site.FirstTopic = contents.empty() ? std::wstring() : contents.front().Local;
    }
    site.Contents.insert(site.Contents.end(), std::make_move_iterator(contents.begin()),
                         std::make_move_iterator(contents.end()));
    std::vector<ContentsEntry>().swap(contents);
    for (const auto& entry : *view_.IndexEntries)
      site.Index.emplace_back(entry.item->Key(), entry.item->Value());
    site.Search = SiteSearchEntries(*view_.Pages, view_.KnownPages);
    TopicSink sink(options_.DestinationPath, view_.AddTempFile);
    quillet::WriteBrowsableSite(site, sink);
  });
}

}  // namespace quillet
