/*
 * Tests the Procs and ProcParameters collections, along with Proc's parameter parsing and help
 * comments. Keys and Parameters flatten a collection into one string, so a whole state can be
 * compared at once.
 */
#include "engine/analysis/procs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/log.h"
#include "engine/model/html_items.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

using testing::LogCapture;

// Gives one "key;" per procedure, in stored order.
std::wstring Keys(const Procs& procs) {
  std::wstring out;
  for (const auto& entry : procs)
    out += entry.item->Key() + L";";
  return out;
}

// Gives one "name:passed:type:description;" per parameter, for example "a:ByVal:Integer:;".
std::wstring Parameters(const Proc& proc) {
  std::wstring out;
  for (const auto& entry : proc.Parameters()) {
    const ProcParameter& p = *entry.item;
    out += p.Name() + L":" + p.Passed() + L":" + p.DataType() + L":" + p.Description() + L";";
  }
  return out;
}

// " Alpha " is stored trimmed and found as "ALPHA". Adding "alpha" replaces it by an empty
// procedure at the end under the new spelling, so the keys read "Beta;alpha;". Item on a missing
// key returns an empty, unstored procedure, and removing a missing key does nothing.
TEST(ProcsTest, AddReplacesAndMovesToTheEnd) {
  Procs procs;
  procs.Add(L" Alpha ")->SetDescription(L"first");
  procs.Add(L"Beta");
  EXPECT_EQ(procs.Item(L"ALPHA")->Name(), L"Alpha");
  const auto again = procs.Add(L"alpha");
  EXPECT_EQ(again->Description(), L"");
  EXPECT_EQ(Keys(procs), L"Beta;alpha;");
  EXPECT_TRUE(procs.Exists(L" ALPHA"));
  const auto missing = procs.Item(L"Gamma");
  EXPECT_EQ(missing->Name(), L"");
  EXPECT_FALSE(procs.Exists(L"Gamma"));
  procs.Remove(L"beta");
  procs.Remove(L"nothing");
  EXPECT_EQ(Keys(procs), L"alpha;");
  procs.RemoveAll();
  EXPECT_EQ(procs.Count(), 0u);
}

TEST(ProcsTest, AddProcCopiesEveryFieldAndTheParameters) {
  Proc original;
  original.SetKey(L"Draw");
  original.SetName(L"Draw");
  original.SetDescription(L"d");
  original.SetSourceText(L"s");
  original.SetMethodType(L"Subroutine");
  original.SetReturnValue(L"r");
  original.SetLocation(L"Server");
  original.SetEventDescription(L"e");
  original.SetUsesHTML(true);
  original.SetUsesForms(true);
  original.SetLineNumber(7);
  // "ByVal a As Integer" gives a:ByVal:Integer, and b, having no keyword, gets ByRef.
  original.AddParameters(L"ByVal a As Integer, b");
  original.GetHTMLItems().Add(L"anchor1");

  Procs procs;
  const auto copy = procs.AddProc(original);
  EXPECT_NE(copy.get(), &original);
  EXPECT_EQ(copy->Key(), L"Draw");
  EXPECT_EQ(copy->Description() + copy->SourceText() + copy->MethodType() + copy->ReturnValue() +
                copy->Location() + copy->EventDescription(),
            L"dsSubroutinerServere");
  EXPECT_TRUE(copy->UsesHTML());
  EXPECT_TRUE(copy->UsesForms());
  EXPECT_EQ(copy->LineNumber(), 7);
  EXPECT_EQ(Parameters(*copy), L"a:ByVal:Integer:;b:ByRef::;");
  EXPECT_TRUE(copy->HasHTMLItems());
  EXPECT_TRUE(copy->GetHTMLItems().Exists(L"anchor1"));

  // Changing the copy's parameters and found items must leave the original untouched, so both are
  // copied deeply.
  copy->Parameters().Item(L"a")->SetDescription(L"changed");
  copy->GetHTMLItems().Add(L"anchor2");
  EXPECT_EQ(Parameters(original), L"a:ByVal:Integer:;b:ByRef::;");
  EXPECT_FALSE(original.GetHTMLItems().Exists(L"anchor2"));
}

TEST(ProcsTest, AddProcsAddsCopiesInOrderAndToleratesItself) {
  Procs first;
  first.Add(L"A");
  first.Add(L"B");
  Procs second;
  second.Add(L"C");
  second.AddProcs(first);
  EXPECT_EQ(Keys(second), L"C;A;B;");
  EXPECT_NE(second.Item(L"A").get(), first.Item(L"A").get());
  // Adding itself re-adds C, A and B in turn, each moving to the end, so the order comes out
  // unchanged.
  second.AddProcs(second);
  EXPECT_EQ(Keys(second), L"C;A;B;");
}

TEST(ProcsTest, SharedProceduresAreCopiedOnlyToBeChangedAndKeepTheirTexts) {
  Procs include;
  include.Add(L"Menu")->SetSourceText(L"menu body");
  include.Add(L"Footer")->SetSourceText(L"footer body");
  Procs page;
  page.Add(L"Own")->SetSourceText(L"own body");
  // Menu and Footer are stored as the include's own objects, after Own.
  page.ShareProcs(include);
  EXPECT_EQ(Keys(page), L"Own;Menu;Footer;");
  EXPECT_EQ(page.Item(L"Menu").get(), include.Item(L"Menu").get());

  const std::shared_ptr<Proc> own = page.Item(L"Own");
  EXPECT_EQ(page.OwnProc(own).get(), own.get());
  // OwnProc returns Own itself but swaps Menu for a copy in the same place.
  const std::shared_ptr<Proc> menu = page.OwnProc(page.Item(L"Menu"));
  EXPECT_NE(menu.get(), include.Item(L"Menu").get());
  EXPECT_EQ(page.Item(L"Menu").get(), menu.get());
  EXPECT_EQ(Keys(page), L"Own;Menu;Footer;");
  menu->SetSourceText(L"masked");

  // Own and the copied Menu lose their texts. Footer, still the include's, and the include's Menu
  // keep theirs.
  page.ReleaseSourceTexts();
  EXPECT_EQ(page.Item(L"Own")->SourceText(), L"");
  EXPECT_EQ(page.Item(L"Menu")->SourceText(), L"");
  EXPECT_EQ(include.Item(L"Menu")->SourceText(), L"menu body");
  EXPECT_EQ(page.Item(L"Footer")->SourceText(), L"footer body");
}

TEST(ProcsTest, SortByKey) {
  // A 300-character key must sort after the others and keep its description, and Bravo must keep
  // its parameter through the re-adding.
  const std::wstring long_key(300, L'z');
  Procs procs;
  for (const wchar_t* key : {L"delta", L"Alpha", L"charlie", L"Bravo"})
    procs.Add(key);
  procs.Add(long_key)->SetDescription(L"long");
  procs.Item(L"Bravo")->AddParameters(L"x");

  procs.SortByKey(1);
  EXPECT_EQ(Keys(procs), L"Alpha;Bravo;charlie;delta;" + long_key + L";");
  EXPECT_EQ(procs.Item(long_key)->Description(), L"long");
  EXPECT_EQ(procs.Item(L"bravo")->Parameters().Count(), 1u);

  // Any order other than 1 sorts descending.
  procs.SortByKey(2);
  EXPECT_EQ(Keys(procs), long_key + L";delta;charlie;Bravo;Alpha;");

  Procs empty;
  empty.SortByKey(1);
  EXPECT_EQ(empty.Count(), 0u);
}

TEST(ProcTest, AddParameters) {
  const struct {
    const wchar_t* list;
    const wchar_t* expected;
  } rows[] = {
      {L"ByVal strName As String, nCount", L"strName:ByVal:String:;nCount:ByRef::;"},
      {L"byref x as integer", L"x:ByRef:integer:;"},
      {L"BYVAL  y   AS   Long ", L"y:ByVal:Long:;"},
      {L"a(), b", L"a():ByRef::;b:ByRef::;"},
      {L"a, b _", L"a:ByRef::;b:ByRef::;"},
      {L"a, _\r b", L"a:ByRef::;b:ByRef::;"},
      {L", ,x,", L"x:ByRef::;"},
      {L"ByVal", L"ByVal:ByRef::;"},
      {L"a, A", L"A:ByRef::;"},
      {L"", L""},
  };
  for (const auto& row : rows) {
    Proc proc;
    proc.AddParameters(row.list);
    EXPECT_EQ(Parameters(proc), row.expected) << row.list;
  }
}

// Each parameter is logged once under kLogFoundSubItems, in list order.
TEST(ProcTest, AddParametersLogsEachParameter) {
  LogCapture log;
  Proc proc;
  proc.SetName(L"Show");
  proc.AddParameters(L"a, ByVal b");
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, L"Found parameter [a] of procedure [Show]");
  EXPECT_EQ(log.lines()[0].category, kLogFoundSubItems);
  EXPECT_EQ(log.lines()[1].text, L"Found parameter [b] of procedure [Show]");
}

// Each @param line describes the named parameter, and the one for "missing" is ignored. @return
// fills ReturnValue with its leading space. Empty has no source text, so its x gets no
// description.
TEST(ProcsTest, AddHelpReadsDescriptionParameterAndReturnComments) {
  Procs procs;
  const auto proc = procs.Add(L"Calc");
  proc->SetSourceText(
      L"\r\nFunction Calc(id, idUser, arr())\r\n"
      L"  ' * @description Works out the total.\r\n"
      L"  '*@Description   of the order  \r\n"
      L"  ' * @param id The order number\r\n"
      L"  ' * @param idUser The user\r\n"
      L"  ' * @param arr The items\r\n"
      L"  ' * @param missing Nobody\r\n"
      L"  ' * @return The total\r\n"
      L"End Function\r\n");
  proc->AddParameters(L"id, idUser, arr()");
  procs.Add(L"Empty")->AddParameters(L"x");
  // The file name and annotate flag are set as the generator does, though AddHelp does not read
  // them.
  procs.SetFileName(L"page.asp");
  procs.SetAnnotateOnly(false);
  procs.AddHelp();
  EXPECT_EQ(proc->Description(), L" Works out the total. of the order");
  EXPECT_EQ(proc->ReturnValue(), L" The total");
  EXPECT_EQ(Parameters(*proc),
            L"id:ByRef:: The order number;idUser:ByRef:: The user;arr():ByRef:: The items;");
  EXPECT_EQ(Parameters(*procs.Item(L"Empty")), L"x:ByRef::;");
}

// Comment lines ending in a lone LF are read the same way.
TEST(ProcTest, HelpLinesEndAtALineFeedToo) {
  Procs procs;
  const auto proc = procs.Add(L"A");
  proc->SetSourceText(L"Sub A(x)\n' * @description One\n' * @param x Two\nEnd Sub\n");
  proc->AddParameters(L"x");
  procs.AddHelp();
  EXPECT_EQ(proc->Description(), L" One");
  EXPECT_EQ(proc->Parameters().Item(L"x")->Description(), L" Two");
}

TEST(ProcParametersTest, CollectionMembers) {
  ProcParameters parameters;
  parameters.Add(L" a ")->SetPassed(L"ByVal");
  parameters.Add(L"b");
  EXPECT_EQ(parameters.Item(L"A")->Name(), L"a");
  EXPECT_EQ(parameters.Item(L"A")->Key(), L"a");
  EXPECT_EQ(parameters.Item(L"zz")->Name(), L"");
  ProcParameters copy;
  copy.AddProcParameters(parameters);
  EXPECT_EQ(copy.Count(), 2u);
  EXPECT_EQ(copy.Item(L"a")->Passed(), L"ByVal");
  EXPECT_NE(copy.Item(L"a").get(), parameters.Item(L"a").get());
  // Adding "A" replaces "a" by an empty parameter after "b", so place 1 has no Passed.
  parameters.Add(L"A");
  EXPECT_EQ(parameters.ItemAt(1)->Passed(), L"");
}

}  // namespace
}  // namespace quillet
