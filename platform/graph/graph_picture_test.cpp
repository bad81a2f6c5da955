#include "platform/graph/graph_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quillet {
namespace {

GraphDescription ThreePages() {
  GraphDescription graph;
  graph.graph_look = {{"rankdir", "LR"}};
  graph.node_look = {{"shape", "box"}, {"fontname", "DejaVu Sans"}};
  graph.groups = {{"Outside the site", {{"style", "dashed"}}}};
  graph.nodes = {
      {"login.asp", "login.asp", {}, true},
      {"admin!users.asp", "admin/users.asp", {{"style", "bold"}}, true},
      {"http://example.com/", "http://example.com/", {}, false, 0},
  };
  graph.edges = {
      {"login.asp", "admin!users.asp", {{"style", "dashed"}}},
      {"admin!users.asp", "http://example.com/", {}},
      {"admin!users.asp", "nowhere", {}},
  };
  return graph;
}

bool IsPng(const std::string& bytes) {
  return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

TEST(GraphPictureTest, DrawsAPngWithAnAreaPerClickableNode) {
  const GraphPicture picture = DrawGraph(ThreePages());
  EXPECT_TRUE(IsPng(picture.png));
  ASSERT_EQ(picture.areas.size(), 2u);
  EXPECT_EQ(picture.areas[0].node_id, "login.asp");
  EXPECT_EQ(picture.areas[1].node_id, "admin!users.asp");
  for (const GraphArea& area : picture.areas) {
    EXPECT_EQ(area.shape, "rect");
    EXPECT_EQ(std::count(area.coords.begin(), area.coords.end(), ','), 3) << area.coords;
  }
}

TEST(GraphPictureTest, SameDescriptionSameBytes) {
  EXPECT_EQ(DrawGraph(ThreePages()).png, DrawGraph(ThreePages()).png);
}

TEST(GraphPictureTest, LabelsAreShownAsTheyAre) {
  // Escapes that Graphviz would expand ("\N" is the node's own name) stay text; odd text
  // and an empty graph draw too.
  GraphDescription graph;
  graph.nodes = {{"a", "C:\\Node\\l \"quoted\" <b>&amp;", {}, true}, {"b", "", {}, false}};
  graph.same_rank = {{"a", "b"}};
  const GraphPicture picture = DrawGraph(graph);
  EXPECT_TRUE(IsPng(picture.png));
  EXPECT_EQ(picture.areas.size(), 1u);
  EXPECT_TRUE(IsPng(DrawGraph(GraphDescription{}).png));
}

}  // namespace
}  // namespace quillet
