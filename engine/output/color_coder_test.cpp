#include "engine/output/color_coder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/marks.h"
#include "engine/output/source_listing.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

// The listing body of `page` with the colour tags in a short form: [kw:...] keyword,
// [blue:...], [tag:...] maroon, [red:...], [cmt:...] green, [grey:...], [mag:...],
// [asp:...] yellow highlight.
std::wstring Colored(std::wstring_view page, bool library = false, int32_t language = 0) {
  std::wstring text = ListingBody(page, true, library, language);
  const std::pair<std::wstring_view, std::wstring_view> forms[] = {
      {L"<FONT color='black' style='background-color:yellow;'>", L"[asp:"},
      {L"<FONT color='blue'><b>", L"[kw:"},
      {L"</b></FONT>", L"]"},
      {L"<FONT color='blue'>", L"[blue:"},
      {L"<FONT color='maroon'>", L"[tag:"},
      {L"<FONT color='red'>", L"[red:"},
      {L"<FONT color='green'>", L"[cmt:"},
      {L"<FONT color='lightgrey'>", L"[grey:"},
      {L"<FONT color='magenta'>", L"[mag:"},
      {L"</FONT>", L"]"},
  };
  for (const auto& [tag, form] : forms)
    ReplaceAll(text, tag, form);
  return text;
}

struct Row {
  const wchar_t* page;
  const wchar_t* expected;
};

std::wstring M(unsigned code) {
  return std::wstring(1, Marker(code));
}

TEST(ColorCoderTest, ColoursEachBlockKind) {
  const Row rows[] = {
      // VBScript: keywords, but not member names; strings with doubled quotes; comments end
      // before the closing delimiter.
      {L"<% Dim rs\r\nrs.Close\r\nClose rs %>",
       L"[asp:&lt;%] [kw:Dim] rs<br>rs.Close<br>[kw:Close] rs [asp:%&gt;]"},
      {L"<% x = \"a\"\"b\" ' note %>",
       L"[asp:&lt;%] x = [red:\"a\"\"b\"] [cmt:' note ][asp:%&gt;]"},
      {L"<% On Error Resume Next\r\nREM off %>",
       L"[asp:&lt;%] [kw:On Error] [kw:Resume] [kw:Next]<br>[cmt:REM off ][asp:%&gt;]"},
      // JScript client script: '' is one string, "//" inside a string is no comment.
      {L"<script language=\"jscript\">var s = ''; var t = \"a//b\"; // c\r\n</script>",
       L"[blue:&lt;][tag:script] [red:language][blue:=\"jscript\"][blue:&gt;][kw:var] s = "
       L"[red:'']; [kw:var] t = [red:\"a//b\"]; [cmt:// c]<br>[blue:&lt;/][tag:script][blue:&gt;]"},
      // A block comment interrupted by an ASP block goes on in the next script block.
      {L"<script>/* one\r\n<% x %> two */ var a;</script>",
       L"[blue:&lt;][tag:script][blue:&gt;][cmt:/* one<br>][asp:&lt;%] x [asp:%&gt;][cmt: two */] "
       L"[kw:var] a;[blue:&lt;/][tag:script][blue:&gt;]"},
      // An attribute value broken by an ASP block goes on blue in the next markup block.
      {L"<form><input value=\"<%= v %>\" checked></form>",
       L"[blue:&lt;][tag:form][blue:&gt;][blue:&lt;][tag:input] [red:value][blue:=\"][asp:&lt;%]= "
       L"v "
       L"[asp:%&gt;][blue:\"] [red:checked][blue:&gt;][blue:&lt;/][tag:form][blue:&gt;]"},
      {L"<td width=100% align='left' nowrap>x</td>",
       L"[blue:&lt;][tag:td] [red:width][blue:=100%] [red:align][blue:='left'] "
       L"[red:nowrap][blue:&gt;]x[blue:&lt;/][tag:td][blue:&gt;]"},
      // HTML comments keep their closing "--".
      {L"<!-- hello -->", L"[blue:&lt;!][grey:-- hello --][blue:&gt;]"},
      {L"<!-- open", L"&lt;!-- open"},
      {L"<%@ Language=VBScript %>", L"[asp:&lt;%@ Language=VBScript %&gt;]"},
      {L"<style>body { color: red; }</style>",
       L"[blue:&lt;][tag:style][blue:&gt;][tag:body] {[red: color]: [blue:red]; }"
       L"[blue:&lt;/][tag:style][blue:&gt;]"},
      {L"<p>a &amp; b &#38; c</p>",
       L"[blue:&lt;][tag:p][blue:&gt;]a [red:&amp;amp;] b [red:&amp;#38;] c[blue:&lt;/][tag:p]"
       L"[blue:&gt;]"},
      {L"<x><![CDATA[a<b]]></x>",
       L"[blue:&lt;][tag:x][blue:&gt;][blue:&lt;![][mag:CDATA[]a&lt;b[blue:]]&gt;][blue:&lt;/]"
       L"[tag:x][blue:&gt;]"},
      // A page whose directive names JScript has JScript ASP blocks.
      {L"<%@ Language=JScript %><% var x = 'it'; /* c */ %>",
       L"[asp:&lt;%@ Language=JScript %&gt;]&lt;% [kw:var] x = [red:'it']; [cmt:/* c */] %&gt;"},
      // What an unterminated block leaves is plain text, escaped.
      {L"<% x = \"open", L"&lt;% x = \"open"},
      {L"<script>/* open", L"[blue:&lt;][tag:script][blue:&gt;]/* open"},
      {L"<a href=\"x", L"&lt;a href=\"x"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Colored(row.page), row.expected) << ToUtf8(row.page);
}

TEST(ColorCoderTest, CarriesOpenStatesToTheNextBlock) {
  std::wstring carry;
  EXPECT_EQ(ColorCoder::ColorCodeComments(L"a /* b", false, carry),
            L"a " + M(226) + L"/* b" + M(227));
  EXPECT_EQ(carry, L"/*");
  EXPECT_EQ(ColorCoder::ColorCodeComments(L"c */ d", false, carry),
            M(226) + L"c */" + M(227) + L" d");
  EXPECT_EQ(carry, L"");
  EXPECT_EQ(ColorCoder::ColorCodeComments(L"x // y", false, carry),
            L"x " + M(226) + L"// y" + M(227));
  EXPECT_EQ(carry, L"//");
  EXPECT_EQ(ColorCoder::ColorCodeComments(L"z\r\nw", false, carry),
            M(226) + L"z" + M(227) + L"\r\nw");
  EXPECT_EQ(carry, L"");
  carry = L"\"";
  EXPECT_EQ(ColorCoder::ColorCodeComments(L"s\" t", true, carry), M(228) + L"s\"" + M(229) + L" t");
  EXPECT_EQ(carry, L"");
  // Keyword runs inside a string or generated markup disappear; markup quotes open nothing.
  const std::wstring bookmark =
      M(170) + L"a" + M(130) + L"name=\"3\"" + M(171) + M(170) + L"/a" + M(171);
  EXPECT_EQ(ColorCoder::ColorCodeComments(
                L"\"" + M(222) + L"Dim" + M(223) + L"\"" + bookmark + L"x", true, carry),
            M(228) + L"\"Dim\"" + M(229) + bookmark + L"x");
  EXPECT_EQ(carry, L"");

  std::wstring html_carry;
  EXPECT_EQ(ColorCoder::ColorCodeHTMLAttributes(L"a=\"b", html_carry),
            M(194) + L"a" + M(195) + M(222) + L"=\"b" + M(223));
  EXPECT_EQ(html_carry, L"\"");
  EXPECT_EQ(ColorCoder::ColorCodeHTMLAttributes(L"c\" d=e" + M(222) + L">" + M(223), html_carry),
            M(222) + L"c\"" + M(223) + L" " + M(194) + L"d" + M(195) + M(222) + L"=e" + M(223) +
                M(222) + L">" + M(223));
  EXPECT_EQ(html_carry, L"");
}

TEST(ColorCoderTest, LogsAnUnknownLanguage) {
  testing::LogCapture log;
  EXPECT_EQ(Colored(L"<script language=\"perlscript\">$x</script>"),
            L"[blue:&lt;][tag:script] [red:language][blue:=\"perlscript\"][blue:&gt;]$x"
            L"[blue:&lt;/][tag:script][blue:&gt;]");
  EXPECT_TRUE(
      log.Contains(L"TextBlock::ColorCode:: Unknown color code scheme [2] for client script"));
}

TEST(ColorCoderTest, LibraryBodiesUseTheirLanguage) {
  EXPECT_EQ(Colored(L"function f() { return 'x'; }", true, 3),
            L"[kw:function] f() { [kw:return] [red:'x']; }");
  EXPECT_EQ(Colored(L"Sub S()\r\nEnd Sub", true, 1), L"[kw:Sub] S()<br>[kw:End] [kw:Sub]");
}

}  // namespace
}  // namespace quillet
