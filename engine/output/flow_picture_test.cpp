/*
 * Checks the site flow picture of a single page and the topic section drawn from it.
 * PageFlowPicture is called on small hand-built flows, and each result is flattened by Nodes and
 * Edges into one string per node or edge. Those strings are compared, in order, with the expected
 * lists, so a change in how neighbours are sorted or placed shows up as a mismatch. The last tests
 * draw through a TopicSink in a temporary folder and search the returned HTML for the image map,
 * its areas and the legend.
 */
#include "engine/output/flow_picture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/output/site_flow.h"
#include "engine/output/topic_sink.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

// The order page of a shop: the cart and a redirect lead to it; it posts to itself, to the
// payment page (which posts back), includes its library, and links out to a carrier.
SiteFlow OrderFlow() {
  SiteFlow flow;
  flow.Add({L"cart.asp", L"order.asp", FlowKind::kLink, L"", true, {}});
  flow.Add({L"cart.asp", L"order.asp", FlowKind::kForm, L"POST", true, {}});
  flow.Add({L"admin!old_order.asp", L"order.asp", FlowKind::kRedirect, L"", true, {}});
  // A page posting to itself becomes a self edge, which PageFlowPicture puts ahead of all other
  // edges.
  flow.Add({L"order.asp", L"order.asp", FlowKind::kForm, L"POST", true, {}});
  flow.Add({L"order.asp", L"pay!card.asp", FlowKind::kForm, L"POST", true, {}});
  // pay!card.asp is already placed on the right by the post above. Its edge back is therefore
  // drawn from order.asp with dir=back, giving the "bold GET back" row instead of a second node on
  // the left.
  flow.Add({L"pay!card.asp", L"order.asp", FlowKind::kForm, L"GET", true, {}});
  flow.Add({L"order.asp", L"__inc__shop.inc", FlowKind::kInclude, L"", true, L"inc/shop.inc"});
  // There are two targets outside the site on one side, so both fall into the "outside the site"
  // group.
  flow.Add({L"order.asp", L"http://carrier.example/track", FlowKind::kLink, L"", false, {}});
  flow.Add({L"order.asp", L"mailto:help@shop.example", FlowKind::kLink, L"", false, {}});
  return flow;
}

// node id -> (label, link) of every node, in order.
std::vector<std::string> Nodes(const FlowPicture& picture) {
  std::vector<std::string> rows;
  for (const GraphNode& node : picture.graph.nodes) {
    std::string row = node.id + " [" + node.label + "]";
    for (const auto& link : picture.links) {
      if (link.node_id == node.id) row += " -> " + ToUtf8(link.href);
    }
    // Only outside nodes get a group, and only when more than one of them is shown on a side.
    if (node.group >= 0) row += " (grouped)";
    // Rows exist only on the box that lists several includes. Each row is matched to its own link
    // by the row id.
    for (const GraphRow& line : node.rows) {
      row += " | " + line.id + " [" + line.label + "]";
      for (const auto& link : picture.links) {
        if (link.node_id == line.id) row += " -> " + ToUtf8(link.href);
      }
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> Edges(const FlowPicture& picture) {
  std::vector<std::string> rows;
  for (const GraphEdge& edge : picture.graph.edges) {
    std::string row = edge.from + " > " + edge.to;
    for (const auto& [name, value] : edge.look) {
      // Only style, label and dir are kept, so the expected rows leave out colours and arrowheads.
      if (name == "style" || name == "label" || name == "dir") row += " " + value;
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(FlowPictureTest, PageInTheMiddleLeadingPagesLeftTargetsRight) {
  // The default limit of ten per side is far above the five right-hand neighbours here, so
  // left_out stays empty.
  const FlowPicture picture = PageFlowPicture(OrderFlow(), L"order.asp");
  // The centre comes first, then the left side in the order flow.To found it, then the right side
  // ranked pages, include, outside. A lone include is a box of its own.
  const std::vector<std::string> nodes = {
      "p:order.asp [order.asp]",
      "p:cart.asp [cart.asp] -> cart.asp.html",
      "p:admin!old_order.asp [admin/old_order.asp] -> admin!old_order.asp.html",
      "p:pay!card.asp [pay/card.asp] -> pay!card.asp.html",
      "i:__inc__shop.inc [inc/shop.inc] -> __inc__shop.inc.html",
      "x:http://carrier.example/track [http://carrier.example/track] (grouped)",
      "x:mailto:help@shop.example [mailto:help@shop.example] (grouped)",
  };
  EXPECT_EQ(Nodes(picture), nodes);
  // Within one neighbour the edges are not merged: cart.asp's link and post both appear.
  const std::vector<std::string> edges = {
      "p:order.asp > p:order.asp bold POST",
      "p:cart.asp > p:order.asp solid",
      "p:cart.asp > p:order.asp bold POST",
      "p:admin!old_order.asp > p:order.asp dashed",
      "p:order.asp > p:pay!card.asp bold POST",
      "p:order.asp > p:pay!card.asp bold GET back",
      "p:order.asp > i:__inc__shop.inc dotted",
      "p:order.asp > x:http://carrier.example/track solid",
      "p:order.asp > x:mailto:help@shop.example solid",
  };
  EXPECT_EQ(Edges(picture), edges);
  // Kinds follow the order of the look table, not the order they were met. The first edge seen is
  // the form to itself.
  const std::vector<std::wstring> kinds = {L"link", L"form", L"redirect", L"include"};
  EXPECT_EQ(picture.kinds, kinds);
  EXPECT_TRUE(picture.left_out.empty());
}

TEST(FlowPictureTest, EveryKindIsDrawnItsOwnWayAndNamedInTheLegend) {
  SiteFlow flow;
  std::vector<std::wstring> names;
  std::set<GraphLook> looks;
  // Casting each index below kFlowKinds to FlowKind reaches every kind once.
  for (size_t i = 0; i < kFlowKinds; ++i) {
    const FlowEdge edge{
        L"menu.asp", L"to" + std::to_wstring(i) + L".asp", static_cast<FlowKind>(i), L"", true, {}};
    flow.Add(edge);
    names.emplace_back(FlowKindName(edge.kind));
    looks.insert(FlowEdgeLook(edge));
  }
  // With no method there is no label, so distinct looks mean that colour, style and arrowhead
  // differ for every kind.
  EXPECT_EQ(looks.size(), kFlowKinds);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"link", L"area", L"form", L"redirect", L"frame",
                                              L"window", L"dialog", L"include"}));
  EXPECT_EQ(PageFlowPicture(flow, L"menu.asp").kinds, names);
}

TEST(FlowPictureTest, OneNodeOverTheLimitIsShownItself) {
  SiteFlow flow;
  for (int i = 1; i <= 11; ++i) {
    flow.Add({L"menu.asp", L"item" + std::to_wstring(i) + L".asp", FlowKind::kLink, L"", true, {}});
  }
  const FlowPicture picture = PageFlowPicture(flow, L"menu.asp", 10);
  // Eleven neighbours is per_side + 1, so the limit becomes 11: the centre plus 11 targets gives
  // 12 nodes and no "more" node.
  EXPECT_EQ(picture.graph.nodes.size(), 12u);
  EXPECT_TRUE(picture.left_out.empty());
}

TEST(FlowPictureTest, BeyondTheLimitOneNodeAndNMore) {
  SiteFlow flow;
  for (int i = 1; i <= 14; ++i) {
    flow.Add({L"menu.asp", L"item" + std::to_wstring(i) + L".asp", FlowKind::kLink, L"", true, {}});
  }
  flow.Add({L"menu.asp", L"http://ads.example/", FlowKind::kLink, L"", false, {}});
  const FlowPicture picture = PageFlowPicture(flow, L"menu.asp", 10);
  // Fifteen neighbours against a limit of 10: the centre, 10 shown and one "and 5 more" node.
  ASSERT_EQ(picture.graph.nodes.size(), 12u);
  EXPECT_EQ(Nodes(picture).back(), "more:out [and 5 more] -> #flowmore");
  ASSERT_EQ(picture.left_out.size(), 5u);
  // The ranking puts the outside target last, so the left-out list is item11 to item14, then the
  // ad link.
  EXPECT_EQ(picture.left_out[0].first, L"item11.asp");
  EXPECT_EQ(picture.left_out[0].second, L"item11.asp.html");
  EXPECT_EQ(picture.left_out[4].first, L"http://ads.example/");
  // A target outside the site has no topic, so its href is empty.
  EXPECT_EQ(picture.left_out[4].second, L"");
}

TEST(FlowPictureTest, IncludesAreOneBoxWithALinePerInclude) {
  SiteFlow flow;
  flow.Add({L"shop!cart.asp", L"default.asp", FlowKind::kLink, L"", true, {}});
  for (const wchar_t* include : {L"header", L"db", L"cart", L"footer"}) {
    flow.Add({L"shop!cart.asp", L"__inc__" + std::wstring(include) + L".inc", FlowKind::kInclude,
              L"", true, L"../inc/" + std::wstring(include) + L".inc"});
  }
  // help.htm is an include but is not inside the site. It gets an "x:" id, ranks with outside
  // targets, and stays out of the list box.
  flow.Add({L"shop!cart.asp", L"help.htm", FlowKind::kInclude, L"", false, {}});
  const FlowPicture picture = PageFlowPicture(flow, L"shop!cart.asp");
  const std::vector<std::string> nodes = {
      "p:shop!cart.asp [shop/cart.asp]",
      "p:default.asp [default.asp] -> default.asp.html",
      "includes:out [] | i:__inc__header.inc [../inc/header.inc] -> __inc__header.inc.html"
      " | i:__inc__db.inc [../inc/db.inc] -> __inc__db.inc.html"
      " | i:__inc__cart.inc [../inc/cart.inc] -> __inc__cart.inc.html"
      " | i:__inc__footer.inc [../inc/footer.inc] -> __inc__footer.inc.html",
      "x:help.htm [help.htm]",
  };
  EXPECT_EQ(Nodes(picture), nodes);
  // Only the first include's edge is kept, pointed at includes:out; the other includes add rows
  // but no edges.
  const std::vector<std::string> edges = {
      "p:shop!cart.asp > p:default.asp solid",
      "p:shop!cart.asp > includes:out dotted",
      "p:shop!cart.asp > x:help.htm dotted",
  };
  EXPECT_EQ(Edges(picture), edges);
  // The centre is left out of same_rank. A single outside node is ungrouped, so it joins the rank.
  EXPECT_EQ(
      picture.graph.same_rank,
      (std::vector<std::vector<std::string>>{{"p:default.asp", "includes:out", "x:help.htm"}}));

  // The lines count toward the side's limit; those beyond it are listed below the picture.
  const FlowPicture limited = PageFlowPicture(flow, L"shop!cart.asp", 3);
  // The sorted side is default, header, db, cart, footer, help.htm. With a limit of 3, only two
  // includes are shown: the centre, default.asp, the box with two rows, and more:out.
  ASSERT_EQ(limited.graph.nodes.size(), 4u);
  EXPECT_EQ(limited.graph.nodes[2].rows.size(), 2u);
  EXPECT_EQ(limited.graph.nodes[3].id, "more:out");
  const std::vector<std::pair<std::wstring, std::wstring>> left_out = {
      {L"../inc/cart.inc", L"__inc__cart.inc.html"},
      {L"../inc/footer.inc", L"__inc__footer.inc.html"},
      {L"help.htm", L""}};
  EXPECT_EQ(limited.left_out, left_out);

  // Drawn, each line is an area of the map linking to its include's topic.
  testing::TempDir dir;
  // The sink is given an empty callback; this test only needs somewhere to write.
  TopicSink sink(dir.Path(), {});
  const std::wstring html =
      FlowPictureHTML(picture, PictureFileName(L"shop!cart.asp_flow"), L"Site flow", sink);
  for (const wchar_t* include : {L"header", L"db", L"cart", L"footer"}) {
    const std::wstring alt = L"../inc/" + std::wstring(include) + L".inc";
    // Each row is an area of its own, with its include's topic as the href and the reference as
    // the alt text.
    EXPECT_NE(html.find(L"href=\"__inc__" + std::wstring(include) + L".inc.html\" alt=\"" + alt),
              std::wstring::npos)
        << ToUtf8(include);
  }
}

TEST(FlowPictureTest, WrittenThroughTheSinkWithAMapAreaPerLinkedNode) {
  testing::TempDir dir;
  std::vector<std::wstring> recorded;
  // Every path written through the sink is recorded, so the test can count the files written.
  TopicSink sink(dir.Path(), [&](std::wstring_view path) { recorded.emplace_back(path); });
  const FlowPicture picture = PageFlowPicture(OrderFlow(), L"order.asp");
  const std::wstring html =
      FlowPictureHTML(picture, PictureFileName(L"order.asp_flow"), L"Site flow of <order>", sink);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], dir.Path("order.asp_flow.png"));
  // Bytes 1 to 3 of a PNG signature spell "PNG".
  EXPECT_EQ(testing::ReadBytes(dir.path() / "order.asp_flow.png").substr(1, 3), "PNG");
  // The alt text goes through EscapeMarkup, so the angle brackets come out as entities.
  EXPECT_NE(html.find(L"<img src=\"order.asp_flow.png\" usemap=\"#siteflow\" border=\"0\" "
                      L"alt=\"Site flow of &lt;order&gt;\">"),
            std::wstring::npos);
  for (const wchar_t* target : {L"cart.asp.html", L"admin!old_order.asp.html", L"pay!card.asp.html",
                                L"__inc__shop.inc.html"}) {
    EXPECT_NE(html.find(L"href=\"" + std::wstring(target) + L"\""), std::wstring::npos)
        << ToUtf8(target);
  }
  // Outside nodes have no link, so FlowPictureHTML skips their areas.
  EXPECT_EQ(html.find(L"carrier.example/track\" "), std::wstring::npos);
  // The legend: a piece of line of each kind drawn, in its colour, width and style.
  for (const wchar_t* line :
       {L"border-top:2px solid #404040\"></span> <font color=\"#404040\">link</font>",
        L"border-top:3px solid #c0392b\"></span> <font color=\"#c0392b\">form",
        L"border-top:2px dashed #8e44ad\"></span> <font color=\"#8e44ad\">redirect</font>",
        L"border-top:2px dotted #7f7f7f\"></span> <font color=\"#7f7f7f\">include</font>"}) {
    EXPECT_NE(html.find(line), std::wstring::npos) << ToUtf8(line);
  }
  // The legend lists only the kinds drawn, so the frame colour must not appear.
  EXPECT_EQ(html.find(L"#1e8449"), std::wstring::npos);  // no frame in this flow
}

TEST(FlowPictureTest, PictureNamesFollowTheTopicNames) {
  EXPECT_EQ(PictureFileName(L"admin!users.asp_flow"), L"admin!users.asp_flow.png");
  // A "#" (which help viewers cannot open) is written in hexadecimal, as for topics.
  const std::wstring odd = PictureFileName(L"odd#name.asp_flow");
  // PictureFileName follows TopicFileName and then swaps ".html" for ".png", so the "#" is
  // rewritten as it is for topics.
  EXPECT_EQ(odd.find(L'#'), std::wstring::npos);
  EXPECT_TRUE(EndsWith(odd, L".png")) << ToUtf8(odd);
}

}  // namespace
}  // namespace quillet
