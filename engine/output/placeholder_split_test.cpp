/*
 * Checks SplitAtPlaceholder against a table of topics and sections, and that a SectionShape fed a
 * section in cut pieces reads and splits exactly like one fed the whole section.
 */
#include "engine/output/placeholder_split.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/encoding.h"
#include "platform/text/markers.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

TEST(PlaceholderSplitTest, SplitsOnlyWhereFillingApartGivesTheSameTopic) {
  // A one-character escape mark; as a section's first character it must block the split.
  const std::wstring escape(1, Marker(181));
  struct Case {
    std::wstring text;
    std::wstring section;
    bool split;
    std::wstring before;
    std::wstring after;
  };
  // Each row gives the topic text, the section, whether it splits, and the expected before and
  // after parts, which rows that do not split leave empty.
  const Case cases[] = {
      {L"<p>\r\n##TemplateMethods\r\n##TemplateObjects", L"<table>x</table>", true, L"<p>\r\n",
       L"\r\n##TemplateObjects"},
      {L"##templatemethods>", L"<b>", true, L"", L">"},
      {L"a ##TemplateMethods b", L"<a href=\"x.html#0\">", true, L"a ", L" b"},
      // The section holds a placeholder's start: filled with the text around it.
      {L"a ##TemplateMethods b", L"<p>##TemplateDesc</p>", false, L"", L""},
      // Its edges could join a placeholder or an escape mark of the text around it.
      {L"a ##TemplateMethods b", L"#<p>", false, L"", L""},
      {L"a ##TemplateMethods b", L"<p>x", false, L"", L""},
      {L"a ##TemplateMethods b", L"<p>\\", false, L"", L""},
      {L"a ##TemplateMethods b", escape + L"<p>", false, L"", L""},
      {L"a\\##TemplateMethods b", L"<p>", false, L"", L""},
      {L"##Templ##TemplateMethods b", L"<p>", false, L"", L""},
      // Twice, missing, or an empty section.
      {L"##TemplateMethods ##TemplateMethods", L"<p>", false, L"", L""},
      {L"no place", L"<p>", false, L"", L""},
      {L"a ##TemplateMethods b", L"", false, L"", L""},
  };
  for (const Case& c : cases) {
    std::wstring text = c.text;
    // Preset to "?" so a refused split can be seen to leave after untouched, as it must leave
    // text.
    std::wstring after = L"?";
    EXPECT_EQ(SplitAtPlaceholder(text, L"##TemplateMethods", c.section, after), c.split)
        << ToUtf8(c.text) << " / " << ToUtf8(c.section);
    if (c.split) {
      EXPECT_EQ(text, c.before) << ToUtf8(c.text);
      EXPECT_EQ(after, c.after) << ToUtf8(c.text);
    } else {
      EXPECT_EQ(text, c.text);
      EXPECT_EQ(after, L"?");
    }
  }
}

// A section taken in piece by piece reads as the same section whole, wherever it is cut.
TEST(PlaceholderSplitTest, ASectionInPiecesHasTheShapeOfTheWhole) {
  for (const wchar_t* section : {L"<p>a##b</p>", L"<p>a#</p><p>#b</p>", L"<p>#a#</p>", L"<p>",
                                 L"#<p>", L"<p>x", L"", L"##", L"<b>a</b><b>c</b>"}) {
    const std::wstring whole = section;
    SectionShape one;
    one.Add(whole);
    // Every cut from 0 to the full length is tried, so the first or last piece may be empty.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
      SectionShape pieces;
      pieces.Add(std::wstring_view(whole).substr(0, cut));
      // An empty piece in the middle is ignored, so with "##" cut at 1 the "#" before it still
      // joins the "#" after it.
      pieces.Add(L"");
      pieces.Add(std::wstring_view(whole).substr(cut));
      EXPECT_EQ(pieces.Empty(), whole.empty()) << ToUtf8(whole) << " " << cut;
      EXPECT_EQ(pieces.HoldsHashes(), whole.find(L"##") != std::wstring::npos)
          << ToUtf8(whole) << " " << cut;
      // Front and Back carry no meaning for an empty section, so only its emptiness and hash flag
      // are compared.
      if (whole.empty()) continue;
      EXPECT_EQ(pieces.Front(), whole.front()) << ToUtf8(whole) << " " << cut;
      EXPECT_EQ(pieces.Back(), whole.back()) << ToUtf8(whole) << " " << cut;
      // The first text splits for neutral sections; in the second the placeholder starts the text,
      // so no character before it is checked, and the later "##x" is not a second occurrence.
      for (const wchar_t* text : {L"a ##TemplateMethods b", L"##TemplateMethods ##x"}) {
        std::wstring by_whole = text;
        std::wstring by_pieces = text;
        std::wstring after_whole;
        std::wstring after_pieces;
        EXPECT_EQ(SplitAtPlaceholder(by_pieces, L"##TemplateMethods", pieces, after_pieces),
                  SplitAtPlaceholder(by_whole, L"##TemplateMethods", one, after_whole));
        EXPECT_EQ(by_pieces, by_whole);
        EXPECT_EQ(after_pieces, after_whole);
      }
    }
  }
}

}  // namespace
}  // namespace quillet
