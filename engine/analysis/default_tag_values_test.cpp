/*
 * Checks that default tag values are read with tags and keys that ignore case. Also covers
 * trimming, the first non-empty value winning, and the fallback for malformed or missing keys.
 */
#include "engine/analysis/default_tag_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

TEST(DefaultTagValuesTest, Value) {
  // "##ANLDX" is not followed by white space, and "Tight^^" has none before its carets, so neither
  // is read. The last line holds two occurrences, and the first ends where the second starts.
  const std::wstring text =
      L"' ##ANLD Home ^^ /default.asp\r\n"
      L"' ##anld  Cart Page  ^^   /cart.asp  \r\n"
      L"' ##ANLD Empty ^^\r\n' ##ANLD Empty ^^ later\r\n"
      L"' ##ANLD Blank ^^   \r\n"
      L"' ##ANLD Tight^^ /no.asp\r\n"
      L"' ##ANLDX Home ^^ /other.asp\r\n"
      L"' ##ANLD a(1 ^^ /paren.asp ##ANLD b ^^ /b.asp\r\n";
  const DefaultTagValues values(text, L"##ANLD", 1);
  struct Case {
    std::wstring key;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {L"Home", L"/default.asp"},
      {L"home", L"/default.asp"},
      {L"Cart Page", L"/cart.asp"},
      {L"Empty", L"later"},
      {L"Blank", L""},
      {L"Tight", L"fallback"},
      {L"Missing", L"fallback"},
      {L"a(1", L"/paren.asp"},
      {L"b", L"/b.asp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(values.Value({c.key}, L"fallback"), c.expected);
}

TEST(DefaultTagValuesTest, TwoAndThreeKeys) {
  const std::wstring text =
      L"' ##QID Home ^^ id ^^ 42\r\n"
      L"' ##QID Home ^^id ^^ 7\r\n"
      L"' ##QIMD Map ^^ North ^^ region ^^ n\r\n";
  EXPECT_EQ(DefaultTagValues(text, L"##QID", 2).Value({L"home", L"ID"}, L"-"), L"42");
  // The line "Home ^^id" has no white space before its second key, so it is never stored and only
  // the key set home/id exists.
  EXPECT_EQ(DefaultTagValues(text, L"##QID", 2).Value({L"Home", L"x"}, L"-"), L"-");
  EXPECT_EQ(DefaultTagValues(text, L"##QIMD", 3).Value({L"Map", L"North", L"region"}, L"-"), L"n");
}

}  // namespace
}  // namespace quillet
