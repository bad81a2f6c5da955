/*
 * Tests for cutting a page into typed blocks and for separating comments from code. Dump turns a
 * TextBlocks into one comparable string, and the SectionCases table is shared by two tests: one
 * checks each dump and the other checks that rejoining gives the text back in both modes. Further
 * tests cover the Contains flags, script languages, library mode, JScript escape masking, the
 * error for an unended script tag, garbage and very long input, TextBlock::ExtractComments with
 * its carried continuation, separation across blocks (ExtractComments and TakeComments must
 * agree), SplitByTokens and the keyed collection.
 */
#include "engine/analysis/text_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/masking.h"
#include "platform/error/error.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

using testing::LogCapture;

// One line per block: "kind/language text", with "^key" after the language when the block
// is linked to an earlier one.
std::wstring Dump(const TextBlocks& blocks) {
  std::wstring out;
  // Blocks come in order of adding, so the lines follow the page. A link prints the key of the
  // earlier block; for example "2/0^0  b -->" is an HTML comment continuing block "0".
  for (const auto& entry : blocks) {
    const TextBlock& b = *entry.item;
    if (!out.empty()) out += L"\n";
    out += ToText(b.BlockType()) + L"/" + ToText(b.Language());
    if (b.Link()) out += L"^" + b.Link()->Key();
    out += L" " + b.Text();
  }
  return out;
}

// `expected` is the Dump of the cut. `short_mode` chooses between the short and the full token
// set.
struct SectionCase {
  std::wstring text;
  bool short_mode;
  std::wstring expected;
};

// Pages of every shape the cutter meets, with their blocks. Every one also serves the
// rejoin test below.
const std::vector<SectionCase>& SectionCases() {
  // Trace of the comment broken by ASP code. "<!--" sets in_comment_. At "<%", ASPOpen emits "<!--
  // a " as kind 2, block "0", and holds it as the pending link. "%>" emits the ASP block as 3/1.
  // "-->" emits " b -->", and ResolveLink links it to "0" because it was emitted at that same
  // step. In the VBScript case, "</script >" is no short-mode token; in full mode it is an end
  // tag, but EndTag does nothing inside a script, so it stays content.
  static const std::vector<SectionCase> cases = {
      {L"<p>Hello</p>", true, L"0/0 <p>Hello</p>"},
      {L"a<%x%>b", true, L"0/0 a\n3/1 <%x%>\n0/0 b"},
      {L"<%@ Language=VBScript %>\r\n<html>", true,
       L"7/0 <%@ Language=VBScript %>\n0/0 \r\n<html>"},
      {L"a<!-- c -->b", true, L"0/0 a\n2/0 <!-- c -->\n0/0 b"},
      {L"<!-- a <% x %> b -->", true, L"2/0 <!-- a \n3/1 <% x %>\n2/0^0  b -->"},
      {L"<script>x<!--y-->z</script>w", true,
       L"8/0 <script>\n6/3 x<!--y-->z\n8/0 </script>\n0/0 w"},
      {L"<script language=\"VBScript\">a</script >b</script>", true,
       L"8/0 <script language=\"VBScript\">\n6/1 a</script >b\n8/0 </script>"},
      {L"<script language=\"VBScript\">a</script >b</script>", false,
       L"8/0 <script language=\"VBScript\">\n6/1 a</script >b\n8/0 </script>"},
      {L"<script language=\"<%=lang%>\">x</script>", true,
       L"8/0 <script language=\"\n3/1 <%=lang%>\n8/0^0 \">\n6/3 x\n8/0 </script>"},
      {L"<script>a<%x%>b</script>", true,
       L"8/0 <script>\n6/3 a\n3/1 <%x%>\n6/3^1 b\n8/0 </script>"},
      {L"<script>a<%x%></script>", true, L"8/0 <script>\n6/3 a\n3/1 <%x%>\n8/0 </script>"},
      {L"<script src=\"a.js\"/>b", true, L"8/0 <script src=\"a.js\"/>\n0/0 b"},
      {L"<SCRIPT RUNAT=Server LANGUAGE=VBScript>a</SCRIPT>", true,
       L"8/0 <SCRIPT RUNAT=Server LANGUAGE=VBScript>\n6/1 a\n8/0 </SCRIPT>"},
      {L"a<%b", true, L"0/0 a\n0/0 <%b"},  // an unclosed "<%"
      {L"a%>b", true, L"0/0 a%>b"},        // a stray "%>"
      {L"<%a%><%b%>", true, L"3/1 <%a%>\n3/1 <%b%>"},
      {L"<html><body>Hi</body></html>", false, L"1/0 <html><body>Hi</body>\n1/0 </html>"},
      {L"<p>a</p>\r\n<br/>", false, L"1/0 <p>a</p>\n0/0 \r\n\n1/0 <br/>"},
      {L"<style type=\"text/css\">p{}</style>", false,
       L"1/0 <style type=\"text/css\">\n9/4 p{}\n1/0 </style>"},
      {L"<a href=\"<%=u%>\">x</a>", false, L"1/0 <a href=\"\n3/1 <%=u%>\n1/0^0 \">x</a>"},
      {L"<?xml version=\"1.0\"?><!DOCTYPE x>", false,
       L"1/0 <?xml version=\"1.0\"?>\n0/0 <!DOCTYPE x>"},
      {L"x\"y'z", false, L"0/0 x\"y'z"},
      {L"", true, L""},
  };
  return cases;
}

// library is false here, so outside elements the default kind is text (0) and the language is 0.
TEST(TextBlocks, SectionByType) {
  for (const SectionCase& c : SectionCases()) {
    TextBlocks blocks;
    blocks.SectionByType(c.text, false, 0, c.short_mode);
    EXPECT_EQ(Dump(blocks), c.expected) << ToUtf8(c.text) << (c.short_mode ? " short" : " full");
  }
}

// Every case is cut in both modes, whichever mode its expectation was written for. Classification
// may differ between modes, but the blocks must still cover the text exactly once, in order.
TEST(TextBlocks, JoinGivesTheTextBack) {
  for (const SectionCase& c : SectionCases()) {
    for (bool short_mode : {true, false}) {
      TextBlocks blocks;
      blocks.SectionByType(c.text, false, 0, short_mode);
      EXPECT_EQ(blocks.JoinFromTokens(), c.text) << ToUtf8(c.text);
    }
  }
}

// In short mode TagStart returns at once, so markup never sets ContainsHTML. In the full page,
// runat=server and "<%d%>" set the server flag. The client flag stays false because it is set only
// when runat is empty.
TEST(TextBlocks, ContainsFlags) {
  TextBlocks plain;
  plain.SectionByType(L"<p>Hello</p>", false, 0, true);
  EXPECT_FALSE(plain.ContainsHTML());  // only full mode looks at markup
  EXPECT_FALSE(plain.ContainsComments());

  TextBlocks full;
  full.SectionByType(L"<p>a<!--b--><script runat=server>c</script><%d%>", false, 0, false);
  EXPECT_TRUE(full.ContainsHTML());
  EXPECT_TRUE(full.ContainsComments());
  EXPECT_TRUE(full.ContainsServerScript());
  EXPECT_FALSE(full.ContainsClientScript());

  TextBlocks client;
  client.SectionByType(L"<script>c</script>", false, 0, true);
  EXPECT_TRUE(client.ContainsClientScript());
  EXPECT_FALSE(client.ContainsServerScript());
}

// The name is lowercased before matching. "vbscript.encode" starts with "vbs". "jscript.encode" is
// not exactly "jscript", so it is unknown and its lowercased name is logged once. Block 1 is the
// script content between the two tag blocks.
TEST(TextBlocks, ScriptLanguages) {
  struct Case {
    std::wstring value;
    int32_t language;
    std::wstring log;
  };
  const std::vector<Case> cases = {
      {L"VBScript", eVBScript, L""},
      {L"vbscript.encode", eVBScript, L""},
      {L"JavaScript1.2", eJScript, L""},
      {L"ECMAScript", eJScript, L""},
      {L"JScript", eJScript, L""},
      {L"JScript.Encode", eUnknownLanguage,
       L"TextBlocks::SectionByType:: - Unknown script language [jscript.encode]."},
      {L"Perl", eUnknownLanguage, L"TextBlocks::SectionByType:: - Unknown script language [perl]."},
  };
  for (const Case& c : cases) {
    LogCapture log;
    TextBlocks blocks;
    blocks.SectionByType(L"<script language=\"" + c.value + L"\">x</script>", false, 0, true);
    ASSERT_EQ(blocks.Count(), 3u);
    EXPECT_EQ(blocks.ItemAt(1)->Language(), c.language) << ToUtf8(c.value);
    EXPECT_EQ(log.texts(),
              c.log.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.log});
  }
  // The client language goes to a script tag that names none (content 6/1). The server language
  // goes to ASP blocks (3/3).
  TextBlocks vb;
  vb.SetClientScriptLanguage(eVBScript);
  vb.SetServerScriptLanguage(eJScript);
  vb.SectionByType(L"<script>x</script><%y%>", false, 0, true);
  EXPECT_EQ(Dump(vb), L"8/0 <script>\n6/1 x\n8/0 </script>\n3/3 <%y%>");
}

// In library mode in_script_ starts true, and ScriptStart and ScriptEnd return at once. So
// "<script>" and "</script>" stay inside content of the library language. After "<%x%>", the rest
// is linked to block "0", which ASPOpen held as pending because its kind was script content.
TEST(TextBlocks, LibraryMode) {
  TextBlocks blocks;
  blocks.SectionByType(L"a<script>b<%x%>c</script>", true, eVBScript, true);
  EXPECT_EQ(Dump(blocks), L"6/1 a<script>b\n3/1 <%x%>\n6/1^0 c</script>");
}

// The trailing "b\\" is emitted by Finish with masking. script_language_ is still JScript after
// the element ends, so the backslash pair becomes the mark. Unmasking the joined text restores the
// input.
TEST(TextBlocks, JScriptEscapesAreMasked) {
  const std::wstring text = L"<script>a='\\''</script>b\\\\";
  TextBlocks blocks;
  blocks.SectionByType(text, false, 0, true);
  ASSERT_EQ(blocks.Count(), 4u);
  EXPECT_EQ(blocks.ItemAt(3)->Text(), L"b" + std::wstring(EscBackslashMark));
  EXPECT_EQ(UnmaskScriptEscapes(blocks.JoinFromTokens()), text);
}

// First text: TagEnd finds neither ">" nor "<%", so ScriptStart throws after "a" was emitted.
// Second text: the tag is cut at "<%" and emitted as "<script ". Once the ASP block closes, the
// rest has no ">", so ASPClose throws.
TEST(TextBlocks, ScriptTagWithoutEndFails) {
  for (const std::wstring text : {L"a<script language=x", L"<script <%x%> src=y"}) {
    LogCapture log;
    TextBlocks blocks;
    try {
      blocks.SectionByType(text, false, 0, true);
      FAIL() << "a script start tag without an end must fail";
    } catch (const EngineError& e) {
      EXPECT_TRUE(StartsWith(e.Description(), L"TextBlocks::SectionByType::"))
          << ToUtf8(e.Description());
    }
    ASSERT_GT(blocks.Count(), 0u);  // blocks made so far stay
    EXPECT_TRUE(StartsWith(text, blocks.ItemAt(0)->Text()));
  }
}

// The junk bytes come from a fixed formula, so every run tests the same text. The join is unmasked
// because the final block may have been masked.
TEST(TextBlocks, BrokenInputDoesNotFail) {
  std::string junk;
  for (int i = 0; i < 4096; ++i)
    junk += static_cast<char>((i * 131 + 7) % 256);
  const std::vector<std::wstring> texts = {
      DecodeSourceText(junk), L"<% x = \"a ' b %> c", L"\"\"\"'''<!--<!----><%%><%@%>",
      L"<script>/* open",     L"-->%>?>/></x>",
  };
  for (const std::wstring& text : texts) {
    for (bool short_mode : {true, false}) {
      TextBlocks blocks;
      blocks.SectionByType(text, false, 0, short_mode);
      std::wstring comments, code;
      blocks.ExtractComments(comments, code);
      EXPECT_EQ(UnmaskScriptEscapes(blocks.JoinFromTokens()), text);
      // Taking the comments, as the file loader does, separates them the same way.
      TextBlocks taken;
      taken.SectionByType(text, false, 0, short_mode);
      std::wstring taken_comments, taken_code;
      taken.TakeComments(taken_comments, taken_code);
      EXPECT_EQ(taken_comments, comments);
      EXPECT_EQ(taken_code, code);
    }
  }
}

// The unit ends with a tag that an ASP block cuts. Its "<p" is swallowed by that still-open tag
// until an end tag closes it, which exercises the single forward scan of TagEnd.
TEST(TextBlocks, LargeSingleLinePageIsLinear) {
  // About 400 KB on one line; a quadratic step would take minutes here.
  std::wstring text;
  const std::wstring unit =
      L"<p class=x>a</p><%a = \"q\" ' c%><script>b(); // d</script><!-- e --><a href=\"<%=u%>\">";
  while (text.size() < 400000)
    text += unit;
  for (bool short_mode : {true, false}) {
    TextBlocks blocks;
    blocks.SectionByType(text, false, 0, short_mode);
    std::wstring comments, code;
    blocks.ExtractComments(comments, code);
    EXPECT_EQ(blocks.JoinFromTokens(), text);
    EXPECT_GT(blocks.Count(), 1000u);
    TextBlocks taken;
    taken.SectionByType(text, false, 0, short_mode);
    std::wstring taken_comments, taken_code;
    taken.TakeComments(taken_comments, taken_code);
    EXPECT_TRUE(taken_comments == comments && taken_code == code);
  }
}

// continuation_in is the carry fed in, and continuation_out is the carry expected afterwards.
struct CommentCase {
  std::wstring text;
  bool vbscript;
  std::wstring continuation_in;
  std::wstring comments;
  std::wstring code;
  std::wstring continuation_out;
};

// A line comment goes into Comments with its line break, and Code keeps a space plus the break, as
// in "x = 1  \r\ny = 2". A block comment over one break leaves exactly one "\r\n" in Code. A line
// comment reaching the end of the block carries its delimiter ("'", "'''", "//") out.
TEST(TextBlock, ExtractComments) {
  const std::vector<CommentCase> cases = {
      // VBScript
      {L"x = 1 ' note\r\ny = 2", true, L"", L"' note\r\n", L"x = 1  \r\ny = 2", L""},
      {L"x = \"it's\" ' c", true, L"", L"' c", L"x = \"it's\"  ", L"'"},
      {L"<% x ' c %>", true, L"", L"' c ", L"<% x  %>", L""},
      {L"Rem hello\r\nx", true, L"", L"Rem hello\r\n", L" \r\nx", L""},
      {L"premium = 1", true, L"", L"", L"premium = 1", L""},
      {L"x = a ''' triple", true, L"", L"''' triple", L"x = a  ", L"'''"},
      {L"s = \"a\"\"b ' c\" ' d", true, L"", L"' d", L"s = \"a\"\"b ' c\"  ", L"'"},
      {L"s = \"a ' b", true, L"", L"", L"s = \"a ' b", L""},  // unbalanced quote
      {L"a ' b\nc ' d\re", true, L"", L"' b\n' d\r", L"a  \nc  \re", L""},
      {L"abc", true, L"'", L"abc", L" ", L"'"},
      {L"rest\r\ncode", true, L"REM", L"rest\r\n", L" \r\ncode", L""},
      // JScript
      {L"a();/* one\r\ntwo */b();", false, L"", L" /* one\r\ntwo */", L"a();\r\nb();", L""},
      {L"a(); // c\nb();", false, L"", L"// c\n", L"a();  \nb();", L""},
      {L"x = \"http://a\"; // c", false, L"", L"// c", L"x = \"http://a\";  ", L"//"},
      {L"a /* open", false, L"", L"/* open", L"a ", L"/*"},
      {L"still */ b", false, L"/*", L" still */", L" b", L""},
      {L"still open", false, L"/*", L"still open", L"", L"/*"},
      {L"rest\r\ncode", false, L"//", L"rest\r\n", L" \r\ncode", L""},
      {L"x = 'it' // c %> y", false, L"", L"// c ", L"x = 'it'  %> y", L""},
      {L"s = \"/* no */\"; t", false, L"", L"", L"s = \"/* no */\"; t", L""},
      {L"a /* x // y */ b", false, L"", L" /* x // y */", L"a  b", L""},
      {L"", false, L"/*", L"", L"", L"/*"},
  };
  for (const CommentCase& c : cases) {
    TextBlock block;
    block.SetText(c.text);
    std::wstring continuation = c.continuation_in;
    block.ExtractComments(c.vbscript, continuation);
    EXPECT_EQ(block.Comments(), c.comments) << ToUtf8(c.text);
    EXPECT_EQ(block.Code(), c.code) << ToUtf8(c.text);
    EXPECT_EQ(continuation, c.continuation_out) << ToUtf8(c.text);
  }
}

// "\r\n" counts as one break; a lone "\n" or "\r" also counts as one, so "a\r\nb\nc\rd" gives
// three pairs.
TEST(TextBlock, GetNewLineOffset) {
  TextBlock block;
  EXPECT_EQ(block.GetNewLineOffset(L"a\r\nb\nc\rd"), L"\r\n\r\n\r\n");
  EXPECT_EQ(block.GetNewLineOffset(L"\n\n"), L"\r\n\r\n");
  EXPECT_EQ(block.GetNewLineOffset(L"x\r"), L"\r\n");
  EXPECT_EQ(block.GetNewLineOffset(L"none"), L"");
}

// Outputs start as ">" to show that results are appended. While a continuation is open,
// SeparateComments puts even page text into Comments. The script end tag is taken as comment
// before the continuation is cleared, which is why "</script>" appears among the comments.
TEST(TextBlocks, ExtractCommentsAcrossBlocks) {
  struct Case {
    std::wstring text;
    int32_t server_language;
    std::wstring comments;
    std::wstring code;
  };
  const std::vector<Case> cases = {
      {L"a<!-- c -->b", eVBScript, L"<!-- c -->", L"ab"},
      {L"<% x ' c %>page", eVBScript, L"' c ", L"<% x  %>page"},
      // An ASP block comment left open runs through the page text to the next block.
      {L"<% a /* x %>html<% y */ b %>", eJScript, L"/* x %>html <% y */", L"<% a  b %>"},
      // A script line comment ending without a line break takes the end tag along, but
      // not the page after the script element.
      {L"<script language=\"vbscript\">a ' c</script><p>t</p>", eVBScript, L"' c</script>",
       L"<script language=\"vbscript\">a  <p>t</p>"},
      {L"<script><!-- x(); //--></script><a href=x>", eVBScript, L"//--></script>",
       L"<script><!-- x();  <a href=x>"},
      // A VBScript comment interrupted by an ASP block goes on in the next block.
      {L"<script language=vbs>a ' c <%=y%> d\r\ne</script>", eVBScript, L"' c <%=y%> d\r\n",
       L"<script language=vbs>a    \r\ne</script>"},
  };
  for (const Case& c : cases) {
    // Taking them gives the same and keeps nothing.
    for (const bool take : {false, true}) {
      TextBlocks blocks;
      blocks.SetServerScriptLanguage(c.server_language);
      blocks.SectionByType(c.text, false, 0, true);
      std::wstring comments = L">", code = L">";
      if (take) {
        blocks.TakeComments(comments, code);
        EXPECT_EQ(blocks.Count(), 0u);
      } else {
        blocks.ExtractComments(comments, code);
      }
      EXPECT_EQ(comments, L">" + c.comments) << ToUtf8(c.text);
      EXPECT_EQ(code, L">" + c.code) << ToUtf8(c.text);
    }
  }

  // The results are kept: a second call gives them again, even after the blocks changed.
  TextBlocks blocks;
  blocks.SectionByType(L"a<!--b-->", false, 0, true);
  std::wstring comments, code;
  blocks.ExtractComments(comments, code);
  blocks.ItemAt(0)->SetText(L"changed");
  blocks.ExtractComments(comments, code);
  EXPECT_EQ(comments, L"<!--b--><!--b-->");
  EXPECT_EQ(code, L"aa");
  EXPECT_EQ(blocks.JoinCommentsFromTokens(), L" <!--b--> ");
  EXPECT_EQ(blocks.JoinExtractedTextFromTokens(), L"a  ");
  // ExtractHTML had not run before, so it computes now from the changed text. Kind 0 is included
  // and the HTML comment is not. `out` is assigned, so "old" is gone.
  std::wstring html = L"old";
  blocks.ExtractHTML(html);
  EXPECT_EQ(html, L"changed");
}

TEST(TextBlocks, SplitByTokens) {
  struct Case {
    std::wstring text;
    bool search_asp;
    std::wstring expected;  // "token|text" per block
    std::wstring log;
  };
  // Without SearchASP every match counts, so "<%a%>" starts with an empty first block.
  const std::vector<Case> cases = {
      {L"a<%b%>c", true, L"|a\n<%|<%b\n%>|%>c", L""},
      {L"<%a%>", false, L"|\n<%|<%a\n%>|%>", L""},
      {L"x <p> y", true, L"|x <p> y", L""},
      {L"a %> <% b", true, L"|a \n%>|%> \n<%|<% b", L""},  // an open "<%" at itself
  };
  for (const Case& c : cases) {
    LogCapture log;
    TextBlocks blocks;
    blocks.SetAddStartToken(L"<%");
    blocks.SetAddEndToken(L"%>");
    blocks.SetSearchASP(c.search_asp);
    blocks.SplitByTokens(c.text);
    std::wstring dump;
    for (const auto& entry : blocks) {
      if (!dump.empty()) dump += L"\n";
      dump += entry.item->Token() + L"|" + entry.item->Text();
    }
    EXPECT_EQ(dump, c.expected) << ToUtf8(c.text);
    EXPECT_EQ(blocks.JoinFromTokens(), c.text);
    EXPECT_EQ(log.texts(),
              c.log.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.log});
  }

  // "with" and "end" match, but neither lies inside ASP code. So no match counts, the whole text
  // becomes one block and the message is logged.
  LogCapture log;
  TextBlocks outside;
  outside.SetAddStartToken(L"\\bwith\\b");
  outside.SetAddEndToken(L"\\bend\\b");
  outside.SetSearchASP(true);
  outside.SplitByTokens(L"with x end <% y %>");
  EXPECT_EQ(outside.Count(), 1u);
  EXPECT_EQ(outside.ItemAt(0)->Text(), L"with x end <% y %>");
  EXPECT_EQ(log.texts(),
            std::vector<std::wstring>{
                L"SplitByTokens: We have no more sections to work with. No sections contain ASP."});

  // With no tokens set, SplitByTokens clears the blocks and returns before adding any.
  TextBlocks unset;
  unset.SplitByTokens(L"a<%b%>");
  EXPECT_EQ(unset.Count(), 0u);
}

TEST(TextBlocks, KeyedCollection) {
  TextBlocks blocks;
  EXPECT_EQ(blocks.Add(L"a", L"")->Key(), L"0");
  EXPECT_EQ(blocks.Add(L"b", L"t")->Key(), L"1");
  // Item trims the key. A missing key gives a new empty block without storing it, and removing a
  // missing key changes nothing.
  EXPECT_EQ(blocks.Item(L" 1 ")->Text(), L"b");
  EXPECT_EQ(blocks.Item(L"9")->Text(), L"");
  EXPECT_FALSE(blocks.Exists(L"9"));
  blocks.Remove(L"9");
  blocks.Remove(L"0");
  EXPECT_EQ(blocks.Count(), 1u);
  // The next key is the count, which is taken: the old block is replaced.
  EXPECT_EQ(blocks.Add(L"c", L"")->Key(), L"1");
  EXPECT_EQ(blocks.Count(), 1u);
  EXPECT_EQ(blocks.JoinFromTokens(), L"c");
}

}  // namespace
}  // namespace quillet
