/*
 * Checks that a default SharedText reads empty and that each constructor keeps its text. It also
 * checks that a copy refers to the very same string, while equality compares the text.
 */
#include "engine/common/shared_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(SharedTextTest, CopiesShareOneText) {
  const SharedText empty;
  EXPECT_EQ(*empty, L"");
  const std::wstring made = L"admin/users.asp";
  for (const SharedText& text :
       {SharedText(L"admin/users.asp"), SharedText(made), SharedText(std::wstring_view(made))}) {
    const SharedText copy = text;
    EXPECT_EQ(text.Text(), made);
    EXPECT_EQ(&copy.Text(), &text.Text());
    EXPECT_EQ(copy->size(), made.size());
    EXPECT_EQ(copy, SharedText(made));
    EXPECT_FALSE(copy == empty);
  }
}

}  // namespace
}  // namespace quillet
