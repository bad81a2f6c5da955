#include "engine/output/flow_overview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/output/site_flow.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// A shop: the home page links to the cart, which posts to the order page of the checkout
// folder (twice: the same edge is drawn once); the order page redirects to its own receipt,
// which frames the help page at the root; an admin page includes a library and links out.
const std::vector<std::wstring> kPages = {
    L"default.asp",          L"cart.asp",       L"Help.asp", L"checkout!order.asp",
    L"checkout!receipt.asp", L"admin!users.asp"};

SiteFlow ShopFlow() {
  SiteFlow flow;
  flow.Add({L"default.asp", L"cart.asp", FlowKind::kLink, L"", true, {}});
  flow.Add({L"cart.asp", L"checkout!order.asp", FlowKind::kForm, L"POST", true, {}});
  flow.Add({L"cart.asp", L"checkout!order.asp", FlowKind::kForm, L"POST", true, {}});
  flow.Add({L"checkout!order.asp", L"checkout!receipt.asp", FlowKind::kRedirect, L"", true, {}});
  flow.Add({L"checkout!receipt.asp", L"help.asp", FlowKind::kFrame, L"", true, {}});
  flow.Add({L"admin!users.asp", L"default.asp", FlowKind::kLink, L"", true, {}});
  flow.Add({L"admin!users.asp", L"__inc__lib.inc", FlowKind::kInclude, L"", true, L"inc/lib.inc"});
  flow.Add({L"admin!users.asp", L"http://example.com/", FlowKind::kLink, L"", false, {}});
  return flow;
}

// "node [label] -> link" for every node, then "from > to kind" for every edge.
std::vector<std::string> Rows(const FlowPicture& picture) {
  std::vector<std::string> rows;
  for (const GraphNode& node : picture.graph.nodes) {
    std::string row = node.id + " [" + node.label + "]";
    for (const auto& link : picture.links) {
      if (link.node_id == node.id) row += " -> " + ToUtf8(link.href);
    }
    if (node.group >= 0) row += " in " + picture.graph.groups[node.group].label;
    rows.push_back(row);
  }
  for (const GraphEdge& edge : picture.graph.edges) {
    std::string row = edge.from + " > " + edge.to;
    for (const auto& [name, value] : edge.look) {
      if (name == "label") row += " " + value;
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(FlowOverviewTest, FolderPagesWithOtherFoldersCollapsed) {
  const struct {
    std::wstring folder;
    std::vector<std::string> rows;
  } cases[] = {
      {L"checkout",
       {"p:checkout!order.asp [checkout/order.asp] -> checkout!order.asp.html",
        "p:checkout!receipt.asp [checkout/receipt.asp] -> checkout!receipt.asp.html",
        "f: [/] -> _siteflow_root.html", "f: > p:checkout!order.asp POST",
        "p:checkout!order.asp > p:checkout!receipt.asp", "p:checkout!receipt.asp > f:"}},
      {L"",
       {"p:default.asp [default.asp] -> default.asp.html", "p:cart.asp [cart.asp] -> cart.asp.html",
        "p:help.asp [Help.asp] -> Help.asp.html", "p:default.asp > p:cart.asp",
        "f:checkout [/checkout/] -> _siteflow!checkout.html", "p:cart.asp > f:checkout POST",
        "f:admin [/admin/] -> _siteflow!admin.html", "f:checkout > p:help.asp",
        "f:admin > p:default.asp"}},
      // Includes and targets outside the project are left out.
      {L"admin",
       {"p:admin!users.asp [admin/users.asp] -> admin!users.asp.html",
        "f: [/] -> _siteflow_root.html", "p:admin!users.asp > f:"}},
      {L"nowhere", {}},
  };
  for (const auto& row : cases) {
    std::vector<std::string> rows = Rows(FolderFlowPicture(ShopFlow(), kPages, row.folder));
    // Nodes first, then edges: compare as sets of lines in their own order.
    std::vector<std::string> expected = row.rows;
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected) << ToUtf8(row.folder);
  }
}

TEST(FlowOverviewTest, WholeSiteGroupsPagesByFolder) {
  const FlowPicture picture = SiteFlowPicture(ShopFlow(), kPages);
  EXPECT_EQ(picture.graph.nodes.size(), kPages.size());
  EXPECT_EQ(picture.graph.groups.size(), 3u);
  EXPECT_EQ(picture.graph.edges.size(), 5u);  // the form posted twice is one edge
  const std::vector<std::string> rows = Rows(picture);
  EXPECT_NE(std::find(rows.begin(), rows.end(),
                      "p:checkout!order.asp [order.asp] -> checkout!order.asp.html in /checkout/"),
            rows.end());
  EXPECT_EQ(picture.kinds, (std::vector<std::wstring>{L"link", L"form", L"redirect", L"frame"}));
}

TEST(FlowOverviewTest, SameSiteSamePictureWhateverTheOrderItWasReadIn) {
  std::vector<std::wstring> pages = kPages;
  std::reverse(pages.begin(), pages.end());
  SiteFlow reversed;
  const SiteFlow shop = ShopFlow();
  const std::vector<FlowEdge>& edges = shop.Edges();
  for (auto edge = edges.rbegin(); edge != edges.rend(); ++edge)
    reversed.Add(*edge);
  EXPECT_EQ(Rows(SiteFlowPicture(reversed, pages)), Rows(SiteFlowPicture(ShopFlow(), kPages)));
  for (const wchar_t* folder : {L"", L"checkout"}) {
    EXPECT_EQ(Rows(FolderFlowPicture(reversed, pages, folder)),
              Rows(FolderFlowPicture(ShopFlow(), kPages, folder)))
        << ToUtf8(folder);
  }
}

TEST(FlowOverviewTest, PagesThatLeadOnFirstThenByName) {
  // The start page leads to both others and is led back to; the layout reads from it.
  SiteFlow flow;
  flow.Add({L"start.asp", L"a.asp", FlowKind::kLink, L"", true, {}});
  flow.Add({L"start.asp", L"b.asp", FlowKind::kLink, L"", true, {}});
  flow.Add({L"a.asp", L"b.asp", FlowKind::kForm, L"POST", true, {}});
  flow.Add({L"a.asp", L"b.asp", FlowKind::kLink, L"", true, {}});  // the same two pages again
  flow.Add({L"b.asp", L"start.asp", FlowKind::kRedirect, L"", true, {}});
  flow.Add({L"b.asp", L"b.asp", FlowKind::kLink, L"", true, {}});
  const FlowPicture picture =
      FolderFlowPicture(flow, {L"b.asp", L"a.asp", L"start.asp", L"z.asp"}, L"");
  std::vector<std::string> ids;
  for (const GraphNode& node : picture.graph.nodes)
    ids.push_back(node.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"p:start.asp", "p:a.asp", "p:z.asp", "p:b.asp"}));
}

TEST(FlowOverviewTest, FoldersAndStems) {
  EXPECT_EQ(PageFolder(L"admin!reports!daily.asp"), L"admin!reports");
  EXPECT_EQ(PageFolder(L"default.asp"), L"");
  EXPECT_EQ(FolderOverviewStem(L"admin!reports"), L"_siteflow!admin!reports");
  EXPECT_EQ(FolderOverviewStem(L""), L"_siteflow_root");
  EXPECT_EQ(FolderOverviewStem(L"Admin!Reports"), L"_siteflow!admin!reports");
  EXPECT_NE(SiteOverviewStem(), FolderOverviewStem(L""));
}

}  // namespace
}  // namespace quillet
