#include "engine/model/html_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/common/attributes.h"

namespace quillet {
namespace {

std::vector<std::wstring> Keys(const HTMLItems& items) {
  std::vector<std::wstring> keys;
  for (const auto& [key, item] : items)
    keys.push_back(item->Key());
  return keys;
}

std::shared_ptr<const Attributes> Pages(std::initializer_list<const wchar_t*> keys) {
  auto pages = std::make_shared<Attributes>();
  for (const wchar_t* key : keys)
    pages->Add(key, L"");
  return pages;
}

TEST(HTMLItemsTest, AddingAKeyTwiceKeepsTheSecondItem) {
  HTMLItems items(kAnchorsKind);
  auto first = items.Add(L" Home ");
  items.Add(L"Other");
  auto second = items.Add(L"home");
  EXPECT_EQ(items.Count(), 2u);
  EXPECT_EQ(items.Item(L"HOME"), second);
  EXPECT_NE(items.Item(L"Home"), first);
  EXPECT_EQ(Keys(items), (std::vector<std::wstring>{L"Other", L"home"}));
  EXPECT_EQ(first->Key(), L"Home");
}

TEST(HTMLItemsTest, MissingItemIsEmptyAndRendersWithoutFailing) {
  HTMLItems items(kAnchorsKind);
  auto missing = items.Item(L"nothing");
  EXPECT_EQ(missing->Title(), L"");
  EXPECT_FALSE(items.Exists(L"nothing"));
  items.Remove(L"nothing");
  EXPECT_EQ(items.Count(), 0u);
  EXPECT_EQ(items.HTMLString(L"", nullptr), L"");
}

TEST(HTMLItemsTest, MergingRenumbersTakenKeys) {
  struct Row {
    std::vector<std::wstring> own;
    std::vector<std::wstring> merged;
    std::vector<std::wstring> expected;
  };
  const Row rows[] = {
      {{L"Home", L"A", L"B"}, {L"Home"}, {L"Home", L"A", L"B", L"Home #4"}},
      {{L"Home", L"Home #2", L"X"}, {L"Home #2"}, {L"Home", L"Home #2", L"X", L"Home #4"}},
      {{L"Home", L"Home #2"}, {L"Home"}, {L"Home", L"Home #2", L"Home #3"}},
      {{L"A", L"A #2"}, {L"A"}, {L"A", L"A #2", L"A #3"}},
      {{L"Form #x"}, {L"Form #x"}, {L"Form #x", L"Form #x #2"}},
      {{L"One"}, {L"Two", L"One"}, {L"One", L"Two", L"One #3"}},
  };
  for (const Row& row : rows) {
    HTMLItems own(kAnchorsKind);
    for (const auto& key : row.own)
      own.Add(key);
    HTMLItems other(kAnchorsKind);
    for (const auto& key : row.merged)
      other.Add(key);
    own.AddHTMLItems(other);
    EXPECT_EQ(Keys(own), row.expected) << row.expected.back();
  }
}

TEST(HTMLItemsTest, MergingStoresTheSameObjects) {
  HTMLItems own(kAnchorsKind);
  own.Add(L"Home");
  HTMLItems other(kAnchorsKind);
  auto fresh = other.Add(L"Fresh");
  auto taken = other.Add(L"Home");
  own.AddHTMLItems(other);
  EXPECT_EQ(own.Item(L"Fresh"), fresh);
  EXPECT_EQ(own.Item(L"Home #3"), taken);  // the count had grown to 2
  EXPECT_EQ(taken->Key(), L"Home #3");
}

TEST(HTMLItemsTest, AnchorSectionRendersEveryDetail) {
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
  auto query = item->Elements().Add(L"id", L"");
  query->SetDescription(L"Value is \"3\".");
  item->Elements().Add(std::wstring(L"id") + kDuplicateElementMark + L"2", L"v");
  EXPECT_EQ(anchors.HTMLString(L"admin!", Pages({L"/index.asp"})),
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
            L"<TD class='clsTableBorder'>Value is \"3\".&nbsp;</TD></TR>"
            L"<TR VALIGN='top'> <TD class='clsTableBorder'><I>id</I></TD>"
            L"<TD class='clsTableBorder'>v&nbsp;</TD></TR>"
            L"</table></blockquote></blockquote>");
}

TEST(HTMLItemsTest, FormSectionShowsMethodAndTypedElements) {
  HTMLItems forms(kFormsKind);
  auto form = forms.Add(L"Form #1");
  form->SetTitle(L"Form #1");
  form->SetName(L"Form #1");
  auto text = form->Elements().Add(L"user", L"");
  text->SetType(L"text");
  text->SetDescription(L"Default value: <i>x</i> ");
  form->Elements().Add(std::wstring(1, kHiddenNameMark) + L"plain", L"tag text");
  EXPECT_EQ(forms.HTMLString(L"", nullptr),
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

TEST(HTMLItemsTest, ElementCellsJoinTypeDescriptionAndValue) {
  struct Row {
    const wchar_t* type;
    const wchar_t* description;
    const wchar_t* value;
    const wchar_t* cell;
  };
  const Row rows[] = {
      {L"int", L"d", L"v", L"<b>Variable Type: INT </b><br>d<br>v"},
      {L"", L"d", L"v", L"d<br>v"},
      {L"", L"", L"v", L"v"},
      {L"s", L"", L"", L"<b>Variable Type: S </b>"},
      {L"", L"", L"", L""},
  };
  for (const Row& row : rows) {
    HTMLItems items(kRedirectsKind);
    auto element = items.Add(L"r")->Elements().Add(L"q", row.value);
    element->SetType(row.type);
    element->SetDescription(row.description);
    const std::wstring html = items.HTMLString(L"", nullptr);
    const std::wstring expected = std::wstring(L"<I>q</I></TD><TD class='clsTableBorder'>") +
                                  row.cell + L"&nbsp;</TD></TR></table>";
    EXPECT_NE(html.find(expected), std::wstring::npos) << html;
  }
}

TEST(HTMLItemsTest, SectionOpenersFollowTheKind) {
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
    const std::wstring html = items.HTMLString(L"", nullptr);
    const std::wstring item = L"<p class='clsSectionHeader'>T</p><blockquote>";
    EXPECT_EQ(html.substr(0, html.find(item)), row.opener) << row.kind;
    EXPECT_TRUE(html.ends_with(L"</p></blockquote></blockquote>")) << row.kind;
  }
}

TEST(HTMLItemsTest, ItemWithoutTitleStillOpensItsBlock) {
  HTMLItems frames(kFramesKind);
  frames.Add(L"f");
  EXPECT_EQ(frames.HTMLString(L"", nullptr),
            L"<p class='clsSectionHeader'>Frames</p><blockquote>"
            L"<blockquote><p class=clsLabelDescription></p></blockquote></blockquote>");
}

TEST(HTMLItemsTest, GuessHyperLinksIsHandedToItems) {
  HTMLItems anchors(kRedirectsKind);
  anchors.SetGuessHyperLinks(true);
  anchors.Add(L"r")->SetAction(L"page.asp?id=\tnID\t");
  EXPECT_NE(anchors.HTMLString(L"", Pages({L"/page.asp"}))
                .find(L"<a href=\"page.asp.html\">page.asp?id=</a>"),
            std::wstring::npos);
}

TEST(HTMLItemsTest, ImageMapsRenderWithTheirAreas) {
  HTMLItems maps(kImageMapsKind);
  EXPECT_EQ(maps.ImageMapsHTMLString(L"", nullptr), L"");
  auto map = maps.Add(L"nav");
  map->SetTitle(L"nav");
  map->SetDescription(L"Site map");
  auto area = map->SubItems().Add(L"home");
  area->SetTitle(L"home");
  area->SetAction(L"index.asp");
  maps.Add(L"empty")->SetTitle(L"empty");
  EXPECT_EQ(maps.ImageMapsHTMLString(L"", Pages({L"/index.asp"})),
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

}  // namespace
}  // namespace quillet
