/*
 * Checks the state variable scan through its public calls: ExtractVariable on single call tails,
 * ParseFile on whole pages in both server languages, the log lines for found names, custom session
 * objects, the progress and redirect callbacks, renewed collections, the error text of a bad
 * session pattern, and truncated pages. Most tests build a fresh parser for each table row, so
 * nothing recorded for one row can leak into the next. Results are compared as flat text built by
 * Keys and Dump.
 */
#include "engine/elements/state_variable_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/attributes.h"
#include "engine/common/log.h"
#include "platform/error/error.h"
#include "platform/regexp/regexp.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

using testing::LogCapture;

// Turns on all seven families and names the built-in session object explicitly, the same object an
// empty SessionName stands for.
void AllFamiliesOn(StateVariableParser& parser) {
  StateVariableOptions& o = parser.options();
  o.ParseRequestGeneric = o.ParseRequestForm = o.ParseRequestQueryString = true;
  o.ParseCookies = o.ParseRedirect = o.ParseApplication = o.ParseSession = true;
  o.SessionName = L"session";
  o.SessionDefaultProperty = L"contents";
}

// Joins the stored keys with commas in the collection's iteration order; a key keeps its leading
// Tab, so "\tx" marks a complete call and "x" an unclosed one.
std::wstring Keys(const Attributes& list) {
  std::wstring keys;
  for (const auto& [stored, item] : list) {
    if (!keys.empty()) keys += L",";
    keys += item->Key();
  }
  return keys;
}

// The non-empty collections, each as "name:key,key", separated by blanks.
std::wstring Dump(const PageVariables& v) {
  // This fixed order decides the output, not the order in which ParseFile runs its families, so
  // expected strings always read request, form, query, cookies, application, session.
  const std::pair<const wchar_t*, const Attributes*> lists[] = {
      {L"request", v.RequestVariables.get()},         {L"form", v.FormVariables.get()},
      {L"query", v.QueryStringVariables.get()},       {L"cookies", v.CookieKeys.get()},
      {L"application", v.ApplicationVariables.get()}, {L"session", v.SessionVariables.get()}};
  std::wstring out;
  for (const auto& [name, list] : lists) {
    // Empty collections are left out entirely, so a page where nothing is found dumps as the empty
    // string.
    if (list->Count() == 0) continue;
    if (!out.empty()) out += L" ";
    out += name;
    out += L":";
    out += Keys(*list);
  }
  return out;
}

TEST(StateVariableParserTest, ExtractVariableReadsOneName) {
  // An empty expected key means nothing was recorded; a Tab in front of the key means
  // ExtractVariable found a ")" on the name's line.
  struct Row {
    const wchar_t* code;
    const wchar_t* key;  // empty: nothing recorded
  };
  const Row rows[] = {
      {L"\"txtName\")", L"\ttxtName"},
      {L"  \"id\") & x", L"\tid"},
      {L"Trim(\"x\"))", L"\tx"},        // a function around the name
      {L"strField)", L"\tstrField"},    // a variable
      {L"'x')", L"\t'x'"},              // JScript quotes stay
      {L"\"x\")(\"y\")", L"\tx"},       // a cookie key: the cookie is recorded
      {L"\"a\" & _\r\n \"b\")", L"a"},  // continued on the next line: not complete
      {L"\"a\" &\n \"b\")", L"a"},      // the same with a line feed alone
      {L"\"a\" &\r \"b\")", L"a"},      // and with a carriage return alone
      {L"x 'note )", L"x"},             // a comment follows
      {L"\"x\" ' )", L"x"},
      {L"\r\n  \"x\")", L"\tx"},  // "(" ends its line: the name is on the next
      {L"\r\n\r\n", L""},
      {L"\")\")", L""},  // empty after the cuts
      {L"\"\")", L""},
      {L"", L""},
      {L"   ", L""},
      {L"(((", L""},
      {L"\"", L""},
      {L"\"abc", L"abc"},          // unclosed quote
      {L"(\"x\"", L""},            // cut before the opening quote
      {L"\"x\" & y(1))", L"\t1"},  // the first ")" ends the call
  };
  // Each row gets its own parser and collection, in the default VBScript mode: that is why "'x')"
  // keeps its apostrophes, since an apostrophe in first place neither starts a comment nor quotes
  // in VBScript.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    StateVariableParser parser;
    Attributes list;
    // The kind only reaches the log line, which this test does not capture.
    parser.ExtractVariable(row.code, list, kRequestFormKind);
    EXPECT_EQ(Keys(list), row.key);
  }
}

TEST(StateVariableParserTest, ExtractVariableLogsTheNameWithoutItsTab) {
  LogCapture log;
  // Logged names are bare even when the stored key carries a Tab.
  StateVariableParser parser;
  parser.SetFileName(L"shop\\order.asp");
  Attributes list;
  parser.ExtractVariable(L"\"txtName\")", list, kRequestFormKind);
  // An unclosed quoted call: recorded and logged as "a", with no Tab.
  parser.ExtractVariable(L"\"a\" & _", list, kResponseCookieKind);
  // Nothing is left after the quotes are removed, so there is no entry and no log line; that is
  // why only two lines are expected.
  parser.ExtractVariable(L"\"\")", list, kSessionKind);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text,
            L"Found request form variable [txtName] in file [shop\\order.asp]");
  EXPECT_EQ(log.lines()[0].category, kLogFoundItems);
  EXPECT_EQ(log.lines()[1].text, L"Found response cookie variable [a] in file [shop\\order.asp]");
  // Dynamic holds for the name found through a complete call and not for "a", although Exists
  // still finds "a".
  EXPECT_TRUE(list.Dynamic(L"txtName"));
  EXPECT_FALSE(list.Dynamic(L"a"));
  EXPECT_TRUE(list.Exists(L"a"));
  // The item is reached under its stored key, Tab included; every name is added with an empty
  // value.
  EXPECT_EQ(list.Item(L"\ttxtName")->Value(), L"");
}

TEST(StateVariableParserTest, ParseFileFillsTheCollectionOfEachAccess) {
  struct Row {
    const wchar_t* text;
    const wchar_t* expected;
  };
  const Row rows[] = {
      {L"<% x = Request.Form(\"txtName\") %>", L"form:\ttxtName"},
      {L"<% id = Request.QueryString (\"id\") %>", L"query:\tid"},
      {L"<%=Request.QueryString(\"q\")%>", L"query:\tq"},
      {L"<% v = Request.Cookies(\"x\")(\"y\") %>", L"cookies:\tx"},
      {L"<% Response.Cookies(\"x\")(\"y\") = 1 %>", L"cookies:\tx"},
      {L"<% v = Request(\"x\") %>", L"request:\tx"},
      {L"<% v = Request.Item(\"x\") & Request.Params(\"y\") %>", L"request:\tx,\ty"},
      {L"<% v = Request.Form(strField) %>", L"form:\tstrField"},
      {L"<% v = Trim(Request.Form(\"x\")) %>", L"form:\tx"},
      {L"<% v = Request.Form(Trim(\"x\")) %>", L"form:\tx"},
      {L"<% Session(\"x\") = 1 %>", L"session:\tx"},
      {L"<% v = Session.Contents(\"x\") %>", L"session:\tx"},
      {L"<% Application(\"x\") = 1 %>", L"application:\tx"},
      {L"<% v = Application.Contents(\"x\") %>", L"application:\tx"},
      {L"<% var v = Request.Form('x'); %>", L"form:\t'x'"},  // JScript
      {L"<% v = Request.Form(\"a\" & _\r\n \"b\") %>", L"form:a"},
      {L"<% v = Request.Form(x 'comment )\r\n%>", L"form:x"},
      // Read twice: listed once, under the last spelling.
      {L"<% a = Request.Form(\"x\") : b = Request.Form(\"X\") %>", L"form:\tX"},
      // Outside ASP code: HTML text, client script, a comment.
      {L"<p>Request.Form(\"c\")</p><% y = 1 %>", L""},
      {L"<script>x = Request.Form(\"c\")</script><% y = 1 %>", L""},
      {L"<% ' Request.Form(\"c\")\r\n y = 1 %>", L""},
      {L"<% 'Request.Form(\"c\")\r\n y = 1 %>", L""},
      {L"<% x = 1 ' was Request.Form(\"c\")\r\n y = 1 %>", L""},
      {L"<% x = \"'\" & Request.Form(\"c\")\r\n%>", L"form:\tc"},    // a quoted apostrophe
      {L"<%= \"a\" %>'<% x = Request.Form(\"c\") %>", L"form:\tc"},  // an apostrophe in HTML
      {L"<% x = 1\n' Request.Form(\"c\")\n%>", L""},  // a comment on a line ended by LF
      // Mixed page.
      {L"<html><% If Request.Form(\"go\") <> \"\" Then Session(\"user\") = Request(\"u\")\r\n"
       L"Response.Cookies(\"last\") = Now : Application(\"hits\") = Application(\"hits\") + 1 "
       L"%></html>",
       L"request:\tu form:\tgo cookies:\tlast application:\thits session:\tuser"},
  };
  // A fresh parser for each row, with every family on; the mixed-page row shows Dump's fixed
  // order, not the order in which names appear in the page.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    StateVariableParser parser;
    AllFamiliesOn(parser);
    // The language stays VBScript, so an apostrophe outside quotes starts a comment, as the
    // comment rows check.
    parser.ParseFile(row.text);
    EXPECT_EQ(Dump(parser.Variables()), row.expected);
  }
}

TEST(StateVariableParserTest, AJScriptPageQuotesWithApostrophesAndCommentsWithSlashes) {
  struct Row {
    const wchar_t* text;
    const wchar_t* expected;
  };
  const Row rows[] = {
      {L"<% var s = Request.QueryString('name');\r\nvar n = Request.Form(\"dq\"); %>",
       L"form:\tdq query:\tname"},
      {L"<% var s = Request.Form('a' +\r\n 'b'); %>", L"form:a"},
      {L"<% var s = Session('user'); // Request.Cookies('uid') is checked elsewhere\r\n%>",
       L"session:\tuser"},
      {L"<% // Request.Form('old')\r\n var x = 1; %>", L""},
      {L"<% /* Request.Form('old')\r\n Request.QueryString('older') */ var x = 1; %>", L""},
      {L"<% var u = 'http://x/' + Request.QueryString('u'); %>", L"query:\tu"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    StateVariableParser parser;
    AllFamiliesOn(parser);
    parser.SetServerLanguage(eJScript);
    parser.ParseFile(row.text);
    EXPECT_EQ(Dump(parser.Variables()), row.expected);
  }
}

TEST(StateVariableParserTest, ParseFileLogsEachFoundNameWithItsKind) {
  LogCapture log(kLogFoundItems);
  StateVariableParser parser;
  AllFamiliesOn(parser);
  parser.SetFileName(L"default.asp");
  parser.ParseFile(
      L"<% a = Request(\"r\") : b = Request.Form(\"f\") : c = Request.QueryString(\"q\")\r\n"
      L"d = Request.Cookies(\"c\") : Response.Cookies(\"k\") = 1\r\n"
      L"Application(\"a\") = 1 : Session(\"s\") = 1 %>");
  // One line for each found name, carrying the kind text of its family; this page lists its calls
  // in the same order as ParseFile's families.
  const std::vector<std::wstring> expected = {
      L"Found request variable [r] in file [default.asp]",
      L"Found request form variable [f] in file [default.asp]",
      L"Found request query string variable [q] in file [default.asp]",
      L"Found request cookie variable [c] in file [default.asp]",
      L"Found response cookie variable [k] in file [default.asp]",
      L"Found application variable [a] in file [default.asp]",
      L"Found session variable [s] in file [default.asp]",
  };
  EXPECT_EQ(log.texts(), expected);
}

TEST(StateVariableParserTest, CustomSessionObjectIsScannedWithAndWithoutItsProperty) {
  const wchar_t* page =
      L"<% a = oSess.Vars(\"p\") : oSess(\"q\") = 1 : c = Session(\"r\") : "
      L"d = Session.Contents(\"t\") %>";
  struct Row {
    const wchar_t* name;
    const wchar_t* property;
    const wchar_t* expected;
  };
  // Patterns ignore case, so "osess" matches "oSess". The object-with-property pattern runs before
  // the bare object: in the last row p and t, reached through a property, come before q and r.
  const Row rows[] = {
      {L"osess", L"vars", L"session:\tp,\tq"},
      {L"session", L"contents", L"session:\tt,\tr"},
      // No object named: the built-in one.
      {L"", L"", L"session:\tt,\tr"},
      // The names are pattern text.
      {L"(?:osess|session)", L"(?:vars|contents)", L"session:\tp,\tt,\tq,\tr"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StateVariableParser parser;
    parser.options().ParseSession = true;
    parser.options().SessionName = row.name;
    parser.options().SessionDefaultProperty = row.property;
    parser.ParseFile(page);
    EXPECT_EQ(Dump(parser.Variables()), row.expected);
  }
}

TEST(StateVariableParserTest, ProgressComesAfterEveryFamilyWhetherItRanOrNot) {
  const wchar_t* page =
      L"<% Session(\"s\") = Request.Form(\"f\")\r\nResponse.Redirect \"next.asp\" %>";
  // Run once with every family off and once with all on; the progress numbers must come out the
  // same either way.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    StateVariableParser parser;
    if (on) AllFamiliesOn(parser);
    std::vector<std::wstring> events;
    parser.SetProgressCallback(
        [&](int32_t percent) { events.push_back(std::to_wstring(percent)); });
    // The redirect family passes on the fixed pattern and the whole page text unchanged, and adds
    // nothing to the collections.
    parser.SetRedirectCallback([&](std::wstring_view pattern, std::wstring_view text) {
      EXPECT_EQ(pattern, kRedirectPattern);
      EXPECT_EQ(text, page);
      events.push_back(L"redirects");
    });
    parser.ParseFile(page);
    std::vector<std::wstring> expected = {L"53", L"54", L"55", L"56", L"57", L"58", L"59"};
    // Index 4 puts the redirect call after 56 and before 57: redirections run after cookies and
    // before application variables, and each family's progress value follows it.
    if (on) expected.insert(expected.begin() + 4, L"redirects");
    EXPECT_EQ(events, expected);
    // Response.Redirect "next.asp" records nothing, so only the form and session names appear.
    EXPECT_EQ(Dump(parser.Variables()), on ? L"form:\tf session:\ts" : L"");
  }
}

TEST(StateVariableParserTest, RedirectPatternFindsCallsWithAndWithoutParentheses) {
  RegExp regexp(kRedirectPattern, true, true);
  const RegExpMatches matches = regexp.Execute(
      L"Response.Redirect \"a.asp\"\r\nResponse.Redirect(\"b.asp\")\r\nx = (response.redirect "
      L"(y))");
  ASSERT_EQ(matches.size(), 3u);
  // Without parentheses the match ends after the blank that \s* takes, with zero parentheses.
  EXPECT_EQ(matches[0].Value, L"Response.Redirect ");
  EXPECT_EQ(matches[1].Value, L"Response.Redirect(");
  // A "(" before the call selects the second alternative, whose \(* also takes the "(" after the
  // blank.
  EXPECT_EQ(matches[2].Value, L"(response.redirect (");
}

TEST(StateVariableParserTest, RenewedCollectionsLeaveTheOldOnesWithTheirHolder) {
  StateVariableParser parser;
  parser.options().ParseRequestForm = true;
  parser.ParseFile(L"<% a = Request.Form(\"x\") %>");
  // A copy of PageVariables shares the collections it points to, so page still sees the first
  // parse's form collection after RenewVariables.
  const PageVariables page = parser.Variables();
  parser.RenewVariables();
  parser.ParseFile(L"<% a = Request.Form(\"y\") %>");
  EXPECT_EQ(Keys(*page.FormVariables), L"\tx");
  // The second parse filled only the new collections.
  EXPECT_EQ(Keys(*parser.Variables().FormVariables), L"\ty");
}

TEST(StateVariableParserTest, InvalidSessionPatternRaisesWithEveryContext) {
  // The session pattern ParseFile builds from the name "sess(" and the property "x": three
  // alternatives, shaped like the redirect pattern, with an unbalanced "(".
  const std::wstring bad = L"\\bsess(.x\\s*\\(|\\(\\s*sess(.x\\s*\\(|=\\s*sess(.x\\s*\\(";
  std::wstring pattern_error;
  // Takes the library's own description of this pattern, so the expected text below does not
  // depend on the library's wording.
  try {
    RegExp(bad, true, true).Execute(L"x");
  } catch (const EngineError& e) {
    pattern_error = e.Description();
  }
  ASSERT_FALSE(pattern_error.empty());

  LogCapture log;
  StateVariableParser parser;
  parser.options().ParseSession = true;
  parser.options().SessionName = L"sess(";
  parser.options().SessionDefaultProperty = L"x";
  try {
    parser.ParseFile(L"<% a = 1 %>");
    FAIL() << "no error raised";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), kRegExpSyntaxError);
    // ParseCode adds its prefix, the pattern and stage 1 (finding the matches), and ParseFile then
    // puts its own prefix in front; the error number passes through unchanged.
    EXPECT_EQ(e.Description(), L"HTMLGenerator::ParseFile::HTMLGenerator::ParseCode::" +
                                   pattern_error + L" Tag: [" + bad + L"] 1");
  }
  EXPECT_EQ(log.lines().size(), 2u);  // one line per level
}

TEST(StateVariableParserTest, BrokenInputNeitherRaisesNorHangs) {
  // Every prefix of this page ends in an unclosed call, quote or ASP block somewhere.
  const std::wstring page =
      L"<html><% x = Request.Form(\"a\" & Trim(Request(\"b\r\n%><p>'</p><%= Session(\"c\"))"
      L" ' Request.Cookies(\"d\")(\r\n Application( Request.QueryString(\"\"\"e\" _\r\n"
      L"Response.Cookies(((\"f\" Response.Redirect ( Request.Item('g' %>\"</html>";
  // Every length from 0 to the full page, so both the empty text and the whole page are tried.
  for (size_t length = 0; length <= page.size(); ++length) {
    StateVariableParser parser;
    AllFamiliesOn(parser);
    // A do-nothing callback, so the redirect family has something to call that cannot raise.
    parser.SetRedirectCallback([](std::wstring_view, std::wstring_view) {});
    // The length is streamed so that a failure shows which prefix raised; ASSERT stops at the
    // first one.
    ASSERT_NO_THROW(parser.ParseFile(std::wstring_view(page).substr(0, length))) << length;
  }
}

}  // namespace
}  // namespace quillet
