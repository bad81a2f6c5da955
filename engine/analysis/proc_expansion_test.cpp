/*
 * Checks that extracted procedure bodies are written back at their calls. ExpandProcCalls is run
 * on tables of text. ExpandProcs runs through a fixture Procs with its remove and parse flags and
 * hooks. A whole page goes through ASPParser preprocessing, ExtractProcs and ExpandProcs, and
 * CalledProcCode is run on a small library of procedures.
 */
#include "engine/analysis/proc_expansion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/analysis/asp_parser.h"
#include "engine/analysis/masking.h"
#include "engine/analysis/procs.h"
#include "engine/model/html_items.h"
#include "tests/support/log_capture.h"
#include "tests/support/preprocess_steps.h"

namespace quillet {
namespace {

using testing::LogCapture;

TEST(ExpandProcCallsTest, ReplacesCallsInsideASP) {
  Proc proc;
  proc.SetName(L"Draw");
  proc.SetSourceText(L"%><a href='x.asp'>x</a><%");
  // "Draw " loses the name and one space, and "Draw(1)" loses only the name. "draw ((1))" loses
  // the name and the space, while "draw((1))" also loses one "(", leaving "(1))". The lower-case
  // "draw" still matches "Draw".
  const struct {
    const wchar_t* text;
    const wchar_t* expected;
    size_t count;
  } rows[] = {
      {L"<html><% Draw %></html>", L"<html><% \r\n%><a href='x.asp'>x</a><%\r\n%></html>", 1},
      {L"<%Draw(1)%>", L"<%\r\n%><a href='x.asp'>x</a><%\r\n(1)%>", 1},
      {L"<% Call draw ((1)) %>", L"<% Call \r\n%><a href='x.asp'>x</a><%\r\n((1)) %>", 1},
      {L"<% Call draw((1)) %>", L"<% Call \r\n%><a href='x.asp'>x</a><%\r\n(1)) %>", 1},
      {L"<% Draw 1\r\n Draw 2 %>",
       L"<% \r\n%><a href='x.asp'>x</a><%\r\n1\r\n \r\n%><a href='x.asp'>x</a><%\r\n2 %>", 2},
      // Not in ASP, or only part of a longer name.
      {L"<p> Draw </p><% Drawing %>", L"<p> Draw </p><% Drawing %>", 0},
  };
  // Every row works on its own copy of the text and names itself when it fails.
  for (const auto& row : rows) {
    std::wstring text = row.text;
    EXPECT_EQ(ExpandProcCalls(text, proc), row.count) << row.text;
    EXPECT_EQ(text, row.expected) << row.text;
  }
}

// Names full of pattern characters must be matched literally and must never throw.
TEST(ExpandProcCallsTest, NamesArePlainText) {
  LogCapture log(0);
  for (const wchar_t* name : {L"a.b", L"(", L"x[", L"\\", L"a|b"}) {
    Proc proc;
    proc.SetName(name);
    proc.SetSourceText(L"<a href='p'>");
    std::wstring text = L"<% axb ab b ( x[ \\ %>";
    EXPECT_NO_THROW(ExpandProcCalls(text, proc)) << name;
  }
  Proc proc;
  proc.SetName(L"a.b");
  // A dot read as any character would match "axb".
  std::wstring text = L"<% axb %>";
  EXPECT_EQ(ExpandProcCalls(text, proc), 0u);
}

// Each procedure gets a body, the HTML and form flags that ExpandProcs checks, and the location
// "Server".
class ExpandProcsTest : public ::testing::Test {
 protected:
  std::shared_ptr<Proc> AddProc(const wchar_t* name, const wchar_t* body, bool html, bool forms) {
    const auto proc = procs_.Add(name);
    proc->SetSourceText(body);
    proc->SetUsesHTML(html);
    proc->SetUsesForms(forms);
    proc->SetLocation(L"Server");
    return proc;
  }
  Procs procs_;
};

// DrawForm is called and expanded, so with remove true it is removed. Unused is never called and
// stays. Compute writes no HTML and holds no items, so its call stays as written.
TEST_F(ExpandProcsTest, RemovesExpandedProceduresWhenAsked) {
  AddProc(L"DrawForm", L"%><form><input name='q'></form><%", true, true);
  AddProc(L"Unused", L"%><a href='u'>u</a><%", true, false);
  AddProc(L"Compute", L"x = 1", false, false);
  std::wstring text = L"<% DrawForm %><% Compute %>";
  ExpandProcs(text, procs_, true, true, {});
  EXPECT_EQ(text, L"<% \r\n%><form><input name='q'></form><%\r\n%><% Compute %>");
  EXPECT_FALSE(procs_.Exists(L"DrawForm"));
  EXPECT_TRUE(procs_.Exists(L"Unused"));
  EXPECT_TRUE(procs_.Exists(L"Compute"));
}

// Calls that only an expanded body brings in, names in another letter case, names that are
// no plain word, and names the page never calls.
TEST_F(ExpandProcsTest, CallsBroughtInByAnExpandedBodyAreExpandedToo) {
  // inner(1) reaches the text only once OUTER, in another letter case, is expanded. Inner comes
  // later in the collection, so it is then expanded too.
  AddProc(L"Outer", L"%><p>outer</p><% inner(1)", true, false);
  AddProc(L"Inner", L"%><a href='i.asp'>i</a><%", true, false);
  AddProc(L"a.b", L"%><b>dot</b><%", true, false);
  for (int i = 0; i < 50; ++i)
    AddProc((L"Never" + std::to_wstring(i)).c_str(), L"%><i>never</i><%", true, false);
  // "a.b " is expanded as one call, with its dot taken literally.
  std::wstring text = L"<% OUTER %><% a.b %>";
  ExpandProcs(text, procs_, true, false, {});
  EXPECT_EQ(text,
            L"<% \r\n%><p>outer</p><% \r\n%><a href='i.asp'>i</a><%\r\n(1)\r\n%>"
            L"<% \r\n%><b>dot</b><%\r\n%>");
  EXPECT_FALSE(procs_.Exists(L"Outer") || procs_.Exists(L"Inner") || procs_.Exists(L"a.b"));
  EXPECT_TRUE(procs_.Exists(L"Never0"));
}

// Links writes HTML without forms, so its framed body goes to the hook, while Form writes forms
// and is not parsed. With remove false both procedures stay.
TEST_F(ExpandProcsTest, ParsesTheAnchorsOfProceduresThatWriteHTML) {
  const auto links = AddProc(L"Links", L"%><a href='a.asp'>a</a><%", true, false);
  const auto form = AddProc(L"Form", L"%><form></form><%", true, true);
  std::vector<std::wstring> parsed;
  ProcExpansionHooks hooks;
  hooks.parse_anchors = [&parsed](std::wstring_view masked) {
    parsed.emplace_back(masked);
    auto items = std::make_shared<HTMLItems>(kAnchorsKind);
    items->Add(L"a.asp");
    return items;
  };
  std::wstring text = L"<% Links %><% Form %>";
  ExpandProcs(text, procs_, false, true, hooks);
  const std::wstring framed = L"\r\n%><a href='a.asp'>a</a><%\r\n";
  ASSERT_EQ(parsed.size(), 1u);
  // The hook gets the body wrapped in "<%" and "%>" after RemoveASPTokenGroupOut, and the stored
  // source text becomes the framed body after MaskAnchors.
  EXPECT_EQ(parsed[0], RemoveASPTokenGroupOut(L"<%" + framed + L"%>"));
  EXPECT_TRUE(links->HasHTMLItems());
  EXPECT_EQ(links->SourceText(), MaskAnchors(framed));
  EXPECT_FALSE(form->HasHTMLItems());
  EXPECT_TRUE(procs_.Exists(L"Links"));

  // Without the flag nothing is parsed.
  parsed.clear();
  std::wstring again = L"<% Form %>";
  // With parse_anchors false the hook is never called.
  ExpandProcs(again, procs_, false, false, hooks);
  EXPECT_TRUE(parsed.empty());
}

// Of 60 procedures the status comes at the 25th and 50th only. P7, the only one called, is
// removed, leaving 59.
TEST_F(ExpandProcsTest, RaisesTheStatusEvery25Procedures) {
  for (int i = 0; i < 60; ++i)
    AddProc((L"P" + ToText(i)).c_str(), L"<a>", true, false);
  std::vector<std::wstring> statuses;
  ProcExpansionHooks hooks;
  hooks.current_status = [&statuses](const std::wstring& s) { statuses.push_back(s); };
  std::wstring text = L"<% P7 %>";
  ExpandProcs(text, procs_, true, false, hooks);
  EXPECT_EQ(statuses, (std::vector<std::wstring>{L"Currently processing procedure 25 of 60",
                                                 L"Currently processing procedure 50 of 60"}));
  EXPECT_EQ(procs_.Count(), 59u);
}

// A page whose server procedure writes a form through Response.Write: preprocessing, cutting
// the procedure out and writing it back leaves the form where the page calls the procedure.
TEST(ProcPipelineTest, AFormWrittenByAProcedureAppearsAtItsCall) {
  ASPParser parser;
  parser.SetSourceFile(L"/site/order.asp");
  const std::wstring page =
      L"<html>\r\n<%\r\nSub DrawSearch(strAction)\r\n"
      L"  Response.Write \"<form action='\" & strAction & \"'><input name='q'></form>\"\r\n"
      L"End Sub\r\n%>\r\n<body>\r\n<% DrawSearch \"find.asp\" %>\r\n</body>\r\n</html>\r\n";
  std::wstring client_script;
  // ExtractProcs takes DrawSearch out of the preprocessed text, so no form is left in it until
  // ExpandProcs writes the body back after <body>.
  const std::wstring processed = testing::PreprocessPage(parser, page, client_script);
  Procs extracted;
  std::wstring text = parser.ExtractProcs(processed, extracted);
  ASSERT_TRUE(extracted.Exists(L"DrawSearch")) << processed;
  EXPECT_EQ(text.find(L"<form"), std::wstring::npos) << text;
  EXPECT_TRUE(extracted.Item(L"DrawSearch")->UsesForms());
  ExpandProcs(text, extracted, true, false, {});
  const size_t form = text.find(L"<form");
  ASSERT_NE(form, std::wstring::npos) << text;
  EXPECT_LT(text.find(L"<body>"), form);
  EXPECT_FALSE(extracted.Exists(L"DrawSearch"));

  Procs located;
  parser.LocateProcs(page, L"", located);
  ASSERT_EQ(located.Count(), 1u);
  EXPECT_EQ(located.ItemAt(0)->Location(), L"Server ");
  EXPECT_EQ(located.ItemAt(0)->LineNumber(), 2);
  EXPECT_EQ(located.ItemAt(0)->Parameters().Count(), 1u);
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// Each procedure has the same key and name and its whole declaration as text, so a taken body is
// found by "Function <name>" or "Sub <name>".
TEST(CalledProcCodeTest, TakesTheLibraryProceduresTheCodeCalls) {
  Procs procs;
  const auto add = [&procs](const wchar_t* name, const wchar_t* text) {
    Proc proc;
    proc.SetKey(name);
    proc.SetName(name);
    proc.SetSourceText(text);
    procs.AddProc(proc);
  };
  add(L"GetKey",
      L"Function GetKey()\r\n GetKey = Request.Form(\"Email\") & UserName()\r\nEnd Function");
  add(L"UserName", L"Function UserName()\r\n UserName = Session(\"user\")\r\nEnd Function");
  add(L"Unused", L"Sub Unused()\r\n x = Request.Cookies(\"uid\")\r\nEnd Sub");
  add(L"Own", L"Sub Own()\r\n Own2 = 1\r\nEnd Sub");
  // In row one, getkey in lower case still calls GetKey. Row two calls UserName without brackets.
  const struct {
    const wchar_t* code;
    std::vector<std::wstring> taken;
  } rows[] = {
      // A library procedure and the one it calls in turn.
      {L"sKey = getkey()\r\nSub Own()\r\n Own2 = 1\r\nEnd Sub", {L"GetKey", L"UserName"}},
      {L"x = UserName", {L"UserName"}},
      // Part of a longer name, or the page's own procedure, is no call of a library one.
      {L"x = GetKeys() & Unusedx\r\nSub Own()\r\n Own2 = 1\r\nEnd Sub", {}},
  };
  for (const auto& row : rows) {
    const std::wstring code = CalledProcCode(row.code, procs);
    for (const wchar_t* name : {L"GetKey", L"UserName", L"Unused", L"Own"}) {
      const bool expected = std::find(row.taken.begin(), row.taken.end(), name) != row.taken.end();
      EXPECT_EQ(code.find(L"Function " + std::wstring(name)) != std::wstring::npos ||
                    code.find(L"Sub " + std::wstring(name)) != std::wstring::npos,
                expected)
          << row.code << " / " << name;
    }
  }
}

}  // namespace
}  // namespace quillet
