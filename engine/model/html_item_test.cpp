/*
 * Checks how an HTMLItem turns its action into a help-page link: each case sets the action, base
 * path, guess flag and known pages, then reads ActionHref, ActionText and LinkedPageKey. The first
 * of those reads resolves the action and fixes all three results, so setters called after it
 * change none of them. Base paths and page keys write folders with "!", and Tab characters enclose
 * the computed parts of an action. Other cases cover trimming, the dynamic flag that never clears,
 * sub-items and elements made on first use, and the text fields that do not affect one another.
 */
#include "engine/model/html_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/attributes.h"
#include "engine/common/hex_name.h"
#include "engine/common/page_key.h"
#include "engine/common/page_keys.h"
#include "engine/model/html_items.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Wraps the paths in the shared, read-only page list that SetKnownPages takes; an empty vector
// still gives a list, unlike the nullptr passed in a later case.
std::shared_ptr<const PageKeys> Pages(const std::vector<std::wstring>& paths) {
  return std::make_shared<const PageKeys>(paths);
}

struct ActionRow {
  const wchar_t* base_path;
  const wchar_t* action;
  bool guess;
  std::vector<std::wstring> known_pages;
  const wchar_t* href;  // empty: shown as text
  const wchar_t* text;
  // Empty when the action links to no project page, even for outside links that still get an href.
  const wchar_t* linked_key;
};

// Relative actions are joined to the base path as folders, so "admin!" with "../index.asp" reaches
// "/index.asp". Query and fragment are dropped, and known pages match with or without a leading
// "/". Outside URLs keep the action as their href and get no page key. In these rows a computed
// part drops out of the text only when a link is made: "page.asp?id=\tnID\t" shows
// "page.asp?id=nID" unlinked, but "page.asp?id=" when guessing links it.
TEST(HTMLItemTest, ProcessActionResolvesTargetsToHelpPages) {
  const ActionRow rows[] = {
      {L"admin!",
       L"../index.asp",
       false,
       {L"/index.asp"},
       L"index.asp.html",
       L"../index.asp",
       L"index.asp"},
      {L"admin!",
       L"users.asp?id=3#top",
       false,
       {L"admin/users.asp"},
       L"admin!users.asp.html",
       L"users.asp?id=3#top",
       L"admin!users.asp"},
      {L"admin!",
       L"users.asp?id=3#top",
       false,
       {L"/admin/users.asp"},
       L"admin!users.asp.html",
       L"users.asp?id=3#top",
       L"admin!users.asp"},
      {L"",
       L"/shop/cart.asp",
       false,
       {L"/shop/cart.asp"},
       L"shop!cart.asp.html",
       L"/shop/cart.asp",
       L"shop!cart.asp"},
      {L"admin!",
       L"./a.asp",
       false,
       {L"/admin/a.asp"},
       L"admin!a.asp.html",
       L"./a.asp",
       L"admin!a.asp"},
      {L"a!b!",
       L"../../top.asp",
       false,
       {L"/top.asp"},
       L"top.asp.html",
       L"../../top.asp",
       L"top.asp"},
      {L"a!b!",
       L"../c/x.asp",
       false,
       {L"/a/c/x.asp"},
       L"a!c!x.asp.html",
       L"../c/x.asp",
       L"a!c!x.asp"},
      {L"admin",
       L"sub/x.asp",
       false,
       {L"/admin/sub/x.asp"},
       L"admin!sub!x.asp.html",
       L"sub/x.asp",
       L"admin!sub!x.asp"},
      // Targets that are no project page.
      {L"",
       L"http://example.com/a.asp",
       false,
       {},
       L"http://example.com/a.asp",
       L"http://example.com/a.asp",
       L""},
      {L"",
       L"MAILTO:me@example.com",
       false,
       {},
       L"MAILTO:me@example.com",
       L"MAILTO:me@example.com",
       L""},
      {L"", L"other.asp", false, {L"/index.asp"}, L"", L"other.asp", L""},
      {L"", L"index", false, {L"/index", L"index"}, L"", L"index", L""},
      {L"", L"", false, {}, L"", L"", L""},
      // Computed targets: the static file name is linked only when guessing.
      {L"", L"page.asp?id=\tnID\t", false, {L"/page.asp"}, L"", L"page.asp?id=nID", L""},
      {L"",
       L"page.asp?id=\tnID\t",
       true,
       {L"/page.asp"},
       L"page.asp.html",
       L"page.asp?id=",
       L"page.asp"},
      {L"",
       L"\tsDir\t/list.asp\tsQuery\t",
       true,
       {L"/list.asp"},
       L"list.asp.html",
       L"/list.asp",
       L"list.asp"},
      {L"", L"\tsDir\t/list.asp", true, {}, L"", L"sDir/list.asp", L""},
  };
  // Every setter runs before the first read, because that read fixes the result.
  for (const ActionRow& row : rows) {
    HTMLItem item;
    item.SetAction(row.action);
    item.SetBasePath(row.base_path);
    item.SetGuessHyperLinks(row.guess);
    item.SetKnownPages(Pages(row.known_pages));
    EXPECT_EQ(item.ActionHref(), row.href) << row.action;
    EXPECT_EQ(item.ActionText(), row.text) << row.action;
    EXPECT_EQ(item.LinkedPageKey(), row.linked_key) << row.action;
  }
}

// The two pages that differ only in letter case each keep their own key, and an action matching
// neither exactly goes to the first. A folder path "sub/a.asp" and a file named "sub!a.asp" get
// different keys. Entities and percent escapes are decoded before matching, while "100%.asp",
// which is not a valid escape, is matched as written.
TEST(HTMLItemTest, LinksLeadToThePageOfTheirPathAndItsOneTopic) {
  const auto pages = Pages({L"/Case.asp", L"/case.asp", L"/sub/a.asp", L"/sub!a.asp", L"/x.asp",
                            L"/!x.asp", L"/Products.asp", L"/a!b/c.asp", L"/a!b/d.asp",
                            L"/Q&A/faq.asp", L"/my page.asp", L"/caf\u00E9.asp", L"/100%.asp"});
  struct Row {
    std::wstring base_path;
    const wchar_t* action;
    std::wstring key;  // of the page linked to; its topic is TopicFileName(key)
  } rows[] = {
      {L"", L"Case.asp", L"Case.asp"},
      {L"", L"case.asp", DistinctPageKey(L"case.asp")},
      {L"", L"CASE.asp", L"Case.asp"},  // neither letter case: the first page
      {L"", L"sub/a.asp", L"sub!a.asp"},
      {L"", L"sub!a.asp", PageKey(L"sub!a.asp")},
      {L"sub!", L"../x.asp", L"x.asp"},
      {L"", L"/!x.asp", PageKey(L"!x.asp")},
      {L"", L"products.asp?id=1", L"Products.asp"},         // the topic in the page's letter case
      {PageKey(L"a!b/"), L"d.asp", PageKey(L"a!b/d.asp")},  // from a folder holding "!"
      {PageKey(L"a!b/"), L"../x.asp", L"x.asp"},
      {L"sub!", L"./../sub/./../x.asp", L"x.asp"},  // dot parts anywhere, as a browser reads them
      // Read as the browser reads the markup and the server the path.
      {L"", L"Q&amp;A/faq.asp", PageKey(L"Q&A/faq.asp")},
      {L"", L"Q&#38;A/faq.asp?x=1&amp;y=2", PageKey(L"Q&A/faq.asp")},
      {L"", L"Q%26A/faq.asp", PageKey(L"Q&A/faq.asp")},
      {L"", L"my%20page.asp", PageKey(L"my page.asp")},
      {L"", L"caf%C3%A9.asp", PageKey(L"caf\u00E9.asp")},
      {L"", L"100%.asp", PageKey(L"100%.asp")},
  };
  // All rows share one page list; the text stays the action as written, escapes included.
  for (const Row& row : rows) {
    HTMLItem item;
    item.SetAction(row.action);
    item.SetBasePath(row.base_path);
    item.SetKnownPages(pages);
    EXPECT_EQ(item.LinkedPageKey(), row.key) << ToUtf8(row.action);
    EXPECT_EQ(item.ActionHref(), TopicFileName(row.key)) << ToUtf8(row.action);
    EXPECT_EQ(item.ActionText(), row.action) << ToUtf8(row.action);
  }
}

// Both the action and the name are trimmed when set; IsDynamic turns on once an action holds a
// Tab.
TEST(HTMLItemTest, ActionIsTrimmedAndATabMakesItDynamic) {
  HTMLItem item;
  item.SetAction(L"  page.asp  ");
  EXPECT_EQ(item.Action(), L"page.asp");
  EXPECT_FALSE(item.IsDynamic());
  item.SetAction(L"a\tb");
  EXPECT_TRUE(item.IsDynamic());
  item.SetAction(L"plain.asp");
  EXPECT_TRUE(item.IsDynamic());  // only a Tab sets it; nothing clears it
  item.SetName(L"  n  ");
  EXPECT_EQ(item.Name(), L"n");
}

// The first ActionHref read resolves "a.asp" against the known pages. The base path, the nullptr
// page list and the new action set afterwards change none of the resolved values, while Action()
// returns the latest action. The dynamic item resolves with no pages, so its text is the action
// with the Tabs removed.
TEST(HTMLItemTest, ActionIsResolvedOnceOnFirstRead) {
  HTMLItem item;
  item.SetAction(L"a.asp");
  item.SetKnownPages(Pages({L"/a.asp"}));
  EXPECT_EQ(item.ActionHref(), L"a.asp.html");
  item.SetBasePath(L"admin!");
  item.SetKnownPages(nullptr);
  EXPECT_EQ(item.LinkedPageKey(), L"a.asp");
  // A new action does not change what was resolved.
  item.SetAction(L"b.asp");
  EXPECT_EQ(item.ActionText(), L"a.asp");
  EXPECT_EQ(item.Action(), L"b.asp");
  HTMLItem dynamic;
  dynamic.SetAction(L"page\t&id\t.asp");
  EXPECT_EQ(dynamic.ActionText(), L"page&id.asp");
  dynamic.SetAction(L"other.asp");
  EXPECT_EQ(dynamic.ActionText(), L"page&id.asp");
}

// Without known pages even a plain page name is shown as text, and an item never given an action
// yields an empty href and an empty text.
TEST(HTMLItemTest, ActionWithoutKnownPagesIsText) {
  HTMLItem item;
  item.SetAction(L"x.asp");
  EXPECT_EQ(item.ActionHref(), L"");  // no known pages: plain text
  EXPECT_EQ(item.ActionText(), L"x.asp");
  HTMLItem empty;
  EXPECT_EQ(empty.ActionHref(), L"");
  EXPECT_EQ(empty.ActionText(), L"");
}

// SubItems() supplies a collection of kind 0 (kSubItemsKind); HasSubItems stays false until then.
TEST(HTMLItemTest, SubItemsAreMadeOnFirstUse) {
  HTMLItem map;
  EXPECT_FALSE(map.HasSubItems());
  map.SubItems().Add(L"area");
  EXPECT_TRUE(map.HasSubItems());
  EXPECT_EQ(map.SubItems().Kind(), 0);
}

TEST(HTMLItemTest, TextsMostItemsLeaveEmptyReadBackAsSet) {
  using Getter = const std::wstring& (HTMLItem::*)() const;
  using Setter = void (HTMLItem::*)(std::wstring_view);
  // Each pair is the getter and setter of one text field, called through member pointers so every
  // field gets the same checks.
  const std::vector<std::pair<Getter, Setter>> fields = {
      {&HTMLItem::Warning, &HTMLItem::SetWarning},
      {&HTMLItem::Method, &HTMLItem::SetMethod},
      {&HTMLItem::Target, &HTMLItem::SetTarget},
      {&HTMLItem::ImageName, &HTMLItem::SetImageName},
      {&HTMLItem::ImageSource, &HTMLItem::SetImageSource},
      {&HTMLItem::ImageText, &HTMLItem::SetImageText},
      {&HTMLItem::OnClickAction, &HTMLItem::SetOnClickAction},
      {&HTMLItem::TargetBookmark, &HTMLItem::SetTargetBookmark},
  };
  // Setting one field, first to empty and then to "text", must leave every other field empty, and
  // setting it back to empty must clear it.
  for (size_t set = 0; set < fields.size(); ++set) {
    HTMLItem item;
    (item.*fields[set].second)(L"");
    (item.*fields[set].second)(L"text");
    for (size_t read = 0; read < fields.size(); ++read) {
      EXPECT_EQ((item.*fields[read].first)(), read == set ? L"text" : L"") << set << read;
    }
    (item.*fields[set].second)(L"");
    EXPECT_EQ((item.*fields[set].first)(), L"") << set;
  }
}

TEST(HTMLItemTest, ElementsAreMadeOnFirstChange) {
  HTMLItem item;
  // Reads go through a const reference, which sees zero elements and no change until the non-const
  // Elements() adds one.
  const HTMLItem& read = item;
  EXPECT_EQ(read.Elements().Count(), 0u);
  EXPECT_FALSE(read.Elements().ContentsChanged());
  item.Elements().Add(L"id", L"7");
  EXPECT_EQ(read.Elements().Count(), 1u);
  // After the first change, the const and non-const reads return the same collection object.
  EXPECT_EQ(&read.Elements(), &item.Elements());
  // A fresh temporary item also reads as empty.
  EXPECT_EQ(HTMLItem().Elements().Count(), 0u);
}

}  // namespace
}  // namespace quillet
