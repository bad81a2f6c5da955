/*
 * Tests that WebPages stores copies whose object fields are shared with the input, finds keys with
 * spaces and letter case ignored, moves a replaced key to the end, and stores nothing for a null
 * input or a missing key.
 */
#include "engine/output/web_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/attributes.h"
#include "engine/elements/inline_html_parser.h"

namespace quillet {
namespace {

// Lists the stored pages' keys in collection order.
std::vector<std::wstring> Keys(const WebPages& pages) {
  std::vector<std::wstring> keys;
  for (const auto& entry : pages)
    keys.push_back(entry.item->Key());
  return keys;
}

TEST(WebPagesTest, AddCopiesFieldsAndSharesObjects) {
  WebPage input;
  input.SetKey(L"admin!users.asp");
  input.SetDescription(L"Users");
  input.SetOutputPath(L"/out");
  input.SetSeeAlso(L"a.asp");
  input.SetIncludeSource(true);
  input.SetGuessHyperLinks(true);
  input.SetParseClientScript(true);
  input.SetIconIndex(5);
  input.SetIndexKey(9);
  input.SessionVariables()->Add(L"User", L"");

  WebPages pages;
  const auto page = pages.AddWebPage(&input);
  EXPECT_NE(page.get(), &input);
  EXPECT_EQ(page->Name(), L"admin!users.asp");
  EXPECT_EQ(page->Description(), L"Users");
  EXPECT_EQ(page->OutputPath(), L"/out");
  EXPECT_EQ(page->SeeAlso(), L"a.asp");
  EXPECT_TRUE(page->IncludeSource());
  EXPECT_TRUE(page->GuessHyperLinks());
  EXPECT_TRUE(page->ParseClientScript());
  EXPECT_EQ(page->IconIndex(), 5);
  EXPECT_EQ(page->IndexKeyString(), L"13_9");
  // Object-valued fields are the input's own objects.
  EXPECT_EQ(page->SessionVariables(), input.SessionVariables());
  // The parser, file and calling pages are first made when the copy reads them through input's
  // getters, so equality shows that one object is shared.
  EXPECT_EQ(page->HTMLParser(), input.HTMLParser());
  EXPECT_EQ(page->PageFile(), input.PageFile());
  EXPECT_EQ(page->CallingPages(), input.CallingPages());
  // Spaces and letter case in the lookup key are ignored.
  EXPECT_EQ(pages.Item(L" ADMIN!Users.asp "), page);
}

TEST(WebPagesTest, ReplacingMovesToTheEndAndMissingKeysGiveEmptyPages) {
  WebPages pages;
  for (const wchar_t* key : {L"a.asp", L"b.asp", L"A.ASP"}) {
    WebPage input;
    input.SetKey(key);
    pages.AddWebPage(&input);
  }
  // Adding "A.ASP" replaced "a.asp" and moved it after "b.asp", under the new spelling.
  EXPECT_EQ(Keys(pages), (std::vector<std::wstring>{L"b.asp", L"A.ASP"}));
  EXPECT_TRUE(pages.Exists(L"a.asp"));
  // A missing key gives an empty page that is not stored, so Count stays 2.
  EXPECT_EQ(pages.Item(L"zzz.asp")->Name(), L"");
  EXPECT_EQ(pages.Count(), 2u);
  pages.Remove(L"zzz.asp");
  pages.Remove(L"b.asp");
  EXPECT_EQ(Keys(pages), std::vector<std::wstring>{L"A.ASP"});

  // A null input stores nothing, so Count stays 1.
  const auto empty = pages.AddWebPage(nullptr);
  EXPECT_EQ(empty->Name(), L"");
  EXPECT_EQ(pages.Count(), 1u);
  pages.RemoveAll();
  EXPECT_EQ(pages.Count(), 0u);
}

}  // namespace
}  // namespace quillet
