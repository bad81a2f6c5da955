// The site flow overviews: a small topic per folder of the site, and one of the whole site
// while it is small, each showing its picture and filed under the pages' "Site flow" group.
#include <map>
#include <string>
#include <vector>

#include "engine/common/hex_name.h"
#include "engine/common/yield.h"
#include "engine/output/flow_overview.h"
#include "engine/output/site_flow.h"
#include "engine/output/site_writer.h"
#include "engine/output/toc_datum.h"
#include "engine/output/toc_filing.h"
#include "engine/output/topic_sink.h"
#include "engine/output/web_page.h"
#include "engine/output/web_pages.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {

void SiteWriter::WriteFlowOverviews(const SiteFlow& flow) {
  std::vector<std::wstring> pages;
  // A folder's pages may spell its name in more than one letter case: it is one overview,
  // shown as its first page in the pages' order spells it.
  std::map<std::wstring, std::wstring> folders;  // lower-case folder -> as shown
  for (const auto& entry : *view_.Pages) {
    const std::wstring& name = entry.item->Name();
    if (name.empty()) continue;
    pages.push_back(name);
    const std::wstring folder = PageFolder(name);
    folders.emplace(LCase(folder), folder);
  }
  if (pages.empty()) return;

  // `label`: the entry in the contents; `caption`: what the topic calls the pages drawn.
  const auto write = [&](const FlowPicture& picture, const std::wstring& stem,
                         const std::wstring& label, const std::wstring& caption) {
    const std::wstring topic = BuildPath(options_.DestinationPath, TopicFileName(stem));
    TopicSink sink(options_.DestinationPath, view_.AddTempFile);
    sink.CheckInside(topic);
    const std::wstring about = L"How the pages of " + caption + L" lead to each other";
    const std::wstring links =
        FlowPictureHTML(picture, PictureFileName(stem + L"_flow"), about, sink);
    sink.Write(topic, SummaryTopicText(L"Site flow - " + label,
                                       EscapeMarkup(about) + L".", links));
    AddItemToTOC(*view_.PageData, *view_.PageSections, L"Pages__Site flow", L"", label, topic,
                 kPageObjectType, stem, 0);
  };

  const auto guarded = [&](const std::wstring& label, const auto& step) {
    try {
      YieldToHost();
      step();
    } catch (...) {
      view_.PageErrors->Add(L"Site flow - " + label, CurrentError().Description());
    }
  };
  if (pages.size() <= kSiteOverviewMostPages) {
    guarded(L"Whole site", [&] {
      write(SiteFlowPicture(flow, pages), SiteOverviewStem(), L"Whole site", L"the whole site");
    });
  }
  for (const auto& [key, folder] : folders) {
    const std::wstring caption = FolderCaption(folder);
    guarded(caption, [&] {
      write(FolderFlowPicture(flow, pages, folder), FolderOverviewStem(folder), caption,
            L"the folder " + caption);
    });
  }
}

}  // namespace quillet
