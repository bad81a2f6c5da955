/*
 * Tests the page description and variable documentation tags by exact strings, including the
 * carriage returns the tag lines keep.
 */
#include "engine/analysis/page_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/attributes.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

TEST(PageHelpTest, PageDescriptionTags) {
  struct Case {
    std::wstring comments;
    std::wstring expected;
  };
  // With "##BD" lines present, blocks are ignored. Each line keeps its carriage return and is
  // trimmed only at its edges, so "##bd  two  " gives " two".
  const std::vector<Case> cases = {
      {L"' nothing here", L""},
      {L"' ##BD Lists the orders\r\n", L" Lists the orders\r"},
      {L"' ##BD one\r\n' ##bd  two  ", L" one\r two"},
      // The lines win over a block.
      {L"' ##BD line\r\n' ##BD_BEGIN block ##BD_END", L" line\r"},
      {L"' ##BD_BEGIN\r\n' Lists the\r\n' orders.\r\n' ##BD_END\r\n",
       L"   Lists the\r  orders.\r\n"},
      {L"<!-- ##BD_BEGIN Shows <b> & more ##BD_END -->", L" Shows <b> & more"},
      // A block without its end adds nothing; an end tag followed by a letter is none.
      {L"' ##BD_BEGIN open\r\n' text", L""},
      {L"' ##BD_BEGIN a ##BD_ENDING b '##BD_END", L" a ##BD_ENDING b "},
      {L"' ##BD_BEGIN a ##BD_BEGIN b ##BD_END", L" b"},
      {L"' ##BD\tTab separated", L" \tTab separated"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PageDescriptionTags(c.comments), c.expected) << ToUtf8(c.comments);
}

// Renders a list as "key=value|" entries in iteration order, so both names and descriptions can be
// compared at once.
std::wstring Dump(const Attributes& list) {
  std::wstring out;
  for (const auto& [key, item] : list)
    out += item->Key() + L"=" + item->Value() + L"|";
  return out;
}

TEST(PageHelpTest, VariableTagsGoToTheirListsWhenTheirScanIsOn) {
  const std::wstring comments =
      L"' ##SV UserID ^^ user\r\n' ##RC Theme ^^ colour\r\n' ##RF Qty ^^ amount\r\n"
      L"' ##RQ id ^^ order\r\n' ##RV Mode ^^ mode\r\n' ##AV Hits ^^ count\r\n"
      L"' ##SPL sp_Orders ^^ lists\r\n' ##SQL_BEGIN Orders ^^\r\n' table\r\n' ##SQL_END\r\n";
  PageVariables variables = PageVariables::New();
  variables.SessionVariables->Add(L"UserID", L"");
  variables.CookieKeys->Add(L"Theme", L"");
  Attributes objects;
  VariableTagOptions options;
  options.ParseSession = true;
  // Only the session scan is on. UserID is already listed, so it gets its description; Theme stays
  // bare and the database objects stay empty.
  AddVariableTags(comments, variables, objects, options, false);
  EXPECT_EQ(Dump(*variables.SessionVariables), L"UserID= user\r|");
  EXPECT_EQ(Dump(*variables.CookieKeys), L"Theme=|");
  EXPECT_EQ(Dump(objects), L"");

  // With every scan on but annotate_only false, names the scans did not find are not added, while
  // database objects always are.
  options = VariableTagOptions{true, true, true, true, true, true, true};
  variables = PageVariables::New();
  AddVariableTags(comments, variables, objects, options, false);
  EXPECT_EQ(Dump(*variables.SessionVariables), L"");
  EXPECT_EQ(Dump(objects), L"sp_Orders=lists\r|Orders=\r  table\r|");

  variables = PageVariables::New();
  // On an annotate-only page, names missing from the lists are added with their descriptions.
  AddVariableTags(comments, variables, objects, options, true);
  EXPECT_EQ(Dump(*variables.SessionVariables), L"UserID=user\r|");
  EXPECT_EQ(Dump(*variables.CookieKeys), L"Theme=colour\r|");
  EXPECT_EQ(Dump(*variables.FormVariables), L"Qty=amount\r|");
  EXPECT_EQ(Dump(*variables.QueryStringVariables), L"id=order\r|");
  EXPECT_EQ(Dump(*variables.RequestVariables), L"Mode=mode\r|");
  EXPECT_EQ(Dump(*variables.ApplicationVariables), L"Hits=count\r|");
}

}  // namespace
}  // namespace quillet
