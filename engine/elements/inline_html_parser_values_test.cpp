/*
 * Checks the element parser's value routines row by row: tag ends, name cuts, quote masking,
 * attribute values, variable resolution and caching, concatenations and link methods, href
 * splitting and query items. Broken input must also finish without a crash. Inputs go through
 * Masked so they match what the parser scans, and results go through Shown so expectations can use
 * plain <%, <%= and %>. The fixture names the file page.asp, installs a fake link-method resolver
 * and sends each test's log to a temporary file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/marks.h"
#include "engine/analysis/masking.h"
#include "engine/common/attributes.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/model/html_element.h"
#include "engine/model/link_method_resolver.h"
#include "platform/error/error.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "tests/support/value_description_text.h"

namespace quillet {
namespace {

using testing::LogCapture;
using testing::TempDir;
using testing::ValueDescriptionText;

// Page text as the scans see it: ASP delimiters masked.
std::wstring Masked(std::wstring_view text) {
  return RemoveASPTokenGroupOut(text);
}

// Readable form of a masked result: the marks written as the delimiters they stand for
// ("<%=" for an expression, "<%" and "%>", and "~" for a quote inside ASP code).
std::wstring Shown(std::wstring_view text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == ASPExprMark.front()) {
      out += L"<%=";
    } else if (c == ASPOpenMark.front()) {
      out += L"<%";
    } else if (c == ASPCloseMark.front()) {
      out += L"%>";
    } else if (c == ASPQuoteMark.front()) {
      out += L"~";
    } else {
      out += c;
    }
  }
  return out;
}

// A link method that stands for "/" + its first argument + "?", as a project's link method
// of mode 0 does; it throws when asked for "Broken".
class FakeMethods : public LinkMethodResolver {
 public:
  bool Exists(std::wstring_view name) const override {
    // Deep is known here but resolves like GetLink.
    return SameText(name, L"GetLink") || SameText(name, L"Broken") || SameText(name, L"Deep");
  }
  std::wstring Resolve(std::wstring_view name, std::wstring_view source_path,
                       std::wstring_view file_name, std::wstring_view arguments,
                       const VariableResolver& resolve_variable) const override {
    // Throwing here lets a test see how ResolveVariable passes an error on.
    if (SameText(name, L"Broken")) throw EngineError(kEngineErrorNumber, L"Fake", L"boom");
    const std::wstring argument = Trim(Split(arguments, L",").front());
    // A quoted argument is used without its quotes. Any other argument goes back through the
    // parser's resolver, so nested calls recurse.
    const std::wstring value =
        StartsWith(argument, L"\"") ? Replace(argument, L"\"", L"") : resolve_variable(argument);
    return L"/" + value + L"?";
  }
};

class InlineHTMLParserValuesTest : public ::testing::Test {
 protected:
  InlineHTMLParserValuesTest() {
    parser_.SetFileName(L"page.asp");
    parser_.SetMethods(std::make_shared<FakeMethods>());
  }
  // The broken-input cases log thousands of lines: they go to a log of their own.
  void SetUp() override { ResetLogForTesting(log_dir_.Path("Quillet.log")); }
  void TearDown() override { ResetLogForTesting(); }

  // The value of the first attribute `pattern` finds in the (masked) tag.
  std::wstring Detail(std::wstring_view tag, std::wstring_view pattern,
                      bool skip_conversion = false, bool cut_at_expression = false) {
    const std::wstring masked = Masked(tag);
    const RegExpMatches found = RegExp(pattern, false, true).Execute(masked);
    // Exactly one attribute match is required, so a pattern that finds none or several fails the
    // row instead of reading the wrong value.
    EXPECT_EQ(found.size(), 1u) << std::wstring(tag);
    // The row then fails visibly, since no row expects this marker.
    if (found.empty()) return L"<no match>";
    return parser_.GetDetailName(masked, found.front(), skip_conversion, cut_at_expression);
  }

  TempDir log_dir_;
  InlineHTMLParser parser_;
};

TEST_F(InlineHTMLParserValuesTest, GetXMLElementFindsTheRealEndOfATag) {
  struct Row {
    const wchar_t* text;
    size_t start;
    const wchar_t* tag;
  };
  // Masked text stores each delimiter as one character, which sets the start offsets. In "<% x = 1
  // %> <b>" the open mark, " x = 1 ", the close mark and a space take 10 characters, so <b starts
  // at 11. A '>' inside a block or a quoted value never ends the tag.
  const Row rows[] = {
      {L"<a href=\"x.asp\">Home</a>", 1, L"<a href=\"x.asp\""},
      {L"<a href=\"x>y\" title=z>rest", 1, L"<a href=\"x>y\" title=z"},
      {L"<a title='1>0' href=x>rest", 1, L"<a title='1>0' href=x"},
      {L"<a href=<%= a > b %>>rest", 1, L"<a href=<%= a > b %>"},
      {L"<a href=\"<% if a > b then %>x<% end if %>\">rest", 1,
       L"<a href=\"<% if a > b then %>x<% end if %>\""},
      // The quotes of code inside a value do not close it.
      {L"<input value=\"<%=rs(\"s\")%> <tr><%=x%><td class=\">rest", 1,
       L"<input value=\"<%=rs(\"s\")%> <tr><%=x%><td class=\""},
      {L"text <b class=c>bold</b>", 6, L"<b class=c"},
      {L"<% x = 1 %> <b>", 11, L"<b"},
      {L"  <a href=x  ", 1, L"<a href=x"},        // no ">": the rest of the text
      {L"<a href=\"x>y>z", 1, L"<a href=\"x>y"},  // unclosed quote: the last candidate
      {L"<a href=\"x\" title=\"y>z", 1, L"<a href=\"x\" title=\"y"},
      {L"<a>", 9, L""},
      {L"", 1, L""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Shown(parser_.GetXMLElement(Masked(row.text), row.start)), row.tag) << row.text;
  }
}

TEST_F(InlineHTMLParserValuesTest, GetNameStopsAtTheFirstDelimiterOutsideASP) {
  struct Row {
    const wchar_t* delimiter;
    const wchar_t* text;
    size_t start;
    const wchar_t* name;
  };
  // Start 2 skips the opening quote, as GetDetailName and SplitHref pass it.
  const Row rows[] = {
      {L"\"", L"\"page.asp\" title=x", 2, L"page.asp"},
      {L"\"", L"\"a<%= \"b\" %>c\" d", 2, L"a<%= \"b\" %>c"},
      {L" ", L"abc def", 1, L"abc"},
      {L" ", L"<%= a & b %> next", 1, L"<%= a & b %>"},
      {L" ", L" abc", 1, L"abc"},  // the delimiter is looked for from the second character
      {L"'", L"'no end", 2, L"no end"},
      {L"X", L"axbxc", 1, L"a"},  // ignoring case
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Shown(parser_.GetName(row.delimiter, Masked(row.text), row.start)), row.name)
        << row.text;
  }
}

TEST_F(InlineHTMLParserValuesTest, RemoveQuotesInASPMasksQuotesInsideBlocks) {
  struct Row {
    const wchar_t* text;
    const wchar_t* result;
  };
  // ~ marks quotes turned into the ASP quote mark. Whitespace before each block is trimmed away.
  const Row rows[] = {
      {L"x <%= f(\"a\") %> y", L"x<%= f(~a~) %> y"},
      {L"\"<%= \"a\" %>\" \"b\"", L"\"<%= ~a~ %>\" \"b\""},
      {L"<%= \"a\" %>", L"<%= \"a\" %>"},  // a block at the very start is left as it is
      {L"\"a\" <% b = \"c\" %><%= \"d\" %>", L"\"a\"<% b = ~c~ %><%= ~d~ %>"},
      {L"plain \"text\"", L"plain \"text\""},
  };
  LogCapture log;
  for (const Row& row : rows) {
    EXPECT_EQ(Shown(parser_.RemoveQuotesInASP(Masked(row.text))), row.result) << row.text;
  }
  // No row has an unclosed block, so nothing is logged.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(InlineHTMLParserValuesTest, RemoveQuotesInASPLogsABlockWithoutEnd) {
  LogCapture log;
  // The opener is dropped and what follows it is kept. Position 3 in the log is the mark's 1-based
  // place after a and a space.
  EXPECT_EQ(Shown(parser_.RemoveQuotesInASP(Masked(L"a <% b \"c\""))), L"a b \"c\"");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text,
            L"RemoveQuotesInASP: No end ASP in context start at 3 File: page.asp");
  EXPECT_EQ(log.lines()[0].category, kLogAlways);
}

TEST_F(InlineHTMLParserValuesTest, GetDetailNameReadsAttributeValues) {
  struct Row {
    const wchar_t* tag;
    const wchar_t* pattern;
    const wchar_t* value;
  };
  // Unquoted values end at the first space. A value that opens with a code block is dropped, a
  // code block inside a value becomes a space, and expressions give a script value.
  const Row rows[] = {
      {L"<input name=user value=x>", L"\\s+name\\s*=\\s*", L"user"},
      {L"<a href=\"page.asp\" >", L"\\s+href\\s*=\\s*", L"page.asp"},
      {L"<a title='It is' >", L"\\s+title\\s*=\\s*", L"It is"},
      {L"<a name=\"\" >", L"\\s+name\\s*=\\s*", L""},
      {L"<a name='' >", L"\\s+name\\s*=\\s*", L""},
      {L"<a name=\\\"esc\\\" x>", L"\\s+name\\s*=\\s*", L"esc"},
      {L"<a name=\"<% If a Then %>x<% End If %>\">", L"\\s+name\\s*=\\s*", L""},
      {L"<a name=\"pre<% x = 1 %>post\">", L"\\s+name\\s*=\\s*", L"pre post"},
      {L"<a name=\"<%= \"x\" & y %>\">", L"\\s+name\\s*=\\s*",
       L"Value is from script block: \"x\" & y"},
      {L"<a href=\"edit.asp?id=<%=nID%>\">", L"\\s+href\\s*=\\s*",
       L"Value is from script block: \"edit.asp?id=\" & nID"},
      {L"<a href=<%=a%>&b=<%=c%> title=x>", L"\\s+href\\s*=\\s*",
       L"Value is from script block: a & \"&b=\" & c"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Detail(row.tag, row.pattern), row.value) << row.tag;
}

TEST_F(InlineHTMLParserValuesTest, GetDetailNameCanLeaveExpressionsAsTheyAre) {
  // With skip_conversion the expression stays in the value, and adding cut_at_expression ends the
  // value before it.
  EXPECT_EQ(Shown(Detail(L"<a onclick=\"go(<%=n%>)\">", L"\\s+onclick\\s*=\\s*", true)),
            L"go(<%=n%>)");
  EXPECT_EQ(Detail(L"<input type=\"te<%=x%>xt\">", L"\\s+type\\s*=\\s*", true, true), L"te");
}

TEST_F(InlineHTMLParserValuesTest, VariablesResolveFromAssignmentsOnThePage) {
  struct Row {
    const wchar_t* page;
    const wchar_t* value;  // the href value of <a href="...">
    const wchar_t* resolved;
  };
  // The second row is found by the line-start branch of the pattern. The fourth has no assignment
  // for y, and the fifth matches SPAGE ignoring case. In the last, the value ends at the lone line
  // feed, before x = 2.
  const Row rows[] = {
      {L"<% sPage = \"home.asp\" %>", L"<%= sPage %>", L"home.asp"},
      {L"<%\r\n  Dim n\r\n  n = 5\r\n%>", L"<%=n%>", L"5"},
      {L"<%\r\nsUrl = sBase & \"list.asp\"\r\n%>", L"<%= sUrl %>",
       L"Value is from script block: sBase & \"list.asp\""},
      {L"<% x = 1 %>", L"<%= y %>", L"Value is from script block: y"},
      {L"<% SPAGE = \"a.asp\" %>", L"<%= sPage %>?id=2", L"a.asp?id=2"},
      // Lines that end in a line feed alone end the assignment too.
      {L"<%\nsPage = \"lf.asp\"\nx = 2\n%>", L"<%= sPage %>", L"lf.asp"},
  };
  for (const Row& row : rows) {
    // A fresh parser per row keeps a variable cached in one row from answering another.
    InlineHTMLParser parser;
    parser.SetFileName(L"page.asp");
    parser.SetPageText(row.page);
    const std::wstring tag = Masked(std::wstring(L"<a href=\"") + row.value + L"\">");
    const RegExpMatches found = RegExp(L"\\s+href\\s*=\\s*", false, true).Execute(tag);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(parser.GetDetailName(tag, found.front()), row.resolved) << row.page;
  }
}

TEST_F(InlineHTMLParserValuesTest, ResolvedVariablesAreCached) {
  parser_.SetPageText(L"<% sPage = \"home.asp\" %>");
  EXPECT_EQ(parser_.ResolveVariable(Masked(L"<%= sPage %>")), L"home.asp");
  auto cached = parser_.ResolvedVariables()->Item(L"sPage");
  EXPECT_TRUE(cached->Resolved());
  EXPECT_EQ(cached->Value(), L"home.asp");

  parser_.SetPageText(L"<% sPage = \"other.asp\" %>");
  // The cached value wins over the changed page text.
  EXPECT_EQ(parser_.ResolveVariable(Masked(L"<%=sPage%>")), L"home.asp");

  // An unassigned variable is cached as unresolved and keeps its script text.
  const std::wstring unknown = Masked(L"<%= nID %>");
  EXPECT_EQ(parser_.ResolveVariable(unknown), unknown);
  EXPECT_TRUE(parser_.ResolvedVariables()->Exists(L"nID"));
  EXPECT_FALSE(parser_.ResolvedVariables()->Item(L"nID")->Resolved());
  parser_.SetPageText(L"<% nID = 3 %>");
  // A cached miss stays a miss even after the page assigns the variable.
  EXPECT_EQ(parser_.ResolveVariable(unknown), unknown);
}

TEST_F(InlineHTMLParserValuesTest, ResolveVariableEvaluatesConcatenationsAndLinkMethods) {
  parser_.SetPageText(L"<% sName = \"orders.asp\" %>");
  struct Row {
    const wchar_t* value;
    const wchar_t* resolved;
  };
  // Rows that give up return the input unchanged. A known method's result is followed by the text
  // after its expression.
  const Row rows[] = {
      {L"<%= GetLink(\"orders.asp\") %>", L"/orders.asp?"},
      {L"<%= GetLink(sName) %>", L"/sName?"},  // a bare name is no expression
      {L"<%= GetLink(\"a.asp\") %>id=3", L"/a.asp?id=3"},
      {L"<%= \"/x (1).asp\" & GetLink(\"b.asp\") %>", L"/x (1).asp/b.asp?"},
      {L"<%= Other(1) %>", L"<%=Other(1)%>"},
      {L"<%= \"a\" & Other(1) %>", L"a & <%= Other(1)%>"},
      {L"<%= x & GetLink(\"b\") %>", L"<%= x & GetLink(\"b\") %>"},  // gives up
      {L"<%= GetLink(\"b\" %>", L"<%= GetLink(\"b\" %>"},            // no ")": gives up
      {L"pre <%= GetLink(\"c.asp\") %> post", L"pre /c.asp? post"},
      {L"pre <%= GetLink(\"c.asp\")", L"pre <%= GetLink(\"c.asp\")"},  // unclosed
      {L"javascript:go(1)", L"<%=javascript:go(1)%>"},
      {L"plain.asp", L"plain.asp"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Shown(parser_.ResolveVariable(Masked(row.value))), Shown(Masked(row.resolved)))
        << row.value;
  }
}

TEST_F(InlineHTMLParserValuesTest, ResolveVariableRaisesInContext) {
  LogCapture log;
  try {
    parser_.ResolveVariable(Masked(L"<%= Broken(1) %>"));
    FAIL() << "no error";
  } catch (const EngineError& e) {
    // The error from FakeMethods comes out with ResolveVariable's context in front of its
    // description, and with its number kept.
    EXPECT_EQ(e.Description(), L"InlineHTMLParser::ResolveVariable::boom");
    EXPECT_EQ(e.Number(), kEngineErrorNumber);
  }
}

TEST_F(InlineHTMLParserValuesTest, SkipASPBlocksDropsCodeBlocksOnly) {
  struct Row {
    const wchar_t* text;
    const wchar_t* result;
  };
  const Row rows[] = {
      {L"a<% x %>b", L"a b"},     {L"a<% x %>b<% y %>c", L"a b c"}, {L"<% x %>", L" "},
      {L"a<%=x%>b", L"a<%=x%>b"}, {L"no blocks", L"no blocks"},
  };
  LogCapture log;
  for (const Row& row : rows) {
    EXPECT_EQ(Shown(parser_.SkipASPBlocks(Masked(row.text))), row.result) << row.text;
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(InlineHTMLParserValuesTest, SkipASPBlocksLogsABlockWithoutEnd) {
  LogCapture log;
  const std::wstring text = Masked(L"a<% x %>b<% y");
  // The unclosed block and all after it become one space. The fragment is the output so far, "a ",
  // plus the unread text "b", raw mark, " y".
  EXPECT_EQ(Shown(parser_.SkipASPBlocks(text)), L"a b ");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text,
            L"SkipASPBlocks, end before start.  File: page.asp Input "
            L"fragment is: [a b" +
                std::wstring(ASPOpenMark) + L" y]");
}

TEST_F(InlineHTMLParserValuesTest, ResolveASPAssignmentBlocksWritesAConcatenation) {
  struct Row {
    const wchar_t* text;
    const wchar_t* result;
    bool from_script;
  };
  // from_script is true whenever an expression mark is present, even when the output ends up
  // empty.
  const Row rows[] = {
      {L"abc", L"abc", false},
      {L" abc ", L" abc ", false},
      {L"edit.asp?id=<%=nID%>", L"\"edit.asp?id=\" & nID", true},
      {L"<%=a%>x<%=b%>y", L"a & \"x\" & b & \"y\"", true},
      {L"<%=a%>", L"a", true},
      {L"<%=a%>x<%=b", L"a", true},  // ends inside an unclosed expression
      {L"x<%=b", L"", true},
  };
  for (const Row& row : rows) {
    // It starts opposite to the expected value, so each row proves the function sets it.
    bool from_script = !row.from_script;
    EXPECT_EQ(parser_.ResolveASPAssignmentBlocks(Masked(row.text), from_script), row.result)
        << row.text;
    EXPECT_EQ(from_script, row.from_script) << row.text;
  }
}

TEST_F(InlineHTMLParserValuesTest, SplitHrefSeparatesLocationQueryAndBookmark) {
  parser_.SetPageText(L"<% sPage = \"home.asp\" %>");
  struct Row {
    const wchar_t* delimiter;
    const wchar_t* href;
    size_t start;
    const wchar_t* location;
    const wchar_t* query;
    const wchar_t* bookmark;
  };
  // sUrl is unassigned, so it stays a script value. A bookmark needs a query before it. Each of \r
  // and \n becomes its own space, hence the two spaces before c.asp.
  const Row rows[] = {
      {L"\"", L"\"page.asp?a=1#sec\"", 2, L"page.asp", L"a=1", L"sec"},
      {L"\"", L"\"page.asp#sec\"", 2, L"page.asp#sec", L"", L""},
      {L"'", L"'page.asp?a=1&b=2' x", 2, L"page.asp", L"a=1&b=2", L""},
      {L" ", L"page.asp?x=1 title=a", 1, L"page.asp", L"x=1", L""},
      {L"\"", L"\"page.asp?a=1&\"", 2, L"page.asp", L"a=1", L""},
      {L"\"", L"\"page.asp;\"", 2, L"page.asp", L"", L""},
      {L"\"", L"\"<%= sPage %>\"", 2, L"home.asp", L"", L""},
      {L"\"", L"\"<%= sPage %>?id=3\"", 2, L"home.asp", L"id=3", L""},
      {L"\"", L"\"<%= sUrl %>?id=3#b\"", 2, L"Value is from script block: sUrl", L"id=3", L"b"},
      {L"\"", L"\"edit.asp?id=<%= nID %>\"", 2, L"edit.asp", L"id=<%= nID %>", L""},
      {L"\"", L"\"<%= GetLink(\"orders.asp\") %>id=3\"", 2, L"/orders.asp", L"id=3", L""},
      {L"\"", L"\"<%= Foo(x) %>\"", 2, L"Value is from script block: Foo(x)", L"", L""},
      {L"'", L"'+ sUrl +'", 2, L"Value is from script block: sUrl", L"", L""},
      {L"\"", L"\"a\tb\r\nc.asp\"", 2, L"a b  c.asp", L"", L""},
      {L"", L"whole.asp?q", 1, L"whole.asp", L"q", L""},
  };
  for (const Row& row : rows) {
    const InlineHTMLParser::HrefParts parts =
        parser_.SplitHref(row.delimiter, Masked(row.href), row.start);
    EXPECT_EQ(Shown(parts.location), row.location) << row.href;
    EXPECT_EQ(Shown(parts.query), row.query) << row.href;
    EXPECT_EQ(parts.bookmark, row.bookmark) << row.href;
  }
}

TEST_F(InlineHTMLParserValuesTest, AddQueryItemsDescribesEachValue) {
  parser_.SetPageText(L"<% sMode = \"edit\" %>");
  HTMLItem item;
  item.SetKey(L"Home");
  LogCapture log;
  // The pieces are a=1, b=, c="", d, e, f, g and a=2. d has no '=' and is skipped, which leaves 7
  // elements and 7 log lines, and the second a, at piece index 7, gets the duplicate mark.
  parser_.AddQueryItems(Masked(L"a=1&amp;b=&c=\"\"&d&e=<%=nID%>&f=<%=sMode%>&g=\"x\"&a=2"), item);

  struct Row {
    std::wstring key;
    ValueDescription description;
  };
  const std::vector<Row> rows = {
      {L"a", {ValueKind::kWritten, L"1"}},
      {L"b", {}},
      {L"c", {}},
      {L"e", {ValueKind::kAspDefault, L"nID"}},
      {L"f", {ValueKind::kWritten, L"edit"}},
      {L"g", {ValueKind::kEmptyString, L""}},
      {L"a" + std::wstring(1, kDuplicateElementMark) + L"7", {ValueKind::kWritten, L"2"}},
  };
  ASSERT_EQ(item.Elements().Count(), rows.size());
  size_t i = 0;
  for (const auto& [key, element] : item.Elements()) {
    EXPECT_EQ(element->Key(), rows[i].key);
    EXPECT_EQ(element->Description(), rows[i].description)
        << ToUtf8(rows[i].key) << ": " << ToUtf8(ValueDescriptionText(element->Description()));
    EXPECT_EQ(element->Value(), L"");
    ++i;
  }
  ASSERT_EQ(log.lines().size(), 7u);
  EXPECT_EQ(log.lines()[0].text,
            L"Found query string item [a] of HTML object [Home] in file [page.asp]");
  EXPECT_EQ(log.lines()[0].category, kLogFoundSubItems);
  EXPECT_EQ(log.lines()[6].text,
            L"Found query string item [a] of HTML object [Home] in file [page.asp]");
}

// Broken and hostile input: every routine must come back, quickly and without a crash.
TEST_F(InlineHTMLParserValuesTest, BrokenInputNeitherCrashesNorHangs) {
  LogCapture log(0);
  const std::wstring gts(200000, L'>');
  const std::wstring unclosed_quote = L"<a href=\"x" + gts;
  // With no closing quote every '>' is tried and the last one ends the tag, so only that final
  // character is left out.
  EXPECT_EQ(parser_.GetXMLElement(unclosed_quote, 1).size(), unclosed_quote.size() - 1);

  std::wstring many_pairs;
  for (int i = 0; i < 50000; ++i)
    many_pairs += L"=\"a='b>";
  // Each of the 50000 pieces adds a new "=" plus quote, which exercises the cache of the closing
  // quote kept for each position.
  EXPECT_FALSE(parser_.GetXMLElement(many_pairs, 1).empty());

  std::wstring open_blocks;
  for (int i = 0; i < 20000; ++i)
    open_blocks += L"<% \"x\" > ";
  // No block here is ever closed, so every routine meets opening marks with no end.
  // RemoveQuotesInASP logs one line for each of them.
  const std::wstring masked_open = Masked(open_blocks);
  EXPECT_FALSE(parser_.GetXMLElement(masked_open, 1).empty());
  EXPECT_FALSE(parser_.RemoveQuotesInASP(masked_open).empty());
  EXPECT_FALSE(parser_.SkipASPBlocks(masked_open).empty());
  EXPECT_FALSE(parser_.GetName(L"\"", masked_open, 1).empty());

  const std::wstring huge_value = L"<a href=\"" + std::wstring(300000, L'x') + L"?a=1#b\">";
  const RegExpMatches href = RegExp(L"\\s+href\\s*=\\s*", false, true).Execute(huge_value);
  ASSERT_EQ(href.size(), 1u);
  // 300000 x's plus ?a=1#b: GetDetailName keeps the query and bookmark in the value, hence 300006.
  EXPECT_EQ(parser_.GetDetailName(huge_value, href.front()).size(), 300006u);
  // substr(8) starts at the opening quote, just after <a href=.
  EXPECT_EQ(parser_.SplitHref(L"\"", huge_value.substr(8), 2).bookmark, L"b");

  // Unbalanced quotes and expressions.
  EXPECT_NO_THROW(parser_.SplitHref(L"\"", Masked(L"\"<%= \"a %>?x=\"\"#"), 2));
  EXPECT_NO_THROW(parser_.SplitHref(L"'", Masked(L"'<%= a"), 2));
  EXPECT_NO_THROW(parser_.ResolveVariable(Masked(L"<%= (((( %>")));
  EXPECT_NO_THROW(parser_.ResolveVariable(Masked(L"<%= \"a %>")));

  // A variable name that is no pattern is looked for as written.
  parser_.SetPageText(L"<% a) = \"p.asp\" %>");
  // EscapePattern makes the ) literal, so the assignment of a) is found.
  EXPECT_EQ(parser_.ResolveVariable(Masked(L"<%= a) %>")), L"p.asp");
  EXPECT_NO_THROW(parser_.ResolveVariable(Masked(L"<%= *[ %>")));

  // Link methods resolve their arguments through the resolver again; nesting ends.
  std::wstring nested;
  for (int i = 0; i < 5000; ++i)
    nested += L"<%= GetLink(";
  nested += L"x" + std::wstring(5000, L')');
  // The 5000 nested calls stop at kMaxResolveDepth instead of recursing 5000 deep.
  EXPECT_NO_THROW(parser_.ResolveVariable(Masked(nested)));

  HTMLItem item;
  std::wstring query;
  for (int i = 0; i < 20000; ++i)
    query += L"q=1&";
  parser_.AddQueryItems(query, item);
  // Every q after the first gets the duplicate mark and its own index, so all 20000 pieces become
  // distinct elements.
  EXPECT_EQ(item.Elements().Count(), 20000u);
}

}  // namespace
}  // namespace quillet
