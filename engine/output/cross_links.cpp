#include "engine/output/cross_links.h"

#include <optional>

#include "engine/analysis/file.h"
#include "engine/analysis/files.h"
#include "engine/analysis/include_links.h"
#include "engine/common/attributes.h"
#include "engine/common/hex_name.h"
#include "engine/common/page_key.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/model/client_navigation.h"
#include "engine/model/html_item.h"
#include "engine/model/html_items.h"
#include "engine/model/link_details.h"
#include "engine/output/web_pages.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// The catalogued include that an entry of `file`'s include list leads to, resolved as the
// catalogue resolved it.
File* ResolveInclude(Files& files, const File& file, const std::wstring& reference,
                     const std::wstring& type) {
  const std::wstring path = files.ResolveListedReference(file, reference, type).path;
  if (path.empty()) return nullptr;
  File* target = files.Find(path);
  return target != nullptr && !target->Key().empty() ? target : nullptr;
}

// The folder part of a page name: through its last "!", or "" when that is missing or first.
std::wstring PageFolderPart(const std::wstring& name) {
  const size_t last = InStrRev(name, L"!");
  return last < 2 ? std::wstring() : Left(name, last);
}

// Gives an item what its link resolution needs and returns the key of the project page it
// leads to, in lower case ("" for none).
std::wstring LinkedPage(HTMLItem& item, const std::wstring& folder,
                        const std::shared_ptr<const PageKeys>& known_pages) {
  item.SetKnownPages(known_pages);
  item.SetBasePath(folder);
  return LCase(item.LinkedPageKey());
}

// The project pages one page links to, each link once per place it is made, in the order
// of anchors, forms, frames, image map areas, redirections and client windows.
template <typename Visit>
void ForEachLinkedPage(const WebPage& page, const std::shared_ptr<const PageKeys>& known_pages,
                       const Visit& visit) {
  const std::wstring folder = PageFolderPart(page.Name());
  InlineHTMLParser& parser = *page.HTMLParser();
  for (HTMLItems* items : {&parser.Anchors(), &parser.Forms(), &parser.Frames()}) {
    for (const auto& item : *items) {
      visit(LinkedPage(*item.item, folder, known_pages));
      YieldToHost();
    }
  }
  for (const auto& map : parser.ImageMaps()) {
    if (!map.item->HasSubItems()) continue;
    for (const auto& area : map.item->SubItems()) {
      visit(LinkedPage(*area.item, folder, known_pages));
      YieldToHost();
    }
  }
  for (const auto& item : parser.Redirects()) {
    visit(LinkedPage(*item.item, folder, known_pages));
    YieldToHost();
  }
  if (page.ClientScript()) {
    ClientNavigation& navigation = *page.ClientScript();
    navigation.SetBasePath(folder);
    navigation.SetKnownPages(known_pages);
    for (const std::wstring& key : navigation.LinkedPageKeys()) {
      visit(LCase(key));
      YieldToHost();
    }
  }
}

// What a page shows in the lists of the pages it calls and of the includes it takes in.
LinkDetails::Source PageSource(const WebPage& page) {
  return LinkDetails::MakeSource(PageShownName(page.Name()), page.Description(),
                                 HexName(page.Name()));
}

}  // namespace

void LinkCallingPages(WebPages& pages, const std::shared_ptr<const PageKeys>& known_pages) {
  for (const auto& entry : pages) {
    const WebPage& page = *entry.item;
    // Shared by the lists of every page this one calls.
    const LinkDetails::Source source = PageSource(page);
    ForEachLinkedPage(page, known_pages, [&](const std::wstring& key) {
      if (key.empty()) return;
      if (WebPage* target = pages.Find(key)) target->CallingPages()->Add(source);
    });
  }
}

void LinkIncludesToPages(const WebPages& pages, Files& files) {
  for (const auto& entry : pages) {
    const WebPage& page = *entry.item;
    const File& page_file = *page.PageFile();
    std::optional<LinkDetails::Source> source;  // shared by the lists of its includes
    for (const auto& include : *page_file.Includes()) {
      File* target = ResolveInclude(files, page_file, include.item->Key(), include.item->Value());
      if (target == nullptr) continue;
      if (!source) source = PageSource(page);
      target->IncludedInPages().Add(*source);
    }
    YieldToHost();
  }
}

void LinkIncludesToIncludes(Files& files) {
  for (const auto& entry : files) {
    File& file = *entry.item;
    std::optional<LinkDetails::Source> source;  // shared by the lists of its includes
    for (const auto& include : *file.Includes()) {
      File* target = ResolveInclude(files, file, include.item->Key(), include.item->Value());
      if (target == nullptr) continue;
      if (!source) {
        source = LinkDetails::MakeSource(file.VirtualPath(), file.Description(),
                                         HexName(files.TopicStem(Trim(file.FilePath()))));
      }
      target->IncludedInIncludes().Add(*source);
    }
    YieldToHost();
  }
}

}  // namespace quillet
