/*
 * Tests AddHelp on a parser prepared as if its scans had run. ScannedPage turns on all five scan
 * options and, unless it is in annotate-only mode, fills in the items a scan would have found.
 * Tagged runs AddHelp on a comment text, and Dump turns every collection into one string that is
 * compared with the expected text. The cases cover descriptions appended to found items, element
 * tags, image map areas, block tags, options that are switched off, and items created in
 * annotate-only mode with their default tags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/elements/inline_html_parser.h"
#include "engine/model/html_element.h"
#include "platform/error/error.h"
#include "platform/text/text.h"
#include "tests/support/value_description_text.h"

namespace quillet {
namespace {

using testing::ValueDescriptionText;

// One line per item with its non-empty members, then its elements and areas.
void Dump(const HTMLItems& items, std::wstring& out, const std::wstring& indent) {
  // Each item prints as "[key]" followed by only its non-empty members, so an item no tag touched
  // prints as its bare key, such as "[Menu]".
  for (const auto& [key, item] : items) {
    out += indent + L"[" + item->Key() + L"]";
    const auto field = [&](const wchar_t* label, const std::wstring& value) {
      if (!value.empty()) out += L" " + std::wstring(label) + L"=" + value + L";";
    };
    field(L"title", item->Title());
    field(L"name", item->Name());
    field(L"action", item->Action());
    field(L"method", item->Method());
    field(L"desc", item->Description());
    for (const auto& [element_key, element] : item->Elements()) {
      out += L" {" + element->Key();
      field(L"value", element->Value());
      field(L"type", element->Type());
      // ValueDescriptionText renders the element's description; the expected texts show a tag-text
      // description as "tag: " followed by its value.
      field(L"desc", ValueDescriptionText(element->Description()));
      out += L"}";
    }
    out += L"\n";
    // Sub-items, the areas of a map, follow their map on their own lines, indented two more
    // spaces, which gives "  [North]".
    if (item->HasSubItems()) Dump(item->SubItems(), out, indent + L"  ");
  }
}

// The parser of a page whose scans found the anchor Home with the query item id, the form
// Order with the element Qty, the map Nav with the area North, the redirection to
// "login.asp" and the frame Menu.
struct ScannedPage {
  InlineHTMLParser parser;

  explicit ScannedPage(bool annotate_only) {
    parser.SetParseAnchor(true);
    parser.SetParseHTMLForm(true);
    parser.SetParseImageMaps(true);
    parser.SetParseRedirect(true);
    parser.SetParseFrames(true);
    parser.SetAnnotateOnly(annotate_only);
    // In annotate-only mode nothing is pre-filled, so the output holds only what the tags
    // themselves create.
    if (annotate_only) return;
    parser.Anchors().Add(L"Home")->Elements().Add(L"id", L"");
    parser.Forms().Add(L"Order")->Elements().Add(L"Qty", L"");
    parser.ImageMaps().Add(L"Nav")->SubItems().Add(L"North");
    parser.Redirects().Add(L"login.asp");
    parser.Frames().Add(L"Menu");
  }

  std::wstring Tagged(const std::wstring& comments) {
    parser.AddHelp(comments);
    std::wstring out;
    // The collections are dumped in a fixed order (anchors, forms, maps, redirections, frames),
    // which every expected string follows.
    for (HTMLItems* items : {&parser.Anchors(), &parser.Forms(), &parser.ImageMaps(),
                             &parser.Redirects(), &parser.Frames()}) {
      Dump(*items, out, L"");
    }
    return out;
  }
};

struct Case {
  std::wstring comments;
  std::wstring expected;
};

// The dump of the page when no tag changed anything; a case that expects it checks that its tags
// were ignored.
const std::wstring kScanned =
    L"[Home] {id}\n[Order] {Qty}\n[Nav]\n  [North]\n[login.asp]\n[Menu]\n";

// The expected texts show that a description appended to a found item starts with a space (" Main
// page") and that a second tag adds after it. They also show that "##an home" still reaches Home,
// that an element value keeps the line's "\r", and that a "<!--" line runs through "-->".
TEST(InlineHTMLParserHelpTest, TagsDescribeWhatTheScansFound) {
  const std::vector<Case> cases = {
      {L"' ##AN Home ^^ Main page\r\n",
       L"[Home] desc= Main page; {id}\n[Order] {Qty}\n[Nav]\n  [North]\n[login.asp]\n[Menu]\n"},
      // A second tag appends after one space; without "^^" the first space separates.
      {L"' ##AN Home ^^ Main page\r\n' ##an home again\r\n",
       L"[Home] desc= Main page again; {id}\n[Order] {Qty}\n[Nav]\n  [North]\n[login.asp]\n"
       L"[Menu]\n"},
      {L"<!-- ##AN Home ^^ a <b> & \"c\" -->",
       L"[Home] desc= a <b> & \"c\" -->; {id}\n[Order] {Qty}\n[Nav]\n"
       L"  [North]\n[login.asp]\n[Menu]\n"},
      {L"' ##AN Missing ^^ not on the page\r\n' ##QI Missing ^^ id ^^ x\r\n", kScanned},
      {L"' ##QI Home ^^ id ^^ the order\r\n' ##FV Order ^^ Qty ^^ how many\r\n",
       L"[Home] {id value= the order\r;}\n[Order] {Qty value= how many\r;}\n[Nav]\n"
       L"  [North]\n[login.asp]\n[Menu]\n"},
      // An element tag without its second "^^", or with one before its first character.
      {L"' ##QI Home ^^ id the order\r\n' ##QI ^^ Home ^^ id ^^ x\r\n", kScanned},
      {L"' ##QI Home ^^ other ^^ not scanned\r\n", kScanned},
      {L"' ##IM Nav ^^ site map\r\n' ##IMA Nav ^^ North ^^ the north\r\n"
       L"' ##QIM Nav ^^ North ^^ r ^^ none\r\n",
       L"[Home] {id}\n[Order] {Qty}\n[Nav] desc= site map;\n  [North] desc= the north;\n"
       L"[login.asp]\n[Menu]\n"},
      {L"' ##RR login.asp ^^ when signed out\r\n' ##FM Menu ^^ left\r\n",
       L"[Home] {id}\n[Order] {Qty}\n[Nav]\n  [North]\n[login.asp] desc= when signed out;\n"
       L"[Menu] desc= left;\n"},
      {L"' ##AN_BEGIN Home ^^\r\n' The start\r\n' page.\r\n' ##AN_END\r\n"
       L"' ##QI_BEGIN Home ^^ id ^^\r\n' order\r\n' ##QI_END\r\n",
       L"[Home] desc= \r  The start\r  page.\r  ; {id value= \r  order\r  ;}\n[Order] {Qty}\n"
       L"[Nav]\n  [North]\n[login.asp]\n[Menu]\n"},
      // A block without its end tag takes the rest of the text.
      {L"' ##FM_BEGIN Menu ^^ the menu",
       L"[Home] {id}\n[Order] {Qty}\n[Nav]\n  [North]\n"
       L"[login.asp]\n[Menu] desc= the menu;\n"},
  };
  // Each case gets a fresh page, so descriptions appended in one case do not carry into the next.
  for (const Case& c : cases) {
    ScannedPage page(false);
    EXPECT_EQ(page.Tagged(c.comments), c.expected) << ToUtf8(c.comments);
  }
}

TEST(InlineHTMLParserHelpTest, TagsOfAKindWhoseOptionIsOffAreNotApplied) {
  ScannedPage page(false);
  page.parser.SetParseAnchor(false);
  page.parser.SetParseRedirect(false);
  // The anchor and redirection tags are skipped because their options are off, while the frame tag
  // still applies.
  EXPECT_EQ(page.Tagged(L"' ##AN Home ^^ x\r\n' ##RR login.asp ^^ y\r\n' ##FM Menu ^^ z\r\n"),
            L"[Home] {id}\n[Order] {Qty}\n[Nav]\n  [North]\n[login.asp]\n[Menu] desc= z;\n");
}

// With no scanned items, the container tags create them. A default tag such as "##ANLD" or
// "##FRAM" supplies the action or method; otherwise a fallback sentence is used. A "##FV" tag
// alone creates nothing, because elements are only added to existing items. The type "text" is
// expected back as "TEXT", and redirections are titled by tag order.
TEST(InlineHTMLParserHelpTest, AnnotateOnlyTagsCreateTheItems) {
  const std::vector<Case> cases = {
      {L"' ##AN Home ^^ Main page\r\n' ##ANLD Home ^^ /default.asp\r\n"
       L"' ##QI Home ^^ id ^^ the order\r\n' ##QID Home ^^ id ^^ 0\r\n",
       L"[Home] title=Home; action=/default.asp; desc=Main page; {id value=the order\r; "
       L"desc=tag: 0;}\n"},
      {L"' ##AN Home ^^ Main page\r\n' ##QI Home ^^ id ^^ x\r\n",
       L"[Home] title=Home; action=Action location was not specified when running in "
       L"annotate only mode.; desc=Main page; {id value=x\r; desc=tag: Variable default was "
       L"not specified when running in annotate only mode.;}\n"},
      {L"' ##FR Order ^^ places it\r\n' ##FRAM Order ^^ post\r\n"
       L"' ##FV Order ^^ Qty ^^ n\r\n' ##FVT Order ^^ Qty ^^ text\r\n",
       L"[Order] title=Order; name=Order; action=Action location was not specified when "
       L"running in annotate only mode.; method=post; desc=places it; {Qty value=n\r; "
       L"type=TEXT; desc=tag: Variable default was not specified when running in annotate "
       L"only mode.;}\n"},
      {L"' ##FR Order ^^ x\r\n' ##FRLD Order ^^ save.asp\r\n",
       L"[Order] title=Order; name=Order; action=save.asp; method=Access method was not "
       L"specified when running in annotate only mode.; desc=x;\n"},
      {L"' ##FV Order ^^ Qty ^^ n\r\n", L""},
      {L"' ##RR a.asp ^^ one\r\n' ##RR b.asp ^^ two\r\n' ##RR c.asp ^^ three\r\n",
       L"[a.asp] title=Redirection #1; name=a.asp; action=a.asp; desc=one;\n"
       L"[b.asp] title=Redirection #2; name=b.asp; action=b.asp; desc=two;\n"
       L"[c.asp] title=Redirection #3; name=c.asp; action=c.asp; desc=three;\n"},
      {L"' ##FM Menu ^^ left\r\n",
       L"[Menu] title=Menu; name=Menu; action=Frame source was not specified when running in "
       L"annotate only mode.; desc=left;\n"},
      {L"' ##IM Nav ^^ map\r\n' ##IMLD Nav ^^ nav.asp\r\n' ##IMA Nav ^^ North ^^ n\r\n"
       L"' ##IMLD Nav ^^ North ^^ north.asp\r\n' ##QIM Nav ^^ North ^^ r ^^ region\r\n"
       L"' ##QIMD Nav ^^ North ^^ r ^^ 1\r\n",
       L"[Nav] title=Nav; action=nav.asp; desc=map;\n  [North] title=North; "
       L"action=north.asp; desc=n; {r value=region\r; desc=tag: 1;}\n"},
      // A default tag's text is held as it is written.
      {L"' ##AN Home ^^ x\r\n' ##QI Home ^^ id ^^ y\r\n' ##QID Home ^^ id ^^ a <b> & \"c\"\r\n",
       L"[Home] title=Home; action=Action location was not specified when running in annotate "
       L"only mode.; desc=x; {id value=y\r; desc=tag: a <b> & \"c\";}\n"},
      {L"' ##AN <b>Odd</b> ^^ x\r\n",
       L"[<b>Odd</b>] title=<b>Odd</b>; action=Action location was not specified "
       L"when running in annotate only mode.; desc=x;\n"},
  };
  // A fresh annotate-only page each time, so items created by one case do not appear in another.
  for (const Case& c : cases) {
    ScannedPage page(true);
    EXPECT_EQ(page.Tagged(c.comments), c.expected) << ToUtf8(c.comments);
  }
}

}  // namespace
}  // namespace quillet
