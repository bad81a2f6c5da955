/*
 * Runs DecodePercentEscapes over paths with spaces, reserved characters, UTF-8 in either digit
 * case, stray or short "%" signs, and runs that are not UTF-8. The "%25%41" row shows the output
 * is never decoded a second time.
 */
#include "platform/text/percent_escapes.h"

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace quillet {
namespace {

TEST(PercentEscapesTest, DecodesRunsThatSpellUtf8) {
  struct Row {
    std::wstring_view input;
    std::wstring_view expected;
  };
  const Row rows[] = {
      {L"my%20page.asp", L"my page.asp"},
      {L"Q%26A/faq.asp", L"Q&A/faq.asp"},
      {L"caf%C3%A9.asp", L"caf\u00E9.asp"},
      {L"caf%c3%a9.asp", L"caf\u00E9.asp"},
      {L"100%.asp", L"100%.asp"},
      {L"a%2", L"a%2"},
      {L"a%zz%41", L"a%zzA"},
      {L"caf%E9.asp", L"caf%E9.asp"},  // a Latin-1 byte alone is no UTF-8
      {L"%25%41", L"%A"},
      {L"", L""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(DecodePercentEscapes(row.input), row.expected) << ToUtf8(row.input);
}

}  // namespace
}  // namespace quillet
