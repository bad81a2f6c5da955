#include "engine/analysis/help_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/attributes.h"
#include "platform/error/error.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

// The list as "key=value|" records, a Tab shown as "\t".
std::wstring Dump(const Attributes& list) {
  std::wstring out;
  for (const auto& [key, item] : list) {
    out += Replace(item->Key(), L"\t", L"\\t") + L"=" + item->Value() + L"|";
  }
  return out;
}

// What the scan found on the page: UserID, and a name read from a complete call.
Attributes FoundList() {
  Attributes list;
  list.Add(L"UserID", L"");
  list.Add(L"\tCartTotal", L"");
  return list;
}

struct TagCase {
  std::wstring comments;
  bool add_new;
  std::wstring expected;
};

TEST(HelpTagsTest, SingleLineTags) {
  const std::vector<TagCase> cases = {
      {L"' ##SV UserID ^^ The signed-in user\r\n", false,
       L"UserID= The signed-in user\r|\\tCartTotal=|"},
      // Without "^^" the first space separates.
      {L"' ##sv UserID The signed-in user", false, L"UserID= The signed-in user|\\tCartTotal=|"},
      // A second tag appends after one space.
      {L"' ##SV UserID ^^ one\r\n' ##SV userid ^^ two\r\n", false,
       L"UserID= one\r two\r|\\tCartTotal=|"},
      {L"' ##SV CartTotal ^^ in cents", false, L"UserID=|\\tCartTotal= in cents|"},
      // A name the scan did not find: only annotate-only pages add it.
      {L"' ##SV Basket ^^ items", false, L"UserID=|\\tCartTotal=|"},
      {L"' ##SV Basket ^^ items", true, L"UserID=|\\tCartTotal=|Basket=items|"},
      {L"' ##SV Basket\r\n", true, L"UserID=|\\tCartTotal=|Basket=|"},
      {L"' ##SV\tUser\tName ^^ x", true, L"UserID=|\\tCartTotal=|User Name=x|"},
      {L"' ##SV ^^ no name", true, L"UserID=|\\tCartTotal=|"},
      // Two tags on one line: the first ends where the second begins.
      {L"' ##SV UserID ^^ a ##SV Basket ^^ b", true, L"UserID= a|\\tCartTotal=|Basket=b|"},
      // Other tags are not these.
      {L"' ##SV_BEGIN UserID ^^ x ##SVX UserID y", true, L"UserID=|\\tCartTotal=|"},
      {L"' ##SV UserID ^^ Holds <b> & \"quotes\"", false,
       L"UserID= Holds <b> & \"quotes\"|\\tCartTotal=|"},
  };
  for (const TagCase& c : cases) {
    Attributes list = FoundList();
    ParseHelpTag(L"##SV\\s+", c.comments, list, c.add_new);
    EXPECT_EQ(Dump(list), c.expected) << ToUtf8(c.comments);
  }
}

// The comment lines of a block lose their apostrophes; their line breaks stay as white space.
TEST(HelpTagsTest, BlockTags) {
  const std::vector<TagCase> cases = {
      {L"' ##SV_BEGIN UserID ^^\r\n' The signed-in\r\n' user.\r\n' ##SV_END\r\n", false,
       L"UserID= \r  The signed-in\r  user.\r  |\\tCartTotal=|"},
      {L"' ##SV_BEGIN Basket ^^\r\n' items\r\n' ##sv_end", false, L"UserID=|\\tCartTotal=|"},
      {L"' ##SV_BEGIN Basket ^^\r\n' items\r\n' ##sv_end", true,
       L"UserID=|\\tCartTotal=|Basket=\r  items\r|"},
      // Without its end tag a block runs to the next block, or to the end of the text.
      {L"' ##SV_BEGIN UserID ^^ first\r\n' ##SV_BEGIN Basket ^^ second  ", true,
       L"UserID= first\r\n|\\tCartTotal=|Basket=second|"},
      {L"' ##SV_BEGIN ^^ nameless ##SV_END", true, L"UserID=|\\tCartTotal=|"},
      {L"' ##SV_BEGIN CartTotal ^^ cents ##SV_END", false, L"UserID=|\\tCartTotal= cents |"},
  };
  for (const TagCase& c : cases) {
    Attributes list = FoundList();
    ParseBlockHelpTag(L"##SV_BEGIN", L"##SV_END", c.comments, list, c.add_new);
    EXPECT_EQ(Dump(list), c.expected) << ToUtf8(c.comments);
  }
}

TEST(HelpTagsTest, HostileText) {
  Attributes list;
  std::wstring text = L"' ##SV a ";
  text.append(100000, L'^');
  for (int i = 0; i < 5000; ++i)
    text += L"\r\n' ##SV_BEGIN b ^^ ##SV a ^^ x";
  ParseHelpTag(L"##SV\\s+", text, list, true);
  ParseBlockHelpTag(L"##SV_BEGIN", L"##SV_END", text, list, true);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Exists(L"b"));
}

TEST(HelpTagsTest, AnInvalidPatternRaisesInContext) {
  testing::LogCapture log;
  Attributes list;
  try {
    ParseHelpTag(L"(", L"text", list, true);
    FAIL() << "an invalid pattern must raise";
  } catch (const EngineError& e) {
    EXPECT_TRUE(StartsWith(e.Description(), L"ASPParser::ParseHelpTag::"))
        << ToUtf8(e.Description());
  }
}

}  // namespace
}  // namespace quillet
