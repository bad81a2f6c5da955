#include "engine/analysis/asp_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/analysis/marks.h"
#include "engine/analysis/text_blocks.h"
#include "platform/error/error.h"
#include "platform/text/markers.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/preprocess_steps.h"

namespace quillet {

class ASPParserTestPeer {
 public:
  static std::wstring AdjustResponseMeasuredOneByOne(const ASPParser& parser,
                                                     std::wstring_view argument) {
    return parser.AdjustResponseWith(argument, false);
  }
};

namespace {

using testing::LogCapture;

constexpr const wchar_t* kFile = L"/site/page.asp";

class ASPParserTest : public ::testing::Test {
 protected:
  ASPParserTest() { parser_.SetSourceFile(kFile); }
  ASPParser parser_;
};

std::wstring Msg(const wchar_t* text) {
  return std::wstring(text) + kFile;
}

// Log lines as one text, for exact comparison.
std::wstring Lines(const LogCapture& log) {
  std::wstring out;
  for (const auto& line : log.texts())
    out += line + L"\n";
  return out;
}

TEST_F(ASPParserTest, SourceFileAndFolder) {
  parser_.SetSourceFile(L"/site/sub/page.asp");
  EXPECT_EQ(parser_.SourceFile(), L"/site/sub/page.asp");
  EXPECT_EQ(parser_.SourceFolder(), L"/site/sub/");
  parser_.SetSourceFile(L"C:\\site\\page.asp");
  EXPECT_EQ(parser_.SourceFolder(), L"C:\\site\\");
}

TEST_F(ASPParserTest, StringTokensPairCharactersWithTheirMarkers) {
  const StringTokenTable expected = {{L"(", std::wstring(1, Marker(130))},
                                     {L")", std::wstring(1, Marker(131))},
                                     {L"+", std::wstring(1, Marker(132))},
                                     {L"&", std::wstring(1, Marker(133))},
                                     {L" ", std::wstring(1, Marker(134))}};
  EXPECT_EQ(parser_.StringTokens(), expected);
}

struct TextCase {
  const wchar_t* input;
  const wchar_t* expected;
};

TEST_F(ASPParserTest, ExpandWithSegment) {
  struct Case {
    const wchar_t* text;
    const wchar_t* object;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"x = .Form(\"a\")", L"Request", L"x = Request.Form(\"a\")"},
      {L"f(.Form(\"a\"))", L"Request", L"f(Request.Form(\"a\"))"},
      {L"f( .Form)", L"Request", L"f( Request.Form)"},
      {L"s = \"a\" & .Name + .Value", L"rs", L"s = \"a\" & rs.Name + rs.Value"},
      {L"s = \"a\"&.Name+.Value", L"rs", L"s = \"a\"&rs.Name+rs.Value"},
      {L"\r\n    .Write x", L"Response", L"\r\n    Response.Write x"},
      // A dot inside an identifier is no member reference.
      {L"a.b = c.d", L"Request", L"a.b = c.d"},
      // Line breaks in the object expression are dropped.
      {L"x = .a", L"  Obj\r\n", L"x = Obj.a"},
      {L"x = .a", L"", L"x = .a"},
      // Page text after a "%>" is left alone; the part before the first "<%" counts as code.
      {L"<p> .x</p><% y = .z %> .w", L"Obj", L"<p> Obj.x</p><% y = Obj.z %> .w"},
      {L"", L"Obj", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parser_.ExpandWithSegment(c.text, c.object), c.expected) << c.text;
  }
}

TEST_F(ASPParserTest, PrepareWithBlocks) {
  const TextCase cases[] = {
      // No With statement: unchanged.
      {L"<% x = .a %>", L"<% x = .a %>"},
      // Text after End With is not qualified.
      {L"<%\r\nWith Request\r\n x = .Form(\"a\")\r\nEnd With\r\ny = .b\r\n%>",
       L"<%\r\nWith Request\r\n x = Request.Form(\"a\")\r\nEnd With\r\ny = .b\r\n%>"},
      // Nested: after the inner End With the outer object applies again.
      {L"<%\r\nWith A\r\n  .x = 1\r\n  With B\r\n    .y = 2\r\n  End With\r\n  .z = 3\r\n"
       L"End With\r\n.w = 4\r\n%>",
       L"<%\r\nWith A\r\n  A.x = 1\r\n  With B\r\n    B.y = 2\r\n  End With\r\n  A.z = 3\r\n"
       L"End With\r\n.w = 4\r\n%>"},
      // A comment after the With statement is not part of the object expression.
      {L"<%\r\nWith Request ' the request\r\n x = .Form\r\nEnd With\r\n%>",
       L"<%\r\nWith Request ' the request\r\n x = Request.Form\r\nEnd With\r\n%>"},
      // A With statement directly after "<%".
      {L"<% With Response\r\n.Write x\r\nEnd With\r\n%>",
       L"<% With Response\r\nResponse.Write x\r\nEnd With\r\n%>"},
      // Client script without ASP delimiters is expanded as well.
      {L"<script language=vbscript>\r\nWith document\r\n  .write \"x\"\r\nEnd With\r\n</script>",
       L"<script language=vbscript>\r\nWith document\r\n  document.write \"x\"\r\nEnd With\r\n"
       L"</script>"},
      // An unclosed With qualifies everything after it.
      {L"<%\r\nWith A\r\n.x\r\n.y %>", L"<%\r\nWith A\r\nA.x\r\nA.y %>"},
      // End With without a With.
      {L"<%\r\nEnd With\r\n x = .a\r\n%>", L"<%\r\nEnd With\r\n x = .a\r\n%>"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(parser_.PrepareWithBlocks(c.input), c.expected) << c.input;
  }
}

TEST_F(ASPParserTest, ThousandsOfUnclosedWithBlocksDoNotExhaustTheStack) {
  std::wstring text = L"<%";
  for (int i = 0; i < 100000; ++i)
    text += L"\r\nWith o\r\n .x";
  const std::wstring expanded = parser_.PrepareWithBlocks(text);
  EXPECT_EQ(ASPParser::CharCount(expanded, L"o.x"), 100000u);
}

TEST_F(ASPParserTest, AdjustResponse) {
  const TextCase cases[] = {
      {L"\"<a href=page.asp?id=\" & id & \">Next</a>\"", L"<a href=page.asp?id=<%=id%>>Next</a>"},
      {L"(\"<b>\" & name & \"</b>\")", L"<b><%=name%></b>"},
      {L"name", L"<%=name%>"},
      {L"x & \"a\"", L"<%=x %>a"},
      {L"\"a\" + b + \"c\"", L"a<%=b%>c"},
      {L"\"x\" & Server.HTMLEncode(s) & \"y\"", L"x<%=Server.HTMLEncode (s)%>y"},
      {L"\"He said \"\"hi\"\"\"", L"He said \"hi\""},
      {L"\"a\" & \"b (c + d)\"", L"ab (c + d)"},
      // A quote a literal holds is a double quote on the page, next to a closing quote too;
      // inside code it stays doubled, as the script writes it.
      {L"\"<a href=\"\"a.asp?id=\" & id & \"\"\">A</a>\"", L"<a href=\"a.asp?id=<%=id%>\">A</a>"},
      {L"\"<a href=\"\"#\"\" onclick=\"\"window.open('c.asp', 'c'); return false;\"\">C</a>\"",
       L"<a href=\"#\" onclick=\"window.open('c.asp', 'c'); return false;\">C</a>"},
      {L"\"<input value=\"\"\" & v & \"\"\"\"", L"<input value=\"<%=v%>\""},
      {L"\"<b>\" & Replace(s, \"\"\"\", \"'\") & \"</b>\"",
       L"<b><%=Replace (s, \"\"\"\", \"'\")%></b>"},
      {L"Replace(s, \"\"\"\", \"'\")", L"<%=Replace(s, \"\"\"\", \"'\")%>"},
      {L"", L""},
      {L"x", L""},
      // Fewer than two characters left end the argument.
      {L"\"a\" b", L"a"},
      {L"\"a\" bc", L"a<%bc%>"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(parser_.AdjustResponse(c.input), c.expected) << c.input;
  }
}

TEST_F(ASPParserTest, AdjustResponseLogs) {
  struct Case {
    const wchar_t* argument;
    const wchar_t* expected;
    std::wstring log;
  };
  const Case cases[] = {
      // An empty literal writes nothing; what follows it is written.
      {L"\"\" & x", L"<%=x%>", Msg(L"AdjustResponse: Unbounded response.write in file: ") + L"\n"},
      {L"\"unterminated", L"",
       Msg(L"AdjustResponse: Closing double quote not found, adjusting... File: ") + L"\n"},
      {L"\"a\" & 'x\"", L"a'x",
       L"RemoveTokensInStrings: Mismatched string quotes in file: /site/page.asp i=1 count=1\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(parser_.AdjustResponse(c.argument), c.expected) << c.argument;
    EXPECT_EQ(Lines(log), c.log) << c.argument;
  }
}

TEST_F(ASPParserTest, AdjustResponseMeasuresOperandsAsGetFullFunction) {
  // The scanner that measures the operands of one argument must give what GetFullFunction
  // gives for each rest of it, logs included.
  const std::wstring alphabet = L"\"\"''()+&  ab_f";
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::wstring argument;
    const size_t length = random() % 24;
    for (size_t i = 0; i < length; ++i)
      argument += alphabet[random() % alphabet.size()];
    LogCapture fast_log;
    const std::wstring fast = parser_.AdjustResponse(argument);
    const std::vector<std::wstring> fast_lines = fast_log.texts();
    fast_log.Clear();
    const std::wstring reference =
        ASPParserTestPeer::AdjustResponseMeasuredOneByOne(parser_, argument);
    ASSERT_EQ(fast, reference) << argument;
    ASSERT_EQ(fast_lines, fast_log.texts()) << argument;
  }
}

TEST_F(ASPParserTest, GetFullFunction) {
  struct Case {
    const wchar_t* text;
    bool operator_branch;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"f(a, b) & c", true, L"f (a, b)"},
      {L"\"a&b\" & c", true, L"\"a&b\" "},
      {L"\"a (b)\" + c", true, L"\"a (b)\" "},
      {L"a + b", false, L"a "},
      {L"f(g(x)) + 1", false, L"f (g(x))"},
      {L"f((x) & y", true, L"f ((x)"},
      {L"f( & y", true, L"f "},
      {L"f(x)", false, L"f(x)"},
      {L"'x & y", true, L"'x "},
      {L"", true, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parser_.GetFullFunction(c.text, c.operator_branch), c.expected) << c.text;
  }
  LogCapture log;
  EXPECT_EQ(parser_.GetFullFunction(L"'comment & x", false), L"");
  EXPECT_EQ(Lines(log), Msg(L"RemoveTokensInStrings: End of line comment ") + L"\n");
}

TEST_F(ASPParserTest, RemoveAndReplaceTokensInStrings) {
  const std::wstring open(1, Marker(130)), close(1, Marker(131)), plus(1, Marker(132)),
      amp(1, Marker(133)), space(1, Marker(134));
  const std::wstring masked = L"f(x) & \"a" + space + open + L"b" + close + space + plus + space +
                              amp + L"\" & \"" + space + L"\"";
  EXPECT_EQ(parser_.RemoveTokensInStrings(L"f(x) & \"a (b) + &\" & \" \"", parser_.StringTokens(),
                                          L"\"", true),
            masked);
  EXPECT_EQ(parser_.ReplaceTokensInStrings(masked, parser_.StringTokens(), L"ignored", true),
            L"f(x) & \"a (b) + &\" & \" \"");
  EXPECT_EQ(ASPParser::ReplaceTokens(masked, parser_.StringTokens()),
            L"f(x) & \"a (b) + &\" & \" \"");

  LogCapture log;
  EXPECT_EQ(parser_.RemoveTokensInStrings(L"\"a b\" \"c d", parser_.StringTokens(), L"\"", true),
            L"\"a" + space + L"b\" \"c d");
  EXPECT_EQ(Lines(log),
            L"RemoveTokensInStrings: Mismatched string quotes in file: /site/page.asp i=3 "
            L"count=3\n");
}

TEST_F(ASPParserTest, CharCountAndChop) {
  EXPECT_EQ(ASPParser::CharCount(L"aAa", L"a"), 3u);
  EXPECT_EQ(ASPParser::CharCount(L"((x(", L"("), 3u);
  EXPECT_EQ(ASPParser::CharCount(L"abc", L""), 0u);
  EXPECT_EQ(ASPParser::CharCount(L"", L"a"), 0u);
  EXPECT_EQ(ASPParser::Chop(L"abcdef", 2, 4), L"bcd");
  EXPECT_EQ(ASPParser::Chop(L"abcdef", 0, 3), L"");
  EXPECT_EQ(ASPParser::Chop(L"abcdef", 4, 3), L"");
  EXPECT_EQ(ASPParser::Chop(L"abcdef", 5, 99), L"ef");
  EXPECT_EQ(ASPParser::Chop(L"abcdef", 9, 12), L"");
}

TEST_F(ASPParserTest, AdjustASPStrings) {
  const std::wstring q(EscapedQuoteMark);
  EXPECT_EQ(ASPParser::AdjustASPStrings(L"\"a\"\"b\"\"\""), L"\"a" + q + L"b" + q + L"\"");
  // Only inside a literal: an empty literal stays, and so does the code between literals.
  EXPECT_EQ(ASPParser::AdjustASPStrings(L"\"\" & x & \"\"\"\""), L"\"\" & x & \"" + q + L"\"");
  EXPECT_EQ(ASPParser::AdjustASPStrings(L"\"a\" & \"\"\"b\""), L"\"a\" & \"" + q + L"b\"");
  EXPECT_EQ(ASPParser::AdjustASPStrings(L"no quotes"), L"no quotes");
}

TEST_F(ASPParserTest, GetBracketedLine) {
  struct Case {
    const wchar_t* fragment;
    const wchar_t* statement;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"x = 1", L" Response.Write ", L"<%x = 1%>"},
      {L"<p>", L"<% Response.Write ", L"<p>"},
      {L"<% If a Then", L"\r\n Response.Write ", L"<% If a Then%>"},
      {L"End If %> <p>", L"", L"<%End If %> <p>"},
      {L"%> <p> <%", L"x", L"<%%> <p> <%%>"},
      {L"<% a %>", L"x", L"<% a %>"},
      {L"", L"x", L"<%%>"},
      {L"", L"<%", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parser_.GetBracketedLine(c.fragment, c.statement), c.expected) << c.fragment;
  }
}

TEST_F(ASPParserTest, RemoveEmptyASPTags) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* text;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {LR"(<%\s*%>)", L"a<% %>b", L"a\r\nb"},
      {LR"(<%\s*%>)", L"a<%\r\n%>b<%%>", L"a\r\nb\r\n"},
      // A match at the consumed position stays in the text.
      {LR"(<%\s*%>)", L"<%%>b", L"<%%>b"},
      {LR"(<%\s*%>)", L"a<%%><%%>b", L"a\r\n<%%>b"},
      // A match that does not begin with "<" keeps its last character.
      {LR"(x\s*y)", L"axyb", L"a\r\nyb"},
      {LR"(<%\s*%>)", L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parser_.RemoveEmptyASPTags(c.pattern, c.text), c.expected) << c.text;
  }
}

TEST_F(ASPParserTest, ExpandResponseWrites) {
  const TextCase cases[] = {
      {L"<p>no statements</p>", L"<p>no statements</p>"},
      {L"<p><% Response.Write \"x\" %></p>", L"<p>x\r\n </p>"},
      {L"<%\r\nResponse.Write \"<a href=\"\"a.asp?id=\" & id & \"\"\">A</a>\"\r\n"
       L"Response.Write \"<b>\"\r\n%>\r\n<p>t</p>",
       L"<a href=\"a.asp?id=<%=id%>\">A</a>\r\n<b>\r\n \r\n<p>t</p>"},
      // A statement in a comment is left in the text.
      {L"<% ' Response.Write \"x\"\r\n%>", L" <% ' Response.Write \"x\"\r\n%>"},
      // A statement continued over two lines.
      {L"<%\r\nResponse.Write \"a\" & _\r\n  \"b\"\r\n%>", L"ab\r\n "},
      // Code around a statement is bracketed.
      {L"<% If a Then\r\n Response.Write \"x\"\r\n End If %>\r\n<p>t</p>",
       L"<% If a Then%>x\r\n <%End If %>\r\n<p>t</p>"},
      // Two statements on one line each write their own text.
      {L"<% If a Then Response.Write \"a\" Else Response.Write \"b\" %>",
       L"<% If a Then%>a<%Else%>\r\nb\r\n "},
      // A statement written inside a string is part of the string.
      {L"<% Response.Write \"use Response.Write here\" %>", L"use Response.Write here\r\n "},
      // A statement at the very end of the text.
      {L"<% Response.Write", L"\r\n \r\n"},
      {L"<% Response.Write xy", L"<%=xy%>\r\n \r\n"},
      // Statements in the same block keep page text between blocks as page text.
      {L"<% Response.Write \"a\" %><p>x</p><% Response.Write \"b\" %>", L"a\r\n<p>x</p>b\r\n "},
  };
  for (const TextCase& c : cases) {
    LogCapture log;
    EXPECT_EQ(parser_.ExpandResponseWrites(c.input), c.expected) << c.input;
    EXPECT_EQ(Lines(log), L"") << c.input;
  }
}

TEST_F(ASPParserTest, ExpandResponseWritesLogs) {
  struct Case {
    const wchar_t* input;
    const wchar_t* expected;
    std::wstring log;
  };
  const Case cases[] = {
      {L"<% Response.Write \"\" & x %>", L"<%=x%>\r\n ",
       Msg(L"AdjustResponse: Unbounded response.write in file: ") + L"\n"},
      // The literal leaves a block open in the rebuilt text.
      {L"<% Response.Write \"<%\" %>", L"<%\r\n%> ",
       Msg(L"ExpandResponseWrites: Replacing %> in ") + L"\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(parser_.ExpandResponseWrites(c.input), c.expected) << c.input;
    EXPECT_EQ(Lines(log), c.log) << c.input;
  }
}

TEST_F(ASPParserTest, ExtractClientScript) {
  struct Case {
    const wchar_t* text;
    const wchar_t* expected;
    const wchar_t* client;
  };
  const Case cases[] = {
      {L"<p>no script</p>", L"<p>no script</p>", L""},
      {L"<p>a</p><script>alert(1)</script><p>b</p>", L" <p>a</p> <p>b</p>",
       L"\r\n<script>alert(1)"},
      {L"a<script runat=server>x</script>b", L" a b", L""},
      {L"a<script runat=\"Server\">x</script>b", L" a b", L""},
      {L"a<script src=\"x.js\"></script>b", L" a b", L""},
      {L"a<script src=x.js />b", L" a b", L""},
      {L"x = \"<script>\"; <script>y</script>", L" x = \"<script>\"; ", L"\r\n<script>y"},
      {L"a <SCRIPT LANGUAGE=VBScript>x</SCRIPT> b", L" a  b", L"\r\n<SCRIPT LANGUAGE=VBScript>x"},
      // Without an end the element runs to the end of the text.
      {L"a<script>x", L" a ", L"\r\n<script>x"},
      // A "<script" written inside a script element is part of it.
      {L"<script>document.write('<script>')</script>b", L"  b",
       L"\r\n<script>document.write('<script>')"},
  };
  for (const Case& c : cases) {
    std::wstring client = L"kept";
    EXPECT_EQ(parser_.ExtractClientScript(c.text, client), c.expected) << c.text;
    EXPECT_EQ(client, std::wstring(L"kept") + c.client) << c.text;
  }
}

std::wstring Preprocess(const ASPParser& parser, std::wstring_view text,
                        std::wstring& client_script) {
  return testing::PreprocessPage(parser, text, client_script);
}

TEST_F(ASPParserTest, BadInputEndsInANeutralResult) {
  const wchar_t* inputs[] = {
      L"<% x = 1",
      L"x %> y %> <%",
      L"<% Response.Write \"a & (b\" & ((c %>",
      L"<% Response.Write (((((((x + \"\"\"\"\" %>",
      L"<% Response.Write ",
      L"<% Response.Write _",
      L"<% Response.Write \"a\" & _\r\n_\r\n_",
      L"<%\r\nWith\r\nEnd With\r\nWith x\r\n",
      L"\"<script\" <script <script> </script </script>",
      L"\x01\x02\xff\xfe<%\x7f%>\xE082\xE083\xE086",
  };
  for (const wchar_t* input : inputs) {
    LogCapture log(0);
    std::wstring client;
    EXPECT_NO_THROW(Preprocess(parser_, input, client)) << input;
  }
}

TEST_F(ASPParserTest, ScriptStartTagWithoutEndFailsTheLoading) {
  LogCapture log(0);
  std::wstring client;
  for (const wchar_t* input : {L"<p><script language=vbscript", L"<script src="}) {
    EXPECT_THROW(Preprocess(parser_, input, client), EngineError) << input;
  }
}

TEST_F(ASPParserTest, LongSingleLinePage) {
  // About 5 MB on one line: statements, concatenations, strings with operators, With blocks
  // and script elements, none separated by a line break.
  std::wstring piece =
      L"<p class=x>text</p><% If a Then Response.Write \"<a href=\"\"p.asp?x=\" & f(x, \"(\") & "
      L"\"\"\">a + b</a>\" & y + \"z\" Else Response.Write g((1) %><script>var s = \"<b>\";"
      L"</script><% With Request x = .Form(\"a\") %>";
  std::wstring text;
  while (text.size() < 5'000'000)
    text += piece;
  LogCapture log(0);
  std::wstring client;
  const std::wstring processed = Preprocess(parser_, text, client);
  EXPECT_FALSE(processed.empty());
  EXPECT_FALSE(client.empty());
}

}  // namespace
}  // namespace quillet
