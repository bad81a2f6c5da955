#include "engine/output/site_flow.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/analysis/file.h"
#include "engine/analysis/files.h"
#include "engine/common/attributes.h"
#include "engine/common/page_key.h"
#include "engine/common/site_path.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/model/client_navigation.h"
#include "engine/model/html_item.h"
#include "engine/model/html_items.h"
#include "engine/model/site_text.h"
#include "engine/output/web_pages.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// The folder part of a page name through its last "!" ("admin!"), as the page topic resolves
// its links from; "" at the root.
std::wstring FolderOf(const std::wstring& name) {
  const size_t last = InStrRev(name, L"!");
  return last < 2 ? std::wstring() : Left(name, last);
}

// An address that names its scheme ("http:", "mailto:") or starts at the root ("/x.asp",
// "//host/x") is taken as written; any other is relative to the page's folder.
bool IsRelative(std::wstring_view target) {
  if (target.empty() || target.front() == L'/' || target.front() == L'\\') return false;
  const size_t colon = target.find(L':');
  return colon == std::wstring_view::npos || target.find_first_of(L"/\\?#") < colon;
}

// Collects the edges of one page, each once.
class PageEdges {
 public:
  PageEdges(SiteFlow& flow, const WebPages& pages, const WebPage& page,
            const std::shared_ptr<const PageKeys>& known_pages)
      : flow_(flow),
        pages_(pages),
        from_(page.Name()),
        folder_(FolderOf(page.Name())),
        folder_path_(PagePath(folder_)),
        known_pages_(known_pages) {}

  void Item(HTMLItem& item, FlowKind kind) {
    item.SetKnownPages(known_pages_);
    item.SetBasePath(folder_);
    std::wstring method;
    if (kind == FlowKind::kForm) {
      method = item.Method() == kNoFormMethod ? std::wstring() : UCase(Trim(item.Method()));
      if (method.empty()) method = L"GET";
    }
    if (kind == FlowKind::kForm && item.Action() == kNoFormAction) {
      Add({from_, from_, kind, method, true, {}});
      return;
    }
    const std::wstring& key = item.LinkedPageKey();
    if (!key.empty()) {
      Page(key, kind, method);
      return;
    }
    // The target as the page topic shows it: marker characters back to their text.
    const std::wstring target = Trim(RestoreMarks(item.ActionText()));
    // A relative target no page answers to is named by the path it leads to from the root:
    // "default.asp" written on shop/cart.asp, shown as written, would read as the root's page.
    Outside(IsRelative(target) ? SitePathFrom(folder_path_, target) : target, kind, method);
  }

  // A project page by its key as links resolve it; a key no page has is left out.
  void Page(const std::wstring& key, FlowKind kind, const std::wstring& method = {}) {
    if (const WebPage* target = pages_.Find(LCase(key))) {
      Add({from_, target->Name(), kind, method, true, {}});
    }
  }

  // A target outside the project: an address of another site, a page not found, a mail
  // address. A script call ("javascript:"), a place in the same page ("#top") and a value
  // computed by script lead to no page that can be named, so they draw no edge.
  void Outside(const std::wstring& target, FlowKind kind, const std::wstring& method = {}) {
    if (target.empty() || target.front() == L'#' ||
        StartsWith(target, L"javascript:", Case::kInsensitive) ||
        target.find(kScriptBlockLabel) != std::wstring::npos) {
      return;
    }
    Add({from_, target, kind, method, false, {}});
  }

  void Include(const std::wstring& stem, const std::wstring& reference) {
    if (!stem.empty()) {
      Add({from_, stem, FlowKind::kInclude, {}, true, reference});
    } else {
      Outside(reference, FlowKind::kInclude);
    }
  }

 private:
  void Add(FlowEdge edge) {
    if (seen_.emplace(LCase(edge.to), edge.kind, edge.method, edge.inside).second) {
      flow_.Add(std::move(edge));
    }
  }

  SiteFlow& flow_;
  const WebPages& pages_;
  const std::wstring& from_;
  const std::wstring folder_;
  const std::wstring folder_path_;  // the folder as a path ("shop/")
  const std::shared_ptr<const PageKeys>& known_pages_;
  std::set<std::tuple<std::wstring, FlowKind, std::wstring, bool>> seen_;
};

}  // namespace

std::wstring_view FlowKindName(FlowKind kind) {
  switch (kind) {
    case FlowKind::kLink:
      return L"link";
    case FlowKind::kArea:
      return L"area";
    case FlowKind::kForm:
      return L"form";
    case FlowKind::kRedirect:
      return L"redirect";
    case FlowKind::kFrame:
      return L"frame";
    case FlowKind::kWindow:
      return L"window";
    case FlowKind::kDialog:
      return L"dialog";
    case FlowKind::kInclude:
      return L"include";
  }
  return L"link";
}

void SiteFlow::Add(FlowEdge edge) {
  const size_t index = edges_.size();
  from_index_[LCase(edge.from)].push_back(index);
  if (edge.inside && edge.kind != FlowKind::kInclude) to_index_[LCase(edge.to)].push_back(index);
  edges_.push_back(std::move(edge));
}

std::vector<const FlowEdge*> SiteFlow::Listed(const Index& index, std::wstring_view name) const {
  std::vector<const FlowEdge*> found;
  const auto entry = index.find(LCase(name));
  if (entry == index.end()) return found;
  for (size_t i : entry->second)
    found.push_back(&edges_[i]);
  return found;
}

std::vector<const FlowEdge*> SiteFlow::From(std::wstring_view name) const {
  return Listed(from_index_, name);
}

std::vector<const FlowEdge*> SiteFlow::To(std::wstring_view name) const {
  return Listed(to_index_, name);
}

SiteFlow SiteFlow::Read(const WebPages& pages, const std::shared_ptr<const PageKeys>& known_pages,
                        Files* project_files) {
  SiteFlow flow;
  for (const auto& entry : pages) {
    const WebPage& page = *entry.item;
    if (page.Name().empty()) continue;
    PageEdges edges(flow, pages, page, known_pages);
    InlineHTMLParser& parser = *page.HTMLParser();
    for (const auto& item : parser.Anchors())
      edges.Item(*item.item, FlowKind::kLink);
    for (const auto& map : parser.ImageMaps()) {
      if (!map.item->HasSubItems()) continue;
      for (const auto& area : map.item->SubItems())
        edges.Item(*area.item, FlowKind::kArea);
    }
    for (const auto& item : parser.Forms())
      edges.Item(*item.item, FlowKind::kForm);
    for (const auto& item : parser.Redirects())
      edges.Item(*item.item, FlowKind::kRedirect);
    for (const auto& item : parser.Frames())
      edges.Item(*item.item, FlowKind::kFrame);
    // The client script's dialogs, location changes and windows: only the project pages
    // they reach are known here.
    if (page.ClientScript()) {
      ClientNavigation& navigation = *page.ClientScript();
      navigation.SetBasePath(FolderOf(page.Name()));
      navigation.SetKnownPages(known_pages);
      const std::pair<ClientWindows*, FlowKind> opened[] = {
          {&navigation.Dialogs(), FlowKind::kDialog},
          {&navigation.Navigations(), FlowKind::kWindow},
          {&navigation.Windows(), FlowKind::kWindow}};
      for (const auto& [windows, kind] : opened) {
        for (const auto& window : *windows) {
          const std::wstring& key = window.item->LinkedPageKey();
          if (!key.empty()) edges.Page(key, kind);
        }
      }
    }
    if (project_files != nullptr) {
      const File& file = *page.PageFile();
      for (const auto& include : *file.Includes()) {
        const std::wstring& reference = include.item->Key();
        const std::wstring path =
            project_files->ResolveListedReference(file, reference, include.item->Value()).path;
        // Only a catalogued include has a topic of its own.
        const bool catalogued =
            file.IncludeIncludes() && !path.empty() && project_files->Exists(path);
        edges.Include(catalogued ? project_files->TopicStem(path) : std::wstring(), reference);
      }
    }
    YieldToHost();
  }
  return flow;
}

}  // namespace quillet
