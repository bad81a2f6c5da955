/*
 * Checks that a literal's special characters match only themselves, in any letter case, and that a
 * caller's engine keeps the escaped pattern.
 */
#include "engine/analysis/literal_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/regexp/regexp.h"

namespace quillet {
namespace {

TEST(LiteralSearchTest, GetPatternMatchesIsLiteral) {
  const RegExpMatches matches = GetPatternMatches(L"a.b(c)", L"A.B(C) axb(c) a.b(c)");
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].FirstIndex, 0u);
  // "axb(c)" at 7 does not match, because "." is escaped.
  EXPECT_EQ(matches[1].FirstIndex, 14u);
  EXPECT_EQ(GetPatternMatches(L"$x^*+?[]", L"a $X^*+?[] b").size(), 1u);

  RegExp re;
  EXPECT_EQ(GetPatternMatches(L"a.b", L"a.b", &re).size(), 1u);
  EXPECT_EQ(re.Pattern(), L"a\\.b");
}

}  // namespace
}  // namespace quillet
