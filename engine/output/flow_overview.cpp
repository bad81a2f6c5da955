#include "engine/output/flow_overview.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "engine/common/hex_name.h"
#include "engine/common/page_key.h"
#include "engine/output/site_flow.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

const GraphLook kOverviewLayoutBounds = {{"nslimit", "2"},
                                         {"nslimit1", "2"},
                                         {"mclimit", "0.3"},
                                         {"searchsize", "10"},
                                         {"size", "24,24"}};

const GraphLook kFolderLook = {{"shape", "folder"}, {"style", "filled"}, {"fillcolor", "#f7f1e3"}};

// The edges between the project's pages that have an end `in_picture` keeps, in the order of
// their ends' names. Each edge's sort key is made once: the flow of a large site holds tens
// of thousands of edges, and every folder's overview goes through them.
template <typename Keep>
std::vector<const FlowEdge*> EdgesDrawn(const SiteFlow& flow, Keep in_picture) {
  using Key = std::tuple<std::wstring, std::wstring, FlowKind, std::wstring>;
  std::vector<std::pair<Key, const FlowEdge*>> keyed;
  for (const FlowEdge& edge : flow.Edges()) {
    if (!edge.inside || edge.kind == FlowKind::kInclude) continue;
    if (!in_picture(edge.from) && !in_picture(edge.to)) continue;
    keyed.push_back({Key(LCase(edge.from), LCase(edge.to), edge.kind, edge.method), &edge});
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const FlowEdge*> edges;
  edges.reserve(keyed.size());
  for (const auto& [key, edge] : keyed)
    edges.push_back(edge);
  return edges;
}

// The pages of `pages` that `in_picture` keeps, those that lead to more pages than lead to
// them first, then by name. The layout takes the first pages as where the flow starts and
// follows the order it is given: the picture reads from the pages a visit starts on, and it
// depends only on what the site holds, not on the order its files were read in.
template <typename Keep>
std::vector<std::wstring> PagesDrawn(const std::vector<std::wstring>& pages,
                                     const std::vector<const FlowEdge*>& edges, Keep in_picture) {
  std::map<std::wstring, int> balance;  // lower-case page Name -> pages reached - pages reaching
  std::set<std::pair<std::wstring, std::wstring>> counted;
  for (const FlowEdge* edge : edges) {
    std::pair<std::wstring, std::wstring> ends(LCase(edge->from), LCase(edge->to));
    if (ends.first == ends.second || !counted.insert(ends).second) continue;
    ++balance[ends.first];
    --balance[ends.second];
  }
  struct Drawn {
    int order;
    std::wstring key;
    std::wstring name;
    bool operator<(const Drawn& other) const {
      return std::tie(order, key, name) < std::tie(other.order, other.key, other.name);
    }
  };
  std::vector<Drawn> kept;
  for (const std::wstring& page : pages) {
    if (!in_picture(page)) continue;
    std::wstring key = LCase(page);
    const auto found = balance.find(key);
    kept.push_back({found == balance.end() ? 0 : -found->second, std::move(key), page});
  }
  std::sort(kept.begin(), kept.end());
  std::vector<std::wstring> names;
  for (Drawn& page : kept)
    names.push_back(std::move(page.name));
  return names;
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
  graph.widest = kOverviewWidest;
  // An overview may hold a few hundred pages: the layout's rounds of ranking, ordering and
  // placing are bounded (a few rounds per node each), so that a dense folder is laid out
  // in moments rather than searched for its best layout for minutes.
  graph.graph_look.insert(graph.graph_look.end(), kOverviewLayoutBounds.begin(),
                          kOverviewLayoutBounds.end());
  std::map<std::wstring, std::string> ids;  // lower-case page Name -> node id
  std::map<std::wstring, int> groups;       // folder -> group
  const std::vector<const FlowEdge*> edges = EdgesDrawn(flow, in_picture);
  for (const std::wstring& page : PagesDrawn(pages, edges, in_picture)) {
    const std::wstring key = LCase(page);
    const std::string id = "p:" + ToUtf8(key);
    if (!ids.emplace(key, id).second) continue;
    int group = -1;
    if (grouped) {
      const std::wstring folder = PageFolder(page);
      auto [at, made] = groups.emplace(LCase(folder), static_cast<int>(graph.groups.size()));
      if (made) {
        graph.groups.push_back({ToUtf8(FolderCaption(folder)),
                                {{"style", "rounded"},
                                 {"labeljust", "l"},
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
  bool kinds_seen[kFlowKinds] = {};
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
  for (const FlowEdge* drawn_edge : edges) {
    const FlowEdge& edge = *drawn_edge;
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

bool OverviewFits(const FlowPicture& picture) {
  return picture.graph.nodes.size() <= kOverviewMostNodes &&
         picture.graph.edges.size() <= kOverviewMostEdges;
}

std::wstring FolderCaption(std::wstring_view folder) {
  return folder.empty() ? std::wstring(L"/") : L"/" + PageShownName(folder) + L"/";
}

std::wstring FolderOverviewStem(std::wstring_view folder) {
  return folder.empty() ? std::wstring(L"_siteflow_root") : L"_siteflow!" + LCase(folder);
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
