/*
 * Gathers, for one web page, the project pages it links to and the names of its forms, form
 * elements and procedures. The result is cached on the page. LinkedPages walks the parsed HTML
 * items and the client navigation, resolving each against the page's folder and the known pages.
 * Flow leads are read separately and at most once, only when a caller asks for them.
 */
#include "engine/output/page_links.h"

#include "engine/analysis/file.h"
#include "engine/analysis/procs.h"
#include "engine/common/page_key.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/model/client_navigation.h"
#include "engine/model/html_item.h"
#include "engine/model/html_items.h"
#include "engine/output/web_page.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Gives an item what its link resolution needs and returns the key of the project page it
// leads to, in lower case ("" for none).
std::wstring LinkedPage(HTMLItem& item, const std::wstring& folder,
                        const std::shared_ptr<const PageKeys>& known_pages) {
  // Known pages and base path are set before LinkedPageKey, which resolves against them.
  item.SetKnownPages(known_pages);
  item.SetBasePath(folder);
  return LCase(item.LinkedPageKey());
}

// The project pages one page links to, each link once per place it is made, in the order
// of anchors, forms, frames, image map areas, redirections and client windows.
std::vector<std::wstring> LinkedPages(const WebPage& page,
                                      const std::shared_ptr<const PageKeys>& known_pages) {
  std::vector<std::wstring> linked;
  // Empty keys, meaning links outside the project, are dropped, but the host gets a yield after
  // every item either way.
  const auto visit = [&linked](std::wstring key) {
    if (!key.empty()) linked.push_back(std::move(key));
    YieldToHost();
  };
  const std::wstring folder = PageLinkFolder(page.Name());
  InlineHTMLParser& parser = *page.HTMLParser();
  for (HTMLItems* items : {&parser.Anchors(), &parser.Forms(), &parser.Frames()}) {
    for (const auto& item : *items)
      visit(LinkedPage(*item.item, folder, known_pages));
  }
  for (const auto& map : parser.ImageMaps()) {
    // An image map with no areas adds nothing.
    if (!map.item->HasSubItems()) continue;
    for (const auto& area : map.item->SubItems())
      visit(LinkedPage(*area.item, folder, known_pages));
  }
  for (const auto& item : parser.Redirects())
    visit(LinkedPage(*item.item, folder, known_pages));
  // Client script navigation is only read when the page has client script.
  if (page.ClientScript()) {
    ClientNavigation& navigation = *page.ClientScript();
    navigation.SetBasePath(folder);
    navigation.SetKnownPages(known_pages);
    for (const std::wstring& key : navigation.LinkedPageKeys())
      visit(LCase(key));
  }
  return linked;
}

void ReadSearchNames(const WebPage& page, PageLinks& links) {
  for (const auto& form : page.HTMLParser()->Forms()) {
    PageLinks::Form& read = links.forms.emplace_back();
    read.name = form.item->Name();
    for (const auto& element : form.item->Elements())
      read.elements.push_back(element.item->ShownName());
  }
  // A page without a source file, or a file without located procedures, leaves the procedure list
  // empty.
  if (const auto& file = page.PageFile()) {
    if (const auto& procs = file->LocatedProcs()) {
      links.procedures.reserve(procs->Count());
      for (const auto& proc : *procs)
        links.procedures.push_back(proc.item->Name());
    }
  }
}

}  // namespace

const PageLinks& GatherPageLinks(WebPage& page, const std::shared_ptr<const PageKeys>& known_pages,
                                 bool flow) {
  // Links are built only on the first call. Later calls reuse them even if they pass different
  // known pages.
  if (!page.Links()) {
    auto links = std::make_shared<PageLinks>();
    links->linked_pages = LinkedPages(page, known_pages);
    ReadSearchNames(page, *links);
    page.SetLinks(std::move(links));
  }
  PageLinks& links = *page.Links();
  // Flow leads are read only when `flow` is true and they have not been read before, so an earlier
  // call without flow leaves them for later.
  if (flow && !links.flow_read) {
    links.flow_leads = ReadFlowLeads(page, known_pages);
    links.flow_read = true;
  }
  return links;
}

}  // namespace quillet
