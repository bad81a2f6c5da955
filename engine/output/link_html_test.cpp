/*
 * Checks the three link renderers against small models. Actions are resolved against a list of
 * known pages and a base folder, a client window's location is shown the same way, and link
 * details are tried with and without a link or key. The expected strings show how site text is
 * escaped and how tab-marked parts are shown or dropped.
 */
#include "engine/output/link_html.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/common/attributes.h"
#include "engine/common/page_keys.h"
#include "engine/model/client_window.h"
#include "engine/model/html_item.h"
#include "engine/model/link_detail.h"
#include "engine/model/site_text.h"

namespace quillet {
namespace {

TEST(LinkHTMLTest, AnActionIsALinkWhereItLeadsSomewhereElseText) {
  auto pages = std::make_shared<const PageKeys>(std::vector<std::wstring>{L"/admin/users.asp"});
  // Each row gives an action, whether to guess links, and the expected HTML. "users.asp" under
  // base "admin!" matches the known "/admin/users.asp" and links to "admin!users.asp.html".
  // "gone.asp" is unknown, so it stays text. The tab-marked "nID" is kept as text unless guessing
  // resolves the page, and then it is dropped.
  struct Row {
    const wchar_t* action;
    bool guess;
    const wchar_t* html;
  } rows[] = {
      {L"users.asp?id=3&amp;x=<y>", false,
       L"<a href=\"admin!users.asp.html\">users.asp?id=3&amp;x=&lt;y&gt;</a>"},
      {L"http://example.com/a?q=\"<b>\"", false,
       L"<a href=\"http://example.com/a?q=&quot;&lt;b&gt;&quot;\">"
       L"http://example.com/a?q=&quot;&lt;b&gt;&quot;</a>"},
      {L"gone.asp?a=1&b=<2>", false, L"gone.asp?a=1&amp;b=&lt;2&gt;"},
      {L"page.asp?id=\tnID\t", false, L"page.asp?id=nID"},
      {L"users.asp?id=\tnID\t", true, L"<a href=\"admin!users.asp.html\">users.asp?id=</a>"},
      {L"", false, L""},
  };
  for (const Row& row : rows) {
    HTMLItem item;
    item.SetAction(row.action);
    item.SetBasePath(L"admin!");
    item.SetGuessHyperLinks(row.guess);
    item.SetKnownPages(pages);
    EXPECT_EQ(ActionHTML(item), row.html) << row.action;
  }
  HTMLItem script;
  // A script-block value is shown as labelled script text and is never linked.
  script.SetAction(ScriptBlockValue(L"GetUrl(\"a\") & x"));
  EXPECT_EQ(ActionHTML(script),
            L"Value is from script block: <nobr>GetUrl(&quot;a&quot;) &amp; x</nobr>");
}

TEST(LinkHTMLTest, AWindowLocationIsShownAsAnActionIs) {
  auto pages = std::make_shared<const PageKeys>(std::vector<std::wstring>{L"/pick.asp"});
  ClientWindow window;
  window.SetLocation(L"pick.asp?id=\tid\t");
  window.SetKnownPages(pages);
  EXPECT_EQ(LocationHTML(window), L"<a href=\"pick.asp.html\">pick.asp?id=</a>");
  ClientWindow elsewhere;
  // A location that begins with a tab-marked part names no known page, so it stays escaped text.
  elsewhere.SetLocation(L"\tsBase\t<x>");
  EXPECT_EQ(LocationHTML(elsewhere), L"sBase&lt;x&gt;");
}

TEST(LinkHTMLTest, ADetailLinksToTheHelpPageWhenItCan) {
  LinkDetail link;
  link.SetObjectName(L"default.asp");
  link.SetIndexKey(L"admin!default.asp");
  EXPECT_EQ(LinkDetailHTML(link),
            L"<a class='clsLink' href=\"admin!default.asp.html\">default.asp</a>");
  // Turning links off, or clearing the index key, each fall back to the plain name.
  link.SetCreateLink(false);
  EXPECT_EQ(LinkDetailHTML(link), L"default.asp");
  link.SetCreateLink(true);
  link.SetIndexKey(L"");
  EXPECT_EQ(LinkDetailHTML(link), L"default.asp");
  // A page's name is text, whatever it holds.
  link.SetObjectName(L"Q&A <new>.asp");
  EXPECT_EQ(LinkDetailHTML(link), L"Q&amp;A &lt;new&gt;.asp");
  link.SetIndexKey(L"admin!qa.asp");
  EXPECT_EQ(LinkDetailHTML(link),
            L"<a class='clsLink' href=\"admin!qa.asp.html\">Q&amp;A &lt;new&gt;.asp</a>");
}

}  // namespace
}  // namespace quillet
