/*
 * Builds PageKeys from one set of paths in two listing orders and checks that both give the same
 * keys. Exact spellings find their own keys, and other letter cases fall back to the spelling that
 * sorts first. Paths with "\" separators or a leading "/" are accepted, and paths never listed
 * find nothing.
 */
#include "engine/common/page_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/page_key.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// The key a lookup gives, or "-" for none.
std::wstring KeyFound(const PageKeys& keys, const std::wstring& path) {
  const std::wstring* key = keys.Find(path);
  return key != nullptr ? *key : L"-";
}

TEST(PageKeysTest, PathsEqualButForLetterCaseGetKeysOfTheirOwn) {
  // In any listing order, the path that sorts first keeps its key.
  for (const std::vector<std::wstring>& paths : {
           // Both lists hold the same seven paths, with a leading "/". Uppercase sorts before
           // lowercase, so "Case.asp" and "Sub/a.asp" keep their plain keys.
           std::vector<std::wstring>{L"/case.asp", L"/Case.asp", L"/sub/a.asp", L"/Sub/a.asp",
                                     L"/sub!a.asp", L"/x.asp", L"/!x.asp"},
           std::vector<std::wstring>{L"/!x.asp", L"/x.asp", L"/sub!a.asp", L"/Sub/a.asp",
                                     L"/sub/a.asp", L"/Case.asp", L"/case.asp"},
       }) {
    const PageKeys keys(paths);
    EXPECT_EQ(keys.Count(), 7u);
    struct Row {
      const wchar_t* path;
      std::wstring key;
    } rows[] = {
        {L"Case.asp", L"Case.asp"},    {L"case.asp", DistinctPageKey(L"case.asp")},
        {L"CASE.ASP", L"Case.asp"},  // neither letter case: the first
        {L"/Sub/a.asp", L"Sub!a.asp"}, {L"sub\\a.asp", DistinctPageKey(L"sub/a.asp")},
        {L"SUB/A.ASP", L"Sub!a.asp"},  {L"sub!a.asp", PageKey(L"sub!a.asp")},
        {L"x.asp", L"x.asp"},          {L"!x.asp", PageKey(L"!x.asp")},
        {L"!x.asp.html", L"-"},        {L"y.asp", L"-"},
    };
    for (const Row& row : rows)
      EXPECT_EQ(KeyFound(keys, row.path), row.key) << ToUtf8(row.path);
    // FindExact never falls back to another letter case.
    EXPECT_EQ(keys.FindExact(L"CASE.ASP"), nullptr);
    ASSERT_NE(keys.FindExact(L"case.asp"), nullptr);
    EXPECT_EQ(*keys.FindExact(L"case.asp"), DistinctPageKey(L"case.asp"));
  }
}

}  // namespace
}  // namespace quillet
