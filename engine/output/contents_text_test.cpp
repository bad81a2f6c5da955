/*
 * Tests ContentsText by building texts from a compact script and comparing trees through
 * DumpContents and text. It covers the kept, tree-only and written kinds, and Append by copy and
 * by move. Each test checks that different ways of making the same contents agree.
 */
#include "engine/output/contents_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

// Adds contents from a compact script: a word is an entry, "[" opens a level, "]" closes
// one.
void Fill(ContentsText& text, const std::wstring& script) {
  size_t i = 0;
  while (i < script.size()) {
    const wchar_t c = script[i];
    if (c == L' ') {
      ++i;
    } else if (c == L'[') {
      text.OpenList(L"<UL>");
      ++i;
    } else if (c == L']') {
      text.CloseList(L"</UL>");
      ++i;
    } else {
      // The name runs to the next space or bracket. With none left, find_first_of gives npos and
      // substr takes the rest of the script.
      const size_t end = script.find_first_of(L" []", i);
      const std::wstring name = script.substr(i, end - i);
      text.AddEntry(L"<LI>" + name, name, name + L".html");
      i = end == std::wstring::npos ? script.size() : end;
    }
  }
}

ContentsText Script(const std::wstring& script) {
  ContentsText text;
  Fill(text, script);
  return text;
}

TEST(ContentsTextTest, TreeIsReadAsAViewerReadsTheSitemap) {
  const struct {
    const wchar_t* script;
    const wchar_t* tree;
  } cases[] = {
      {L"a b c", L"a b c"},
      {L"a [ b c ] d", L"a(b c) d"},
      {L"a [ b [ c ] ] d", L"a(b(c)) d"},
      // A level opened before any entry of its own level adds no depth.
      {L"[ a [ b ] ]", L"a(b)"},
      // Two levels opened one after the other after an entry both belong to it.
      {L"a [ b ] [ c ]", L"a(b c)"},
      // A close without an open level is ignored.
      {L"a ] b", L"a b"},
      // Levels left open at the end hold what was written.
      {L"a [ b [ c", L"a(b(c))"},
  };
  // For "[ a [ b ] ]", the first open pushes the root again and a lands in the root. The second
  // open descends into a's children, and the two closes pop back to the root, giving "a(b)".
  for (const auto& c : cases) {
    const ContentsText kept = Script(c.script);
    EXPECT_EQ(DumpContents(kept.Tree()), c.tree) << c.script;
    // Calling Tree twice shows that the const& overload leaves the events in place.
    EXPECT_EQ(DumpContents(kept.Tree()), c.tree) << c.script;
    ContentsText taken = Script(c.script);
    EXPECT_EQ(DumpContents(std::move(taken).Tree()), c.tree) << c.script;
    // The && overload consumed the events, so the moved-from text now yields an empty tree.
    EXPECT_TRUE(taken.Tree().empty()) << c.script;
  }
}

TEST(ContentsTextTest, KeepsTheTextAndTheEntryDetails) {
  ContentsText text = Script(L"a [ b ]");
  text.Add(L"\r\n");
  ContentsText more;
  more.AddEntry(L"<LI>c", L"c", L"c_at.html", 7);
  text.Append(more);
  EXPECT_EQ(text.Text(), L"<LI>a<UL><LI>b</UL>\r\n<LI>c");
  const std::vector<ContentsEntry> tree = text.Tree();
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].Children[0].Local, L"b.html");
  EXPECT_EQ(tree[1].Local, L"c_at.html");
  EXPECT_EQ(tree[1].ImageNumber, 7);
}

TEST(ContentsTextTest, ATreeOnlyTextKeepsTheTreeAndWhetherItIsEmpty) {
  ContentsText tree_only(false);
  EXPECT_TRUE(tree_only.Empty());
  tree_only.Add(L"\r\n");
  EXPECT_FALSE(tree_only.Empty());
  ContentsText part = tree_only.Part();
  part.AddEntry(L"<LI>a", L"a", L"a.html");
  part.OpenList(L"<UL>");
  part.AddEntry(L"<LI>b", L"b", L"b.html");
  tree_only.Append(part);
  // Appending the part twice must match two kept copies of "a [ b". That text's level is left
  // open, so the second a nests inside the first: a(b a(b)).
  tree_only.Append(std::move(part));
  ContentsText kept = Script(L"a [ b");
  kept.Append(Script(L"a [ b"));
  EXPECT_TRUE(tree_only.Text().empty());
  EXPECT_EQ(DumpContents(tree_only.Tree()), DumpContents(kept.Tree()));
  // A part of a tree-only text is itself tree-only and starts with zero length.
  EXPECT_TRUE(ContentsText(false).Part().Empty());
}

TEST(ContentsTextTest, AppendingATakenTextGivesWhatACopyGives) {
  for (const wchar_t* first : {L"", L"a [ b ]"}) {
    ContentsText copied = Script(first);
    ContentsText moved = Script(first);
    ContentsText more = Script(L"c [ d e ]");
    copied.Append(more);
    moved.Append(std::move(more));
    EXPECT_EQ(moved.Text(), copied.Text()) << first;
    EXPECT_EQ(DumpContents(moved.Tree()), DumpContents(copied.Tree())) << first;
    EXPECT_TRUE(more.Empty());
    EXPECT_TRUE(more.Tree().empty());
  }
}

TEST(ContentsTextTest, AWrittenTextHandsOnWhatAKeptTextHolds) {
  for (const wchar_t* script : {L"", L"a [ b ]", L"a [ b [ c ] d ] e"}) {
    ContentsText kept = Script(script);
    std::wstring written_text;
    ContentsText written([&](std::wstring_view piece) { written_text += piece; });
    Fill(written, script);
    // Parts, copied and taken, reach the writer when appended, not before.
    ContentsText part = written.Part();
    Fill(part, L"f [ g ]");
    // The check below shows only the appended "f [ g ]" reached the writer. The taken part's h,
    // although already filled, had not reached it.
    const std::wstring before = written_text;
    kept.Append(Script(L"f [ g ]"));
    written.Append(part);
    ContentsText taken = written.Part();
    Fill(taken, L"h");
    EXPECT_EQ(written_text, before + L"<LI>f<UL><LI>g</UL>") << script;
    kept.Append(Script(L"h"));
    written.Append(std::move(taken));
    EXPECT_TRUE(taken.Empty());
    EXPECT_EQ(written_text, kept.Text()) << script;
    EXPECT_TRUE(written.Text().empty());
    EXPECT_TRUE(written.Tree().empty());
    // Empty reads the length of all text added, which a written text counts even though it keeps
    // nothing.
    EXPECT_FALSE(written.Empty());
  }
  ContentsText nothing(ContentsText::TextWriter([](std::wstring_view) {}));
  EXPECT_TRUE(nothing.Empty());
}

}  // namespace
}  // namespace quillet
