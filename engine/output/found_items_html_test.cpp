/*
 * Checks the found-items renderers from model to HTML: each test fills an HTMLItems collection, by
 * hand or through an InlineHTMLParser run over a small page, renders it with ItemsSectionHTML or
 * ImageMapsSectionHTML, and compares the whole text or searches it for one fragment. Pages builds
 * the known-page list that turns a matching action into a link to its topic, FakeMethods gives the
 * parser a link method to resolve, and ParsedPage turns on every scan and prepares the page before
 * any Parse call. The cases cover escaping, the kind-dependent openers and table layouts, how an
 * element's cell is joined, and image maps with and without areas.
 */
#include "engine/output/found_items_html.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/common/attributes.h"
#include "engine/common/page_keys.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/elements/state_variable_parser.h"
#include "engine/model/html_element.h"
#include "engine/model/link_method_resolver.h"
#include "engine/model/site_text.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Builds the shared known-page list the renderer checks actions against; with
// Pages({L"/index.asp"}) an action of "../index.asp" renders as a link to "index.asp.html", while
// an action with no matching page stays plain text.
std::shared_ptr<const PageKeys> Pages(std::initializer_list<const wchar_t*> paths) {
  return std::make_shared<const PageKeys>(std::vector<std::wstring>(paths.begin(), paths.end()));
}

// A link method that stands for "/" + its quoted argument.
class FakeMethods : public LinkMethodResolver {
 public:
  // A name counts as a link method only when SameText matches it with "GetLink"; every other name
  // is left to the parser's usual handling.
  bool Exists(std::wstring_view name) const override { return SameText(name, L"GetLink"); }
  std::wstring Resolve(std::wstring_view, std::wstring_view, std::wstring_view,
                       std::wstring_view arguments, const VariableResolver&) const override {
    // Every argument but the argument text is ignored; all double quotes are removed and "/" put
    // in front, so an argument of "\"cart.asp\"" resolves to "/cart.asp".
    return L"/" + Replace(arguments, L"\"", L"");
  }
};

// A parser set up as the pipeline sets it up, with every scan on, and the page prepared.
std::unique_ptr<InlineHTMLParser> ParsedPage(std::wstring_view page, std::wstring& masked) {
  // The flags and methods are set before PrepareText, so the parser is in the state the Parse
  // calls of a test expect.
  auto parser = std::make_unique<InlineHTMLParser>();
  parser->SetParseAnchor(true);
  parser->SetParseHTMLForm(true);
  parser->SetParseFrames(true);
  parser->SetParseImageMaps(true);
  parser->SetParseRedirect(true);
  parser->SetMethods(std::make_shared<FakeMethods>());
  // The page name and path are fixed for every test; the prepared text goes back through `masked`,
  // and the tests hand that text, not the raw page, to each Parse call.
  masked = parser->PrepareText(L"page.asp", L"/site", page);
  return parser;
}

// Fills every detail of one anchor, so the expected text shows their fixed order and the escaping
// of the documentation key, which is the key the item was added under.
TEST(FoundItemsHTMLTest, AnchorSectionRendersEveryDetail) {
  HTMLItems anchors(kAnchorsKind);
  auto item = anchors.Add(L"Tom & <Jerry>");
  item->SetTitle(L"Link text: Home");
  item->SetDescription(L"Main page");
  item->SetName(L"top");
  item->SetAction(L"../index.asp");
  item->SetImageName(L"logo");
  item->SetImageSource(L"logo.gif");
  item->SetImageText(L"Logo");
  item->SetOnClickAction(L"go()");
  item->SetTarget(L"_top");
  item->SetTargetBookmark(L"sec");
  // The element is added with an empty value; its only cell content is the description, rendered
  // for kWritten as Value is &quot;3&quot;.
  auto query = item->Elements().Add(L"id", L"");
  query->SetDescription(ValueKind::kWritten, L"3");
  // The duplicate mark lets a second "id" be stored under a key of its own; the row still shows
  // the name "id", and with no type or description its cell holds just the value "v".
  item->Elements().Add(std::wstring(L"id") + kDuplicateElementMark + L"2", L"v");
  // The base path "admin!" doesn't change the link, which is resolved against the known page
  // "/index.asp"; the anchor kind brings the "Documentation key" line and the two-column table.
  EXPECT_EQ(ItemsSectionHTML(anchors, L"admin!", Pages({L"/index.asp"})),
            L"<p class='clsSectionHeader'>Anchors</p><blockquote>"
            L"<p class='clsSectionHeader'>Link text: Home</p><blockquote>"
            L"<p class=clsLabelDescription>Main page<br>"
            L"<font class='clsSectionHeader'>Documentation key: </font>Tom &amp; &lt;Jerry&gt;<br>"
            L"<font class='clsSectionHeader'>Element name: </font><nobr>top</nobr><br>"
            L"<font class='clsSectionHeader'>Action location: </font><nobr>"
            L"<a href=\"index.asp.html\">../index.asp</a></nobr><br>"
            L"<font class='clsSectionHeader'>Image name: </font><nobr>logo</nobr><br>"
            L"<font class='clsSectionHeader'>Image source: </font><nobr>logo.gif</nobr><br>"
            L"<font class='clsSectionHeader'>Image text: </font><nobr>Logo</nobr><br>"
            L"<font class='clsSectionHeader'>OnClick Action: </font><nobr>go()</nobr><br>"
            L"<font class='clsSectionHeader'>Target: </font><nobr>_top</nobr><br>"
            L"<font class='clsSectionHeader'>Target bookmark: </font><nobr>sec</nobr><br>"
            L"</p>"
            L"<TABLE border='0' cellspacing='0' cellpadding='5' cols='2' width='587'> "
            L"<TR VALIGN='top'> <TD width='27%' class='clsTableHeader'>Variable</TD> "
            L"<TD width='73%' class='clsTableHeader'>Description</TD> </TR> "
            L"<TR VALIGN='top'> <TD class='clsTableBorder'><I>id</I></TD>"
            L"<TD class='clsTableBorder'>Value is &quot;3&quot;.&nbsp;</TD></TR>"
            L"<TR VALIGN='top'> <TD class='clsTableBorder'><I>id</I></TD>"
            L"<TD class='clsTableBorder'>v&nbsp;</TD></TR>"
            L"</table></blockquote></blockquote>");
}

// A form item gets the "Access method" line even with no method set, so its label appears with
// nothing after it, unlike the detail lines, which drop out when empty.
TEST(FoundItemsHTMLTest, FormSectionShowsMethodAndTypedElements) {
  HTMLItems forms(kFormsKind);
  auto form = forms.Add(L"Form #1");
  form->SetTitle(L"Form #1");
  form->SetName(L"Form #1");
  auto text = form->Elements().Add(L"user", L"");
  // The type is stored in lower case; the rendered cell shows it as "TEXT".
  text->SetType(L"text");
  text->SetDescription(ValueKind::kFormDefault, L"x");
  // The hidden-name mark at the front keeps the element's stored key apart, but the row shows just
  // "plain"; having no type, its type cell is "&nbsp;" and the value lands in the third column.
  form->Elements().Add(std::wstring(1, kHiddenNameMark) + L"plain", L"tag text");
  // No known pages are passed and the form has no action, so no "Action location" line is written.
  EXPECT_EQ(ItemsSectionHTML(forms, L"", nullptr),
            L"<p class='clsSectionHeader'>HTML forms</p><blockquote>"
            L"<p class='clsSectionHeader'>Form #1</p><blockquote><p class=clsLabelDescription>"
            L"<font class='clsSectionHeader'>Access method: </font><br>"
            L"<font class='clsSectionHeader'>Element name: </font><nobr>Form #1</nobr><br>"
            L"</p>"
            L"<TABLE border='0' cellspacing='0' cellpadding='5' cols='3' width='587'> "
            L"<TR VALIGN='top'> <TD width='20%' class='clsTableHeader'>Variable</TD> "
            L"<TD width='20%' class='clsTableHeader'>Type</TD> "
            L"<TD width='60%' class='clsTableHeader'>Description</TD> </TR> "
            L"<TR VALIGN='top'> <TD class='clsTableBorder'><I>user</I></TD>"
            L"<TD class='clsTableBorder'>TEXT </td> <td class='clsTableBorder'> "
            L"Default value: <i>x</i> &nbsp;</TD></TR>"
            L"<TR VALIGN='top'> <TD class='clsTableBorder'><I>plain</I></TD>"
            L"<TD class='clsTableBorder'>&nbsp;</td> <td class='clsTableBorder'> "
            L"tag text&nbsp;</TD></TR>"
            L"</table></blockquote></blockquote>");
}

// For a kind other than forms the type, description and value share one cell: the type bold and
// upper-cased, empty parts skipped, and "<br>" only between parts that are present.
TEST(FoundItemsHTMLTest, ElementCellsJoinTypeDescriptionAndValue) {
  struct Row {
    const wchar_t* type;
    const wchar_t* description;
    const wchar_t* value;
    const wchar_t* cell;
  };
  // Worked row: type "int", description "d", value "v" give "<b>Variable Type: INT
  // </b><br>d<br>v"; a row with all three empty gives an empty cell, so only the trailing "&nbsp;"
  // stays.
  const Row rows[] = {
      {L"int", L"d", L"v", L"<b>Variable Type: INT </b><br>d<br>v"},
      {L"", L"d", L"v", L"d<br>v"},
      {L"", L"", L"v", L"v"},
      {L"s", L"", L"", L"<b>Variable Type: S </b>"},
      {L"", L"", L"", L""},
  };
  for (const Row& row : rows) {
    // A new redirect collection for each row, so the single row found is the one being checked and
    // the two-column table is used.
    HTMLItems items(kRedirectsKind);
    auto element = items.Add(L"r")->Elements().Add(L"q", row.value);
    element->SetType(row.type);
    // An empty description goes in as kNone and a present one as kTagText, which the first rows
    // show rendered unchanged as "d".
    element->SetDescription(*row.description ? ValueKind::kTagText : ValueKind::kNone,
                            row.description);
    const std::wstring html = ItemsSectionHTML(items, L"", nullptr);
    // The fragment runs from the name cell to the closing "</table>", so it matches only when the
    // row is the table's last.
    const std::wstring expected = std::wstring(L"<I>q</I></TD><TD class='clsTableBorder'>") +
                                  row.cell + L"&nbsp;</TD></TR></table>";
    EXPECT_NE(html.find(expected), std::wstring::npos) << html;
  }
}

// Checks what comes before the first item for each kind: no opener for kSubItemsKind or any kind
// the switch doesn't name, and a bare "<blockquote>" for image maps.
TEST(FoundItemsHTMLTest, SectionOpenersFollowTheKind) {
  struct Row {
    int32_t kind;
    const wchar_t* opener;
  };
  const Row rows[] = {
      {kSubItemsKind, L""},
      {kAnchorsKind, L"<p class='clsSectionHeader'>Anchors</p><blockquote>"},
      {kFormsKind, L"<p class='clsSectionHeader'>HTML forms</p><blockquote>"},
      {kImageMapsKind, L"<blockquote>"},
      {kRedirectsKind, L"<p class='clsSectionHeader'>Redirections</p><blockquote>"},
      {kFramesKind, L"<p class='clsSectionHeader'>Frames</p><blockquote>"},
  };
  for (const Row& row : rows) {
    HTMLItems items(row.kind);
    items.Add(L"k")->SetTitle(L"T");
    const std::wstring html = ItemsSectionHTML(items, L"", nullptr);
    const std::wstring item = L"<p class='clsSectionHeader'>T</p><blockquote>";
    // Everything before the item's title paragraph is taken as the opener; even the kind with an
    // empty opener still ends with the section's own closing "</blockquote>".
    EXPECT_EQ(html.substr(0, html.find(item)), row.opener) << row.kind;
    EXPECT_TRUE(html.ends_with(L"</p></blockquote></blockquote>")) << row.kind;
  }
}

// An item with no title loses only its header paragraph; its blockquote and an empty description
// paragraph are still written so the closing tags match.
TEST(FoundItemsHTMLTest, ItemWithoutTitleStillOpensItsBlock) {
  HTMLItems frames(kFramesKind);
  frames.Add(L"f");
  EXPECT_EQ(ItemsSectionHTML(frames, L"", nullptr),
            L"<p class='clsSectionHeader'>Frames</p><blockquote>"
            L"<blockquote><p class=clsLabelDescription></p></blockquote></blockquote>");
}

// Titles, descriptions and warnings are plain text in the model; the section escapes them.
TEST(FoundItemsHTMLTest, TitlesDescriptionsAndWarningsAreEscaped) {
  // An anchor's warning stands on its own line in a red font, then the description follows, with
  // all three texts escaped.
  HTMLItems anchors(kAnchorsKind);
  const auto anchor = anchors.Add(L"a");
  // The expected output keeps the "<nobr>" markup of the script-block value while its quotes and
  // ampersand are escaped.
  anchor->SetTitle(L"Label named: " + ScriptBlockValue(L"\"n\" & i"));
  anchor->SetWarning(L"No closing tag.");
  anchor->AppendDescription(L"Goes <home> & \"back\"");
  const std::wstring anchor_html = ItemsSectionHTML(anchors, L"", nullptr);
  EXPECT_NE(anchor_html.find(L"<p class='clsSectionHeader'>Label named: Value is from script "
                             L"block: <nobr>&quot;n&quot; &amp; i</nobr></p>"),
            std::wstring::npos)
      << anchor_html;
  EXPECT_NE(anchor_html.find(L"<font color='red'>No closing tag.</font><br> Goes &lt;home&gt; "
                             L"&amp; &quot;back&quot;<br>"),
            std::wstring::npos)
      << anchor_html;

  // A form's warning uses an unquoted color attribute and a trailing space in place of "<br>";
  // with no description the "<br>" that follows the description comes straight after it.
  HTMLItems forms(kFormsKind);
  const auto form = forms.Add(L"f");
  // Markup in a title is escaped, so the tag shows as text rather than becoming an element.
  form->SetTitle(L"f<img src=x>");
  form->SetWarning(L"No closing FORM tag.");
  const std::wstring form_html = ItemsSectionHTML(forms, L"", nullptr);
  EXPECT_NE(form_html.find(L"<p class='clsSectionHeader'>f&lt;img src=x&gt;</p>"),
            std::wstring::npos);
  EXPECT_NE(form_html.find(L"<font color=red>No closing FORM tag.</font> <br>"), std::wstring::npos)
      << form_html;
}

// The collection's GuessHyperLinks flag is handed to each item while the section is written; the
// action renders as a link to "page.asp.html" whose text stops at "page.asp?id=", without the part
// between the tab characters.
TEST(FoundItemsHTMLTest, GuessHyperLinksIsHandedToItems) {
  HTMLItems anchors(kRedirectsKind);
  anchors.SetGuessHyperLinks(true);
  anchors.Add(L"r")->SetAction(L"page.asp?id=\tnID\t");
  EXPECT_NE(ItemsSectionHTML(anchors, L"", Pages({L"/page.asp"}))
                .find(L"<a href=\"page.asp.html\">page.asp?id=</a>"),
            std::wstring::npos);
}

// Image maps: an empty collection gives empty text, a map with areas nests their section inside
// its own block, and a map without areas closes its block at once.
TEST(FoundItemsHTMLTest, ImageMapsRenderWithTheirAreas) {
  HTMLItems maps(kImageMapsKind);
  // Checked before any map is added, on the empty collection.
  EXPECT_EQ(ImageMapsSectionHTML(maps, L"", nullptr), L"");
  auto map = maps.Add(L"nav");
  map->SetTitle(L"nav");
  map->SetDescription(L"Site map");
  auto area = map->SubItems().Add(L"home");
  area->SetTitle(L"home");
  area->SetAction(L"index.asp");
  // The second map has neither description nor areas, so it renders as just its name paragraph and
  // an empty blockquote.
  maps.Add(L"empty")->SetTitle(L"empty");
  EXPECT_EQ(ImageMapsSectionHTML(maps, L"", Pages({L"/index.asp"})),
            L"<p><b>Image Maps</b></p><blockquote>"
            L"<p class='clsSectionHeader'>Map name: nav</p><blockquote>"
            L"<p class='clsLabelDescription'>Site map<br></p>"
            L"<p class='clsSectionHeader'>home</p><blockquote><p class=clsLabelDescription>"
            L"<font class='clsSectionHeader'>Action location: </font><nobr>"
            L"<a href=\"index.asp.html\">index.asp</a></nobr><br></p></blockquote>"
            L"</blockquote>"
            L"<p class='clsSectionHeader'>Map name: empty</p><blockquote></blockquote>"
            L"</blockquote>");
}

// Runs the parser over one page holding every kind of found item and checks each rendered section
// whole.
TEST(FoundItemsHTMLTest, ParsedPageRendersEverySection) {
  std::wstring masked;
  auto parser = ParsedPage(
      L"<a href=\"cart.asp?id=<%=n%>\">Cart</a>"
      L"<form name=\"f\" action=\"save.asp\" method=\"post\"><input name=\"q\" value=\"1\"></form>"
      L"<frame name=\"main\" src=\"main.asp\">"
      L"<map name=\"nav\"><area name=\"a1\" href=\"a.asp\"></map>",
      masked);
  // Each Parse call gets the prepared text; redirects are instead found by a pattern in the
  // separate script text given to ParseRedirects.
  parser->ParseAnchors(masked);
  parser->ParseForms(masked);
  parser->ParseFrames(masked);
  parser->ParseImageMaps(masked);
  parser->ParseRedirects(kRedirectPattern, L"Response.Redirect \"cart.asp\"");
  // Set after parsing and before rendering; the anchor and redirect below then show "cart.asp" as
  // links.
  parser->SetGuessHyperLinks(true);
  // Only "/cart.asp" is known, so cart.asp actions become links while save.asp, main.asp and a.asp
  // stay plain text.
  const auto known = std::make_shared<const PageKeys>(std::vector<std::wstring>{L"/cart.asp"});

  // The link text "Cart" becomes both the title "Link text: Cart" and the documentation key, and
  // the query's id becomes an element whose value comes from the ASP expression.
  EXPECT_EQ(ItemsSectionHTML(parser->Anchors(), L"", known),
            L"<p class='clsSectionHeader'>Anchors</p><blockquote>"
            L"<p class='clsSectionHeader'>Link text: Cart</p><blockquote>"
            L"<p class=clsLabelDescription>"
            L"<font class='clsSectionHeader'>Documentation key: </font>Cart<br>"
            L"<font class='clsSectionHeader'>Action location: </font><nobr>"
            L"<a href=\"cart.asp.html\">cart.asp</a></nobr><br></p>"
            L"<TABLE border='0' cellspacing='0' cellpadding='5' cols='2' width='587'> "
            L"<TR VALIGN='top'> <TD width='27%' class='clsTableHeader'>Variable</TD> "
            L"<TD width='73%' class='clsTableHeader'>Description</TD> </TR> "
            L"<TR VALIGN='top'> <TD class='clsTableBorder'><I>id</I></TD>"
            L"<TD class='clsTableBorder'>Default value is from the ASP element: "
            L"<nobr>&quot;n&quot;. </nobr>&nbsp;</TD></TR></table></blockquote></blockquote>");
  // The method "post" renders as "POST", and the input, which has no type attribute, shows "TEXT"
  // with its value as the default.
  EXPECT_EQ(ItemsSectionHTML(parser->Forms(), L"", known),
            L"<p class='clsSectionHeader'>HTML forms</p><blockquote>"
            L"<p class='clsSectionHeader'>f</p><blockquote><p class=clsLabelDescription>"
            L"<font class='clsSectionHeader'>Access method: </font>POST<br>"
            L"<font class='clsSectionHeader'>Element name: </font><nobr>f</nobr><br>"
            L"<font class='clsSectionHeader'>Action location: </font><nobr>save.asp</nobr>"
            L"<br></p>"
            L"<TABLE border='0' cellspacing='0' cellpadding='5' cols='3' width='587'> "
            L"<TR VALIGN='top'> <TD width='20%' class='clsTableHeader'>Variable</TD> "
            L"<TD width='20%' class='clsTableHeader'>Type</TD> "
            L"<TD width='60%' class='clsTableHeader'>Description</TD> </TR> "
            L"<TR VALIGN='top'> <TD class='clsTableBorder'><I>q</I></TD>"
            L"<TD class='clsTableBorder'>TEXT </td> <td class='clsTableBorder'> "
            L"Default value: <i>1</i> &nbsp;</TD></TR></table></blockquote></blockquote>");
  // A frame's name gives its title and element name, and its src gives the action location.
  EXPECT_EQ(ItemsSectionHTML(parser->Frames(), L"", known),
            L"<p class='clsSectionHeader'>Frames</p><blockquote>"
            L"<p class='clsSectionHeader'>main</p><blockquote><p class=clsLabelDescription>"
            L"<font class='clsSectionHeader'>Element name: </font><nobr>main</nobr><br>"
            L"<font class='clsSectionHeader'>Action location: </font><nobr>main.asp</nobr>"
            L"<br></p></blockquote></blockquote>");
  // The redirect has no name, so it is titled by its number in the collection.
  EXPECT_EQ(ItemsSectionHTML(parser->Redirects(), L"", known),
            L"<p class='clsSectionHeader'>Redirections</p><blockquote>"
            L"<p class='clsSectionHeader'>Redirection #1</p><blockquote>"
            L"<p class=clsLabelDescription>"
            L"<font class='clsSectionHeader'>Action location: </font><nobr>"
            L"<a href=\"cart.asp.html\">cart.asp</a></nobr><br></p></blockquote></blockquote>");
  // The area's name titles it inside the map's block, and with no description the map gets no
  // description paragraph.
  EXPECT_EQ(ImageMapsSectionHTML(parser->ImageMaps(), L"", known),
            L"<p><b>Image Maps</b></p><blockquote>"
            L"<p class='clsSectionHeader'>Map name: nav</p><blockquote>"
            L"<p class='clsSectionHeader'>a1</p><blockquote><p class=clsLabelDescription>"
            L"<font class='clsSectionHeader'>Element name: </font><nobr>a1</nobr><br>"
            L"<font class='clsSectionHeader'>Action location: </font><nobr>a.asp</nobr><br>"
            L"</p></blockquote></blockquote></blockquote>");
}

}  // namespace
}  // namespace quillet
