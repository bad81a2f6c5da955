#include "engine/output/color_attribute_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/output/color_markers.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// The text with the red and blue markers shown as [r:...] and [b:...].
std::wstring Shown(std::wstring text) {
  ReplaceAll(text, std::wstring(1, kRedOpen), L"[r:");
  ReplaceAll(text, std::wstring(1, kBlueOpen), L"[b:");
  ReplaceAll(text, std::wstring(1, kRedClose), L"]");
  ReplaceAll(text, std::wstring(1, kBlueClose), L"]");
  return text;
}

TEST(ColourAttributesTest, NamesRedValuesBlueAndOpenValuesCarried) {
  // The tags' own "<" and ">" are marked blue before the attributes are looked for.
  const std::wstring gt = std::wstring(1, kBlueOpen) + L">" + kBlueClose;
  const struct {
    const wchar_t* carry_in;
    std::wstring text;
    const wchar_t* expected;
    const wchar_t* carry_out;
  } rows[] = {
      {L"", L" class=\"a\" width=5" + gt, L" [r:class][b:=\"a\"] [r:width][b:=5][b:>]", L""},
      {L"", L" name='q' value=\"x", L" [r:name][b:='q'] [r:value][b:=\"x]", L"\""},
      {L"\"", L"y\" id=z" + gt, L"[b:y\"] [r:id][b:=z][b:>]", L""},
      {L"", L" href=", L" [r:href][b:=]", L"="},
  };
  for (const auto& row : rows) {
    std::wstring carry = row.carry_in;
    EXPECT_EQ(Shown(ColourAttributes(row.text, carry)), row.expected) << ToUtf8(row.text);
    EXPECT_EQ(carry, row.carry_out) << ToUtf8(row.text);
  }
}

}  // namespace
}  // namespace quillet
