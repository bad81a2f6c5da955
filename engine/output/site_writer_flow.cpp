// The site flow overviews: a small topic per folder of the site, and one of the whole site
// while it is small, each showing its picture and filed under the pages' "Site flow" group.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/common/hex_name.h"
#include "engine/common/log.h"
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

  // The overviews that can be drawn, in the order the contents list them (the "Site flow"
  // group is not sorted): the whole site, then the folders by name. A folder too large for
  // its own leaves the boxes that stand for it in the others without a link.
  struct Overview {
    std::wstring stem;
    std::wstring label;    // the entry in the contents
    std::wstring caption;  // what the topic calls the pages drawn
    FlowPicture picture;
  };
  std::vector<Overview> overviews;
  std::set<std::wstring> not_drawn;  // topic file names
  const auto add = [&](Overview overview) {
    if (OverviewFits(overview.picture)) {
      overviews.push_back(std::move(overview));
    } else {
      WriteLog(L"The site flow of " + overview.caption +
               L" has too many pages and links to be drawn.");
      not_drawn.insert(TopicFileName(overview.stem));
    }
  };
  if (pages.size() <= kSiteOverviewMostPages) {
    add({SiteOverviewStem(), L"Whole site", L"the whole site", SiteFlowPicture(flow, pages)});
  }
  for (const auto& [key, folder] : folders) {
    const std::wstring caption = FolderCaption(folder);
    add({FolderOverviewStem(folder), caption, L"the folder " + caption,
         FolderFlowPicture(flow, pages, folder)});
  }

  for (Overview& overview : overviews) {
    try {
      YieldToHost();
      auto& links = overview.picture.links;
      links.erase(std::remove_if(links.begin(), links.end(),
                                 [&](const FlowPicture::Link& link) {
                                   return not_drawn.count(link.href) != 0;
                                 }),
                  links.end());
      const std::wstring topic = BuildPath(options_.DestinationPath, TopicFileName(overview.stem));
      TopicSink sink(options_.DestinationPath, view_.AddTempFile);
      sink.CheckInside(topic);
      const std::wstring about = L"How the pages of " + overview.caption + L" lead to each other";
      const std::wstring html =
          FlowPictureHTML(overview.picture, PictureFileName(overview.stem + L"_flow"), about, sink);
      sink.Write(topic, SummaryTopicText(L"Site flow - " + overview.label,
                                         EscapeMarkup(about) + L".", html));
      AddItemToTOC(*view_.PageData, *view_.PageSections, L"Pages__Site flow", L"", overview.label,
                   topic, kPageObjectType, overview.stem, 0);
    } catch (...) {
      view_.PageErrors->Add(L"Site flow - " + overview.label, CurrentError().Description());
    }
  }
}

}  // namespace quillet
