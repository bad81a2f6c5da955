/*
 * Tests the tag patterns in five ways: the exact text TagPattern1 to 3 build, FindKeyedTags on
 * chosen cases, a random comparison of FindKeyedTags with the regular expression it stands in for,
 * inputs that would be slow if text were rescanned for each tag, and BeginLineKeys.
 */
#include "engine/analysis/tag_patterns.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/text/text.h"

namespace quillet {
namespace {

TEST(TagPatternsTest, PatternText) {
  // One key: a repeated group of optional punctuation, a word between \b boundaries holding no
  // white space or caret, optional punctuation, and then the closing "^^". The following keys are
  // joined with \s*.
  const std::wstring key =
      L"([`~!@#$%&*()\\-=+\\[\\]{}:;'\",.<>]*\\s*\\b[^ \\f\\n\\r\\t\\v\\^]+\\b"
      L"[`~!@#$%&*()\\-=+\\[\\]{}:;'\",.<>]*\\s*)*\\^\\^";
  EXPECT_EQ(TagPattern1(L"##SV_BEGIN"), L"##SV_BEGIN\\s+" + key);
  EXPECT_EQ(TagPattern2(L"##QI_BEGIN"), L"##QI_BEGIN\\s+" + key + L"\\s*" + key);
  EXPECT_EQ(TagPattern3(L"##QIM"), L"##QIM\\s+" + key + L"\\s*" + key + L"\\s*" + key);
}

struct FindCase {
  std::wstring text;
  int keys;
  std::vector<std::wstring> found;  // the match values
};

TEST(TagPatternsTest, FindKeyedTags) {
  // "-- Name" fits because the punctuation-only word is taken in by "Name". "-- .Name" fails
  // because the word after it starts with a dot, and "Name --" fails because no word follows the
  // punctuation. "##SV_BEGIN ^^" matches because the group may repeat zero times. One key stops at
  // the first "^^".
  const std::vector<FindCase> cases = {
      {L"' ##SV_BEGIN UserName ^^\r\n' text", 1, {L"##SV_BEGIN UserName ^^"}},
      {L"##sv_begin  [Cart.Total]^^", 1, {L"##sv_begin  [Cart.Total]^^"}},
      {L"##SV_BEGIN ^^", 1, {L"##SV_BEGIN ^^"}},
      {L"##SV_BEGIN -- Name ^^", 1, {L"##SV_BEGIN -- Name ^^"}},
      {L"##SV_BEGIN first second ^^ x ^^", 1, {L"##SV_BEGIN first second ^^"}},
      // A word that ends in neither a letter, digit, underscore nor the punctuation above.
      {L"##SV_BEGIN path/ ^^", 1, {}},
      {L"##SV_BEGIN /path ^^", 1, {}},
      {L"##SV_BEGIN Name -- ^^", 1, {}},
      {L"##SV_BEGIN -- .Name ^^", 1, {}},
      {L"##SV_BEGINName ^^", 1, {}},
      {L"##SV_BEGIN Name ^ ^", 1, {}},
      {L"##SV_BEGIN Name", 1, {}},
      {L"##QI_BEGIN Home ^^ id ^^ rest", 2, {L"##QI_BEGIN Home ^^ id ^^"}},
      {L"##QI_BEGIN Home ^^id^^", 2, {L"##QI_BEGIN Home ^^id^^"}},
      {L"##QI_BEGIN Home ^^ id", 2, {}},
      {L"##QIM_BEGIN Map ^^ Area 1 ^^ x ^^", 3, {L"##QIM_BEGIN Map ^^ Area 1 ^^ x ^^"}},
      {L"##AN a ^^ ##AN b ^^", 1, {L"##AN a ^^", L"##AN b ^^"}},
      // A failed first tag leaves the search at its next character.
      {L"##AN /x ##AN b ^^", 1, {L"##AN b ^^"}},
      // The tag swallows a second tag as words of its key.
      {L"##AN a ##AN b ^^", 1, {L"##AN a ##AN b ^^"}},
  };
  for (const FindCase& c : cases) {
    std::vector<std::wstring> found;
    // The key count picks the tag, except for texts that start with "##AN", which are searched for
    // "##AN".
    const std::wstring tag = c.keys == 1   ? L"##SV_BEGIN"
                             : c.keys == 2 ? L"##QI_BEGIN"
                                           : L"##QIM_BEGIN";
    for (const RegExpMatch& m :
         FindKeyedTags(c.text, c.text.find(L"##AN") == 0 ? L"##AN" : tag, c.keys))
      found.push_back(m.Value);
    EXPECT_EQ(found, c.found) << ToUtf8(c.text);
  }
}

// The one-pass search finds what the regular expression finds, on texts made of the
// characters that matter to it.
TEST(TagPatternsTest, AgreesWithThePattern) {
  // Carets come three times so that "^^" forms often. The set holds key punctuation, "/" from
  // outside the set, white space and line breaks, and one non-ASCII character that the one-pass
  // search does not count as a word character.
  const std::wstring alphabet = L"aZ_9 \t\r\n^^^-.'/\x017f";
  const std::wstring tags[] = {L"##S", L"##s"};
  // A fixed seed makes any failing text come back on the next run.
  std::mt19937 random(20261213);
  for (int keys = 1; keys <= 3; ++keys) {
    const std::wstring pattern = keys == 1   ? TagPattern1(L"##S")
                                 : keys == 2 ? TagPattern2(L"##S")
                                             : TagPattern3(L"##S");
    // The regular expression is built with "##S" and searched globally, ignoring case, which is
    // the search FindKeyedTags must reproduce.
    const RegExp regexp(pattern, true, true);
    for (int round = 0; round < 4000; ++round) {
      std::wstring text;
      const int length = static_cast<int>(random() % 24);
      for (int i = 0; i < length; ++i) {
        // About one piece in six is a tag, in either case, so adjacent tags and tags inside keys
        // come up often.
        if (random() % 6 == 0) {
          text += tags[random() % 2];
        } else {
          text += alphabet[random() % alphabet.size()];
        }
      }
      const RegExpMatches expected = regexp.Execute(text);
      const RegExpMatches found = FindKeyedTags(text, L"##S", keys);
      // The count is asserted first, so the loop below never indexes past the shorter list.
      ASSERT_EQ(found.size(), expected.size()) << ToUtf8(text) << " keys " << keys;
      for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].FirstIndex, expected[i].FirstIndex) << ToUtf8(text);
        EXPECT_EQ(found[i].Value, expected[i].Value) << ToUtf8(text);
      }
    }
  }
}

TEST(TagPatternsTest, LongLinesStayCheap) {
  // Thousands of tags whose keys never close, and a long key: each is read once.
  std::wstring text;
  // The key of every tag runs over the later tags up to "/", a word outside the set, so every tag
  // fails. The memo records where that failure starts, so the later tags fail without rereading
  // the text.
  for (int i = 0; i < 20000; ++i)
    text += L"##SV_BEGIN a.b ";
  text += L"/ ^^";
  EXPECT_TRUE(FindKeyedTags(text, L"##SV_BEGIN", 1).empty());
  // The appended tag lies past the remembered caret, so a new caret search finds its own "^^".
  EXPECT_EQ(FindKeyedTags(text + L" ##SV_BEGIN x ^^", L"##SV_BEGIN", 1).size(), 1u);
  std::wstring carets(200000, L'^');
  // The first key "a" closes at the first two carets and the second key, empty, at the next two.
  // No tag follows, so the remaining carets are never read as keys.
  EXPECT_EQ(FindKeyedTags(L"##QI_BEGIN a" + carets, L"##QI_BEGIN", 2).size(), 1u);
  // A key count outside 1 to 3 returns no matches at once.
  EXPECT_TRUE(FindKeyedTags(L"##SV_BEGIN a", L"##SV_BEGIN", 0).empty());
}

TEST(TagPatternsTest, BeginLineKeys) {
  struct Case {
    std::wstring line;
    int keys;
    std::vector<std::wstring> expected;
  };
  // The last line splits into four keys where three are asked for, and "Home ^^" gives one key
  // where two are asked for. In both cases every key comes back empty.
  const std::vector<Case> cases = {
      {L"##SV_BEGIN UserName ^^", 1, {L"UserName"}},
      {L"##SV_BEGIN  Cart Total ^^", 1, {L"Cart Total"}},
      {L"##SV_BEGIN ^^", 1, {L""}},
      {L"##QI_BEGIN Home ^^ id ^^", 2, {L"Home", L"id"}},
      {L"##QI_BEGIN Home ^^", 2, {L"", L""}},
      {L"##QIM_BEGIN Map ^^ North ^^ x ^^", 3, {L"Map", L"North", L"x"}},
      {L"##QIM_BEGIN Map ^^ North ^^ x ^^ y ^^", 3, {L"", L"", L""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BeginLineKeys(c.line, c.keys), c.expected) << ToUtf8(c.line);
}

}  // namespace
}  // namespace quillet
