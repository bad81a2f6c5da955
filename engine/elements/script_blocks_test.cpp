/*
 * Checks ScriptBlocks::ParseString and GetClientLanguageByPosition on small pages. It covers how
 * language and runat values map to the enums, that block bounds are strict 1-based positions in
 * the whole text, that keys keep counting across calls and are found regardless of case, and how
 * unclosed tags and elements are handled and logged. Helpers give 1-based positions and a one-line
 * dump of every block.
 */
#include "engine/elements/script_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace quillet {
namespace {

using testing::LogCapture;

// The 1-based position of the first `find` in `text` (plus `offset`).
int32_t At(const std::wstring& text, std::wstring_view find, int32_t offset = 0) {
  // The 0-based index from find plus one matches the 1-based Start and End the blocks store; the
  // text is expected to hold `find`.
  return static_cast<int32_t>(text.find(find)) + 1 + offset;
}

std::wstring Dump(const ScriptBlocks& blocks) {
  std::wstring out;
  for (const auto& entry : blocks) {
    const ScriptBlock& b = *entry.item;
    // Each block prints as key:Start-End xExecution lLanguage;, so "x2 l0" is a client VBScript
    // block.
    out += b.Key + L":" + std::to_wstring(b.Start) + L"-" + std::to_wstring(b.End) + L" x" +
           std::to_wstring(b.Execution) + L" l" + std::to_wstring(b.Language) + L";";
  }
  return out;
}

TEST(ScriptBlocksTest, LanguageValues) {
  struct Case {
    std::wstring tag;
    int32_t language;
  };
  // A tag with only type= has no language value and so counts as JScript, while JScript.Encode is
  // not exactly "jscript" and falls to other.
  const std::vector<Case> cases = {
      {L"<script type=\"text/javascript\">", eClientJScript},
      {L"<script language=\"VBScript\">", eClientVBScript},
      {L"<SCRIPT LANGUAGE=vbs>", eClientVBScript},
      {L"<script language=javascript1.2>", eClientJScript},
      {L"<script language='JavaScript'>", eClientJScript},
      {L"<script language=ecmascript>", eClientJScript},
      {L"<script language=JScript>", eClientJScript},
      {L"<script language=JScript.Encode>", eClientOtherLanguage},
      {L"<script language=PerlScript>", eClientOtherLanguage},
      {L"<script >", eClientJScript},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // Putting the tag after "<p>" places it at index 3, so the position of "x = 1" falls strictly
    // inside the block.
    const std::wstring text = L"<p>" + c.tag + L"\r\nx = 1\r\n</script>";
    ScriptBlocks blocks;
    blocks.ParseString(text);
    ASSERT_EQ(blocks.Count(), 1u);
    // The lower-case key finds the block only if lookups ignore case; a missed lookup would return
    // an empty block with Language 0.
    EXPECT_EQ(blocks.Item(L"block #1")->Language, c.language);
    EXPECT_EQ(blocks.GetClientLanguageByPosition(At(text, L"x = 1")), c.language);
  }
}

TEST(ScriptBlocksTest, BoundsAreStrict) {
  const std::wstring text =
      L"<html><script language=\"VBScript\">\r\nMsgBox 1\r\n</script><p>after</p>";
  ScriptBlocks blocks;
  blocks.ParseString(text);
  // Here "<script" follows "<html>", so start is 7. The probes show both ends are excluded: start
  // and close answer not client, while start+1 and close-1 answer VBScript.
  const int32_t start = At(text, L"<script");
  const int32_t close = At(text, L"</script>");
  EXPECT_EQ(Dump(blocks),
            L"Block #1:" + std::to_wstring(start) + L"-" + std::to_wstring(close) + L" x2 l0;");
  struct Probe {
    int32_t position;
    int32_t expected;
  };
  for (const Probe& p : std::vector<Probe>{{start, eNotClientScript},
                                           {start + 1, eClientVBScript},
                                           {close - 1, eClientVBScript},
                                           {close, eNotClientScript},
                                           {close + 3, eNotClientScript},
                                           {1, eNotClientScript}}) {
    EXPECT_EQ(blocks.GetClientLanguageByPosition(p.position), p.expected) << p.position;
  }
}

TEST(ScriptBlocksTest, ServerBlocksAnswerNotClient) {
  const std::wstring text =
      L"<script language=VBScript runat=\"Server\">\r\nSub A()\r\nEnd Sub\r\n</script>";
  ScriptBlocks blocks;
  blocks.ParseString(text);
  ASSERT_EQ(blocks.Count(), 1u);
  // runat="Server" is compared after lower-casing, so it gives a server block, and its VBScript
  // language is reported at no position.
  EXPECT_EQ(blocks.Item(L"Block #1")->Execution, eScriptOnServer);
  EXPECT_EQ(blocks.GetClientLanguageByPosition(At(text, L"Sub A")), eNotClientScript);
}

TEST(ScriptBlocksTest, EmptyPagesAndBareTags) {
  ScriptBlocks none;
  none.ParseString(L"<html><body>no script here</body></html>");
  EXPECT_EQ(none.Count(), 0u);
  EXPECT_EQ(none.GetClientLanguageByPosition(5), eNotClientScript);

  // A start tag without attributes is a client JScript block, as a browser runs it.
  ScriptBlocks bare;
  bare.ParseString(L"<script>x()</script>");
  // "<script>" is 8 characters and "x()" is 3, so "</script>" begins at index 11 and End is 12;
  // position 9 is the x.
  EXPECT_EQ(Dump(bare), L"Block #1:1-12 x2 l1;");
  EXPECT_EQ(bare.GetClientLanguageByPosition(9), eClientJScript);
  bare.ParseString(L"<script >x()</script>");
  // The second call keeps block 1 and adds Block #2, whose End is 13 because of the blank in its
  // tag.
  EXPECT_EQ(Dump(bare), L"Block #1:1-12 x2 l1;Block #2:1-13 x2 l1;");
}

TEST(ScriptBlocksTest, KeysCountOnAcrossCalls) {
  const std::wstring text =
      L"<script src=a.js></script><script src=b.js></script><script language=vbscript>"
      L"</script>";
  ScriptBlocks blocks;
  blocks.ParseString(text);
  ASSERT_EQ(blocks.Count(), 3u);
  EXPECT_EQ(blocks.Item(L"Block #3")->Language, eClientVBScript);
  blocks.ParseString(L"<script language=jscript></script>");
  // After three stored blocks, the next call's block gets the key #4.
  EXPECT_TRUE(blocks.Exists(L"block #4"));
}

TEST(ScriptBlocksTest, UnclosedElementRunsToTheEnd) {
  LogCapture log;
  const std::wstring text = L"<p>one</p><script language=jscript>\r\nopen('a.asp')\r\n";
  ScriptBlocks blocks;
  blocks.SetFileName(L"a.asp");
  blocks.ParseString(text);
  ASSERT_EQ(blocks.Count(), 1u);
  // Without "</script>", End is the length plus one, so the last character, at position size,
  // still lies inside.
  EXPECT_EQ(blocks.Item(L"Block #1")->End, static_cast<int32_t>(text.size()) + 1);
  EXPECT_EQ(blocks.GetClientLanguageByPosition(static_cast<int32_t>(text.size())), eClientJScript);

  ScriptBlocks no_end;
  no_end.SetFileName(L"b.asp");
  // With no ">", the attributes come from the rest of the text, so the language still reads as
  // VBScript after the log line.
  no_end.ParseString(L"<script language=vbscript");
  EXPECT_TRUE(log.Contains(L"ParseString: No end on object  File:b.asp"));
  EXPECT_EQ(no_end.Item(L"Block #1")->Language, eClientVBScript);
}

TEST(ScriptBlocksTest, EndIsAPositionInTheWholeText) {
  const std::wstring text = std::wstring(500, L' ') + L"<script language=vbscript>\r\n" +
                            std::wstring(300, L'x') + L"\r\n</script>" + std::wstring(50, L' ') +
                            L"<script language=jscript>\r\nalert(1)\r\n</script>";
  ScriptBlocks blocks;
  blocks.ParseString(text);
  ASSERT_EQ(blocks.Count(), 2u);
  // The 500 leading blanks check that Start and End count from the start of the whole text, and
  // that each element ends at the first "</script>" after its own tag, not at the earlier one.
  EXPECT_EQ(blocks.GetClientLanguageByPosition(At(text, L"alert")), eClientJScript);
  EXPECT_EQ(blocks.GetClientLanguageByPosition(At(text, L"xxx")), eClientVBScript);
  EXPECT_EQ(blocks.Item(L"Block #2")->End, static_cast<int32_t>(text.rfind(L"</script>")) + 1);
}

}  // namespace
}  // namespace quillet
