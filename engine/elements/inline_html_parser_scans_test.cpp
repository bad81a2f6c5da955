/*
 * Tests the element scans of InlineHTMLParser: anchors, forms, frames, image maps, redirections,
 * the page title, text preparation and a few helpers. Each case builds a parser with every scan on
 * and a fake link-method resolver, prepares the page with PrepareText, and runs one scan on the
 * masked text. It then compares a compact text dump of the resulting collection with the expected
 * one. Log lines are checked through LogCapture and status reports through a callback. The last
 * tests feed twenty thousand broken tags or megabyte-long values and check that the scans still
 * return items.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/marks.h"
#include "engine/common/attributes.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/elements/state_variable_parser.h"
#include "engine/model/html_element.h"
#include "engine/model/link_method_resolver.h"
#include "platform/error/error.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "tests/support/value_description_text.h"

namespace quillet {
namespace {

using testing::LogCapture;
using testing::TempDir;
using testing::ValueDescriptionText;

// A compact dump of a collection: one line per item with its non-empty members, then its
// elements ("{key TYPE description}", the duplicate mark shown as "~") and areas.
void DumpItems(const HTMLItems& items, std::wstring& out, const std::wstring& indent);

// Replaces the duplicate-element mark with "~" so that keys such as "r~3" can be written in the
// expected dumps.
std::wstring Shown(std::wstring_view text) {
  std::wstring out;
  for (wchar_t c : text)
    out += c == kDuplicateElementMark ? L'~' : c;
  return out;
}

// Each member is printed as "label=value;" only when it is non-empty, so a value that itself ends
// in ";" shows as ";;" (see the onclick row). Sub-items recurse with two more spaces of indent,
// which is how image map areas appear under their map.
void DumpItems(const HTMLItems& items, std::wstring& out, const std::wstring& indent) {
  for (const auto& [key, item] : items) {
    out += indent + L"[" + item->Key() + L"]";
    const auto field = [&](const wchar_t* label, const std::wstring& value) {
      if (!value.empty()) out += L" " + std::wstring(label) + L"=" + value + L";";
    };
    field(L"title", item->Title());
    field(L"name", item->Name());
    field(L"action", item->Action());
    field(L"method", item->Method());
    field(L"warning", item->Warning());
    field(L"desc", item->Description());
    field(L"bookmark", item->TargetBookmark());
    field(L"onclick", item->OnClickAction());
    field(L"img", item->ImageName());
    field(L"src", item->ImageSource());
    field(L"alt", item->ImageText());
    for (const auto& [element_key, element] : item->Elements()) {
      out += L" {" + Shown(element->Key());
      if (!element->Type().empty()) out += L" " + element->Type();
      if (const std::wstring description = ValueDescriptionText(element->Description());
          !description.empty()) {
        out += L" " + description;
      }
      out += L"}";
    }
    out += L"\n";
    if (item->HasSubItems()) DumpItems(item->SubItems(), out, indent + L"  ");
  }
}

// The whole collection as one string, one line per item in collection order, so each case compares
// a single expected text.
std::wstring Dump(const HTMLItems& items) {
  std::wstring out;
  DumpItems(items, out, L"");
  return out;
}

// A link method that stands for "/" + its quoted argument; "Broken" throws.
class FakeMethods : public LinkMethodResolver {
 public:
  // Only these two names count as link methods; any other call in an href stays an ordinary
  // expression.
  bool Exists(std::wstring_view name) const override {
    return SameText(name, L"GetLink") || SameText(name, L"Broken");
  }
  std::wstring Resolve(std::wstring_view name, std::wstring_view, std::wstring_view,
                       std::wstring_view arguments, const VariableResolver&) const override {
    if (SameText(name, L"Broken")) throw EngineError(kEngineErrorNumber, L"Fake", L"boom");
    // The link is "/" plus the arguments with double quotes removed: GetLink("cart.asp") becomes
    // "/cart.asp", as in the Cart row.
    return L"/" + Replace(arguments, L"\"", L"");
  }
};

class InlineHTMLParserScansTest : public ::testing::Test {
 protected:
  // Each test logs to a file in its own temporary directory; TearDown resets the log again
  // afterwards.
  void SetUp() override { ResetLogForTesting(log_dir_.Path("Quillet.log")); }
  void TearDown() override { ResetLogForTesting(); }

  // A parser set up as the pipeline sets it up, with every scan on, and the page prepared.
  std::unique_ptr<InlineHTMLParser> Parser(std::wstring_view page, std::wstring& masked) {
    auto parser = std::make_unique<InlineHTMLParser>();
    parser->SetParseAnchor(true);
    parser->SetParseHTMLForm(true);
    parser->SetParseFrames(true);
    parser->SetParseImageMaps(true);
    parser->SetParseRedirect(true);
    // Without this resolver, GetLink and Broken would not be treated as link methods, and the Cart
    // and error-stage cases would not resolve.
    parser->SetMethods(std::make_shared<FakeMethods>());
    // The scans below run on the masked text this returns, where ASP blocks are replaced by marks;
    // the original page stays available through PageText.
    masked = parser->PrepareText(L"page.asp", L"/site", page);
    return parser;
  }

  std::wstring Anchors(std::wstring_view page) {
    std::wstring masked;
    auto parser = Parser(page, masked);
    parser->ParseAnchors(masked);
    return Dump(parser->Anchors());
  }
  std::wstring Forms(std::wstring_view page, bool by_id = false) {
    std::wstring masked;
    auto parser = Parser(page, masked);
    parser->SetIdentifyById(by_id);
    parser->ParseForms(masked);
    return Dump(parser->Forms());
  }
  std::wstring Frames(std::wstring_view page) {
    std::wstring masked;
    auto parser = Parser(page, masked);
    parser->ParseFrames(masked);
    return Dump(parser->Frames());
  }
  std::wstring ImageMaps(std::wstring_view page) {
    std::wstring masked;
    auto parser = Parser(page, masked);
    parser->ParseImageMaps(masked);
    return Dump(parser->ImageMaps());
  }
  std::wstring Redirects(std::wstring_view script) {
    std::wstring masked;
    auto parser = Parser(script, masked);
    // The redirect scan gets the raw script, not the masked text, because it reads the server code
    // itself.
    parser->ParseRedirects(kRedirectPattern, script);
    return Dump(parser->Redirects());
  }

  TempDir log_dir_;
};

struct Row {
  std::wstring page;
  std::wstring dump;
};

// Warnings an unclosed anchor carries: the first when no closing tag follows, the second when the
// cell ends before one does.
constexpr const wchar_t* kNoClose = L"Quillet is unable to locate a closing anchor tag.";
constexpr const wchar_t* kNoCloseInCell =
    L"Quillet is unable to locate a closing anchor tag within the current table cell.";

TEST_F(InlineHTMLParserScansTest, Anchors) {
  const std::wstring no_close = kNoClose;
  const std::wstring in_cell = kNoCloseInCell;
  // Rows to note: repeated link text gets keys "Home #2" and "Home #3"; an empty href anchor
  // becomes "Dynamic link"; an empty named one becomes "Bookmark"; a label longer than eleven
  // words loses the rest ("twelve" is dropped); an anchor with neither href nor name yields no
  // item; and text of only "&nbsp;" is numbered "Anchor #1".
  const Row rows[] = {
      {L"<a href=\"x.asp\">Home</a>", L"[Home] title=Link text: Home; action=x.asp;\n"},
      {L"<a href=x.asp>Home</a> <a href='y.asp'>Home</a> <A HREF=\"z.asp\">Home</A>",
       L"[Home] title=Link text: Home; action=x.asp;\n"
       L"[Home #2] title=Link text: Home; action=y.asp;\n"
       L"[Home #3] title=Link text: Home; action=z.asp;\n"},
      {L"<a name=\"top\"></a>", L"[Bookmark] title=Label named: top; name=top;\n"},
      {L"<a href=\"x.asp\"></a>", L"[Dynamic link] action=x.asp;\n"},
      {L"<a name=\"sec\">Section one begins here</a>",
       L"[sec] title=Label starts with: Section one begins here; name=sec;\n"},
      {L"<a name=s>one two three four five six seven eight nine ten eleven twelve</a>",
       L"[s] title=Label starts with: one two three four five six seven eight nine ten "
       L"eleven; name=s;\n"},
      {L"<a>Plain</a> <a href=\"x.asp\">A &amp; B</a>",
       L"[A &amp; B] title=Link text: A &amp; B; action=x.asp;\n"},
      {L"<a href=\"x.asp\"><img name=\"logo\" src=\"logo.gif\" alt=\"Our logo\"></a>",
       L"[Dynamic link] title=Clickable Image; action=x.asp; img=logo; src=logo.gif; "
       L"alt=Our logo;\n"},
      // Unclosed anchors: with an href the warning, without none.
      {L"<p><a href=\"x.asp\">Home</p>",
       L"[Home] title=Link text: Home; action=x.asp; warning=" + no_close + L";\n"},
      {L"<p><a name=\"n\">Home</p>", L"[n] title=Label starts with: Home; name=n;\n"},
      {L"<td><a href=\"x.asp\">Home</td><td>Next</a>",
       L"[Home] title=Link text: Home; action=x.asp; warning=" + in_cell + L";\n"},
      // An unclosed anchor ends where the next one begins.
      {L"<a href=a.asp>A <a href=b.asp>B</a>",
       L"[A] title=Link text: A; action=a.asp;\n[B] title=Link text: B; action=b.asp;\n"},
      // Hrefs from literals and ASP expressions.
      {L"<% sBase = \"/shop\" %><a href=\"<%=sBase%>/list.asp\">List</a>",
       L"[List] title=Link text: List; action=/shop/list.asp;\n"},
      {L"<a href=\"<%=sUrl%>\">Go</a>",
       L"[Go] title=Link text: Go; action=Value is from script block: sUrl;\n"},
      {L"<a href=\"edit.asp?id=<%=nID%>&amp;mode=2\">Edit</a>",
       L"[Edit] title=Link text: Edit; action=edit.asp; {id asp default: nID} "
       L"{mode written: 2}\n"},
      {L"<a href=\"<%=GetLink(\"cart.asp\")%>\">Cart</a>",
       L"[Cart] title=Link text: Cart; action=/cart.asp;\n"},
      {L"<a href=\"page.asp?a=1#sec\">P</a> <a href=\"page.asp#top\">Q</a>",
       L"[P] title=Link text: P; action=page.asp; bookmark=sec; {a written: 1}\n"
       L"[Q] title=Link text: Q; action=page.asp#top;\n"},
      {L"<a href=\"\"\" + url + \"\">Go</a>",
       L"[Go] title=Link text: Go; action=Dynamically generated.;\n"},
      // Anchors in server code are strings the script writes; those after it count.
      {L"<% s = \"<a href='in.asp'>In</a>\" %><a href=\"out.asp\">Out</a>",
       L"[Out] title=Link text: Out; action=out.asp;\n"},
      {L"<a href=\"#\" onclick=\"go(); return false;\">Go</a>",
       L"[Go] title=Link text: Go; action=#; onclick=go(); return false;;\n"},
      {L"<a name=+sName>Text</a>",
       L"[Dynamic link: sName] title=Label starts with: Text; name=Dynamic name: sName;\n"},
      {L"<a name=+sName></a>",
       L"[Bookmark] title=Dynamic label name: sName; name=Dynamic name: sName;\n"},
      // Text that client script builds, and text that only holds entities.
      {L"<a href=\"x.asp\">i += 1</a> <a href=\"y.asp\">Terms&nbsp;of&nbsp;use</a>",
       L"[Client-side dynamic link] title=Link text: Client-side dynamic link; action=x.asp;\n"
       L"[Termsofuse] title=Link text: Terms of use; action=y.asp;\n"},
      {L"<a href=\"x.asp\">&nbsp;</a>", L"[Anchor #1] action=x.asp;\n"},
      {L"<a href=\"x.asp\">Line\r\none <%=s%> tail</a>",
       L"[Line one] title=Link text: Line one; action=x.asp;\n"},
      {L"no anchors here", L""},
  };
  // The page is streamed after a failure so the failing row can be identified.
  for (const Row& row : rows)
    EXPECT_EQ(Anchors(row.page), row.dump) << row.page;
}

TEST_F(InlineHTMLParserScansTest, AnchorLogLines) {
  LogCapture log;
  std::wstring masked;
  // Three anchors that end in three ways: the first has another anchor after it, the second has
  // "</p>" after it, and the third reaches the end of the page with no tag at all, which gives the
  // third kind of log line.
  auto parser = Parser(L"<a href=\"x.asp?a=1\">Home <a href=y.asp>Y</p><a href=z.asp>Z", masked);
  parser->ParseAnchors(masked);
  const std::vector<LogCapture::Line> expected = {
      {L"ParseAnchors: No end tag for anchor  File:page.asp", 0},
      {L"Found anchor [Home] in file [page.asp]", 4},
      {L"Found query string item [a] of HTML object [Home] in file [page.asp]", 16},
      {L"ParseAnchors: No end tag for anchor  File:page.asp", 0},
      {L"Found anchor [Y] in file [page.asp]", 4},
      {L"ParseAnchors: No close anchor, no close tags period. File: page.asp", 0},
      {L"Found anchor [Z] in file [page.asp]", 4},
  };
  // Both text and category are compared line by line, in order, so an extra or reordered log line
  // fails the test.
  ASSERT_EQ(log.lines().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.lines()[i].text, expected[i].text);
    EXPECT_EQ(log.lines()[i].category, expected[i].category) << log.lines()[i].text;
  }
}

TEST_F(InlineHTMLParserScansTest, AnchorWithoutTagEndIsNumbered) {
  LogCapture log;
  std::wstring masked;
  // The tag never reaches a ">", yet an item is still kept, with the no-close warning.
  auto parser = Parser(L"<a href=\"x.asp", masked);
  parser->ParseAnchors(masked);
  EXPECT_TRUE(log.Contains(
      L"ParseAnchors found open anchor tag, but no close to the actual open of the tag was "
      L"located.  Anchor will be reported as [Anchor #1].  File [page.asp]"));
  EXPECT_EQ(Dump(parser->Anchors()),
            L"[Dynamic link] action=x.asp; warning=" + std::wstring(kNoClose) + L";\n");
}

TEST_F(InlineHTMLParserScansTest, Forms) {
  const std::wstring no_close = L"Quillet was not able to locate a closing FORM tag.";
  const std::wstring before_next =
      L"Quillet was not able to locate a closing FORM tag before the start of the next form.";
  // The trailing comment notes that Action is trimmed, which matters for matching this text
  // exactly.
  const std::wstring no_action =
      L"No action was specified.  The default action is to reload the page.";  // Action is trimmed
  const std::wstring no_method = L"Unspecified.  Most browsers will default to GET.";
  // Rows to note: two forms named "a" leave one item that shows the second form's method; a quoted
  // action with a space keeps the space and drops the query; a named radio seen twice adds "r~3"
  // for its second value; and a submit button with no name adds no element.
  const Row rows[] = {
      {L"<form name=\"f1\" action=\"save.asp\" method=\"post\">"
       L"<input name=\"a\"><input type=\"checkbox\" name=\"c\" value=\"1\">"
       L"<textarea name=\"t\" rows=3></textarea>"
       L"<select name=\"s\"><option value=1>One</option></select></form>",
       L"[f1] title=f1; name=f1; action=save.asp; method=POST; {a TEXT} "
       L"{c CHECKBOX default: 1} {t TEXTAREA} {s SELECT}\n"},
      {L"<form><input name=x></form><FORM ACTION=\"go.asp?step=2\"></FORM>",
       (L"[Form #1] title=Form #1; name=Form #1; action=" + no_action + L"; method=" + no_method +
        L"; {x TEXT}\n[Form #2] title=Form #2; name=Form #2; action=go.asp; "
        L"method=" +
        no_method + L";\n")},
      // An address with a space: the whole quoted value, its query apart.
      {L"<form name=p action=\"phone book.asp?dept=1\" method=get></form>"
       L"<form name=q action='my page.asp'></form><form name=r action=plain.asp extra></form>",
       (L"[p] title=p; name=p; action=phone book.asp; method=GET;\n"
        L"[q] title=q; name=q; action=my page.asp; method=" +
        no_method + L";\n[r] title=r; name=r; action=plain.asp; method=" + no_method + L";\n")},
      {L"<form name=a method=get></form><form name=a method=post></form>",
       L"[a] title=a; name=a; action=" + no_action + L"; method=POST;\n"},
      // Forms that never close.
      {L"<form name=a><input name=x><form name=b><input name=y></form>",
       (L"[a] title=a; name=a; action=" + no_action + L"; method=" + no_method + L"; warning=" +
        before_next + L"; {x TEXT}\n[b] title=b; name=b; action=" + no_action + L"; method=" +
        no_method + L"; {y TEXT}\n")},
      {L"<form name=a><input name=x><form name=b><input name=y>",
       (L"[a] title=a; name=a; action=" + no_action + L"; method=" + no_method + L"; warning=" +
        no_close + L"; {x TEXT}\n[b] title=b; name=b; action=" + no_action + L"; method=" +
        no_method + L"; warning=" + no_close + L"; {y TEXT}\n")},
      // Computed names and actions.
      {L"<form name='+ sName +' action=\"<%=sAction%>?x=1\"></form>",
       (L"[Dynamically named form: sName] title=Dynamically named form: sName; "
        L"name=Dynamically named form: sName; action=Value is from script block: "
        L"sAction; method=" +
        no_method + L";\n")},
      {L"<form name=\"frm<%=i%>\" method=\"<%=m%>\"></form>",
       (L"[Value is from script block: \"frm\" & i] title=Value is "
        L"from script block: \"frm\" & i; name=Value is from script "
        L"block: \"frm\" & i; action=" +
        no_action + L";\n")},
      // Elements: ASP defaults, duplicates, elements without a name.
      {L"<form name=f><input name=\"q\" value=\"<%=sQuery%>\">"
       L"<input type=radio name=r value=1><input type=radio name=r value=2>"
       L"<input type=submit value=Go><input type=\"<%=t%>text\" name=n>"
       L"<input name=h value='a & \"b\" <c>'></form>",
       (L"[f] title=f; name=f; action=" + no_action + L"; method=" + no_method +
        L"; {q TEXT default: Value is from script block: sQuery} {r RADIO default: 1} "
        L"{r~3 RADIO default: 2} {n} {h TEXT default: a & \"b\" <c>}\n")},
  };
  // Each row gets a fresh parser, so items never carry over between rows.
  for (const Row& row : rows)
    EXPECT_EQ(Forms(row.page), row.dump) << row.page;
}

TEST_F(InlineHTMLParserScansTest, FormsByIdOrName) {
  // CheckID accepts one marker text and rejects the other; these two checks pin that behaviour as
  // used by identification by id.
  EXPECT_TRUE(CheckID(L"' ##id"));
  EXPECT_FALSE(CheckID(L"' ##OV"));
  const wchar_t* page = L"<form id=\"fid\" name=\"fname\"><input id=i1 name=n1></form>";
  // InStr is 1-based, so 1 means the dump starts with this key, while 0 would mean it is absent.
  EXPECT_EQ(InStr(Forms(page, false), L"[fname]"), 1u);
  // With identification by id, both the form and its elements are keyed by their id attribute
  // instead of the name.
  const std::wstring by_id = Forms(page, true);
  EXPECT_EQ(InStr(by_id, L"[fid]"), 1u) << by_id;
  EXPECT_NE(InStr(by_id, L"{i1 TEXT}"), 0u) << by_id;
}

TEST_F(InlineHTMLParserScansTest, FormLogLines) {
  LogCapture log;
  std::wstring masked;
  auto parser = Parser(L"<form name=\"order\"><input name=\"qty\"><input name=\"qty\">", masked);
  parser->ParseForms(masked);
  // The unbounded-form line comes first, before any found item is logged, and the two same-named
  // elements are each logged.
  EXPECT_EQ(log.texts(),
            (std::vector<std::wstring>{
                L"ParseForms: Unbounded form tag with no additional forms. File: page.asp",
                L"Found HTML form [order] in file [page.asp]",
                L"Found form element [qty] of form [order] in file [page.asp]",
                L"Found form element [qty] of form [order] in file [page.asp]",
            }));
  // The found form and the found element are logged under different categories, as the expected
  // numbers show.
  EXPECT_EQ(log.lines()[1].category, 4);
  EXPECT_EQ(log.lines()[2].category, 16);
  // Clearing keeps the second parser's lines apart, so front() is the first line of that run only.
  log.Clear();
  auto unended = Parser(L"<form name=x", masked);
  unended->ParseForms(masked);
  EXPECT_EQ(log.texts().front(), L"ParseForms: no end brace for form. File: page.asp");
}

TEST_F(InlineHTMLParserScansTest, FramesAndImageMaps) {
  // Unnamed frames are numbered by their position among all frames ("Frame #2", "Frame #4"), not
  // by the count of unnamed ones. A "?" with nothing after it leaves just the address, and an
  // empty src gets the no-source text.
  EXPECT_EQ(Frames(L"<frameset><frame name=\"top\" src=\"top.asp?x=1\"><frame src='main.asp?'>"
                   L"<iframe name=ad></iframe><FRAME SRC=\"\"></frameset>"),
            L"[top] title=top; name=top; action=top.asp; {x written: 1}\n"
            L"[Frame #2] title=Frame #2; name=Frame #2; action=main.asp;\n"
            L"[ad] title=ad; name=ad; action=No source was specified.  The frame will load "
            L"empty by default.;\n"
            L"[Frame #4] title=Frame #4; name=Frame #4; action=No source was specified.  The "
            L"frame will load empty by default.;\n");
  // Areas are sub-items of their map. An unnamed area is numbered within its own map, so the
  // second map's area is "#1" again, and "+sMap" marks a name built at run time.
  EXPECT_EQ(ImageMaps(L"<map name=\"nav\"><area href=\"a.asp?id=1\" name=\"A1\">"
                      L"<area shape=rect href='b.asp'></map><img usemap=#nav>"
                      L"<map name=+sMap><area href=c.asp></map>"),
            L"[nav] title=nav; name=nav;\n"
            L"  [A1] title=A1; name=A1; action=a.asp; {id written: 1}\n"
            L"  [Image Map Area #2] title=Image Map Area #2; name=Image Map Area #2; "
            L"action=b.asp;\n"
            L"[Dynamically named image map: sMap] title=Dynamically named image map: sMap; "
            L"name=Dynamically named image map: sMap;\n"
            L"  [Image Map Area #1] title=Image Map Area #1; name=Image Map Area #1; "
            L"action=c.asp;\n");
}

TEST_F(InlineHTMLParserScansTest, ImageMapWithoutEndTakesTheRestOfThePage) {
  LogCapture log;
  // Without "</map>", the map runs to the end of the page, so the area after the paragraph still
  // belongs to it.
  EXPECT_EQ(ImageMaps(L"<map name=m><area href=a.asp><p>text</p><area href=b.asp>"),
            L"[m] title=m; name=m;\n"
            L"  [Image Map Area #1] title=Image Map Area #1; name=Image Map Area #1; "
            L"action=a.asp;\n"
            L"  [Image Map Area #2] title=Image Map Area #2; name=Image Map Area #2; "
            L"action=b.asp;\n");
  EXPECT_TRUE(log.Contains(L"ParseImageMapAreas: No end tag for image map  File: page.asp"));
  EXPECT_TRUE(log.Contains(L"Found image map [m] in file [page.asp]"));
  EXPECT_TRUE(log.Contains(L"Found image map area [Image Map Area #2] in file [page.asp]"));
}

TEST_F(InlineHTMLParserScansTest, Redirects) {
  // Rows to note: a second redirection to x.asp gets the key "x.asp #2"; the apostrophe comment is
  // cut off; and both an empty string and a bare "Response.Redirect(" give a numbered key with no
  // action. The last two rows show "%>" ending the argument whether or not a line break follows.
  const Row rows[] = {
      {L"<% Response.Redirect \"x.asp?a=1\"\r\nResponse.Redirect(\"x.asp\") %>",
       L"[x.asp] title=Redirection #1; action=x.asp; {a written: 1}\n"
       L"[x.asp #2] title=Redirection #2; action=x.asp;\n"},
      {L"If bad Then Response.Redirect \"login.asp\" ' not signed in\r\n",
       L"[login.asp] title=Redirection #1; action=login.asp;\n"},
      {L"Response.Redirect \"edit.asp?id=\" & nID\r\n",
       L"[edit.asp] title=Redirection #1; action=edit.asp; {id asp default: nID}\n"},
      {L"Response.Redirect sTarget\r\n",
       L"[Value is from script block: sTarget] title=Redirection #1; "
       L"action=Value is from script block: sTarget;\n"},
      {L"Response.Redirect \"\"\r\n", L"[Redirection #1] title=Redirection #1;\n"},
      {L"x = Response.Redirect(", L"[Redirection #1] title=Redirection #1;\n"},
      // The block ends on the redirection's line: its argument ends there too.
      {L"<% If Session(\"user\") = \"\" Then Response.Redirect \"login.asp\" %>\r\n<p>x</p>",
       L"[login.asp] title=Redirection #1; action=login.asp;\n"},
      {L"<% Response.Redirect \"list.asp?id=\" & nID %><p>x</p>",
       L"[list.asp] title=Redirection #1; action=list.asp; {id asp default: nID}\n"},
  };
  // A fresh parser per row keeps duplicate counts from one row out of the next.
  for (const Row& row : rows)
    EXPECT_EQ(Redirects(row.page), row.dump) << row.page;
}

TEST_F(InlineHTMLParserScansTest, RedirectErrorCarriesItsStage) {
  std::wstring masked;
  auto parser = Parser(L"", masked);
  try {
    // Broken is a link method whose Resolve throws, so the error comes out while the target is
    // being split into its address.
    parser->ParseRedirects(kRedirectPattern, L"Response.Redirect Broken(\"x\")");
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_TRUE(StartsWith(e.Description(), L"InlineHTMLParser::ParseRedirects::"))
        << e.Description();
    // The description ends with the thrown message followed by the stage last set, which holds the
    // target as AdjustResponse masked it.
    EXPECT_TRUE(EndsWith(e.Description(), L"boom(Getting href key: " + std::wstring(ASPExprMark) +
                                              L"Broken(\"x\")" + std::wstring(ASPCloseMark) +
                                              L"....)"))
        << e.Description();
  }
}

TEST_F(InlineHTMLParserScansTest, OptionsOffLeaveTheCollectionsEmpty) {
  const wchar_t* page = L"<form name=f></form><frame src=a.asp><map name=m><area href=b.asp></map>";
  // None of the SetParse options is set here; with every collection left empty, this shows that
  // the scans are off by default.
  InlineHTMLParser parser;
  const std::wstring masked = parser.PrepareText(L"page.asp", L"", page);
  parser.ParseForms(masked);
  parser.ParseFrames(masked);
  parser.ParseImageMaps(masked);
  // ParseRedirects returns before matching anything when its option is off.
  parser.ParseRedirects(kRedirectPattern, L"Response.Redirect \"x.asp\"");
  EXPECT_EQ(parser.Forms().Count() + parser.Frames().Count() + parser.ImageMaps().Count() +
                parser.Redirects().Count(),
            0u);
}

TEST_F(InlineHTMLParserScansTest, Title) {
  // Leading spaces are trimmed but the trailing one is kept ("Our shop "). An ASP-only title is
  // reported by its expression, mixed text becomes a concatenation, and a title with no end tag
  // gives an empty string.
  const Row rows[] = {
      {L"<html><TITLE> Our shop </TITLE>", L"Our shop "},
      {L"<title><%= sTitle %></title>",
       L"The title for this page is obtained from the following ASP: sTitle"},
      {L"<title>Shop: <%=sName%></title>",
       L"The title for this page is obtained from the following ASP: \"Shop: \" & sName"},
      {L"<title>No end", L""},
      {L"no title", L""},
  };
  for (const Row& row : rows) {
    std::wstring masked;
    auto parser = Parser(row.page, masked);
    EXPECT_EQ(parser->Title(masked), row.dump) << row.page;
  }
}

TEST_F(InlineHTMLParserScansTest, PrepareTextMasksAndKeepsThePage) {
  InlineHTMLParser parser;
  // Two spaces before "Go" show that runs of spaces are collapsed to one in the masked text.
  const std::wstring page = L"<a href=\"<%= x %>\">  Go</a><% y %>";
  const std::wstring masked = parser.PrepareText(L"p.asp", L"/root", page);
  // Each ASP block keeps its inner text between marks: "<%=" becomes the expression mark and "<%"
  // the open mark, with the close mark in place of "%>".
  EXPECT_EQ(masked, L"<a href=\"" + std::wstring(ASPExprMark) + L" x " +
                        std::wstring(ASPCloseMark) + L"\"> Go</a>" + std::wstring(ASPOpenMark) +
                        L" y " + std::wstring(ASPCloseMark));
  EXPECT_EQ(parser.PageText(), page);
  EXPECT_EQ(parser.FileName(), L"p.asp");
  EXPECT_EQ(parser.SourcePath(), L"/root");
}

TEST_F(InlineHTMLParserScansTest, StatusEveryTwentyFifthTag) {
  std::wstring page;
  // Fifty anchors, each with distinct link text, so none get duplicate keys and the count is
  // exactly 50.
  for (int i = 0; i < 50; ++i)
    page += L"<a href=x.asp>L" + ToText(i) + L"</a>\r\n";
  std::wstring masked;
  auto parser = Parser(page, masked);
  std::vector<std::wstring> status;
  parser->SetStatusCallback([&](const std::wstring& text) { status.push_back(text); });
  parser->ParseAnchors(masked);
  EXPECT_EQ(parser->Anchors().Count(), 50u);
  // Status is reported every twenty-fifth tag, so 50 anchors give exactly two reports.
  EXPECT_EQ(status, (std::vector<std::wstring>{L"Parsing HTML Anchors ... (25 of 50)",
                                               L"Parsing HTML Anchors ... (50 of 50)"}));
}

TEST_F(InlineHTMLParserScansTest, Helpers) {
  // Text between "<" and ">" is removed, an unfinished "<e" is dropped, and a leading stray ">"
  // goes.
  EXPECT_EQ(InlineHTMLParser::GetAnchorLink(L"a<b>c</b>d<e"), L"acde");
  EXPECT_EQ(InlineHTMLParser::GetAnchorLink(L">x"), L"x");
  struct Dynamic {
    const wchar_t* text;
    bool dynamic;
  };
  const std::wstring esc_quote(EscQuoteMark);
  // Semicolons and compound assignments mark text as built by client script. A leading quote or a
  // trailing apostrophe means it is not, entities such as "&amp;" and "&#39;" do not count, and
  // "&;" does count.
  const Dynamic dynamic_rows[] = {
      {L"Home", false}, {L"a;b", true},        {L"x += 1", true},
      {L"x -=1", true}, {L"x*= 2", true},      {L"\"a;b", false},
      {L"a;b'", false}, {L"A &amp; B", false}, {L"&#39;quoted&#39;", false},
      {L"&;", true},    {L"", false},
  };
  for (const Dynamic& row : dynamic_rows) {
    EXPECT_EQ(InlineHTMLParser::IsClientSideDynamic(row.text), row.dynamic) << row.text;
  }
  EXPECT_TRUE(InlineHTMLParser::IsClientSideDynamic(L"a" + esc_quote + L"b"));
  // With 2, the result keeps "c" and the double space and drops "d"; a string with only three
  // words comes back whole.
  EXPECT_EQ(InlineHTMLParser::GetFirstNWordsOfString(L"a b  c d", 2), L"a b  c");
  EXPECT_EQ(InlineHTMLParser::GetFirstNWordsOfString(L"a b c", 2), L"a b c");
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// Pages of many broken tags: each scan stays linear (an unclosed tag ends at the next one of
// its kind), so these finish at once rather than after hours.
TEST_F(InlineHTMLParserScansTest, ManyBrokenTagsStayLinear) {
  // Each unit is repeated 20000 times after an opening map, so the area units sit inside a map.
  // Every scan runs on each page.
  for (const wchar_t* unit :
       {L"<a href=x.asp>t ", L"<form name=f ", L"<form><input name=i ", L"<frame src=a ",
        L"<map name=m ", L"<area href=a ", L"Response.Redirect\r\n"}) {
    std::wstring page = L"<map name=areas>";
    for (int i = 0; i < 20000; ++i)
      page += unit;
    std::wstring masked;
    auto parser = Parser(page, masked);
    parser->ParseRedirects(kRedirectPattern, page);
    parser->ParseAnchors(masked);
    parser->ParseForms(masked);
    parser->ParseFrames(masked);
    parser->ParseImageMaps(masked);
    EXPECT_GT(parser->Anchors().Count() + parser->Forms().Count() + parser->Frames().Count() +
                  parser->ImageMaps().Count() + parser->Redirects().Count(),
              0u)
        << unit;
  }
}

TEST_F(InlineHTMLParserScansTest, EnormousAttributeValues) {
  // 1 << 20 is 1,048,576 characters. The form's name value never closes its quote, and the final
  // anchor tag never ends.
  const std::wstring value(1 << 20, L'x');
  const std::wstring page = L"<a href=\"" + value + L"\">big</a><form name=\"" + value +
                            L"><input name=\"" + value + L"\"></form><a href=\"" + value;
  std::wstring masked;
  auto parser = Parser(page, masked);
  parser->ParseAnchors(masked);
  parser->ParseForms(masked);
  // The anchor's address survives at full length as its action.
  EXPECT_EQ(parser->Anchors().Item(L"big")->Action(), value);
  EXPECT_EQ(parser->Forms().Count(), 1u);

  std::wstring blanks;
  // Three hundred thousand characters of CR, LF and tab are placed between tags, attributes and
  // text.
  for (int i = 0; i < 100000; ++i)
    blanks += L"\r\n\t";
  auto spread =
      Parser(L"<form" + blanks + L"name=\"f\"" + blanks + L"><input" + blanks + L"name=\"i\">" +
                 blanks + L"</form><a" + blanks + L"href=x>y" + blanks + L"</a>",
             masked);
  spread->ParseForms(masked);
  spread->ParseAnchors(masked);
  // The trailing blanks after "y" are trimmed away, and those inside the tags do not hide the href
  // or the names.
  EXPECT_EQ(Dump(spread->Anchors()), L"[y] title=Link text: y; action=x;\n");
  EXPECT_TRUE(spread->Forms().Item(L"f")->Elements().Exists(L"i"));
}

}  // namespace
}  // namespace quillet
