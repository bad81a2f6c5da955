/*
 * Checks that appending to an empty value keeps the leading space, that Type reads upper case, and
 * that a copy keeps its own value after the original's is cleared.
 */
#include "engine/model/html_element.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(HTMLElementTest, ValueAndTypeReadBackAsSetAndCopy) {
  HTMLElement element;
  EXPECT_EQ(element.Value(), L"");
  EXPECT_EQ(element.Type(), L"");
  element.AppendValue(L"more");
  EXPECT_EQ(element.Value(), L" more");
  element.SetType(L"hidden");
  EXPECT_EQ(element.Type(), L"HIDDEN");
  HTMLElement copy = element;
  element.SetValue(L"");
  EXPECT_EQ(element.Value(), L"");
  EXPECT_EQ(copy.Value(), L" more");
  EXPECT_EQ(copy.Type(), L"HIDDEN");
}

}  // namespace
}  // namespace quillet
