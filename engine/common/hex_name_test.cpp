/*
 * Tests the name encodings of hex_name.h with tables of inputs and expected outputs. HexName keeps
 * a name as it is unless it holds "#". When it does, the whole name is written in uppercase hex: a
 * Windows-1252 character as its code-page byte, and any other as "U" plus six digits of its code
 * point. FromHexForm undoes HexForm and gives nullopt on text it cannot read. LinkTarget and
 * TopicFileName build link and file names from the same hex form.
 */
#include "engine/common/hex_name.h"

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace quillet {
namespace {

// The "#" and "a#" rows show that the hex form covers the whole name: "a" adds "61" in front of
// the "23" that "#" gives alone.
TEST(HexNameTest, HexOnlyWithAHash) {
  struct Row {
    const wchar_t* input;
    const wchar_t* expected;
  } rows[] = {
      {L"", L""},
      {L"admin!users.asp", L"admin!users.asp"},
      {L"a#", L"6123"},
      {L"#", L"23"},
      {L"\u00e9#", L"E923"},       // a Windows-1252 character: its code page byte
      {L"\u20ac#", L"8023"},       // the euro sign is byte 0x80
      {L"\u0444#", L"U00044423"},  // outside the code page: its code point
      {L"\U0001F600#", L"U01F60023"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(HexName(row.input), row.expected) << row.input;
}

TEST(HexNameTest, FromHexFormUndoesHexForm) {
  // Round trips cover the empty text, plain ASCII, code-page characters, and characters outside
  // the code page, including one above U+FFFF.
  for (const wchar_t* text : {L"", L"sub!a.asp", L"\u00e9\u20ac", L"\u0444#", L"\U0001F600x"})
    EXPECT_EQ(FromHexForm(HexForm(text)), std::wstring(text)) << ToUtf8(text);
  EXPECT_EQ(FromHexForm(L"6162"), L"ab");
  EXPECT_EQ(FromHexForm(L"e9u000444"), L"\u00e9\u0444");  // digits in either letter case
  // Rejected inputs: an odd digit count, a non-hex digit, a "U" form with only four digits, a code
  // point past U+10FFFF, and a trailing character that is no digit.
  for (const wchar_t* bad : {L"6", L"6G", L"U0004", L"U110000", L"61!"})
    EXPECT_EQ(FromHexForm(bad), std::nullopt) << ToUtf8(bad);
}

// A path with a root, "/" or a drive, is cut to its file name, while a relative path keeps its
// folders with "/" separators. Only a final ".html" stays outside the hex form, so "a#.htm" is
// hexed whole.
TEST(LinkTargetTest, RelativeHexedAndSlashed) {
  struct Row {
    const wchar_t* input;
    const wchar_t* expected;
  } rows[] = {
      {L"/out/admin!users.asp.html", L"admin!users.asp.html"},
      {L"C:\\out\\admin!users.asp.html", L"admin!users.asp.html"},
      {L"/out/a#b.asp.html", L"6123622E617370.html"},
      {L"/out/Cookies__a#_at.html", L"436F6F6B6965735F5F61235F6174.html"},
      {L"/out/a&b.asp.html", L"6126622E617370.html"},
      {L"docs\\intro.htm", L"docs/intro.htm"},
      {L"a#.htm", L"61232E68746D"},
      {L"intro.html", L"intro.html"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(LinkTarget(row.input), row.expected) << row.input;
}

// Every stem gets ".html". Spaces, "!" and "_" stay as they are, but a "#", "/", "%", "?", "\", a
// control character, DEL or a non-ASCII character puts the whole stem into hex form.
TEST(TopicFileNameTest, OneRuleForEveryTopicKind) {
  const struct {
    const wchar_t* stem;
    const wchar_t* expected;
  } rows[] = {
      {L"admin!users.asp", L"admin!users.asp.html"},
      {L"!admin!users.asp", L"!admin!users.asp.html"},
      {L"default.asp_src", L"default.asp_src.html"},
      {L"Forms_at", L"Forms_at.html"},
      {L"help#1.htm", L"68656C7023312E68746D.html"},
      {L"Session variables_at", L"Session variables_at.html"},
      {L"Session variables__/Deleted Items_at",
       L"53657373696F6E207661726961626C65735F5F2F44656C65746564204974656D735F6174.html"},
      {L"/Deleted_at", L"2F44656C657465645F6174.html"},
      {L"Application variables__x & \"Loaded\"_at",
       L"4170706C69636174696F6E207661726961626C65735F5F78202620224C6F61646564225F6174.html"},
      {L"50%.asp", L"3530252E617370.html"},
      {L"a?b", L"613F62.html"},
      {L"a\\b", L"615C62.html"},
      {L"line\nfeed", L"6C696E650A66656564.html"},
      {L"tab\tname", L"746162096E616D65.html"},
      // Outside ASCII: the help project names it in Windows-1252, the file system in UTF-8.
      {L"caf\u00e9.asp", L"636166E92E617370.html"},
      {L"Session variables__Gr\u00fc\u00dfe_at",
       L"53657373696F6E207661726961626C65735F5F4772FCDF655F6174.html"},
      {L"\u0444.asp", L"U0004442E617370.html"},
      {L"del\u007f", L"64656C7F.html"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(TopicFileName(row.stem), row.expected) << ToUtf8(row.stem);
}

}  // namespace
}  // namespace quillet
