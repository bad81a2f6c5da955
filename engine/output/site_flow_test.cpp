/*
 * Builds a small site in memory, page by page, with the found items a parse would leave: anchors,
 * image-map areas, forms with and without an action or method, redirects, frames, and a client
 * script that opens windows and dialogs. It then reads a SiteFlow from that site and compares each
 * edge, printed as one line, with the expected list. A page's key writes a folder as "!"
 * ("admin!users.asp"), which is also how every project page appears in an edge's from and to. The
 * tests cover every kind of edge, the dropping of repeated edges and empty targets, lookups by
 * start and end that ignore case, and how a relative target outside the project is named from the
 * site root.
 */
#include "engine/output/site_flow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/common/attributes.h"
#include "engine/common/page_keys.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/model/client_navigation.h"
#include "engine/model/html_item.h"
#include "engine/model/html_items.h"
#include "engine/model/site_text.h"
#include "engine/output/web_pages.h"

namespace quillet {
namespace {

// A client script that opens the given pages as windows and as dialogs.
class OpensWindows : public ClientNavigation {
 public:
  // Each location is added under its running count ("0", "1", "2", ...), so an empty or repeated
  // location still gets a key of its own. An empty location is therefore left for SiteFlow to
  // drop, not this stub.
  OpensWindows(const std::vector<std::wstring>& windows, const std::vector<std::wstring>& dialogs) {
    for (const std::wstring& location : windows)
      windows_.Add(std::to_wstring(windows_.Count()), location, 3);
    for (const std::wstring& location : dialogs)
      dialogs_.Add(std::to_wstring(dialogs_.Count()), location, 1);
  }
  bool IsWebDialog() const override { return false; }
  void SetBasePath(std::wstring_view base_path) override {
    // Base path and known pages go to all three lists, the empty navigations included, so each
    // list resolves its locations against the same page and the same known pages.
    for (ClientWindows* windows : {&dialogs_, &navigations_, &windows_})
      windows->SetBasePath(base_path);
  }
  void SetKnownPages(std::shared_ptr<const PageKeys> known_pages) override {
    for (ClientWindows* windows : {&dialogs_, &navigations_, &windows_})
      windows->SetKnownPages(known_pages);
  }
  ClientWindows& Dialogs() override { return dialogs_; }
  ClientWindows& Navigations() override { return navigations_; }
  ClientWindows& Windows() override { return windows_; }

 private:
  ClientWindows dialogs_;
  ClientWindows navigations_;
  ClientWindows windows_;
};

// A small shop: the home page links to the login and (through an image map) to the frame
// set, the login posts into the admin folder, the admin page posts to a save page that
// redirects back (a cycle) and to a welcome page that nothing else reaches, whose forms post
// back to it (no action) and to the login (no method).
class SiteFlowTest : public ::testing::Test {
 protected:
  SiteFlowTest() {
    known_ = std::make_shared<const PageKeys>(
        std::vector<std::wstring>{L"/default.asp", L"/login.asp", L"/admin/users.asp",
                                  L"/admin/save.asp", L"/frames.asp", L"/welcome.asp"});
    HTMLParser& home = Page(L"default.asp");
    Item(home.Anchors(), L"Sign in", L"login.asp");
    // The same page in other case and with a query string: the expected list holds one
    // home-to-login link, so this counts as the same edge.
    Item(home.Anchors(), L"Sign in #2", L"LOGIN.ASP?next=admin");
    Item(home.Anchors(), L"Help", L"http://example.com/help");
    // With its fragment, this still resolves to the project page admin!users.asp.
    Item(home.Anchors(), L"Users", L"admin/users.asp#top");
    auto map = home.ImageMaps().Add(L"banner");
    Item(map->SubItems(), L"Frames", L"frames.asp");
    Item(map->SubItems(), L"Mail", L"mailto:shop@example.com");

    HTMLParser& login = Page(L"login.asp");
    Item(login.Forms(), L"frmLogin", L"admin/users.asp", L"post");
    // No method given, so this edge reads GET.
    Item(login.Forms(), L"frmSearch", L"/default.asp");

    HTMLParser& users = Page(L"admin!users.asp");
    // A mixed-case "Post" shows as POST in the edge.
    Item(users.Forms(), L"frmUser", L"save.asp", L"Post");
    Item(users.Anchors(), L"Home", L"../default.asp");
    // None of these four reaches the expected edges: an empty target, a script URL, a fragment
    // alone and a value built by script.
    Item(users.Anchors(), L"Dynamic", L"");
    Item(users.Anchors(), L"Back", L"JavaScript:history.back()");
    Item(users.Anchors(), L"Top", L"#top");
    Item(users.Anchors(), L"Next", ScriptBlockValue(L"strNext & \".asp\""));

    HTMLParser& save = Page(L"admin!save.asp");
    // Relative to the admin folder, so this leads to admin!users.asp, closing the users/save
    // cycle.
    Item(save.Redirects(), L"back", L"users.asp");
    Item(save.Redirects(), L"done", L"/welcome.asp");

    HTMLParser& frames = Page(L"frames.asp");
    Item(frames.Frames(), L"main", L"default.asp");
    // nav.htm is not a known page, so its edge is outside and keeps the name as written.
    Item(frames.Frames(), L"nav", L"nav.htm");

    // A form without an action posts back to its own page.
    HTMLParser& welcome = Page(L"welcome.asp");
    Item(welcome.Forms(), L"frmAgain", std::wstring(kNoFormAction), L"post");
    Item(welcome.Forms(), L"frmFind", L"login.asp", std::wstring(kNoFormMethod));
    // The windows are frames.asp, an empty location and gone.asp, which no known page answers to;
    // only the frames.asp window appears in the expected edges.
    pages_.Find(L"welcome.asp")
        ->SetClientScript(std::make_shared<OpensWindows>(
            std::vector<std::wstring>{L"frames.asp", L"", L"gone.asp"},
            std::vector<std::wstring>{L"login.asp", L"frames.asp"}));
  }

  using HTMLParser = InlineHTMLParser;

  // Adds a page under `key` to pages_ and hands back its HTML parser, whose item collections the
  // Item calls fill.
  HTMLParser& Page(const std::wstring& key) {
    WebPage input;
    input.SetKey(key);
    return *pages_.AddWebPage(&input)->HTMLParser();
  }

  // Adds a found item whose key and name are both `key`. The method stays empty unless given, and
  // for a form an empty method shows as GET in the edge.
  static void Item(HTMLItems& items, const std::wstring& key, const std::wstring& action,
                   const std::wstring& method = {}) {
    auto item = items.Add(key);
    item->SetName(key);
    item->SetAction(action);
    item->SetMethod(method);
  }

  // One line per edge, "from -> to kind", then the method when there is one and " (outside)" when
  // `inside` is false, e.g. "login.asp -> default.asp form GET".
  static std::vector<std::wstring> Dump(const std::vector<FlowEdge>& edges) {
    std::vector<std::wstring> lines;
    for (const FlowEdge& edge : edges) {
      std::wstring line =
          edge.from + L" -> " + edge.to + L" " + std::wstring(FlowKindName(edge.kind));
      if (!edge.method.empty()) line += L" " + edge.method;
      if (!edge.inside) line += L" (outside)";
      lines.push_back(line);
    }
    return lines;
  }

  // The pointer lists that From and To return, copied so they print exactly as Edges does.
  static std::vector<std::wstring> Dump(const std::vector<const FlowEdge*>& edges) {
    std::vector<FlowEdge> copies;
    for (const FlowEdge* edge : edges)
      copies.push_back(*edge);
    return Dump(copies);
  }

  std::shared_ptr<const PageKeys> known_;
  WebPages pages_;
};

TEST_F(SiteFlowTest, EveryKindOfEdgeOncePerPage) {
  const SiteFlow flow = SiteFlow::Read(pages_, known_, nullptr);
  // Within a page, edges come out in the order the items are read, not the order they were added:
  // on admin!users.asp the link comes before the form added first, and on welcome.asp the dialogs
  // come before the window.
  const std::vector<std::wstring> expected = {
      L"default.asp -> login.asp link",
      L"default.asp -> http://example.com/help link (outside)",
      L"default.asp -> admin!users.asp link",
      L"default.asp -> frames.asp area",
      L"default.asp -> mailto:shop@example.com area (outside)",
      L"login.asp -> admin!users.asp form POST",
      L"login.asp -> default.asp form GET",
      L"admin!users.asp -> default.asp link",
      L"admin!users.asp -> admin!save.asp form POST",
      L"admin!save.asp -> admin!users.asp redirect",
      L"admin!save.asp -> welcome.asp redirect",
      L"frames.asp -> default.asp frame",
      L"frames.asp -> nav.htm frame (outside)",
      L"welcome.asp -> welcome.asp form POST",
      L"welcome.asp -> login.asp form GET",
      L"welcome.asp -> login.asp dialog",
      L"welcome.asp -> frames.asp dialog",
      L"welcome.asp -> frames.asp window",
  };
  EXPECT_EQ(Dump(flow.Edges()), expected);
}

TEST_F(SiteFlowTest, EdgesFromAndToAPage) {
  const SiteFlow flow = SiteFlow::Read(pages_, known_, nullptr);
  // welcome.asp leads to itself, so its self-posting form is in both its lists. "ADMIN!Users.asp"
  // finds admin!users.asp despite the case. nav.htm, an outside target and no page, has neither
  // list.
  const struct {
    const wchar_t* page;
    std::vector<std::wstring> from;
    std::vector<std::wstring> to;
  } cases[] = {
      {L"welcome.asp",
       {L"welcome.asp -> welcome.asp form POST", L"welcome.asp -> login.asp form GET",
        L"welcome.asp -> login.asp dialog", L"welcome.asp -> frames.asp dialog",
        L"welcome.asp -> frames.asp window"},
       {L"admin!save.asp -> welcome.asp redirect", L"welcome.asp -> welcome.asp form POST"}},
      {L"ADMIN!Users.asp",
       {L"admin!users.asp -> default.asp link", L"admin!users.asp -> admin!save.asp form POST"},
       {L"default.asp -> admin!users.asp link", L"login.asp -> admin!users.asp form POST",
        L"admin!save.asp -> admin!users.asp redirect"}},
      {L"nav.htm", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dump(flow.From(c.page)), c.from) << c.page;
    EXPECT_EQ(Dump(flow.To(c.page)), c.to) << c.page;
  }
}

TEST_F(SiteFlowTest, ARelativeTargetNoPageAnswersToIsNamedFromTheRoot) {
  // A page in the shop folder, so relative targets are read from /shop/.
  HTMLParser& cart = Page(L"shop!cart.asp");
  // Relative targets are joined to shop/ and their dots collapsed: "..\old\..\archive/list.asp"
  // leaves shop/, then old/, giving archive/list.asp, and climbing past the root stops at the
  // root. Targets from the root, with a scheme, or holding only a query are kept as written.
  const struct {
    const wchar_t* written;
    const wchar_t* drawn;
  } cases[] = {
      {L"default.asp", L"shop/default.asp"},  // beside the real /default.asp
      {L"./gift.asp?id=1#top", L"shop/gift.asp?id=1#top"},
      {L"..\\old\\..\\archive/list.asp", L"archive/list.asp"},
      {L"../../../above.asp", L"above.asp"},
      {L"sub/", L"shop/sub/"},
      {L"/gone.asp", L"/gone.asp"},
      {L"//cdn.example/x.js", L"//cdn.example/x.js"},
      {L"https://example.com/a/../b", L"https://example.com/a/../b"},
      {L"mailto:shop@example.com", L"mailto:shop@example.com"},
      {L"?page=2", L"?page=2"},
      // Marker characters of the masking read as the text they stand for, as on the topic.
      {L"http://example.com/?q=a\uE005b\uE005", L"http://example.com/?q=a'b'"},
  };
  // Each case is an anchor keyed by its own text, so all stay distinct and come out in this order.
  for (const auto& c : cases)
    Item(cart.Anchors(), c.written, c.written);
  // A relative target that a known page answers to is inside and named by that page: default.asp.
  Item(cart.Anchors(), L"Home", L"../default.asp");
  const SiteFlow flow = SiteFlow::Read(pages_, known_, nullptr);
  std::vector<std::wstring> drawn;
  for (const FlowEdge* edge : flow.From(L"shop!cart.asp"))
    drawn.push_back(edge->to + (edge->inside ? L"" : L" (outside)"));
  std::vector<std::wstring> expected;
  for (const auto& c : cases)
    expected.push_back(std::wstring(c.drawn) + L" (outside)");
  expected.push_back(L"default.asp");
  EXPECT_EQ(drawn, expected);
}

}  // namespace
}  // namespace quillet
