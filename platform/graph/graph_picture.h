// Drawing a small directed graph as a PNG picture with an image map, through Graphviz's C
// library (linked in; no program is started). The rest of the engine hands over a plain
// description (nodes, edges, groups, and their looks as name/value pairs) and gets back the
// picture's bytes and the clickable area of every node that asked for one; no Graphviz type
// leaves graph_picture.cpp.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillet {

// Look settings in Graphviz's attribute names and values ("shape" = "box", "style" =
// "dashed"); every text is taken as plain text (a backslash stays a backslash).
using GraphLook = std::vector<std::pair<std::string, std::string>>;

// One line of a node that lists several things (GraphNode::rows).
struct GraphRow {
  std::string id;     // the line's area in the image map is reported under it
  std::string label;  // shown text, UTF-8
  bool clickable = false;
};

struct GraphNode {
  std::string id;     // unique within the graph
  std::string label;  // shown text, UTF-8
  GraphLook look;
  // Whether the node gets an area in the image map (reported under its id).
  bool clickable = false;
  // The group (index into GraphDescription::groups) the node is drawn inside, or -1.
  int group = -1;
  // When not empty, the node shows these lines, one under the other and left-aligned, in
  // place of its label, and each clickable line gets an area of its own (the node's own
  // `clickable` is then not used). Row ids are unique among the graph's clickable ids.
  std::vector<GraphRow> rows = {};
};

struct GraphEdge {
  std::string from;  // node ids
  std::string to;
  GraphLook look;
};

struct GraphGroup {
  std::string label;
  GraphLook look;
};

struct GraphDescription {
  GraphLook graph_look;  // of the whole picture ("rankdir", "bgcolor", ...)
  GraphLook node_look;   // defaults of every node and edge
  GraphLook edge_look;
  std::vector<GraphGroup> groups;
  std::vector<GraphNode> nodes;
  std::vector<GraphEdge> edges;
  // Nodes (by id) placed side by side, on the same rank, one list per rank. A node drawn
  // inside a group keeps to its group instead.
  std::vector<std::vector<std::string>> same_rank;
  // When the picture laid out left to right ("rankdir" "LR") comes out wider than this many
  // pixels, it is laid out top to bottom too and drawn the narrower way. 0: no such limit.
  int widest = 0;
};

// One clickable area of the picture, in its pixels.
struct GraphArea {
  std::string node_id;
  std::string shape;   // "rect" or "poly"
  std::string coords;  // "x1,y1,x2,y2" or the polygon's points, as an image map wants them
};

struct GraphPicture {
  std::string png;
  std::vector<GraphArea> areas;
};

// Lays the graph out top to bottom or as its "rankdir" says and draws it. An edge naming a
// node that is not in the description is left out. Raises EngineError (source
// "GraphPicture") with Graphviz's message when the layout or the drawing fails.
GraphPicture DrawGraph(const GraphDescription& graph);

}  // namespace quillet
