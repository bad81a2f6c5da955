/*
 * Walks one RareTexts through its states. Setting an empty text leaves it unmade, and the first
 * real text makes the block. A copy keeps its own block, so later changes to the original do not
 * reach it.
 */
#include "engine/common/rare_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

struct Two {
  std::wstring first;
  std::wstring second;
};

TEST(RareTextsTest, ABlockIsMadeForTheFirstTextAndCopiedWithIt) {
  RareTexts<Two> texts;
  texts.Set(&Two::first, L"");
  EXPECT_FALSE(texts.Made());
  EXPECT_EQ(texts.Get(&Two::second), L"");
  texts.Set(&Two::second, L"b");
  EXPECT_TRUE(texts.Made());
  EXPECT_EQ(texts.Get(&Two::first), L"");
  EXPECT_EQ(texts.Get(&Two::second), L"b");
  RareTexts<Two> copy = texts;
  texts.Set(&Two::second, L"");
  EXPECT_EQ(texts.Get(&Two::second), L"");
  EXPECT_EQ(copy.Get(&Two::second), L"b");
  copy = RareTexts<Two>();
  EXPECT_FALSE(copy.Made());
}

}  // namespace
}  // namespace quillet
