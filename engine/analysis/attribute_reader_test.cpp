/*
 * Checks ExtractItemFromObject against script tags with a language pattern that ignores case:
 * double, single and absent quotes, a following attribute, empty and missing values, and an
 * unclosed quote.
 */
#include "engine/analysis/attribute_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text.h"

namespace quillet {
namespace {

TEST(AttributeReaderTest, ExtractItemFromObject) {
  struct Case {
    std::wstring tag;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {L"<script language=\"VBScript\">", L"VBScript"},
      {L"<script LANGUAGE='js' >", L"js"},
      {L"<script language=vbscript>", L"vbscript"},
      {L"<script language=vbscript runat=server>", L"vbscript"},
      {L"<script language=\"\">", L""},
      {L"<script>", L""},
      {L"<script language= \" a b \" x>", L"a b"},
      {L"<script language=\"open>", L"open>"},
      {L"<script language=", L""},
  };
  RegExp re;
  // One engine serves every case, and ignoring case lets "LANGUAGE" match the lowercase pattern.
  re.SetIgnoreCase(true);
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractItemFromObject(re, L"\\s+language\\s*=\\s*", c.tag), c.expected)
        << ToUtf8(c.tag);
  }
}

}  // namespace
}  // namespace quillet
