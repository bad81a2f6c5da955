/*
 * Checks the parser end to end. Each test builds a small page, runs the scans in the order Parse
 * uses, and compares a one-line-per-window Dump of a collection with expected text. Cases cover
 * the dialogs, window openings and location changes recorded, with their targets and query items.
 * They also cover web-dialog detection, calls whose line has no CR LF, location resolution against
 * known pages, and comment tags with and without annotate-only mode.
 */
#include "engine/elements/client_script_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/common/attributes.h"
#include "engine/common/page_keys.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

using testing::LogCapture;

// A parser that has run every scan over `page`.
std::unique_ptr<ClientScriptParser> Parse(std::wstring_view page) {
  auto parser = std::make_unique<ClientScriptParser>();
  parser->SetFileName(L"orders.asp");
  // This must come before the scans: each scan returns at once while no script element has been
  // found. Comments are passed empty, so no tags apply here.
  parser->LocateScriptBlocks(page);
  parser->ParseDialog(page, L"");
  parser->ParseNavigate(page, L"");
  parser->ParseOpen(page, L"");
  return parser;
}

// One line per window: key, type, location, target, description and query item names.
std::wstring Dump(const ClientWindows& windows) {
  std::wstring out;
  for (const auto& entry : windows) {
    const ClientWindow& w = *entry.item;
    // As the cases show, the type prints as t1 for a modal dialog, t2 for a modeless one, t3 for a
    // window opened and t4 for a location change.
    out += w.Key() + L" t" + std::to_wstring(w.Type()) + L" [" + w.Location() + L"]";
    if (!w.Target().empty()) out += L" target=" + w.Target();
    if (!w.Description().empty()) out += L" (" + w.Description() + L")";
    for (const auto& item : w.Elements())
      out += L" ?" + item.item->ShownName();
    out += L"\n";
  }
  return out;
}

std::wstring JScript(std::wstring_view body) {
  // The CR LF after the opening tag and before the closing one gives the body's last line an end.
  // Without it, RestOfLine finds nothing and the call is skipped.
  return L"<html><script language=\"JavaScript\">\r\n" + std::wstring(body) +
         L"\r\n</script></html>";
}
std::wstring VBScript(std::wstring_view body) {
  return L"<html><script language=\"VBScript\">\r\n" + std::wstring(body) + L"\r\n</script></html>";
}

TEST(ClientScriptParserTest, Dialogs) {
  struct Case {
    std::wstring page;
    std::wstring dialogs;
  };
  // The location is what is left after up to two trailing arguments are split off: "pick.asp",
  // window, "dialogWidth:20" leaves "pick.asp". Query names come from the concatenated URL
  // ('find.asp?q=' + q + '&all=1' gives ?q ?all). Matches inside JScript or VBScript comments,
  // outside script, or in a PerlScript element record nothing.
  const std::vector<Case> cases = {
      {JScript(L"var r = window.showModalDialog(\"pick.asp\", window, \"dialogWidth:20\");"),
       L"1 t1 [pick.asp]\n"},
      {JScript(L"var r = window.showModalDialog('pick.asp');"), L"1 t1 [pick.asp]\n"},
      {JScript(L"window.showModelessDialog('find.asp?q=' + q + '&all=1', null, 'x');"),
       L"1 t2 [find.asp] ?q ?all\n"},
      {JScript(L"// window.showModalDialog('old.asp')\r\nx = 1"), L""},
      {JScript(L"/* window.showModalDialog('old.asp')\r\n*/"), L""},
      {VBScript(L"' r = window.showModalDialog(\"old.asp\")"), L""},
      {VBScript(L"r = window.showModalDialog(\"pick.asp?id=\" & id)"), L"1 t1 [pick.asp] ?id\n"},
      {L"<p>window.showModalDialog('outside.asp')</p>\r\n", L""},
      {L"<script language=PerlScript>\r\nwindow.showModalDialog('perl.asp')\r\n</script>", L""},
  };
  // Each case gets a fresh parser, so keys start again at 1.
  for (const Case& c : cases) {
    EXPECT_EQ(Dump(Parse(c.page)->Dialogs()), c.dialogs) << c.page;
  }
}

TEST(ClientScriptParserTest, WindowsOpened) {
  struct Case {
    std::wstring page;
    std::wstring windows;
  };
  // A target keeps its quotes as converted to double quotes ('help' becomes "help"), and an empty
  // '' is cleared. Commas inside f(1, 2) or inside the string 'w,1' do not split arguments.
  // document.open, xhr.open and mywindow.open match no window object, so they record nothing.
  const std::vector<Case> cases = {
      {JScript(L"window.open('help.asp?topic=' + t, 'help', 'width=300');"),
       L"1 t3 [help.asp] target=\"help\" ?topic\n"},
      {JScript(L"self.open (\"a.asp\", '');"), L"1 t3 [a.asp]\n"},
      {JScript(L"top.open(\"b.asp\");\r\nparent.open( 'c.asp' , \"_top\" )"),
       L"1 t3 [b.asp]\n2 t3 [c.asp] target=\"_top\"\n"},
      {VBScript(L"window.open \"d.asp\", \"_blank\""), L"1 t3 [d.asp] target=\"_blank\"\n"},
      // The call ends at its own ")": code after it on the line is not an argument.
      {JScript(L"function openHelp() { window.open(\"help.asp?topic=nav\", \"help\"); }"),
       L"1 t3 [help.asp] target=\"help\" ?topic\n"},
      {JScript(L"if (x) window.open('a.asp', 'w'); else window.open('b.asp', 'v');"),
       L"1 t3 [a.asp] target=\"w\"\n2 t3 [b.asp] target=\"v\"\n"},
      {JScript(L"window.open('a.asp?x=' + f(1, 2), 'w,1', 'width=1,height=2')"),
       L"1 t3 [a.asp] target=\"w,1\" ?x\n"},
      // An escaped quote inside a string neither ends it nor the call.
      {JScript(L"window.open('a.asp?q=it\\'s (1)', 'w'); x = ')';"),
       L"1 t3 [a.asp] target=\"w\" ?q\n"},
      {JScript(L"document.open();\r\nxhr.open(\"GET\", \"data.asp\", true);\r\n"
               L"mywindow.open('x.asp');"),
       L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Dump(Parse(c.page)->Windows()), c.windows) << c.page;
  }
}

TEST(ClientScriptParserTest, Navigation) {
  // Keys follow the order of the matches in the text. back() and home() record no location, only a
  // fixed description. navigate keeps its argument without JScript conversion, and the href
  // assignment takes the rest of its line.
  const auto parser =
      Parse(JScript(L"location.href = \"list.asp?page=\" + (n + 1);\r\n"
                    L"history.back();\r\n"
                    L"document.location = 'home.asp'\r\n"
                    L"window.home()\r\n"
                    L"frames[0].navigate(\"x.asp\")"));
  EXPECT_EQ(Dump(parser->Navigations()),
            L"1 t4 [list.asp] ?page\n"
            L"2 t4 [] (Script will cause the window to navigate one entry in the browser cache.)\n"
            L"3 t4 [home.asp]\n"
            L"4 t4 [] (Script will cause the window to navigate to the users defined home page.)\n"
            L"5 t4 [x.asp]\n");
}

// "location == 'e.asp'" is a comparison and "location2 =" names another variable, so neither is
// recorded, leaving eight entries. A trailing ".document" is dropped from the owner:
// parent.frames['main'].document becomes parent.frames['main'], and window.document reduces to
// window, the page's own, so it has no target.
TEST(ClientScriptParserTest, LocationAssignmentsAndCalls) {
  // The window that moves is the target: the page's own (none named) or the one the script
  // names before "location".
  const auto parser =
      Parse(JScript(L"window.location = 'a.asp?x=1';\r\n"
                    L"top.location='b.asp';\r\n"
                    L"function go(y) { location.replace(\"c.asp?y=\" + y); }\r\n"
                    L"self.location.assign('d.asp')\r\n"
                    L"if (location == 'e.asp') { }\r\n"
                    L"var location2 = 'f.asp';\r\n"
                    L"parent.content.location = 'g.asp';\r\n"
                    L"opener.location.href = 'h.asp';\r\n"
                    L"parent.frames['main'].document.location = 'i.asp';\r\n"
                    L"window.document.location.href = 'j.asp';\r\n"));
  EXPECT_EQ(Dump(parser->Navigations()),
            L"1 t4 [a.asp] ?x\n"
            L"2 t4 [b.asp] target=top\n"
            L"3 t4 [c.asp] ?y\n"
            L"4 t4 [d.asp]\n"
            L"5 t4 [g.asp] target=parent.content\n"
            L"6 t4 [h.asp] target=opener\n"
            L"7 t4 [i.asp] target=parent.frames['main']\n"
            L"8 t4 [j.asp]\n");
}

TEST(ClientScriptParserTest, WebDialogsAndPagesWithoutScript) {
  // Reading dialogArguments or setting returnValue inside script marks the page a dialog, whatever
  // the letter case. On a page without script, the early return skips this check.
  EXPECT_TRUE(Parse(JScript(L"var a = window.dialogArguments;"))->IsWebDialog());
  EXPECT_TRUE(Parse(VBScript(L"window.returnValue = 1"))->IsWebDialog());
  const auto none = Parse(L"<p>window.dialogArguments; window.open('a.asp')</p>\r\n");
  EXPECT_FALSE(none->IsWebDialog());
  EXPECT_EQ(none->Windows().Count(), 0u);
}

TEST(ClientScriptParserTest, CallsWithoutALineEndAreSkipped) {
  LogCapture log;
  // The call has no CR LF after it, so ParseOpen logs and skips it, and no window is recorded.
  const auto parser = Parse(L"<script >window.open('a.asp')");
  EXPECT_EQ(parser->Windows().Count(), 0u);
  EXPECT_TRUE(log.Contains(L"ParseOpen: Unable to locate end of line in file: orders.asp"));
}

TEST(ClientScriptParserTest, LocationsResolveAgainstTheKnownPages) {
  auto parser =
      Parse(JScript(L"window.showModalDialog('pick.asp?id=' + id, null, '');\r\n"
                    L"history.back();\r\n"
                    L"window.open('http://example.com/a?b=<c>', '');\r\n"
                    L"window.open('gone.asp', 'w');"));
  // LinkedPageKeys lists dialogs, then navigations, then windows. Only pick.asp is a known page,
  // so the back entry, the external URL and gone.asp have empty keys. The known dialog's href is
  // its key plus ".html". The external URL loses its query, and gone.asp keeps its text but has no
  // href.
  auto known = std::make_shared<const PageKeys>(std::vector<std::wstring>{L"/admin/pick.asp"});
  parser->SetBasePath(L"admin!");
  parser->SetKnownPages(known);
  EXPECT_EQ(parser->LinkedPageKeys(),
            (std::vector<std::wstring>{L"admin!pick.asp", L"", L"", L""}));
  ClientWindow& dialog = *parser->Dialogs().Item(L"1");
  EXPECT_EQ(dialog.LocationHref(), L"admin!pick.asp.html");
  EXPECT_EQ(dialog.LocationText(), L"pick.asp");
  ClientWindow& web = *parser->Windows().Item(L"1");
  EXPECT_EQ(web.LocationHref(), L"http://example.com/a");
  ClientWindow& gone = *parser->Windows().Item(L"2");
  EXPECT_EQ(gone.LocationHref(), L"");
  EXPECT_EQ(gone.LocationText(), L"gone.asp");
}

TEST(ClientScriptParserTest, WindowTagsDescribeTheWindowsFound) {
  auto parser =
      Parse(JScript(L"window.showModalDialog('pick.asp?id=' + id);\r\n"
                    L"location.href = 'list.asp';\r\n"
                    L"window.open('help.asp', 'help');"));
  // Each tag is a key and a text separated by "^^". The block form takes the lines between _BEGIN
  // and _END with the leading tick removed. ##WO 7 names no window, so it is ignored outside
  // annotate-only mode, and so is ##WOL.
  parser->AddHelp(
      L"'##DW 1 ^^ Picks the <customer>\r\n"
      L"'##DWQ 1 ^^ id ^^ The customer's number\r\n"
      L"'##CN_BEGIN 1 ^^\r\n' Back to the list\r\n'##CN_END\r\n"
      L"'##WO 7 ^^ No such window\r\n"
      L"'##WOL 1 ^^ other.asp\r\n");
  // The leading blank comes from joining the existing, empty description, a " ", and the tag's
  // text.
  EXPECT_EQ(parser->Dialogs().Item(L"1")->Description(), L" Picks the <customer>");
  EXPECT_EQ(parser->Dialogs().Item(L"1")->Elements().Item(L"id")->Value(),
            L" The customer's number");
  EXPECT_EQ(parser->Navigations().Item(L"1")->Description(), L" Back to the list");
  EXPECT_EQ(parser->Windows().Count(), 1u);                          // no window 7 is made
  EXPECT_EQ(parser->Windows().Item(L"1")->Location(), L"help.asp");  // locations need annotate-only
}

TEST(ClientScriptParserTest, AnnotateOnlyTagsMakeTheWindows) {
  // In annotate-only mode, AddHelp reads tags even for empty collections and creates the windows
  // and items they name. ##WO makes type t4 and ##DW makes t2. A new item takes the text as its
  // value with no leading blank. ##CNL sets only an existing location, so Navigations stays empty.
  // Locations are applied after windows and items, whatever order the tags have in the comments.
  ClientScriptParser parser;
  parser.SetAnnotateOnly(true);
  parser.AddHelp(
      L"'##WO Report ^^ Prints the order\r\n"
      L"'##WOL Report ^^ report.asp\r\n"
      L"'##WOQ Report ^^ id ^^ The order\r\n"
      L"'##DW Calendar ^^ Picks a date\r\n"
      L"'##CNL Nowhere ^^ x.asp\r\n");
  EXPECT_EQ(Dump(parser.Windows()), L"Report t4 [report.asp] (Prints the order) ?id\n");
  EXPECT_EQ(parser.Windows().Item(L"Report")->Elements().Item(L"id")->Value(), L"The order");
  EXPECT_EQ(Dump(parser.Dialogs()), L"Calendar t2 [] (Picks a date)\n");
  EXPECT_EQ(parser.Navigations().Count(), 0u);
}

}  // namespace
}  // namespace quillet
