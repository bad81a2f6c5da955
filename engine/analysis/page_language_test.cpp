/*
 * Checks DeclaredServerLanguage against a table of page heads, tracing each row's text so that a
 * failing row names itself.
 */
#include "engine/analysis/page_language.h"

#include <gtest/gtest.h>

#include "engine/analysis/text_block.h"

namespace quillet {
namespace {

TEST(PageLanguageTest, TheDirectiveDecidesTheServerLanguage) {
  struct Row {
    const wchar_t* text;
    int32_t language;
  };
  // The last row shows that a server-side script element is not a directive, so its JScript
  // language leaves the VBScript default.
  const Row rows[] = {
      {L"<%@ Language=JScript %>\r\n<% var x = 1; %>", eJScript},
      {L"<%@LANGUAGE=\"JavaScript\" CODEPAGE=65001%>", eJScript},
      {L"<% @ language = 'ecmascript' %>", eJScript},
      {L"<%@ Language=VBScript %>", eVBScript},
      {L"<% x = 1 %>", eVBScript},
      {L"", eVBScript},
      {L"<script language=\"JScript\" runat=\"server\"></script>", eVBScript},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(DeclaredServerLanguage(row.text), row.language);
  }
}

}  // namespace
}  // namespace quillet
