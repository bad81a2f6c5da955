#include "platform/text/markup.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quillet
