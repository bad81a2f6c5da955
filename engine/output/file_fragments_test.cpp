/*
 * Checks the three topic sections two ways: against exact expected markup, and by wrapping each
 * result in a minimal document and running it through an HTML checker. The procedure tests build
 * Procs in memory and compare the sorted, escaped output with and without listing links. The
 * include tests write a temporary site of three files, catalogue two of them, and give a page
 * under admin four includes covering links, relative resolution, escaping and an uncatalogued
 * file. The object test drives PageObjectHTML with small renderers.
 */
#include "engine/output/file_fragments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/analysis/file.h"
#include "engine/analysis/files.h"
#include "engine/analysis/include_links.h"
#include "engine/analysis/procs.h"
#include "engine/common/attributes.h"
#include "platform/text/text.h"
#include "tests/support/html_check.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

// The two openings differ only by the space in "<TD >", and that space is how the expected text
// tells a linked procedure from a plain one.
constexpr wchar_t kPlainOpen[] =
    L"<TABLE border=\"0\" cellpadding=\"5\" width=\"90%\" cellspacing='0'><TR VALIGN=\"top\"><TD>";
constexpr wchar_t kLinkedOpen[] =
    L"<TABLE border=\"0\" cellpadding=\"5\" width=\"90%\" cellspacing='0'><TR VALIGN=\"top\"><TD >";

// Wraps a fragment in a minimal document so that HtmlProblems checks it as a whole page; a section
// that left an element open would be reported here.
std::string Page(std::wstring_view body) {
  return ToUtf8(L"<html><head><title>t</title></head><body>" + std::wstring(body) +
                L"</body></html>");
}

TEST(ProcHTMLTest, NoProceduresGiveNothing) {
  File file;
  // A file whose LocatedProcs was never set and one with an empty list both give empty text.
  EXPECT_EQ(ProcHTML(file, L"a.asp_src.html"), L"");
  file.SetLocatedProcs(std::make_shared<Procs>());
  EXPECT_EQ(ProcHTML(file, L"a.asp_src.html"), L"");
}

TEST(ProcHTMLTest, SortedPlainProcedures) {
  File file;
  auto procs = std::make_shared<Procs>();
  auto zeta = procs->Add(L"Zeta");
  zeta->SetMethodType(L"Function");
  zeta->SetReturnValue(L"The count.");
  // An event without an execution context shows neither line.
  zeta->SetEventDescription(L"The onload event of the window object.");
  // The key "a<b" comes ahead of "Zeta" in the expected output and must appear escaped as
  // "a&lt;b". Its description's "<i>" is escaped too, not kept as markup.
  auto alpha = procs->Add(L"a<b");
  alpha->SetDescription(L"Checks <i>things</i>.");
  // The trailing space of "Client " is kept, so the expected line reads "Client  Event" with two
  // spaces.
  alpha->SetLocation(L"Client ");
  alpha->SetEventDescription(L"The onclick event of the b<n object.");
  // This parameter has neither a data type nor a description, so its third cell holds only
  // "&nbsp;". Its name "x&y" is expected as "x&amp;y".
  auto p1 = alpha->Parameters().Add(L"x&y");
  p1->SetName(L"x&y");
  p1->SetPassed(L"ByRef");
  auto p2 = alpha->Parameters().Add(L"n");
  p2->SetName(L"n");
  p2->SetPassed(L"ByVal");
  p2->SetDataType(L"Integer");
  p2->SetDescription(L"How many.");
  file.SetLocatedProcs(procs);

  const std::wstring html = ProcHTML(file, L"a.asp_src.html");
  EXPECT_EQ(html,
            L"<p class='clsSectionHeader'>Methods in file:</p><blockquote>" +
                std::wstring(kPlainOpen) +
                L"a&lt;b<br><blockquote><font class='clsLabelDescription'>Checks "
                L"&lt;i&gt;things&lt;/i&gt;.</font><br><br><font "
                L"class='clsSectionHeader'>Execution context: "
                L"</font>Client  Event <br><font class='clsSectionHeader'>Associated event: "
                L"</font>The onclick event of the b&lt;n object.<br>"
                L"<TABLE border=\"0\" cellpadding=\"5\" cols=\"3\" cellspacing='0' "
                L"width=\"587\"><TR VALIGN=\"top\"><TD width=\"27%\" "
                L"class='clsTableHeader'>Parameter name</TD><TD width=23% "
                L"class='clsTableHeader'>Passed</TD><TD width=\"50%\" align=\"center\" "
                L"class='clsTableHeader'>Description</TD></TR>"
                L"<TR VALIGN=\"top\"><TD class='clsTableBorder'>x&amp;y</TD><TD "
                L"class='clsTableBorder'>ByRef</td><td class='clsTableBorder'>&nbsp;</TD></TR>"
                L"<TR VALIGN=\"top\"><TD class='clsTableBorder'>n</TD><TD "
                L"class='clsTableBorder'>ByVal</td><td class='clsTableBorder'><b>Data type:</b> "
                L"Integer<br>How many.<br>&nbsp;</TD></TR></table>"
                L"</blockquote></TD></TR></table>" +
                kPlainOpen +
                L"Zeta<br><blockquote><font class='clsSectionHeader'>Procedure type: "
                L"</font>Function <br><font class='clsSectionHeader'>Return value:</font>The "
                L"count.<br></blockquote></TD></TR></table>"
                L"</blockquote>");
  // Besides matching the exact text, the nested tables and blockquotes of the two procedures must
  // form valid HTML.
  EXPECT_EQ(testing::HtmlProblems(Page(html)), std::vector<std::string>{});
  // The file's own list keeps its order.
  EXPECT_EQ(file.LocatedProcs()->ItemAt(0)->Name(), L"Zeta");
}

TEST(ProcHTMLTest, LinkedToTheListingLine) {
  File file;
  // IncludeSource turns the link on. Line number 7 becomes the "#7" fragment, and the listing
  // name, "#" included, is turned into the href by LinkTarget and escaped.
  file.SetIncludeSource(true);
  auto procs = std::make_shared<Procs>();
  auto proc = procs->Add(L"Go");
  proc->SetLineNumber(7);
  proc->SetLocation(L"Server ");
  file.SetLocatedProcs(procs);
  EXPECT_EQ(ProcHTML(file, L"x#.asp_src.html"),
            L"<p class='clsSectionHeader'>Methods in file:</p><blockquote>" +
                std::wstring(kLinkedOpen) +
                L"<a href=\"78232E6173705F737263.html#7\">Go</a><br><blockquote><font "
                L"class='clsSectionHeader'>Execution context: </font>Server <br>"
                L"</blockquote></TD></TR></table></blockquote>");
}

class IncludeFileHTMLTest : public ::testing::Test {
 protected:
  // Three files are written but only two are catalogued, so one include resolves to an existing
  // file that has no topic.
  void SetUp() override {
    site_.Write("inc/header.inc", "<p>header</p>");
    site_.Write("admin/menu.inc", "<p>menu</p>");
    site_.Write("inc/notcatalogued.inc", "<p>x</p>");
    files_.SetRootPath(site_.Path());
    files_.Add(site_.Path("inc/header.inc"));
    files_.Add(site_.Path("admin/menu.inc"));
    file_.SetRootPath(site_.Path() + L"/");
    file_.SetFilePath(site_.Path("admin/users.asp"));
    // Four includes cover the cases: a virtual path from the site root, a file path relative to
    // admin, a name that resolves to nothing and needs escaping, and a relative path to the
    // uncatalogued file.
    file_.Includes()->Add(L"/inc/header.inc", L"Virtual include");
    file_.Includes()->Add(L"menu.inc", L"File include");
    file_.Includes()->Add(L"missing<1>.inc", L"File include");
    file_.Includes()->Add(L"../inc/notcatalogued.inc", L"File include");
  }

  // Builds one expected row: the given path cell, then the fixed type cell ending in "&nbsp;".
  static std::wstring Row(std::wstring_view cell, std::wstring_view type) {
    return L"<TR VALIGN=\"top\">" + std::wstring(cell) +
           L"<TD width=\"40%\" class='clsTableBorder'>" + std::wstring(type) + L"&nbsp;</TD></TR>";
  }
  static std::wstring Plain(std::wstring_view text) {
    return L"<TD width=\"60%\" class='clsTableBorderKey'><nobr>" + std::wstring(text) +
           L"</nobr></TD>";
  }

  testing::TempDir site_;
  Files files_;
  File file_;
};

constexpr wchar_t kIncludeHeader[] =
    L"<p class='clsSectionHeader'>Files directly included:</p><blockquote><TABLE border=\"0\" "
    L"cellspacing='0' cellpadding=\"5\" cols=\"2\" width=\"587\"><TR VALIGN=top><TD "
    L"width=\"27%\" class='clsTableHeader'>File path</TD><TD width=\"73%\" "
    L"class='clsTableHeader'>Type</TD></TR>";

// IncludeIncludes is left unset, so even the two catalogued includes are plain text.
TEST_F(IncludeFileHTMLTest, WithoutIncludeTopicsEveryIncludeIsPlain) {
  const std::wstring html = IncludeFileHTML(file_, &files_);
  EXPECT_EQ(html, kIncludeHeader + Row(Plain(L"/inc/header.inc"), L"Virtual include") +
                      Row(Plain(L"menu.inc"), L"File include") +
                      Row(Plain(L"missing&lt;1&gt;.inc"), L"File include") +
                      Row(Plain(L"../inc/notcatalogued.inc"), L"File include") +
                      L"</table></blockquote>");
  EXPECT_EQ(testing::HtmlProblems(Page(html)), std::vector<std::string>{});
}

TEST_F(IncludeFileHTMLTest, CataloguedIncludesLinkToTheirTopics) {
  file_.SetIncludeIncludes(true);
  const std::wstring html = IncludeFileHTML(file_, &files_);
  // The expected href is computed by IncludeLink from the resolved file's path and the catalogue
  // root rather than written out. The link text keeps the reference as it was listed.
  const auto linked = [&](std::string_view relative, std::wstring_view text) {
    return L"<TD width=\"60%\" class='clsTableBorder'><nobr><a href=\"" +
           IncludeLink(site_.Path(relative), files_.RootPath()) + L".html\">" + std::wstring(text) +
           L"</a></nobr></TD>";
  };
  EXPECT_EQ(html, kIncludeHeader +
                      Row(linked("inc/header.inc", L"/inc/header.inc"), L"Virtual include") +
                      Row(linked("admin/menu.inc", L"menu.inc"), L"File include") +
                      Row(Plain(L"missing&lt;1&gt;.inc"), L"File include") +
                      Row(Plain(L"../inc/notcatalogued.inc"), L"File include") +
                      L"</table></blockquote>");
  EXPECT_EQ(testing::HtmlProblems(Page(html)), std::vector<std::string>{});
  // Without the catalogue nothing can be linked.
  EXPECT_EQ(IncludeFileHTML(file_, nullptr).find(L"<a "), std::wstring::npos);
}

TEST(IncludeFileHTMLEmptyTest, NoIncludesGiveNothing) {
  File file;
  EXPECT_EQ(IncludeFileHTML(file, nullptr), L"");
}

TEST(PageObjectHTMLTest, WrapsTheRenderingAndFillsTheUsageList) {
  File file;
  Attributes objects;
  EXPECT_EQ(PageObjectHTML(file, objects, nullptr), L"");
  EXPECT_EQ(PageObjectHTML(file, objects, [](const File&, Attributes&) { return std::wstring(); }),
            L"");
  // This renderer records the object it uses and returns its own section. The result nests that
  // section in the "Object usage:" blockquote, and `objects` keeps what the renderer recorded.
  const std::wstring html = PageObjectHTML(file, objects, [](const File&, Attributes& used) {
    used.Add(L"ADODB.Connection", L"db");
    return std::wstring(
        L"<p class='clsSectionHeader'>Server object: cn</p><blockquote></blockquote>");
  });
  EXPECT_EQ(
      html,
      L"<p class='clsSectionHeader'>Object usage:</p><blockquote><p "
      L"class='clsSectionHeader'>Server object: cn</p><blockquote></blockquote></blockquote>");
  EXPECT_TRUE(objects.Exists(L"ADODB.Connection"));
  EXPECT_EQ(testing::HtmlProblems(Page(html)), std::vector<std::string>{});
}

}  // namespace
}  // namespace quillet
