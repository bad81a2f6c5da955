#include "engine/output/flow_picture.h"

#include <algorithm>
#include <map>

#include "engine/common/hex_name.h"
#include "engine/common/page_key.h"
#include "engine/output/site_flow.h"
#include "engine/output/topic_sink.h"
#include "platform/fs/fs.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr size_t kLongestLabel = 40;

// How an edge of each kind is drawn, and its line in the legend.
struct KindLook {
  FlowKind kind;
  const char* color;
  const char* style;
  const char* arrowhead;
  std::wstring_view legend;
};

constexpr KindLook kKindLooks[] = {
    {FlowKind::kLink, "#404040", "solid", "normal", L"link"},
    {FlowKind::kArea, "#1f6fb2", "solid", "dot", L"image-map area"},
    {FlowKind::kForm, "#c0392b", "bold", "normal", L"form (its method on the arrow)"},
    {FlowKind::kRedirect, "#8e44ad", "dashed", "normal", L"redirect"},
    {FlowKind::kFrame, "#1e8449", "dotted", "diamond", L"frame"},
    {FlowKind::kWindow, "#d35400", "dashed", "empty", L"window or location change"},
    {FlowKind::kDialog, "#b7950b", "dashed", "box", L"dialog"},
    {FlowKind::kInclude, "#7f7f7f", "dotted", "odiamond", L"include"},
};

const KindLook& LookOf(FlowKind kind) {
  for (const KindLook& look : kKindLooks) {
    if (look.kind == kind) return look;
  }
  return kKindLooks[0];
}

std::string Utf8(std::wstring_view text) {
  return ToUtf8(text);
}

const GraphLook kIncludeLook = {{"shape", "note"}, {"style", "filled"}, {"fillcolor", "#f2f2f2"}};
const GraphLook kOutsideLook = {{"color", "#999999"}, {"fontcolor", "#555555"}};
const GraphLook kMoreLook = {{"style", "dashed,rounded"}, {"fontcolor", "#1f6fb2"}};

}  // namespace

GraphLook FlowEdgeLook(const FlowEdge& edge) {
  const KindLook& look = LookOf(edge.kind);
  GraphLook result = {{"color", look.color}, {"style", look.style}, {"arrowhead", look.arrowhead}};
  if (!edge.method.empty()) {
    result.push_back({"label", Utf8(edge.method)});
    result.push_back({"fontcolor", look.color});
  }
  return result;
}

void SetFlowPictureLooks(GraphDescription& graph, std::string_view rankdir) {
  // Boxes a little taller than their 10-point text, close together: every pixel is drawn
  // and encoded, and gaps cost time without making the picture easier to read.
  graph.graph_look = {{"rankdir", std::string(rankdir)},
                      {"bgcolor", "white"},
                      {"nodesep", "0.1"},
                      {"ranksep", "0.45"},
                      {"fontname", "DejaVu Sans"},
                      {"fontsize", "10"}};
  graph.node_look = {{"shape", "box"},
                     {"fontname", "DejaVu Sans"},
                     {"fontsize", "10"},
                     {"height", "0.25"},
                     {"margin", "0.08,0.04"}};
  graph.edge_look = {{"fontname", "DejaVu Sans"}, {"fontsize", "8"}, {"arrowsize", "0.7"}};
}

std::wstring FlowLabel(std::wstring_view text) {
  if (text.size() <= kLongestLabel) return std::wstring(text);
  return std::wstring(text.substr(0, kLongestLabel - 1)) + L"\u2026";
}

GraphLook FlowPageLook(bool centre) {
  if (centre) {
    return {{"style", "rounded,filled,bold"}, {"fillcolor", "#fff2cc"}, {"penwidth", "2"}};
  }
  return {{"style", "rounded,filled"}, {"fillcolor", "#eaf1fb"}};
}

namespace {

// One node beside the page, with the edges between it and the page.
struct Neighbour {
  std::string id;
  std::wstring name;       // a page's Name, an include's stem, or an outside target
  std::wstring reference;  // how the page names an include
  FlowKind first_kind = FlowKind::kLink;
  bool inside = true;
  std::vector<GraphEdge> edges;
};

std::string NodeId(const FlowEdge& edge, bool incoming) {
  const std::wstring& name = incoming ? edge.from : edge.to;
  const char* prefix = !edge.inside ? "x:" : edge.kind == FlowKind::kInclude ? "i:" : "p:";
  return prefix + Utf8(LCase(name));
}

}  // namespace

std::wstring PictureFileName(std::wstring_view stem) {
  std::wstring name = TopicFileName(stem);
  if (EndsWith(name, L".html")) name.resize(name.size() - 5);
  return name + L".png";
}

FlowPicture PageFlowPicture(const SiteFlow& flow, std::wstring_view page, size_t per_side) {
  FlowPicture picture;
  GraphDescription& graph = picture.graph;
  SetFlowPictureLooks(graph, "LR");

  const std::string centre = "p:" + Utf8(LCase(page));
  std::vector<Neighbour> left;
  std::vector<Neighbour> right;
  std::map<std::string, std::pair<bool, size_t>> placed;  // id -> (on the right, index)
  std::vector<GraphEdge> self_edges;
  bool kinds_seen[std::size(kKindLooks)] = {};
  const auto note_kind = [&](FlowKind kind) {
    for (size_t i = 0; i < std::size(kKindLooks); ++i) {
      if (kKindLooks[i].kind == kind) kinds_seen[i] = true;
    }
  };

  for (const FlowEdge* edge : flow.From(page)) {
    const std::string id = NodeId(*edge, false);
    note_kind(edge->kind);
    if (id == centre) {
      self_edges.push_back({centre, centre, FlowEdgeLook(*edge)});
      continue;
    }
    auto [at, made] = placed.emplace(id, std::make_pair(true, right.size()));
    if (made) right.push_back({id, edge->to, edge->reference, edge->kind, edge->inside, {}});
    right[at->second.second].edges.push_back({centre, id, FlowEdgeLook(*edge)});
  }
  for (const FlowEdge* edge : flow.To(page)) {
    const std::string id = NodeId(*edge, true);
    if (id == centre) continue;  // drawn as leaving the page
    note_kind(edge->kind);
    auto [at, made] = placed.emplace(id, std::make_pair(false, left.size()));
    if (made) left.push_back({id, edge->from, {}, edge->kind, true, {}});
    GraphEdge drawn{id, centre, FlowEdgeLook(*edge)};
    if (at->second.first) {
      // A page the picture shows on the right that also leads back: the edge is laid out
      // from the page to it and drawn pointing back, so that both stay where they are.
      drawn = {centre, id, FlowEdgeLook(*edge)};
      for (auto& [name, value] : drawn.look) {
        if (name == "arrowhead") name = "arrowtail";
      }
      drawn.look.push_back({"dir", "back"});
    }
    (at->second.first ? right : left)[at->second.second].edges.push_back(drawn);
  }

  // The page's own node first, so that the layout is the same for the same neighbours.
  graph.nodes.push_back({centre, Utf8(FlowLabel(PageShownName(page))), FlowPageLook(true), false});
  graph.edges = self_edges;

  const auto show = [&](std::vector<Neighbour>& side, const char* more_id, const char* list_id,
                        bool on_right) {
    // Pages first, then includes, then what lies outside, each in the order found.
    std::stable_sort(side.begin(), side.end(), [](const Neighbour& a, const Neighbour& b) {
      const auto rank = [](const Neighbour& n) {
        return !n.inside ? 2 : n.first_kind == FlowKind::kInclude ? 1 : 0;
      };
      return rank(a) < rank(b);
    });
    std::vector<std::string> rank;
    // One node more than the limit takes the room an "and 1 more" node would: it is shown.
    const size_t limit = side.size() == per_side + 1 ? side.size() : per_side;
    // What lies outside the site is one group once there is more than one of it.
    size_t outside = 0;
    for (size_t i = 0; i < side.size() && i < limit; ++i)
      outside += side[i].inside ? 0 : 1;
    int group = -1;
    if (outside > 1) {
      group = static_cast<int>(graph.groups.size());
      graph.groups.push_back({"outside the site",
                              {{"style", "dashed"},
                               {"color", "#bbbbbb"},
                               {"fontcolor", "#777777"},
                               {"fontname", "DejaVu Sans"},
                               {"fontsize", "9"}}});
    }
    // The includes shown are one box listing them, a line each with an area of its own, and
    // one edge: a page takes in the same few includes as its neighbours, and a box and a
    // curve each would make up most of the picture. A single include is a box of its own.
    const auto is_include = [](const Neighbour& n) {
      return n.inside && n.first_kind == FlowKind::kInclude;
    };
    const size_t includes = static_cast<size_t>(std::count_if(
        side.begin(), side.begin() + static_cast<std::ptrdiff_t>(std::min(limit, side.size())),
        is_include));
    size_t list_at = 0;  // the list's index in graph.nodes once it is there
    for (size_t i = 0; i < side.size(); ++i) {
      Neighbour& n = side[i];
      const bool include = is_include(n);
      // A page by its path, an include and anything outside as the page names it.
      const std::wstring shown = !n.inside ? n.name : include ? n.reference : PageShownName(n.name);
      const std::wstring href = n.inside ? TopicFileName(n.name) : std::wstring();
      if (i >= limit) {
        picture.left_out.push_back({shown, href});
        continue;
      }
      if (include && includes > 1) {
        if (list_at == 0) {
          list_at = graph.nodes.size();
          graph.nodes.push_back({list_id, "", kIncludeLook, false});
          rank.push_back(list_id);
          for (GraphEdge& edge : n.edges) {
            (edge.from == centre ? edge.to : edge.from) = list_id;
            graph.edges.push_back(std::move(edge));
          }
        }
        graph.nodes[list_at].rows.push_back({n.id, Utf8(FlowLabel(shown)), true});
        picture.links.push_back({n.id, href, shown});
        continue;
      }
      GraphNode node{n.id, Utf8(FlowLabel(shown)), {}, n.inside};
      if (!n.inside) {
        node.look = kOutsideLook;
        node.group = group;
      } else {
        node.look = include ? kIncludeLook : FlowPageLook(false);
      }
      if (n.inside) picture.links.push_back({n.id, href, shown});
      if (node.group < 0) rank.push_back(n.id);
      graph.nodes.push_back(std::move(node));
      for (GraphEdge& edge : n.edges)
        graph.edges.push_back(std::move(edge));
    }
    if (side.size() > limit) {
      const size_t more = side.size() - limit;
      graph.nodes.push_back({more_id, "and " + std::to_string(more) + " more", kMoreLook, true});
      picture.links.push_back({more_id, L"#flowmore", L"and " + std::to_wstring(more) + L" more"});
      graph.edges.push_back(on_right ? GraphEdge{centre, more_id, {{"style", "dashed"}}}
                                     : GraphEdge{more_id, centre, {{"style", "dashed"}}});
      rank.push_back(more_id);
    }
    if (rank.size() > 1) graph.same_rank.push_back(rank);
  };
  show(left, "more:in", "includes:in", false);
  show(right, "more:out", "includes:out", true);

  for (size_t i = 0; i < std::size(kKindLooks); ++i) {
    if (kinds_seen[i]) picture.kinds.push_back(std::wstring(FlowKindName(kKindLooks[i].kind)));
  }
  return picture;
}

std::wstring FlowPictureHTML(const FlowPicture& picture, std::wstring_view file_name,
                             std::wstring_view alt_text, TopicSink& sink) {
  const GraphPicture drawn = DrawGraph(picture.graph);
  sink.WriteBytes(BuildPath(sink.OutputFolder(), std::wstring(file_name)), drawn.png);

  std::map<std::string, const FlowPicture::Link*> links;
  for (const FlowPicture::Link& link : picture.links)
    links.emplace(link.node_id, &link);

  std::wstring html = L"<p class='clsSectionHeader'>Site flow:</p><blockquote><img src=\"";
  html += EscapeMarkup(file_name);
  html += L"\" usemap=\"#siteflow\" border=\"0\" alt=\"";
  html += EscapeMarkup(alt_text);
  html += L"\"><map name=\"siteflow\">";
  for (const GraphArea& area : drawn.areas) {
    const auto link = links.find(area.node_id);
    if (link == links.end()) continue;
    html += L"<area shape=\"" + FromUtf8(area.shape) + L"\" coords=\"" + FromUtf8(area.coords);
    html += L"\" href=\"" + EscapeMarkup(link->second->href) + L"\" alt=\"";
    html += EscapeMarkup(link->second->text) + L"\" title=\"";
    html += EscapeMarkup(link->second->text) + L"\">";
  }
  html += L"</map>";
  if (!picture.kinds.empty()) {
    // The legend, for the kinds drawn: each kind's name in its colour after a piece of line
    // drawn as its edges are (a border of that colour, width and style), so that it needs no
    // picture of its own and reads in the viewer's font.
    html += L"<p>";
    for (const std::wstring& kind : picture.kinds) {
      for (const KindLook& look : kKindLooks) {
        if (FlowKindName(look.kind) != kind) continue;
        const std::string_view style = look.style;
        const std::wstring color = FromUtf8(look.color);
        html +=
            L"<nobr><span style=\"display:inline-block;width:2.5em;vertical-align:middle;"
            L"border-top:";
        html += style == "bold" ? L"3px solid " : L"2px " + FromUtf8(style) + L" ";
        html += color + L"\"></span> <font color=\"" + color + L"\">" + std::wstring(look.legend) +
                L"</font></nobr>&nbsp;&nbsp; ";
      }
    }
    html += L"</p>";
  }
  if (!picture.left_out.empty()) {
    html += L"<p><a name=\"flowmore\"></a>Also in this page's flow: ";
    bool first = true;
    for (const auto& [text, href] : picture.left_out) {
      if (!first) html += L", ";
      first = false;
      if (href.empty()) {
        html += EscapeMarkup(text);
      } else {
        html += L"<a href=\"" + EscapeMarkup(href) + L"\">" + EscapeMarkup(text) + L"</a>";
      }
    }
    html += L"</p>";
  }
  html += L"</blockquote>";
  return html;
}

}  // namespace quillet
