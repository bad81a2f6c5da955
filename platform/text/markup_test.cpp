/*
 * Pins the escapers and the reference decoder to input and output tables. EscapeMarkup and
 * EscapeHTML escape every "&", even one that opens a reference. EscapeHTMLText keeps well-formed
 * references and escapes everything else. DecodeCharacterReferences reads only its six names and
 * the numeric forms.
 */
#include "platform/text/markup.h"

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace quillet {
namespace {

TEST(EscapeMarkupTest, EscapesTheFourMarkupCharacters) {
  struct Row {
    const wchar_t* input;
    const wchar_t* expected;
  } rows[] = {
      {L"", L""},
      {L"users.asp", L"users.asp"},
      {L"Q&A <new> \"x\" 'y'", L"Q&amp;A &lt;new&gt; &quot;x&quot; 'y'"},
      {L"&amp;", L"&amp;amp;"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(EscapeMarkup(row.input), row.expected) << row.input;
}

TEST(EscapeMarkupTest, EscapeHTMLLeavesDoubleQuotes) {
  EXPECT_EQ(EscapeHTML(L"a<b>&c \"d\""), L"a&lt;b&gt;&amp;c \"d\"");
  EXPECT_EQ(EscapeHTML(L"&amp;"), L"&amp;amp;");
}

TEST(EscapeMarkupTest, EscapeHTMLTextKeepsReferencesThePageWrote) {
  // Each "&" whose reference has no name or digits, starts with a digit, or lacks its closing ";"
  // is escaped. The markup row comes out with no raw "<" or double quote.
  struct Row {
    const wchar_t* input;
    const wchar_t* expected;
  } rows[] = {
      {L"A &amp; B", L"A &amp; B"},
      {L"A & B", L"A &amp; B"},
      {L"&#233;t&#xE9; &nbsp;", L"&#233;t&#xE9; &nbsp;"},
      {L"a?x=1&y=2", L"a?x=1&amp;y=2"},
      {L"&; &#; &#x; &1a; &#12", L"&amp;; &amp;#; &amp;#x; &amp;1a; &amp;#12"},
      {L"f<img src=x onerror=\"alert(1)\">", L"f&lt;img src=x onerror=&quot;alert(1)&quot;&gt;"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(EscapeHTMLText(row.input), row.expected) << row.input;
}

TEST(EscapeMarkupTest, DecodeCharacterReferencesReadsWhatABrowserReads) {
  struct Row {
    std::wstring_view input;
    std::wstring_view expected;
  };
  // "&amp" without ";" and the unknown "&copy;" stay as written. A zero, a surrogate or an
  // out-of-range number each becomes U+FFFD.
  const Row rows[] = {
      {L"Q&amp;A/faq.asp", L"Q&A/faq.asp"},
      {L"a&#38;b&#x26;c&#X26;d", L"a&b&c&d"},
      {L"&lt;&gt;&quot;&apos;&nbsp;", L"<>\"'\u00A0"},
      {L"&copy; &amp &unknown; & x", L"&copy; &amp &unknown; & x"},
      {L"&#0;&#xD800;&#x110000;&#99999999;", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {L"&#233;t&#xE9;", L"\u00E9t\u00E9"},
      {L"&amp;amp;", L"&amp;"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(DecodeCharacterReferences(row.input), row.expected) << ToUtf8(row.input);
}

}  // namespace
}  // namespace quillet
