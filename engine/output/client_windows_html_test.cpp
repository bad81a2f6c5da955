/*
 * Checks the client navigation report that ClientNavigationHTML builds from a ClientScriptParser.
 * It covers the dialog, navigation and window sections, links to known pages, escaping of help
 * text, how window targets are named, and the empty result for a parser that found nothing.
 */
#include "engine/output/client_windows_html.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/common/attributes.h"
#include "engine/common/page_keys.h"
#include "engine/elements/client_script_parser.h"

namespace quillet {
namespace {

// A parser that has run every scan over a page whose client script is `body` (JavaScript).
std::unique_ptr<ClientScriptParser> Parse(std::wstring_view body) {
  // The body goes inside a JavaScript script element with CRLF breaks. LocateScriptBlocks and each
  // of the three scans then read the whole page.
  const std::wstring page =
      L"<html><script language=\"JavaScript\">\r\n" + std::wstring(body) + L"\r\n</script></html>";
  auto parser = std::make_unique<ClientScriptParser>();
  parser->SetFileName(L"orders.asp");
  parser->LocateScriptBlocks(page);
  parser->ParseDialog(page, L"");
  parser->ParseNavigate(page, L"");
  parser->ParseOpen(page, L"");
  return parser;
}

TEST(ClientNavigationHTMLTest, RendersTheThreeSectionsWithLinks) {
  auto parser = Parse(
      L"window.showModalDialog('pick.asp?id=' + id, null, '');\r\n"
      L"history.back();\r\n"
      L"window.open('http://example.com/a?b=<c>', '');\r\n"
      L"window.open('gone.asp', 'w');");
  // The dialog location pick.asp matches the known page /admin/pick.asp. With base path "admin!",
  // the expected link is therefore admin!pick.asp.html. The part after "?" is dropped from the
  // shown location, and the concatenated variable id gets its own table row.
  auto known = std::make_shared<const PageKeys>(std::vector<std::wstring>{L"/admin/pick.asp"});
  parser->SetBasePath(L"admin!");
  parser->SetKnownPages(known);
  const std::wstring html = ClientNavigationHTML(*parser);
  const std::wstring dialogs =
      L"<p class='clsSectionHeader'>Dialog windows opened</p><blockquote>"
      L"<p class='clsSectionHeader'>Dialog #1</p><blockquote><p>"
      L"<font class='clsLabelHeader'>Location: </font><nobr><font class=clsLabelDescription>"
      L"<a href=\"admin!pick.asp.html\">pick.asp</a></font></nobr><br>"
      L"<font class='clsLabelHeader'>Dialog type: </font><font class=clsLabelDescription>Modal"
      L"</font> <br></p>"
      L"<TABLE border=\"0\" cellspacing='0' cellpadding=\"5 \"cols=\"2\"  width=\"587\">"
      L"<TR VALIGN=\"top\"><TD width=\"27%\" class='clsTableHeader'>Variable</TD>"
      L"<TD width=\"73%\" class='clsTableHeader'>Description</TD></TR>"
      L"<TR VALIGN=\"top\"><TD width=\"27%\" class='clsTableBorderKey'>id</TD>"
      L"<TD width=\"73%\" class='clsTableBorder'>Value is from the client side script element: "
      L"<nobr>&quot;id&quot;. </nobr>&nbsp;</TD></TR></table></blockquote></blockquote>";
  const std::wstring navigation =
      L"<p class='clsSectionHeader'>Client navigation</p><blockquote>"
      L"<p class='clsSectionHeader'>Window #1</p><blockquote><p>"
      L"Script will cause the window to navigate one entry in the browser cache.<br>"
      L"<font class='clsLabelHeader'>Target: </font><font class=clsLabelDescription>Self"
      L"</font> <br></p></blockquote></blockquote>";
  // The dialog and navigation sections must come first, in that order, and match exactly. The
  // rest, the windows section, is only searched piece by piece.
  EXPECT_EQ(html.substr(0, dialogs.size() + navigation.size()), dialogs + navigation);
  const std::wstring windows = html.substr(dialogs.size() + navigation.size());
  EXPECT_TRUE(windows.starts_with(L"<p class='clsSectionHeader'>Windows opened</p>")) << windows;
  // The query "?b=<c>" is cut off, so the link shows only the bare URL and neither "<" nor ">" of
  // the query reaches it.
  EXPECT_NE(windows.find(L"<a href=\"http://example.com/a\">http://example.com/a</a>"),
            std::wstring::npos)
      << windows;
  // The expected targets are "New window" for the empty name and escaped quotes around the name
  // "w". gone.asp is not among the known pages, so it is expected as plain text with no link.
  EXPECT_NE(windows.find(L"class=clsLabelDescription>New window</font>"), std::wstring::npos);
  EXPECT_NE(windows.find(L"class=clsLabelDescription>gone.asp</font>"), std::wstring::npos);
  EXPECT_NE(windows.find(L"class=clsLabelDescription>&quot;w&quot;</font>"), std::wstring::npos);
}

TEST(ClientNavigationHTMLTest, DescriptionsAreEscapedAndTargetsNamed) {
  auto parser = Parse(L"window.showModalDialog('pick.asp?id=' + id);");
  // The "<customer>" in the help line must come out entity-escaped, with "<br>" after the
  // description.
  parser->AddHelp(L"'##DW 1 ^^ Picks the <customer>\r\n");
  EXPECT_NE(ClientNavigationHTML(*parser).find(L"Picks the &lt;customer&gt;<br>"),
            std::wstring::npos);

  // This parser has annotate-only set and no page scanned. The two help lines alone must still
  // yield a window entry whose target shows as Self.
  ClientScriptParser annotated;
  annotated.SetAnnotateOnly(true);
  annotated.AddHelp(L"'##WO Report ^^ Prints the order\r\n'##WOL Report ^^ report.asp\r\n");
  EXPECT_NE(
      ClientNavigationHTML(annotated).find(L"Target: </font><font class=clsLabelDescription>Self"),
      std::wstring::npos);
  ClientScriptParser none;
  // A parser with no findings and no help gives an empty string, with no section headers at all.
  EXPECT_EQ(ClientNavigationHTML(none), L"");
}

}  // namespace
}  // namespace quillet
