/*
 * Tests the parser's procedure passes, each run against a parser whose source file is set first so
 * that every log line it writes names that path. GetMethodType turns a declaration prefix into a
 * kind. LocateProcs records every declaration it finds into a Procs collection and leaves the text
 * alone. ExtractProcs cuts qualifying server procedures out of the page, records them, and returns
 * the rewritten text. ExtractProc reads one declaration that starts right after its keyword. Dump
 * flattens a collection into one comparable line per procedure, and LogCapture collects the log
 * lines the passes emit.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/analysis/asp_parser.h"
#include "engine/analysis/procs.h"
#include "engine/common/log.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

using testing::LogCapture;

// The fixture sets this path as the source file, and the expected log texts spell it out
// literally, so the two must stay equal.
constexpr const wchar_t* kFile = L"/site/page.asp";

// One line per procedure: name|kind|context|line|event|parameters (name:passed:type;...).
std::wstring Dump(const Procs& procs) {
  // The result holds one line per entry, in the order the collection iterates. In the
  // duplicate-name case, the replacing entry comes after B.
  std::wstring out;
  for (const auto& entry : procs) {
    // Each entry holds its procedure through the pointer item. Dump dereferences it without a
    // check, so every entry the passes add must carry one.
    const Proc& proc = *entry.item;
    out += proc.Name() + L"|" + proc.MethodType() + L"|" + proc.Location() + L"|" +
           ToText(proc.LineNumber()) + L"|" + proc.EventDescription() + L"|";
    // When no passing mode is written, a parameter shows ByRef if it comes from a VBScript
    // declaration. It shows ByVal if the body opens with a brace, as JavaScript does.
    for (const auto& p : proc.Parameters()) {
      out += p.item->Name() + L":" + p.item->Passed() + L":" + p.item->DataType() + L";";
    }
    out += L"\n";
  }
  return out;
}

// Each test gets a new parser and an empty procs_. State is shared only between the calls inside
// one test.
class ProcPassesTest : public ::testing::Test {
 protected:
  // This must run before any pass, because both the located and the found log messages include the
  // source file.
  ProcPassesTest() { parser_.SetSourceFile(kFile); }
  ASPParser parser_;
  Procs procs_;
};

// GetMethodType drops a leading "<%", line breaks and leading blanks, and writes the keyword in
// its canonical case. For example, "\n  friend   SUB " gives "Friend   Subroutine", keeping the
// blanks between the modifier and the keyword. An empty declaration gives an empty kind.
TEST(GetMethodTypeTest, NamesTheKind) {
  const struct {
    const wchar_t* declaration;
    const wchar_t* expected;
  } rows[] = {
      {L"sub ", L"Subroutine"},
      {L"\r\nprivate sub ", L"Private Subroutine"},
      {L"<% Public Function ", L"Public Function"},
      {L"\n  friend   SUB ", L"Friend   Subroutine"},
      {L"function", L"Function"},
      {L"<%sub ", L"Subroutine"},
      {L"", L""},
  };
  for (const auto& row : rows) {
    // Streaming the declaration names the failing row, since one test body checks every row.
    EXPECT_EQ(ASPParser::GetMethodType(row.declaration), row.expected) << row.declaration;
  }
}

TEST_F(ProcPassesTest, LocatesDeclarations) {
  const struct {
    const wchar_t* text;
    // An empty runat lets the surroundings decide: "<%" or a RUNAT=Server script block gives
    // Server, and a plain script block gives Client. "Server" applies as given, while any other
    // value, such as "Client", turns even "<%" procedures into client ones.
    const wchar_t* runat;
    const wchar_t* expected;
  } rows[] = {
      // Server subroutine with typed, ByVal and plain parameters.
      {L"<%\r\nSub ShowItem(ByVal strName As String, nCount)\r\n  Response.Write strName\r\n"
       L"End Sub\r\n%>",
       L"", L"ShowItem|Subroutine|Server |1||strName:ByVal:String;nCount:ByRef:;\n"},
      // A brace in a VBScript body is no JavaScript body.
      {L"<%\r\nFunction Wrap(s)\r\n  Wrap = \"{\" & s & \"}\"\r\nEnd Function\r\n%>", L"",
       L"Wrap|Function|Server |1||s:ByRef:;\n"},
      // An array parameter first keeps its parentheses.
      {L"<%\r\nFunction Total(arrValues(), nStart)\r\n  Total = 0\r\nEnd Function\r\n%>", L"",
       L"Total|Function|Server |1||arrValues():ByRef:;nStart:ByRef:;\n"},
      // An array parameter last, with no ")" anywhere after the declaration.
      {L"<%\r\nSub Fill(arr())\r\n  x = 1\r\nEnd Sub\r\n%>", L"",
       L"Fill|Subroutine|Server |1||arr():ByRef:;\n"},
      // A declaration continued with " _".
      {L"<%\r\nPrivate Sub Save(a, _\r\n    ByVal b)\r\nEnd Sub\r\n%>", L"",
       L"Save|Private Subroutine|Server |1||a:ByRef:;b:ByVal:;\n"},
      // An event procedure.
      {L"<%\r\nSub Session_OnStart\r\n  Session(\"n\") = 0\r\nEnd Sub\r\n%>", L"",
       L"Session_OnStart|Subroutine|Server |1|The OnStart event of the Session object.|\n"},
      // Client script outside ASP: JavaScript passes its arguments by value.
      {L"<html>\r\n<script>\r\nfunction validate(form) {\r\n  return true;\r\n}\r\n</script>", L"",
       L"validate|Function|Client |2||form:ByVal:;\n"},
      // At the very start of the text, in a server library.
      {L"Sub First()\r\nEnd Sub", L"Server", L"First|Subroutine|Server |0||\n"},
      // A runat value other than server makes client procedures.
      {L"<%\r\nSub Draw()\r\nEnd Sub\r\n%>", L"Client", L"Draw|Subroutine|Client |1||\n"},
      // A function assigned to a property.
      {L"<script>\r\n  document.onclick = function(e) {\r\n  };\r\n</script>", L"",
       L"document.onclick|Function|Client |1||e:ByVal:;\n"},
      // Minified script: each assigned function is named by its own target, not by the
      // line before it; a declared variable by its name.
      {L"<script>\r\n!function(w){var u={};u.m0=function(a){return a};w.fx[2].h=function(e,f)"
       L"{return e}}(window);\r\n  var go = function() {\r\n  };\r\n</script>",
       L"",
       L"u.m0|Function|Client |1||a:ByVal:;\nw.fx[2].h|Function|Client |1||e:ByVal:;f:ByVal:;\n"
       L"go|Function|Client |2||\n"},
      // Right after an apostrophe comment line.
      {L"<%\r\n' Shows the list\r\nSub ShowList()\r\nEnd Sub\r\n%>", L"",
       L"ShowList|Subroutine|Server |2||\n"},
      // "<%" and the keyword after page text.
      {L"<p>Text</p><% Sub Draw()\r\n%>x<%\r\nEnd Sub %>", L"", L"Draw|Subroutine|Server |0||\n"},
      // Line feeds alone end lines as well.
      {L"<%\nSub A(x)\n  y = f(x)\nEnd Sub\nSub B\n  y = f(x)\nEnd Sub\n%>", L"",
       L"A|Subroutine|Server |1||x:ByRef:;\nB|Subroutine|Server |4||\n"},
      // A "(" inside an ASP block of the declaration line does not count.
      {L"<script>\r\nfunction go<%=n(1)%>(a) {\r\n}\r\n</script>", L"",
       L"go<%=n(1)%>|Function|Client |1||a:ByVal:;\n"},
      // Script blocks that run on the server, as in global.asa; a client block after one.
      {L"<SCRIPT LANGUAGE=VBScript RUNAT=\"Server\">\r\nSub Session_OnStart\r\nEnd Sub\r\n"
       L"</SCRIPT>\r\n<script>\r\nfunction go() {\r\n}\r\n</script>",
       L"",
       L"Session_OnStart|Subroutine|Server |1|The OnStart event of the Session object.|\n"
       L"go|Function|Client |5||\n"},
      {L"<script runat=server language=\"vbscript\">\r\nSub Application_OnStart()\r\nEnd Sub", L"",
       L"Application_OnStart|Subroutine|Server |1|The OnStart event of the Application object.|\n"},
      // The same name twice: the later one replaces the first.
      {L"<%\r\nSub A(x)\r\nEnd Sub\r\nSub B()\r\nEnd Sub\r\nSub a(y)\r\nEnd Sub\r\n%>", L"",
       L"B|Subroutine|Server |3||\na|Subroutine|Server |1||y:ByRef:;\n"},
  };
  for (const auto& row : rows) {
    // A fresh collection per row keeps one row's entries out of the next. The parser itself is
    // reused, so each LocateProcs call must not depend on earlier rows.
    Procs procs;
    parser_.LocateProcs(row.text, row.runat, procs);
    EXPECT_EQ(Dump(procs), row.expected) << row.text;
  }
}

// LocateProcs must read a single packed line whose functions are assigned to properties of one
// object.
TEST_F(ProcPassesTest, AMinifiedLibraryGivesShortDeclarations) {
  // One line of a packed client library: every function assigned to a property of one object.
  std::wstring line = L"var Lib={};";
  const std::vector<std::wstring> names = {L"Lib.show", L"Lib.hide", L"Lib.toggle"};
  for (const std::wstring& name : names)
    line += name + L"=function(el,ms){" + std::wstring(3000, L'x') + L"=el.style;return ms};";
  // A function assigned inside an if block is still found and named by its target, Lib.ready.
  line += L"if(window.Lib){Lib.ready=function(){return 1}}";
  parser_.LocateProcs(line, L"Client", procs_);
  EXPECT_EQ(Dump(procs_),
            L"Lib.show|Function|Client |0||el:ByVal:;ms:ByVal:;\n"
            L"Lib.hide|Function|Client |0||el:ByVal:;ms:ByVal:;\n"
            L"Lib.toggle|Function|Client |0||el:ByVal:;ms:ByVal:;\n"
            L"Lib.ready|Function|Client |0||\n");
}

// SourceText of a located procedure runs from just after the "<%" or the line feed before it, up
// to the line feed that begins the next declaration.
TEST_F(ProcPassesTest, LocatedSourceTextRunsToTheNextDeclaration) {
  const std::wstring text =
      L"<p>Text</p><% Sub Draw(a())\r\n  ' * @return nothing\r\nEnd Sub\r\n"
      L"Function Calc(n)\r\nEnd Function %>";
  parser_.LocateProcs(text, L"", procs_);
  // Asserting the count first stops the test before Item is dereferenced for a name that was never
  // recorded.
  ASSERT_EQ(procs_.Count(), 2u);
  // The split falls at the "\n" before "Function", so Draw keeps the "\r" and Calc begins with
  // "\n". The last procedure runs to the end of the text, including " %>".
  EXPECT_EQ(procs_.Item(L"Draw")->SourceText(),
            L" Sub Draw(a())\r\n  ' * @return nothing\r\nEnd Sub\r");
  EXPECT_EQ(procs_.Item(L"Calc")->SourceText(), L"\nFunction Calc(n)\r\nEnd Function %>");
}

// LocateProcs logs one kLogFoundItems line for the procedure, then one kLogFoundSubItems line for
// each parameter, in declaration order.
TEST_F(ProcPassesTest, LocateLogsEachProcedureAndParameter) {
  LogCapture log;
  parser_.LocateProcs(L"<%\r\nSub Show(ByVal a, b)\r\nEnd Sub\r\n%>", L"", procs_);
  std::vector<LogCapture::Line> expected = {
      {L"Located procedure [Show] in file [/site/page.asp]", kLogFoundItems},
      {L"Found parameter [a] of procedure [Show]", kLogFoundSubItems},
      {L"Found parameter [b] of procedure [Show]", kLogFoundSubItems},
  };
  // Asserting the size first keeps the indexed loop below within both vectors.
  ASSERT_EQ(log.lines().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.lines()[i].text, expected[i].text);
    EXPECT_EQ(log.lines()[i].category, expected[i].category);
  }
}

TEST_F(ProcPassesTest, ZeroLengthDeclarationIsLoggedAndSkipped) {
  LogCapture log;
  // "Sub )" has no name before the closing parenthesis. The declaration has zero length, so it is
  // logged once and nothing is recorded.
  parser_.LocateProcs(L"x\nSub )", L"", procs_);
  EXPECT_EQ(procs_.Count(), 0u);
  EXPECT_EQ(log.texts(), std::vector<std::wstring>{L"LocateProcs: Zero length function block"});
}

// ExtractProcs must cut a server procedure whose body switches out to page markup, record it, and
// leave its call site in place.
TEST_F(ProcPassesTest, ExtractsAServerProcedureThatWritesAForm) {
  const std::wstring text =
      L"<html><% Sub DrawForm()\r\n %><form action=\"a.asp\"><input name=\"x\"></form><% \r\n"
      L"End Sub %>\r\n<% DrawForm %></html>";
  LogCapture log;
  // The text from the declaration through "End Sub" is removed, which leaves "<%  %>" behind. As
  // in every shown case where a declaration and its end were matched, the result starts with one
  // space.
  EXPECT_EQ(parser_.ExtractProcs(text, procs_), L" <html><%  %>\r\n<% DrawForm %></html>");
  EXPECT_EQ(Dump(procs_), L"DrawForm|Subroutine|Server|0||\n");
  const Proc& proc = *procs_.Item(L"DrawForm");
  // The body runs from after "DrawForm()" up to the "<%" before "End Sub". It holds a form element
  // and page markup, and both flags are set.
  EXPECT_EQ(proc.SourceText(), L"\r\n %><form action=\"a.asp\"><input name=\"x\"></form><%");
  EXPECT_TRUE(proc.UsesForms());
  EXPECT_TRUE(proc.UsesHTML());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, L"Found Server procedure [DrawForm] in file [/site/page.asp]");
  EXPECT_EQ(log.lines()[0].category, kLogFoundItems);
}

// Only procedures that write through Response or page markup are recorded. A procedure that only
// computes is still cut from the text. An event procedure leaves its body in place, client script
// stays whole, and text with no end statement comes back unchanged and without the leading space.
TEST_F(ProcPassesTest, ExtractProcsCases) {
  const struct {
    const wchar_t* text;
    const wchar_t* expected_text;
    const wchar_t* expected_procs;
  } rows[] = {
      // A function that only computes leaves the text and is not recorded. ("<%" and the
      // line break after it belong to the declaration match.)
      {L"<%\r\nFunction Add(a, b)\r\n  Add = a + b\r\nEnd Function\r\nx = Add(1, 2)\r\n%>",
       L" <%  \r\nx = Add(1, 2)\r\n%>", L""},
      // An event procedure's body stays where the procedure stood.
      {L"<%\r\nSub Session_OnStart\r\n  Session(\"n\") = 0\r\nEnd Sub\r\n%>",
       L" <%    Session(\"n\") = 0\r\n%>", L""},
      // Client script stays, declaration and all.
      {L"<script language=vbscript>\r\nSub btn_OnClick\r\n  MsgBox \"x\"\r\nEnd Sub\r\n</script>",
       L" <script language=vbscript>\r\nSub btn_OnClick\r\n  MsgBox \"x\"\r\nEnd Sub\r\n</script>",
       L""},
      // No end statement: the text is kept as it is.
      {L"<%\r\nSub Draw()\r\n Response.Write \"x\"\r\n%>",
       L"<%\r\nSub Draw()\r\n Response.Write \"x\"\r\n%>", L""},
      // Two procedures in a row; the one that uses the response object is recorded.
      {L"<%\r\nSub A()\r\n  Response.Write 1\r\nEnd Sub\r\nSub B(x)\r\n  y = x\r\nEnd Sub\r\n%>",
       L" <%   \r \r\n%>", L"A|Subroutine|Server|0||\n"},
      // A parameter list after a space, and a body on the declaration's line.
      {L"<% Function Link (ByVal s) %><a href=\"<%=s%>\">s</a><% End Function %>", L" <%   %>",
       L"Link|Function|Server|0||s:ByVal:;\n"},
  };
  for (const auto& row : rows) {
    Procs procs;
    // The parser is reused across rows while each row gets its own collection, so any difference
    // must come from the text alone.
    EXPECT_EQ(parser_.ExtractProcs(row.text, procs), row.expected_text) << row.text;
    EXPECT_EQ(Dump(procs), row.expected_procs) << row.text;
  }
}

// An "End Sub" that comes before any "Sub" is logged and left in the text, and the walk goes on to
// extract the later Draw.
TEST_F(ProcPassesTest, MoreEndsThanStartsIsLoggedAndTheStrayEndIsSkipped) {
  const std::wstring text =
      L"<%\r\nx = 1\r\nEnd Sub\r\nSub Draw()\r\n Response.Write \"<a href='b.asp'>b</a>\"\r\n"
      L"End Sub\r\n%>";
  LogCapture log;
  // Draw's match starts at the "\n" before "Sub Draw", so the "\r" before it survives next to the
  // single space that replaces the procedure.
  EXPECT_EQ(parser_.ExtractProcs(text, procs_), L" <%\r\nx = 1\r\nEnd Sub\r \r\n%>");
  EXPECT_EQ(Dump(procs_), L"Draw|Subroutine|Server|0||\n");
  EXPECT_TRUE(
      log.Contains(L"ExtractProcs: More End Matches than Starts !!!!  File:  /site/page.asp"));
}

// Once A is extracted, B has no end. The walk logs "At the end of the line" after A's found line
// and keeps everything from B onward exactly as written.
TEST_F(ProcPassesTest, AStartWithoutEndStopsTheWalkKeepingTheRest) {
  const std::wstring text =
      L"<%\r\nSub A()\r\n Response.Write 1\r\nEnd Sub\r\nSub B()\r\n Response.Write 2\r\n%>";
  LogCapture log;
  EXPECT_EQ(parser_.ExtractProcs(text, procs_), L" <%   \r\nSub B()\r\n Response.Write 2\r\n%>");
  EXPECT_EQ(Dump(procs_), L"A|Subroutine|Server|0||\n");
  const std::vector<std::wstring> expected = {
      L"Found Server procedure [A] in file [/site/page.asp]",
      L"ExtractProcs: At the end of the line. File:  /site/page.asp"};
  EXPECT_EQ(log.texts(), expected);
}

TEST_F(ProcPassesTest, TwoProceduresInARowWithoutAnEndForTheSecond) {
  // The second declaration follows "End Sub" on the same line after a new "<%", and it has no end.
  // ExtractProcs logs this with the distinct "Two Procs" message and keeps "<% Sub B()" in the
  // result.
  const std::wstring text = L"<% Sub A()\r\n Response.Write 1\r\nEnd Sub<% Sub B()\r\n%>";
  LogCapture log;
  EXPECT_EQ(parser_.ExtractProcs(text, procs_), L" <%   <% Sub B()\r\n%>");
  EXPECT_TRUE(
      log.Contains(L"ExtractProcs: Two Procs... At the end of the line. File:  /site/page.asp"));
}

// Inner starts before Outer's end has been seen. The log then reports the start offset of the
// inner declaration and the offset where the matched text ends.
TEST_F(ProcPassesTest, EmbeddedDeclarationIsLogged) {
  const std::wstring text =
      L"<%\r\nSub Outer()\r\n  Sub Inner()\r\n  End Sub\r\n Response.Write 1\r\nEnd Sub\r\n%>";
  LogCapture log;
  const std::wstring result = parser_.ExtractProcs(text, procs_);
  // The offset of the line holding the inner declaration. Counting "<%\r\n" and "Sub Outer()\r\n"
  // gives 17.
  const size_t inner = text.find(L"\n  Sub Inner") + 1;
  // "\n  End Sub" is found at 31. Adding its 10 characters gives 41, the "\r" after End Sub, and
  // the extra 1 gives 42, just past that "\r".
  const size_t consumed = text.find(L"\n  End Sub") + std::wstring(L"\n  End Sub").size() + 1;
  EXPECT_TRUE(
      log.Contains(L"ExtractProcs: Start not after end, possible embedded function. File: "
                   L"/site/page.asp Start: " +
                   ToText(static_cast<long long>(inner)) + L" End: " +
                   ToText(static_cast<long long>(consumed))));
  // Outer's declaration through the inner "End Sub" is removed, and the outer "End Sub" stays
  // behind with the code before it.
  EXPECT_EQ(result, L" <%  \r\n Response.Write 1\r\nEnd Sub\r\n%>");
}

// ExtractProc receives the text that follows the keyword, together with the keyword and the
// context. It normally returns an empty string and records the procedure. An event procedure is
// not recorded and its body comes back instead. Text with no delimiter after the name gives
// nothing.
TEST_F(ProcPassesTest, ExtractProcReadsNameParametersAndBody) {
  const struct {
    const wchar_t* text;
    const wchar_t* expected_return;
    const wchar_t* expected_procs;
    const wchar_t* expected_body;
  } rows[] = {
      {L"Foo(a, b)\r\n Response.Write a\r\n", L"", L"Foo|Subroutine|Server|0||a:ByRef:;b:ByRef:;\n",
       L"\r\n Response.Write a\r\n"},
      // No delimiter at all: nothing.
      {L"Foo", L"", L"", L""},
      // The name ends at "%>", which the body keeps.
      {L"Foo%>\n<a href='x'>x</a>\n<%", L"", L"Foo|Subroutine|Server|0||\n",
       L"%>\r\n<a href='x'>x</a>\r\n<%"},
      // A parameter list over two lines.
      {L"Foo(a,\n b)\nResponse.End\r", L"", L"Foo|Subroutine|Server|0||a:ByRef:;b:ByRef:;\n",
       L"\r\nResponse.End"},
      // A JavaScript body: its arguments are passed by value.
      {L"draw(a, b) {\n Response.Write(a);\n}", L"",
       L"draw|Subroutine|Server|0||a:ByVal:;b:ByVal:;\n", L" {\r\n Response.Write(a);\r\n}"},
      // An event procedure gives back its body.
      {L"Page_OnLoad\n x = 1\n", L" x = 1\r\n", L"", L""},
  };
  for (const auto& row : rows) {
    Procs procs;
    // The keyword "Sub " is what makes each recorded kind "Subroutine", and "Server" becomes the
    // context without a trailing space.
    EXPECT_EQ(parser_.ExtractProc(row.text, procs, L"Sub ", L"Server"), row.expected_return)
        << row.text;
    EXPECT_EQ(Dump(procs), row.expected_procs) << row.text;
    // Bodies are checked only when something was recorded. The recorded bodies show "\n" turned
    // into "\r\n".
    if (procs.Count() == 1) {
      EXPECT_EQ(procs.ItemAt(0)->SourceText(), row.expected_body);
    }
  }
}

// Pages that are not well formed, and large ones: the passes must finish without raising.
TEST_F(ProcPassesTest, BrokenAndLargeInputs) {
  LogCapture log(0);
  std::vector<std::wstring> texts = {
      L"",
      L"Sub",
      L"<%",
      L"End Sub",
      L"<% End Sub %>",
      L"Sub (",
      L"Sub _\r\n _\r\n",
      L"<% Sub A( _\r\n",
      L"= function(",
      L"\n=function(",
      L"<%Sub %>",
      L"Function )(",
      L"<% Sub A(a(), b()) %>",
      L"Sub A\rEnd Sub\r",
  };
  std::wstring many_ends;
  std::wstring many_starts;
  std::wstring many_procs = L"<%\r\n";
  // 1500 rounds build three stress texts: ends with no starts, starts with no ends, and
  // well-formed procedures that each write through Response.
  for (int i = 0; i < 1500; ++i) {
    many_ends += L"\r\nEnd Sub";
    many_starts += L"\r\nSub S" + ToText(i) + L" x";
    many_procs += L"Sub P" + ToText(i) + L"(a, b)\r\n  Response.Write a\r\nEnd Sub\r\n";
  }
  many_procs += L"%>";
  texts.push_back(many_ends);
  // The closing parenthesis gives all 1500 unclosed starts a delimiter to run to.
  texts.push_back(many_starts + L")");
  texts.push_back(many_procs);
  for (const std::wstring& text : texts) {
    Procs located;
    Procs extracted;
    EXPECT_NO_THROW(parser_.LocateProcs(text, L"", located)) << text.substr(0, 40);
    EXPECT_NO_THROW(parser_.ExtractProcs(text, extracted)) << text.substr(0, 40);
  }
  Procs located;
  parser_.LocateProcs(many_procs, L"", located);
  EXPECT_EQ(located.Count(), 1500u);
  EXPECT_EQ(located.Item(L"P1499")->LineNumber(), 1 + 3 * 1499);
  Procs extracted;
  // Every procedure is cut, so no "Sub" remains. Each writes through Response, so all 1500 are
  // recorded.
  EXPECT_EQ(parser_.ExtractProcs(many_procs, extracted).find(L"Sub"), std::wstring::npos);
  EXPECT_EQ(extracted.Count(), 1500u);

  // Two megabytes of page text around a few procedures, one of them never ended.
  const std::wstring xs(1 << 20, L'x');
  const std::wstring ys(1 << 20, L'y');
  std::wstring large = xs;
  large += L"\r\n<% Sub Big(a)\r\n Response.Write \"<a href='b.asp'>\"\r\nEnd Sub\r\n%>";
  large += ys;
  // Open is never ended. LocateProcs still counts it, but ExtractProcs keeps it verbatim and
  // records only Big.
  large += L"\r\n<% Sub Open(a)\r\n x = 1\r\n";
  Procs large_located;
  parser_.LocateProcs(large, L"", large_located);
  EXPECT_EQ(large_located.Count(), 2u);
  EXPECT_EQ(large_located.Item(L"Big")->LineNumber(), 1);
  Procs large_extracted;
  // Comparing inside EXPECT_TRUE means a failure does not print both two-megabyte strings.
  EXPECT_TRUE(parser_.ExtractProcs(large, large_extracted) ==
              L" " + xs + L"\r\n<%  \r\n%>" + ys + L"\r\n<% Sub Open(a)\r\n x = 1\r\n");
  EXPECT_EQ(large_extracted.Count(), 1u);
}

TEST_F(ProcPassesTest, RandomTokenSoupNeverRaises) {
  LogCapture log(0);
  const std::vector<std::wstring> tokens = {L"<%",
                                            L"%>",
                                            L"\r\n",
                                            L"\n",
                                            L" ",
                                            L"Sub ",
                                            L"Function ",
                                            L"End Sub",
                                            L"End Function",
                                            L"(",
                                            L")",
                                            L"()",
                                            L",",
                                            L" _",
                                            L"ByVal ",
                                            L"x",
                                            L"Session_OnStart",
                                            L"= function(",
                                            L"<a href='p.asp'>",
                                            L"<form>",
                                            L"Response.Write ",
                                            L"'",
                                            L"\"",
                                            L"Private "};
  // A fixed seed makes every run generate the same 300 texts, so a failing text can be reproduced.
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::wstring text;
    // Each text holds 0 to 59 tokens, so the empty text is among the possible inputs.
    const int length = static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i)
      text += tokens[random() % tokens.size()];
    Procs located;
    Procs extracted;
    EXPECT_NO_THROW(parser_.LocateProcs(text, L"", located)) << text;
    EXPECT_NO_THROW(parser_.ExtractProcs(text, extracted)) << text;
  }
}

}  // namespace
}  // namespace quillet
