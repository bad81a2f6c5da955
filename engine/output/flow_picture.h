// The site flow pictures: a page's neighbourhood (the pages leading to it on the left, the
// pages and includes it leads to on the right) and the overview of a folder or of the whole
// site, each a PNG with a client-side image map whose areas link to the pages' topics.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graph/graph_picture.h"

namespace quillet {

class SiteFlow;
class TopicSink;
struct FlowEdge;

// At most this many nodes on either side of a page's picture; the rest are one node
// "and N more" that links to the list below the picture (one node over the limit is shown
// itself: it takes no more room than that node).
inline constexpr size_t kFlowNodesPerSide = 10;

// The file name of the picture `stem` ("admin!users.asp_flow" gives
// "admin!users.asp_flow.png"): the topic naming rule with ".png" for ".html".
std::wstring PictureFileName(std::wstring_view stem);

// A picture made ready for a topic: its description and, per clickable node id, the link
// and the text of its area.
struct FlowPicture {
  GraphDescription graph;
  struct Link {
    std::string node_id;
    std::wstring href;  // a topic file name, or "#..." within the topic
    std::wstring text;
  };
  std::vector<Link> links;
  // The edge kinds drawn, in legend order, and the neighbours left out of the picture (by
  // their shown names, with their topic file names; empty for a target outside the site).
  std::vector<std::wstring> kinds;
  std::vector<std::pair<std::wstring, std::wstring>> left_out;
};

// The looks every site flow picture shares: the graph laid out in `rankdir` ("LR", "TB"),
// an edge drawn as its kind is, a page's node (`centre`: the page the picture is about),
// and a label cut to a readable length.
void SetFlowPictureLooks(GraphDescription& graph, std::string_view rankdir);
GraphLook FlowEdgeLook(const FlowEdge& edge);
GraphLook FlowPageLook(bool centre);
std::wstring FlowLabel(std::wstring_view text);

// The neighbourhood of the page named `page` (its Name).
FlowPicture PageFlowPicture(const SiteFlow& flow, std::wstring_view page,
                            size_t per_side = kFlowNodesPerSide);

// Draws `picture`, writes it through `sink` as `file_name` in the sink's folder, and returns
// the topic section showing it: the image with its map, the legend, and the list of what
// was left out. Raises what the drawing or the writing raised.
std::wstring FlowPictureHTML(const FlowPicture& picture, std::wstring_view file_name,
                             std::wstring_view alt_text, TopicSink& sink);

}  // namespace quillet
