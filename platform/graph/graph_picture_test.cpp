#include "platform/graph/graph_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The folders of a site, each a group of two pages, with links across them: where each
// group lands depends on the order the layout takes the groups in.
GraphDescription FoldersOfASite() {
  GraphDescription graph;
  graph.graph_look = {{"rankdir", "LR"}};
  const char* folders[] = {"admin", "shop", "help", "news", "account", "search", "cms", "api"};
  for (int f = 0; f < 8; ++f) {
    graph.groups.push_back({std::string("/") + folders[f] + "/", {{"style", "rounded"}}});
    for (const char* page : {"default.asp", "edit.asp"}) {
      const std::string id = std::string(folders[f]) + "!" + page;
      graph.nodes.push_back({id, page, {}, true, f});
    }
  }
  for (int f = 0; f < 8; ++f) {
    graph.edges.push_back({std::string(folders[f]) + "!default.asp",
                           std::string(folders[(f * 3 + 1) % 8]) + "!edit.asp",
                           {}});
    graph.edges.push_back({std::string(folders[f]) + "!edit.asp",
                           std::string(folders[(f + 5) % 8]) + "!default.asp",
                           {}});
  }
  graph.same_rank = {{"admin!default.asp", "shop!default.asp"}};
  return graph;
}

TEST(GraphPictureTest, SameGroupsSameBytesWhateverTheHeap) {
  const std::string first = DrawGraph(FoldersOfASite()).png;
  // Blocks of the size of the groups' names, freed so that the next ones are handed out
  // from the highest address down.
  for (int round = 0; round < 2; ++round) {
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i)
      blocks.push_back(std::malloc(static_cast<size_t>(24 + round * 8)));
    for (void* block : blocks)
      std::free(block);
    EXPECT_TRUE(DrawGraph(FoldersOfASite()).png == first) << "after round " << round;
  }
}

int PngWidth(const std::string& png) {
  int width = 0;
  for (size_t i = 16; i < 20; ++i)
    width = width * 256 + static_cast<unsigned char>(png[i]);
  return width;
}

// A chain of pages, left to right.
GraphDescription Chain(int pages) {
  GraphDescription graph;
  graph.graph_look = {{"rankdir", "LR"}};
  for (int i = 0; i < pages; ++i) {
    graph.nodes.push_back({"p" + std::to_string(i), "page" + std::to_string(i) + ".asp", {}, true});
    if (i > 0) graph.edges.push_back({"p" + std::to_string(i - 1), "p" + std::to_string(i), {}});
  }
  return graph;
}

TEST(GraphPictureTest, TooWideLeftToRightIsDrawnTopToBottom) {
  const GraphPicture free = DrawGraph(Chain(8));
  GraphDescription limited = Chain(8);
  limited.widest = 400;
  const GraphPicture narrow = DrawGraph(limited);
  EXPECT_GT(PngWidth(free.png), 400);
  EXPECT_LE(PngWidth(narrow.png), 400);
  ASSERT_EQ(narrow.areas.size(), 8u);
  // The areas are those of the picture drawn: one below the other.
  EXPECT_NE(narrow.areas.back().coords, free.areas.back().coords);
  // A picture within the limit is drawn as without it.
  GraphDescription small = Chain(2);
  small.widest = 400;
  EXPECT_EQ(DrawGraph(small).png, DrawGraph(Chain(2)).png);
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

// The width of a rectangle area's "x1,y1,x2,y2", and its top.
int AreaWidth(const GraphArea& area) {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::sscanf(area.coords.c_str(), "%d,%d,%d,%d", &x1, &y1, &x2, &y2);
  return x2 - x1;
}

int AreaTop(const GraphArea& area) {
  int x1 = 0, y1 = 0;
  std::sscanf(area.coords.c_str(), "%d,%d", &x1, &y1);
  return y1;
}

GraphDescription OneList(std::vector<GraphRow> rows) {
  GraphDescription graph;
  graph.node_look = {{"shape", "note"}, {"fontname", "DejaVu Sans"}};
  graph.nodes = {{"page", "page.asp", {}, true}, {"list", "unused", {}, true}};
  graph.nodes[1].rows = std::move(rows);
  graph.edges = {{"page", "list", {}}};
  return graph;
}

TEST(GraphPictureTest, ANodeOfRowsHasAnAreaPerClickableRow) {
  const GraphPicture picture = DrawGraph(OneList({{"a", "/inc/header.inc", true},
                                                  {"b", "not linked", false},
                                                  {"c", "db.inc", true},
                                                  {"d", "tab\tand\x01control", true}}));
  EXPECT_TRUE(IsPng(picture.png));
  std::vector<std::string> ids;
  for (const GraphArea& area : picture.areas)
    ids.push_back(area.node_id);
  ASSERT_EQ(ids, (std::vector<std::string>{"page", "a", "c", "d"}));
  // One under the other.
  EXPECT_LT(AreaTop(picture.areas[1]), AreaTop(picture.areas[2]));
  EXPECT_LT(AreaTop(picture.areas[2]), AreaTop(picture.areas[3]));
}

TEST(GraphPictureTest, RowTextsAreShownAsTheyAre) {
  // Each text alone in a row is as wide as the same number of plain letters: no character
  // is read as markup, an entity or an escape (a backslash and brackets stay text).
  const auto width = [](const std::string& text) {
    const GraphPicture picture = DrawGraph(OneList({{"r", text, true}}));
    EXPECT_EQ(picture.areas.size(), 2u) << text;
    return picture.areas.empty() ? 0 : AreaWidth(picture.areas.back());
  };
  EXPECT_GT(width("&lt;b&gt;"), width("<b>"));
  EXPECT_GT(width("a&amp;b"), width("a&b"));
  EXPECT_GT(width("\\N\\N\\N\\N"), width("\\N"));
  for (const std::string text : {"<b>", "a&b", "say \"hi\"", "x]y}z", "<td>", "C:\\l\\N"})
    EXPECT_GT(width(text), 0) << text;
}

// The number of colours in a PNG's palette (its PLTE chunk), 0 without one.
size_t PaletteColours(const std::string& png) {
  const size_t at = png.find("PLTE");
  if (at == std::string::npos || at < 4) return 0;
  size_t length = 0;
  for (size_t i = at - 4; i < at; ++i)
    length = length * 256 + static_cast<unsigned char>(png[i]);
  return length / 3;
}

TEST(GraphPictureTest, LinesAndShapesAreDrawnWithoutInBetweenShades) {
  // Boxes without text joined by curves in two colours: white, black, the two line colours
  // and nothing between them.
  GraphDescription graph;
  graph.node_look = {{"shape", "box"}, {"style", "rounded"}};
  graph.nodes = {{"a", "", {}, false}, {"b", "", {}, false}, {"c", "", {}, false}};
  graph.edges = {{"a", "b", {{"color", "#c0392b"}}},
                 {"a", "c", {{"color", "#1f6fb2"}, {"style", "dashed"}}},
                 {"c", "b", {}}};
  const GraphPicture picture = DrawGraph(graph);
  ASSERT_TRUE(IsPng(picture.png));
  EXPECT_LE(PaletteColours(picture.png), 4u);
}

TEST(GraphPictureTest, APictureWithItsOwnMarginsIsDrawnWhole) {
  // A margin of its own makes the page larger than the layout: the picture is drawn again on
  // a surface of Graphviz's making, at the size Graphviz gives it.
  GraphDescription padded = Chain(2);
  padded.graph_look.push_back({"pad", "1"});
  const GraphPicture picture = DrawGraph(padded);
  ASSERT_TRUE(IsPng(picture.png));
  EXPECT_NEAR(PngWidth(picture.png), PngWidth(DrawGraph(Chain(2)).png) + 2 * 96 - 2 * 5, 2);
  EXPECT_EQ(picture.areas.size(), 2u);
}

}  // namespace
}  // namespace quillet
