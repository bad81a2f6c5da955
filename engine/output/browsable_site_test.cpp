/*
 * Tests the browsable site output: link encoding, the search script's kind numbering and JSON
 * escaping, and the index page's tree, sorted index and frame. Streamed pieces must stay close to
 * kSiteTextPiece and join into the same text the whole-string functions give. A last test writes
 * the four files into a temporary folder through a TopicSink and checks the order of the paths it
 * records and what the files hold.
 */
#include "engine/output/browsable_site.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/output/topic_sink.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

// "!" and "&" stay as they are, a space becomes %20, "%" becomes %25, "?" becomes %3F, and "é"
// becomes its two UTF-8 bytes, %C3%A9.
TEST(BrowsableSiteTest, HrefsNameTheFileExactly) {
  const struct {
    const wchar_t* topic;
    const wchar_t* href;
  } cases[] = {
      {L"admin!Users.asp.html", L"admin!Users.asp.html"},
      {L"Pages__Database access_at.html", L"Pages__Database%20access_at.html"},
      {L"100%.asp.html", L"100%25.asp.html"},
      {L"what?.html", L"what%3F.html"},
      {L"caf\u00e9.asp.html", L"caf%C3%A9.asp.html"},
      {L"Q&A.asp.html", L"Q&A.asp.html"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SiteHref(c.topic), c.href) << ToUtf8(c.topic);
}

TEST(BrowsableSiteTest, SearchScriptListsEachKindOnce) {
  const std::vector<SiteSearchEntry> entries = {
      {L"login.asp", L"Page", L"login.asp.html", L"login.asp"},
      {L"txtUser", L"Form element", L"login.asp.html", L"login.asp"},
      {L"</script>\"\\", L"Form element", L"my page.asp.html", L"my page.asp"},
  };
  EXPECT_EQ(
      SiteSearchScript(entries),
      L"var quilletSearch = {\"kinds\": [\"Page\", \"Form element\"], \"entries\": [\n"
      L"[\"login.asp\", 0, \"login.asp.html\", \"login.asp\"],\n"
      L"[\"txtUser\", 1, \"login.asp.html\", \"login.asp\"],\n"
      L"[\"\\u003c/script\\u003e\\\"\\\\\", 1, \"my%20page.asp.html\", \"my page.asp\"]]};\n");
  // With no entries, both arrays are still written, empty.
  EXPECT_EQ(SiteSearchScript({}), L"var quilletSearch = {\"kinds\": [], \"entries\": []};\n");
}

using Append = std::function<void(std::wstring_view)>;

// The pieces a streamed text is handed on in, joined, and how many there were; none may
// exceed a piece by more than `overshoot` characters (the rest of one entry).
std::pair<std::wstring, size_t> Collect(const std::function<void(const Append&)>& stream,
                                        size_t overshoot) {
  std::wstring joined;
  size_t pieces = 0;
  stream([&](std::wstring_view piece) {
    // The overshoot allows for the one entry added after the last Check.
    EXPECT_LE(piece.size(), kSiteTextPiece + overshoot);
    joined += piece;
    ++pieces;
  });
  return {joined, pieces};
}

TEST(BrowsableSiteTest, SearchScriptInPiecesIsTheWholeScript) {
  std::vector<SiteSearchEntry> entries;
  // Odd numbers get "Form element", so entry 0 has kind 0 and entry 1999 has kind 1.
  for (int i = 0; i < 2000; ++i) {
    const std::wstring n = ToText(static_cast<long long>(i));
    entries.push_back({L"txt" + n, i % 2 ? L"Form element" : L"Page", L"p" + n + L".asp.html",
                       L"p" + n + L".asp"});
  }
  const auto [joined, pieces] =
      Collect([&](const Append& append) { StreamSiteSearchScript(entries, append); }, 200);
  // More than two pieces shows the text was split and not handed on whole.
  EXPECT_GT(pieces, 2u);
  EXPECT_TRUE(
      joined.starts_with(L"var quilletSearch = {\"kinds\": [\"Page\", \"Form element\"], "
                         L"\"entries\": [\n[\"txt0\", 0, "));
  size_t rows = 0;
  // Each entry row begins with a newline and "[", so counting them counts the rows.
  for (size_t at = joined.find(L"\n["); at != std::wstring::npos; at = joined.find(L"\n[", at + 1))
    ++rows;
  EXPECT_EQ(rows, entries.size());
  EXPECT_TRUE(joined.ends_with(L"[\"txt1999\", 1, \"p1999.asp.html\", \"p1999.asp\"]]};\n"));
}

BrowsableSite SmallSite() {
  BrowsableSite site;
  // The "&" here and the "<cart>" name below check markup escaping of titles, link texts and
  // links.
  site.Title = L"Shop & Co";
  site.FirstTopic = L"default.html";
  ContentsEntry pages{L"Pages", L"Pages_at.html", 0, {}};
  pages.Children.push_back({L"<cart>.asp", L"<cart>.asp.html", 0, {}});
  site.Contents = {{L"Shop & Co", L"default.html", 0, {}}, pages};
  // The index is listed out of order so that the page's sorting shows.
  site.Index = {{L"zeta.asp", L"zeta.asp"}, {L"Admin/users.asp", L"admin!users.asp"}};
  site.StyleSheet = L"body {}";
  site.Script = L"// script";
  return site;
}

TEST(BrowsableSiteTest, IndexPageHoldsTreeIndexAndTopic) {
  const std::wstring html = SiteIndexHTML(SmallSite());
  EXPECT_NE(html.find(L"<title>Shop &amp; Co</title>"), std::wstring::npos);
  EXPECT_NE(html.find(L"<ul class=\"tree\">\n<li class=\"leaf\"><span class=\"toggle\"></span>"
                      L"<a href=\"default.html\" target=\"topic\">Shop &amp; Co</a></li>\n"
                      L"<li class=\"folder\">"),
            std::wstring::npos);
  // The nested list is indented two spaces, and the link percent-encodes "<" and ">" while the
  // link text escapes them as markup.
  EXPECT_NE(html.find(L"<a href=\"Pages_at.html\" target=\"topic\">Pages</a>\n  <ul>\n  <li "
                      L"class=\"leaf\"><span class=\"toggle\"></span><a "
                      L"href=\"%3Ccart%3E.asp.html\" target=\"topic\">&lt;cart&gt;.asp</a></li>"),
            std::wstring::npos);
  // The index runs alphabetically, letter case ignored.
  const size_t admin = html.find(
      L"<li><a href=\"admin!users.asp.html\" target=\"topic\">"
      L"Admin/users.asp</a></li>");
  const size_t zeta = html.find(L"<li><a href=\"zeta.asp.html\" target=\"topic\">zeta.asp</a>");
  ASSERT_NE(admin, std::wstring::npos);
  ASSERT_NE(zeta, std::wstring::npos);
  // "Admin/users.asp" comes first although the index lists it second.
  EXPECT_LT(admin, zeta);
  EXPECT_NE(html.find(L"<iframe id=\"topic\" name=\"topic\" title=\"Topic\" src=\"default.html\">"),
            std::wstring::npos);
}

TEST(BrowsableSiteTest, IndexKeepsTheOrderOfEqualKeysAndComesInPieces) {
  BrowsableSite site = SmallSite();
  // "A" and "a", and "b" and "B", are equal when case is ignored, so the expected topic order 2,
  // 3, 1, 4 shows the sort is stable.
  site.Index = {{L"b", L"1"}, {L"A", L"2"}, {L"a", L"3"}, {L"B", L"4"}};
  const std::wstring html = SiteIndexHTML(site);
  size_t last = 0;
  for (const wchar_t* name : {L"\"2.html\"", L"\"3.html\"", L"\"1.html\"", L"\"4.html\""}) {
    const size_t at = html.find(name);
    ASSERT_NE(at, std::wstring::npos) << ToUtf8(name);
    EXPECT_GT(at, last) << ToUtf8(name);
    last = at;
  }
  // Three thousand more contents and index entries make the page several pieces long.
  for (int i = 0; i < 3000; ++i) {
    const std::wstring n = ToText(static_cast<long long>(i));
    site.Contents.push_back({L"page" + n, L"page" + n + L".html", 0, {}});
    site.Index.emplace_back(L"key" + n, L"page" + n);
  }
  const auto [joined, pieces] =
      Collect([&](const Append& append) { StreamSiteIndexHTML(site, append); }, 400);
  EXPECT_GT(pieces, 4u);
  // The streamed text and the whole text must match exactly.
  EXPECT_EQ(joined, SiteIndexHTML(site));
  EXPECT_TRUE(joined.ends_with(L"</body>\n</html>\n"));
}

TEST(BrowsableSiteTest, WritesItsFourFilesThroughTheSink) {
  testing::TempDir dir;
  std::vector<std::wstring> recorded;
  TopicSink sink(dir.Path(), [&](std::wstring_view path) { recorded.emplace_back(path); });
  WriteBrowsableSite(SmallSite(), sink);
  // The sink reports paths in the order they are written: the two install files, then the search
  // script, then the page.
  EXPECT_EQ(recorded,
            (std::vector<std::wstring>{dir.Path("site.css"), dir.Path("site.js"),
                                       dir.Path("site_search.js"), dir.Path("index.html")}));
  // The style sheet's file holds exactly its text.
  EXPECT_EQ(testing::ReadBytes(ToUtf8(dir.Path("site.css"))), "body {}");
  EXPECT_EQ(FromUtf8(testing::ReadBytes(ToUtf8(dir.Path("index.html")))),
            SiteIndexHTML(SmallSite()));
}

}  // namespace
}  // namespace quillet
