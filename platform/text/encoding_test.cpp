/*
 * Checks DecodeSourceText's order of choices (byte order mark, then valid UTF-8, then a declared
 * code page or locale, then Windows-1252 or the including page's code page), along with the
 * Windows-1252 writers, UTF-8 validation and the marker range. Each table row decodes one byte
 * string and compares the whole text, so a directive must come back unchanged together with the
 * characters after it.
 */
#include "platform/text/encoding.h"

#include <gtest/gtest.h>

#include "platform/text/markers.h"

namespace quillet {
namespace {

TEST(EncodingTest, SourceDecodingFollowsBomThenUtf8ThenDeclaredCodePageThenCp1252) {
  // In the "caf\xE9 \x80" row the lone 0xE9 makes the bytes invalid UTF-8, and with no declaration
  // they fall to Windows-1252, where 0x80 gives the euro sign.
  struct Case {
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"\xEF\xBB\xBFh\xC3\xA9", L"hé"},
      {std::string("\xFF\xFEh\0\xE9\0", 6), L"hé"},
      {std::string("\xFE\xFF\0h\0\xE9", 6), L"hé"},
      {"caf\xC3\xA9", L"café"},
      {"caf\xE9 \x80", L"café €"},
      {"<%@ Language=VBScript CodePage = 1251 %>\xC4\xE0", L"<%@ Language=VBScript CodePage = 1251 %>Да"},
      {"<%@CODEPAGE=\"1253\"%>\xE1", L"<%@CODEPAGE=\"1253\"%>α"},
      {"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeSourceText(c.bytes), c.text) << c.bytes;
}

// A code page without a converter counts as no declaration, so the text decodes as Windows-1252.
TEST(EncodingTest, UnknownDeclaredCodePageFallsBackToCp1252) {
  EXPECT_EQ(DecodeSourceText("<%@ CodePage=99999 %>\xE9"), L"<%@ CodePage=99999 %>é");
}

TEST(EncodingTest, ALocaleDeclaresItsAnsiCodePageAndAnIncludeReadsInItsPagesCodePage) {
  // The fallback only counts for bytes that are not valid UTF-8 and declare nothing. LCID=1033
  // names a locale with no known code page of its own, so it also ends in Windows-1252.
  struct Case {
    std::string bytes;
    int fallback;
    std::wstring text;
  } cases[] = {
      {"<%@ LCID=1049 %>\xCF", 0, L"<%@ LCID=1049 %>П"},
      {"<%@ Language=VBScript  lcid = '1049' %>\xCF", 0,
       L"<%@ Language=VBScript  lcid = '1049' %>П"},
      {"<%@ LCID=1049 CODEPAGE=1253 %>\xE1", 0, L"<%@ LCID=1049 CODEPAGE=1253 %>α"},
      {"<%@ LCID=1033 %>\xE9", 0, L"<%@ LCID=1033 %>é"},  // a Windows-1252 locale
      // An include without a declaration of its own, in a Windows-1251 page.
      {"<a>\xCF\xF0\xEE\xF4\xE8\xEB\xFC</a>", 1251, L"<a>Профиль</a>"},
      {"<%@ CodePage=1252 %>\xE9", 1251, L"<%@ CodePage=1252 %>é"},  // its own wins
      {"caf\xC3\xA9", 1251, L"café"},                                // valid UTF-8 wins
      {"\xE9", 99999, L"é"},  // a code page without a converter: Windows-1252
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeSourceText(c.bytes, c.fallback), c.text) << c.bytes;
}

TEST(EncodingTest, Cp1252WritingWithReferences) {
  EXPECT_EQ(EncodeCp1252WithReferences(L"é€ф"), "\xE9\x80&#1092;");
  EXPECT_EQ(EncodeCp1252(L"aф"), "a?");
  // 0x81 is one of the unassigned bytes, so it decodes to the C1 control of the same value.
  EXPECT_EQ(DecodeCp1252("\x80\x81\xB4"), L"€\u0081\u00B4");
}

TEST(EncodingTest, MarkersArePrivateUseCharacters) {
  EXPECT_EQ(Marker(141), L'\uE08D');
  EXPECT_TRUE(IsMarker(Marker(5)));
  EXPECT_FALSE(IsMarker(L'…'));
}

TEST(EncodingTest, Utf8Validation) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("\xE2\x82\xAC"));
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));        // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));    // surrogate
}

}  // namespace
}  // namespace quillet
