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
#include "engine/output/page_links.h"
#include "engine/output/web_page.h"
#include "engine/output/web_pages.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// An address that names its scheme ("http:", "mailto:") or starts at the root ("/x.asp",
// "//host/x") is taken as written; any other is relative to the page's folder.
bool IsRelative(std::wstring_view target) {
  if (target.empty() || target.front() == L'/' || target.front() == L'\\') return false;
  const size_t colon = target.find(L':');
  return colon == std::wstring_view::npos || target.find_first_of(L"/\\?#") < colon;
}

// Whether a target outside the project names a place an edge can lead to: not empty, not a
// script call ("javascript:"), a place in the same page ("#top") or a value computed by
// script.
bool IsNamedTarget(const std::wstring& target) {
  return !target.empty() && target.front() != L'#' &&
         !StartsWith(target, L"javascript:", Case::kInsensitive) &&
         target.find(kScriptBlockLabel) == std::wstring::npos;
}

// Reads where one page's found items lead, as far as the page alone tells.
class PageLeads {
 public:
  PageLeads(const WebPage& page, const std::shared_ptr<const PageKeys>& known_pages)
      : from_(page.Name()),
        folder_(PageLinkFolder(page.Name())),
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
      leads_.push_back({kind, from_, std::move(method), false, true});
      return;
    }
    const std::wstring& key = item.LinkedPageKey();
    if (!key.empty()) {
      Page(key, kind, std::move(method));
      return;
    }
    // The target as the page topic shows it: marker characters back to their text.
    const std::wstring target = Trim(RestoreMarks(item.ActionText()));
    // A relative target no page answers to is named by the path it leads to from the root:
    // "default.asp" written on shop/cart.asp, shown as written, would read as the root's page.
    Outside(IsRelative(target) ? SitePathFrom(folder_path_, target) : target, kind,
            std::move(method));
  }

  // A project page by its key as links resolve it.
  void Page(const std::wstring& key, FlowKind kind, std::wstring method = {}) {
    leads_.push_back({kind, key, std::move(method), true, true});
  }

  std::vector<FlowLead> Take() { return std::move(leads_); }

 private:
  // A target outside the project: an address of another site, a page not found, a mail
  // address. A script call ("javascript:"), a place in the same page ("#top") and a value
  // computed by script lead to no page that can be named, so they draw no edge.
  void Outside(const std::wstring& target, FlowKind kind, std::wstring method) {
    if (!IsNamedTarget(target)) return;
    leads_.push_back({kind, target, std::move(method), false, false});
  }

  const std::wstring& from_;
  const std::wstring folder_;
  const std::wstring folder_path_;  // the folder as a path ("shop/")
  const std::shared_ptr<const PageKeys>& known_pages_;
  std::vector<FlowLead> leads_;
};

// Collects the edges of one page, each once.
class PageEdges {
 public:
  PageEdges(SiteFlow& flow, const WebPages& pages, const WebPage& page)
      : flow_(flow), pages_(pages), from_(page.Name()) {}

  void Lead(const FlowLead& lead) {
    if (!lead.by_key) {
      Add({from_, lead.to, lead.kind, lead.method, lead.inside, {}});
    } else if (const WebPage* target = pages_.Find(LCase(lead.to))) {
      // A key no documented page has is left out.
      Add({from_, target->Name(), lead.kind, lead.method, true, {}});
    }
  }

  void Include(const std::wstring& stem, const std::wstring& reference) {
    if (!stem.empty()) {
      Add({from_, stem, FlowKind::kInclude, {}, true, reference});
    } else if (IsNamedTarget(reference)) {
      Add({from_, reference, FlowKind::kInclude, {}, false, {}});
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

std::vector<FlowLead> ReadFlowLeads(const WebPage& page,
                                    const std::shared_ptr<const PageKeys>& known_pages) {
  PageLeads leads(page, known_pages);
  InlineHTMLParser& parser = *page.HTMLParser();
  for (const auto& item : parser.Anchors())
    leads.Item(*item.item, FlowKind::kLink);
  for (const auto& map : parser.ImageMaps()) {
    if (!map.item->HasSubItems()) continue;
    for (const auto& area : map.item->SubItems())
      leads.Item(*area.item, FlowKind::kArea);
  }
  for (const auto& item : parser.Forms())
    leads.Item(*item.item, FlowKind::kForm);
  for (const auto& item : parser.Redirects())
    leads.Item(*item.item, FlowKind::kRedirect);
  for (const auto& item : parser.Frames())
    leads.Item(*item.item, FlowKind::kFrame);
  // The client script's dialogs, location changes and windows: only the project pages
  // they reach are known here.
  if (page.ClientScript()) {
    ClientNavigation& navigation = *page.ClientScript();
    navigation.SetBasePath(PageLinkFolder(page.Name()));
    navigation.SetKnownPages(known_pages);
    const std::pair<ClientWindows*, FlowKind> opened[] = {
        {&navigation.Dialogs(), FlowKind::kDialog},
        {&navigation.Navigations(), FlowKind::kWindow},
        {&navigation.Windows(), FlowKind::kWindow}};
    for (const auto& [windows, kind] : opened) {
      for (const auto& window : *windows) {
        const std::wstring& key = window.item->LinkedPageKey();
        if (!key.empty()) leads.Page(key, kind);
      }
    }
  }
  return leads.Take();
}

SiteFlow SiteFlow::Read(const WebPages& pages, const std::shared_ptr<const PageKeys>& known_pages,
                        Files* project_files) {
  SiteFlow flow;
  for (const auto& entry : pages) {
    WebPage& page = *entry.item;
    if (page.Name().empty()) continue;
    PageEdges edges(flow, pages, page);
    for (const FlowLead& lead : GatherPageLinks(page, known_pages, true).flow_leads)
      edges.Lead(lead);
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
