#include "engine/output/flow_overview.h"

#include <map>
#include <set>
#include <tuple>

#include "engine/common/hex_name.h"
#include "engine/common/page_key.h"
#include "engine/output/site_flow.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

const GraphLook kFolderLook = {{"shape", "folder"}, {"style", "filled"}, {"fillcolor", "#f7f1e3"}};

std::wstring FolderCaption(std::wstring_view folder) {
  return folder.empty() ? std::wstring(L"/") : L"/" + PageShownName(folder) + L"/";
}

// Draws `pages` (those `in_picture` keeps) and the edges between the project's pages; an
// end of an edge outside the picture is its folder's node, linked to the folder's overview.
// `grouped`: the pages are drawn inside a group per folder.
template <typename Keep>
FlowPicture OverviewPicture(const SiteFlow& flow, const std::vector<std::wstring>& pages,
                            Keep in_picture, bool grouped) {
  FlowPicture picture;
  GraphDescription& graph = picture.graph;
  SetFlowPictureLooks(graph, "LR");
  std::map<std::wstring, std::string> ids;  // lower-case page Name -> node id
  std::map<std::wstring, int> groups;       // folder -> group
  for (const std::wstring& page : pages) {
    if (!in_picture(page)) continue;
    const std::wstring key = LCase(page);
    const std::string id = "p:" + ToUtf8(key);
    if (!ids.emplace(key, id).second) continue;
    int group = -1;
    if (grouped) {
      const std::wstring folder = PageFolder(page);
      auto [at, made] = groups.emplace(folder, static_cast<int>(graph.groups.size()));
      if (made) {
        graph.groups.push_back({ToUtf8(FolderCaption(folder)),
                                {{"style", "rounded"},
                                 {"color", "#bbbbbb"},
                                 {"fontname", "DejaVu Sans"},
                                 {"fontsize", "9"}}});
      }
      group = at->second;
    }
    const std::wstring shown = PageShownName(page);
    const std::wstring label = grouped ? shown.substr(shown.rfind(L'/') + 1) : shown;
    graph.nodes.push_back({id, ToUtf8(FlowLabel(label)), FlowPageLook(false), true, group});
    picture.links.push_back({id, TopicFileName(page), shown});
  }

  std::set<std::wstring> folders_drawn;
  std::set<std::tuple<std::string, std::string, FlowKind, std::wstring>> drawn;
  bool kinds_seen[7] = {};
  const auto end_of = [&](const std::wstring& name) -> std::string {
    if (const auto at = ids.find(LCase(name)); at != ids.end()) return at->second;
    const std::wstring folder = PageFolder(name);
    const std::string id = "f:" + ToUtf8(LCase(folder));
    if (folders_drawn.insert(LCase(folder)).second) {
      graph.nodes.push_back({id, ToUtf8(FlowLabel(FolderCaption(folder))), kFolderLook, true});
      picture.links.push_back({id, TopicFileName(FolderOverviewStem(folder)),
                               L"Site flow of " + FolderCaption(folder)});
    }
    return id;
  };
  for (const FlowEdge& edge : flow.Edges()) {
    if (!edge.inside || edge.kind == FlowKind::kInclude) continue;
    const bool from_in = ids.count(LCase(edge.from)) != 0;
    const bool to_in = ids.count(LCase(edge.to)) != 0;
    if (!from_in && !to_in) continue;
    const std::string from = end_of(edge.from);
    const std::string to = end_of(edge.to);
    if (!drawn.emplace(from, to, edge.kind, edge.method).second) continue;
    kinds_seen[static_cast<size_t>(edge.kind)] = true;
    graph.edges.push_back({from, to, FlowEdgeLook(edge)});
  }
  for (size_t i = 0; i < std::size(kinds_seen); ++i) {
    if (kinds_seen[i]) picture.kinds.emplace_back(FlowKindName(static_cast<FlowKind>(i)));
  }
  return picture;
}

}  // namespace

std::wstring PageFolder(std::wstring_view name) {
  const size_t slash = name.rfind(L'!');
  return slash == std::wstring_view::npos ? std::wstring() : std::wstring(name.substr(0, slash));
}

std::wstring FolderOverviewStem(std::wstring_view folder) {
  return folder.empty() ? std::wstring(L"_siteflow_root") : L"_siteflow!" + std::wstring(folder);
}

std::wstring SiteOverviewStem() {
  return L"_siteflow_all";
}

FlowPicture FolderFlowPicture(const SiteFlow& flow, const std::vector<std::wstring>& pages,
                              std::wstring_view folder) {
  const std::wstring key = LCase(folder);
  return OverviewPicture(
      flow, pages, [&](const std::wstring& page) { return LCase(PageFolder(page)) == key; }, false);
}

FlowPicture SiteFlowPicture(const SiteFlow& flow, const std::vector<std::wstring>& pages) {
  return OverviewPicture(
      flow, pages, [](const std::wstring&) { return true; }, true);
}

}  // namespace quillet
