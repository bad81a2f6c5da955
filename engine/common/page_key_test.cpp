#include "engine/common/page_key.h"

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace quillet {
namespace {

TEST(PageKeyTest, KeysPathsAndShownNames) {
  struct Row {
    const wchar_t* path;
    const wchar_t* key;       // PageKey
    const wchar_t* distinct;  // DistinctPageKey
    const wchar_t* shown;     // PageShownName of the distinct key
  } rows[] = {
      // Paths without "!" keep the names they always had.
      {L"default.asp", L"default.asp", L"%64656661756C742E617370", L"%64656661756C742E617370"},
      {L"admin\\users.asp", L"admin!users.asp", L"%61646D696E!%75736572732E617370",
       L"%61646D696E/%75736572732E617370"},
      {L"Sub/a.asp", L"Sub!a.asp", L"%537562!%612E617370", L"%537562/%612E617370"},
      {L"caf\u00e9/\u0444.asp", L"caf\u00e9!\u0444.asp", L"%636166E9!%U0004442E617370",
       L"%636166E9/%U0004442E617370"},
      // A "!" of a name is never a folder separator.
      {L"sub!a.asp", L"%73756221612E617370", L"%73756221612E617370", L"sub!a.asp"},
      {L"!x.asp", L"%21782E617370", L"%21782E617370", L"!x.asp"},
      {L"a!/b.asp", L"%6121!b.asp", L"%6121!%622E617370", L"a!/%622E617370"},
      // A name that begins with "%" cannot pass for a "%" form.
      {L"%21x.asp", L"%253231782E617370", L"%253231782E617370", L"%21x.asp"},
      {L"50%.asp", L"50%.asp", L"%3530252E617370", L"%3530252E617370"},
      // A key never begins with "__", as every include's topic stem does.
      {L"__inc__db.inc", L"%5F5F696E635F5F64622E696E63", L"%5F5F696E635F5F64622E696E63",
       L"__inc__db.inc"},
      {L"_a/__b.asp", L"_a!__b.asp", L"%5F61!%5F5F622E617370", L"%5F61/%5F5F622E617370"},
      // A file name that ends as the name of another topic of a page ("_src" its listing,
      // "_at" a summary, "_flow" its picture) is never taken for that topic's name.
      {L"a.asp_src", L"%612E6173705F737263", L"%612E6173705F737263", L"a.asp_src"},
      {L"sub/A.ASP_SRC", L"sub!%412E4153505F535243", L"%737562!%412E4153505F535243",
       L"%737562/A.ASP_SRC"},
      {L"a.asp_at", L"%612E6173705F6174", L"%612E6173705F6174", L"a.asp_at"},
      {L"a.asp_flow", L"%612E6173705F666C6F77", L"%612E6173705F666C6F77", L"a.asp_flow"},
      {L"a_src/x_flow.asp", L"a_src!x_flow.asp", L"%615F737263!%785F666C6F772E617370",
       L"%615F737263/%785F666C6F772E617370"},
  };
  for (const Row& row : rows) {
    const std::wstring key = row.key;
    const std::wstring distinct = row.distinct;
    std::wstring path = row.path;
    ReplaceAll(path, L"\\", L"/");
    EXPECT_EQ(PageKey(row.path), key) << ToUtf8(row.path);
    EXPECT_EQ(DistinctPageKey(row.path), distinct) << ToUtf8(row.path);
    EXPECT_EQ(PagePath(key), path) << ToUtf8(row.path);
    EXPECT_EQ(PagePath(distinct), path) << ToUtf8(row.path);
    EXPECT_EQ(PageShownName(key), path) << ToUtf8(row.path);
    EXPECT_EQ(PageShownName(distinct), row.shown) << ToUtf8(row.path);
  }
}

TEST(PageKeyTest, NoTwoPathsShareAKeyIgnoringLetterCase) {
  const wchar_t* paths[] = {L"sub/a.asp",   L"sub!a.asp",      L"x.asp",    L"!x.asp",
                            L"!x.asp.html", L"%21x.asp",       L"a!/b.asp", L"a/!b.asp",
                            L"__a.asp",     L"%5F5F612E617370"};
  for (const wchar_t* a : paths) {
    for (const wchar_t* b : paths) {
      if (a == b) continue;
      EXPECT_NE(FoldCase(PageKey(a)), FoldCase(PageKey(b))) << ToUtf8(a) << " " << ToUtf8(b);
    }
  }
  // No key is another key followed by the suffix of one of its page's other topics.
  const wchar_t* suffixes[] = {L"_src", L"_at", L"_flow"};
  for (const wchar_t* a : paths) {
    for (const wchar_t* suffix : suffixes) {
      const std::wstring b = std::wstring(a) + suffix;
      EXPECT_NE(FoldCase(PageKey(a) + suffix), FoldCase(PageKey(b))) << ToUtf8(b);
      EXPECT_NE(FoldCase(PageKey(a) + suffix), FoldCase(PageKey(LCase(b)))) << ToUtf8(b);
    }
  }
  // A distinct key differs from the key of the path in every letter case, and from the
  // distinct key of every other letter case.
  for (const wchar_t* other : {L"case.asp", L"Case.asp", L"CASE.ASP"})
    EXPECT_NE(FoldCase(DistinctPageKey(L"case.asp")), FoldCase(PageKey(other))) << ToUtf8(other);
  EXPECT_NE(FoldCase(DistinctPageKey(L"case.asp")), FoldCase(DistinctPageKey(L"Case.asp")));
}

TEST(PageKeyTest, Folder) {
  EXPECT_EQ(PageLinkFolder(L"default.asp"), L"");
  EXPECT_EQ(PageLinkFolder(L"admin!users.asp"), L"admin!");
  EXPECT_EQ(PageLinkFolder(L"a!b!c.asp"), L"a!b!");
  EXPECT_EQ(PageLinkFolder(L"!top.asp"), L"");
}

}  // namespace
}  // namespace quillet
