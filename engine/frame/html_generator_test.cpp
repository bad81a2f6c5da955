#include "engine/frame/html_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/common/engine_values.h"
#include "engine/common/page_key.h"
#include "engine/common/yield.h"
#include "engine/output/web_page.h"
#include "engine/output/web_pages.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::TempDir;

// Records every event in order, as "step:<text>", "percent:<n>", "box:<title>".
class RecordingEvents : public HTMLGeneratorEvents {
 public:
  void FilePercentage(int32_t percent) override { percents.push_back(percent); }
  void CurrentStep(const std::wstring& step) override { steps.push_back(step); }
  void AbortProcessing(bool abort) override { aborted = abort; }
  int32_t MessageBox(const std::wstring& message, int32_t options,
                     const std::wstring& title) override {
    boxes.push_back(title + L"|" + message);
    return answer;
  }
  std::vector<int32_t> percents;
  std::vector<std::wstring> steps;
  std::vector<std::wstring> boxes;
  bool aborted = false;
  int32_t answer = kIdYes;
};

class HTMLGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"template.nhtml", "template.nhhk", "template_at.nhtml",
                             "template.nhhc", "template.nhhp"}) {
      install_.Write(name, std::string("##") + name);
    }
    SetInstallFolder(install_.Path());
    SetHelpCompilerFolder(L"/usr/bin");
  }
  void TearDown() override {
    SetInstallFolder(L"");
    SetHelpCompilerFolder(L"");
  }
  TempDir install_;
  RecordingEvents events_;
};

TEST_F(HTMLGeneratorTest, CreationLoadsTheTemplates) {
  HTMLGenerator generator(&events_);
  EXPECT_TRUE(generator.InitOK());
  EXPECT_EQ(generator.Template(L"template.nhhp"), L"##template.nhhp");
  EXPECT_TRUE(events_.boxes.empty());
}

TEST_F(HTMLGeneratorTest, AMissingTemplateOrCompilerFolderClearsInitOK) {
  std::filesystem::remove(install_.path() / "template.nhhk");
  {
    HTMLGenerator generator(&events_);
    EXPECT_FALSE(generator.InitOK());
    EXPECT_EQ(events_.boxes,
              std::vector<std::wstring>{L"Missing Configuration file.|Missing configuration file "
                                        L"template.nhhk.  Please contact Morvane Support for "
                                        L"assistance."});
  }
  install_.Write("template.nhhk", "");
  SetHelpCompilerFolder(L"");
  HTMLGenerator generator(&events_);
  EXPECT_FALSE(generator.InitOK());
}

TEST_F(HTMLGeneratorTest, ProcessFileArgumentNamesTheProject) {
  struct Row {
    std::wstring argument, name, file_name;
  } rows[] = {{L"Guide", L"Guide", L"Guide.chm"},
              {L"Guide.v2.chm", L"Guide", L"Guide.v2.chm"},
              {L"", L"Before", L"Before.chm"}};
  for (const Row& row : rows) {
    HTMLGenerator generator;
    generator.options().ProjectName = L"Before";
    generator.options().ProjectFileName = L"Before.chm";
    generator.options().SilentMode = true;
    generator.ProcessFile(row.argument);
    EXPECT_EQ(generator.options().ProjectName, row.name) << row.argument;
    EXPECT_EQ(generator.options().ProjectFileName, row.file_name) << row.argument;
  }
}

TEST_F(HTMLGeneratorTest, AnnotateOnlyFileSkipsTheParsingSteps) {
  HTMLGenerator generator(&events_);
  generator.options().ForceOverride = true;
  generator.options().ParseAnchor = true;
  generator.ProcessFile(L"");
  for (int32_t p : events_.percents)
    EXPECT_FALSE(p >= 50 && p <= 68) << p;
}

// The page's own "##OV" makes it annotate-only; "##NOV" keeps a page parsed although the
// project forces annotate-only mode.
TEST_F(HTMLGeneratorTest, ThePageChoosesItsModeAgainstTheProjectOption) {
  struct Row {
    const char* switches;
    bool force;
    bool parsed;
  } rows[] = {
      {"", false, true}, {"' ##OV", false, false}, {"' ##NOV", true, true}, {"", true, false}};
  for (const Row& row : rows) {
    TempDir site;
    site.Write("page.asp", std::string("<%\r\n") + row.switches +
                               "\r\n' ##SV Basket ^^ Items <b>&</b> count\r\n"
                               "Session(\"UserID\") = 1\r\n%>\r\n");
    RecordingEvents events;
    HTMLGenerator generator(&events);
    generator.SetSourcePath(site.Path());
    generator.options().FileName = L"page.asp";
    generator.options().ForceOverride = row.force;
    generator.options().ParseSession = true;
    generator.options().SessionName = L"session";
    generator.options().SessionDefaultProperty = L"contents";
    generator.ProcessFile(L"");
    const bool scanned =
        std::find(events.percents.begin(), events.percents.end(), 50) != events.percents.end();
    EXPECT_EQ(scanned, row.parsed) << row.switches << " " << row.force;
    const Attributes& session = *generator.GetWebPages().Item(L"page.asp")->SessionVariables();
    // A tag names a variable the scan did not find: only an annotate-only page adds it.
    EXPECT_EQ(session.Exists(L"Basket"), !row.parsed);
    // A name read from a complete call is kept with a Tab in front.
    EXPECT_EQ(session.Dynamic(L"UserID"), row.parsed);
    if (!row.parsed) {
      EXPECT_EQ(session.Item(L"Basket")->Value(), L"Items <b>&</b> count\r");
    }
  }
}

// Pages that find the same variables hold one collection of them; a page with other
// variables, or other descriptions of them, holds its own.
TEST_F(HTMLGeneratorTest, PagesWithEqualVariablesShareTheirCollections) {
  TempDir site;
  const std::string cart = "<% Session(\"Cart\") = 1 %>\r\n";
  site.Write("a.asp", cart + "a");
  site.Write("b.asp", cart + "b");
  site.Write("c.asp", "<% Session(\"User\") = 1 %>\r\n");
  site.Write("d.asp", "<%\r\n' ##SV Cart ^^ The basket.\r\n%>\r\n" + cart);
  HTMLGenerator generator(&events_);
  generator.SetSourcePath(site.Path());
  generator.options().ParseSession = true;
  generator.options().SessionName = L"session";
  generator.options().SessionDefaultProperty = L"contents";
  for (const wchar_t* name : {L"a.asp", L"b.asp", L"c.asp", L"d.asp"}) {
    generator.options().FileName = name;
    generator.ProcessFile(L"");
  }
  const auto session = [&](const wchar_t* name) {
    return generator.GetWebPages().Item(name)->SessionVariables();
  };
  EXPECT_EQ(session(L"a.asp"), session(L"b.asp"));
  EXPECT_TRUE(session(L"a.asp")->Exists(L"\tCart"));
  EXPECT_EQ(session(L"a.asp")->Count(), 1);
  EXPECT_NE(session(L"c.asp"), session(L"a.asp"));
  EXPECT_TRUE(session(L"c.asp")->Exists(L"\tUser"));
  EXPECT_NE(session(L"d.asp"), session(L"a.asp"));
  EXPECT_EQ(session(L"d.asp")->Item(L"\tCart")->Value(), L" The basket.\r");
  EXPECT_EQ(session(L"a.asp")->Item(L"\tCart")->Value(), L"");
  // The empty collections are one as well.
  const auto page = generator.GetWebPages().Item(L"a.asp");
  EXPECT_EQ(page->FormVariables(), page->CookieKeys());
  EXPECT_EQ(page->FormVariables()->Count(), 0);
}

// Once a page's model is made its texts go, with its listing or without one: otherwise every
// page would hold its text and its includes' to the end of the run.
TEST_F(HTMLGeneratorTest, APagesTextsGoOnceItIsAnalysedWithOrWithoutItsListing) {
  TempDir site;
  site.Write("inc/top.inc", "<% Sub Top() : Response.Write \"<a href='a.asp'>a</a>\" : End Sub %>");
  site.Write("page.asp", "<!--#include file=\"inc/top.inc\"-->\r\n<% Top() %>\r\n<p>page</p>\r\n");
  for (const bool listing : {true, false}) {
    TempDir output;
    HTMLGenerator generator(&events_);
    generator.SetSourcePath(site.Path());
    generator.options().DestinationPath = output.Path();
    generator.options().SilentMode = true;
    generator.options().FileName = L"page.asp";
    generator.options().RecurseIncludes = true;
    generator.options().ParseAnchor = true;
    generator.options().IncludeSource = listing;
    generator.GetIncludes(L"page.asp");
    generator.ProcessFile(L"");
    const std::shared_ptr<File>& file = generator.GetWebPages().Item(L"page.asp")->PageFile();
    ASSERT_NE(file, nullptr) << listing;
    for (const std::wstring* text :
         {&file->RawText(), &file->ExpandedText(), &file->ProcessedText(), &file->Comments()}) {
      EXPECT_TRUE(text->empty()) << listing << ": " << ToUtf8(*text);
    }
  }
}

// Tags in an include describe the pages that include it; the description is escaped once.
TEST_F(HTMLGeneratorTest, TagsOfIncludesApplyToThePage) {
  TempDir site;
  site.Write("page.asp", "<!--#include file=\"inc/top.inc\"-->\r\n<% Session(\"Cart\") = 1 %>\r\n");
  site.Write("inc/top.inc",
             "<%\r\n' ##BD Lists <orders> & totals.\r\n' ##SV Cart ^^ The basket.\r\n%>\r\n");
  HTMLGenerator generator(&events_);
  generator.SetSourcePath(site.Path());
  generator.options().FileName = L"page.asp";
  generator.options().ParseSession = true;
  generator.options().SessionName = L"session";
  generator.options().SessionDefaultProperty = L"contents";
  generator.options().RecurseIncludes = true;
  generator.GetIncludes(L"page.asp");
  generator.ProcessFile(L"");
  const std::shared_ptr<WebPage> page = generator.GetWebPages().Item(L"page.asp");
  EXPECT_EQ(page->Description(), L" Lists <orders> & totals.\r");
  EXPECT_EQ(page->SessionVariables()->Item(L"\tCart")->Value(), L" The basket.\r");
  const std::vector<std::wstring> expected_steps = {L"Adding ASP documentation ...",
                                                    L"Adding HTML documentation ..."};
  EXPECT_NE(std::search(events_.steps.begin(), events_.steps.end(), expected_steps.begin(),
                        expected_steps.end()),
            events_.steps.end());
}

TEST_F(HTMLGeneratorTest, ProgressWithEverySwitchOff) {
  TempDir site;
  site.Write("page.asp", "<html><% x = Request.Form(\"a\") %></html>\r\n");
  HTMLGenerator generator(&events_);
  generator.SetSourcePath(site.Path());
  generator.options().FileName = L"page.asp";
  generator.ProcessFile(L"");
  // The values relayed from the file while it loads come between the two 1s and the 45.
  auto& p = events_.percents;
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 1);
  const auto at45 = std::find(p.begin() + 2, p.end(), 45);
  ASSERT_NE(at45, p.end());
  for (auto it = p.begin() + 2; it != at45; ++it)
    EXPECT_LE(*it, 45);
  EXPECT_EQ(std::vector<int32_t>(at45, p.end()),
            (std::vector<int32_t>{45, 50, 53, 54, 55, 56, 57, 58, 59, 60, 70, 73, 100}));
  EXPECT_EQ(events_.steps.front(), L"");
  EXPECT_EQ(events_.steps[1], L"Reading file page.asp ...");
}

TEST_F(HTMLGeneratorTest, AnIncludedPageIsDocumentedAsAnIncludeOnly) {
  TempDir site;
  site.Write("a.asp", "<!--#include file=\"B.asp\"-->\r\n<p>a</p>\r\n");
  site.Write("b.asp", "<p>b</p>\r\n");
  HTMLGenerator generator(&events_);
  generator.SetSourcePath(site.Path());
  generator.ProjectFile(L"a.asp");
  generator.ProjectFile(L"b.asp");
  generator.GetIncludes(L"a.asp");
  generator.GetIncludes(L"b.asp");
  generator.RemoveIncludesFromFiles();
  ASSERT_EQ(generator.ProjectFiles().Count(), 1);
  EXPECT_EQ(generator.ProjectFiles().ItemAt(0)->Value(), L"a.asp");
}

TEST_F(HTMLGeneratorTest, SiteDefinitionsFillTheGlobalValues) {
  TempDir site;
  site.Write("Quillet.ini",
             "##PR A shop.\r\n##CO (c) Shop\r\n##RVD Cart^^Items in the cart\r\n"
             "##MLD OpenWin^^1^^2\r\n##VDD /lib^^shared\r\n");
  HTMLGenerator generator(&events_);
  generator.SetSourcePath(site.Path());
  generator.ProcessIni(L"Quillet.ini");
  generator.ProcessIni(L"global.asa");  // missing: not applied
  EXPECT_EQ(Trim(generator.options().ProjectDescription), L"A shop.");
  EXPECT_EQ(Trim(generator.options().CopyrightText), L"(c) Shop");
  EXPECT_EQ(generator.GlobalDescriptions()->Item(L"cart")->Value(), L"Items in the cart");
  EXPECT_TRUE(generator.GlobalDescriptions()->Item(L"cart")->Resolved());
  EXPECT_TRUE(generator.GlobalMethods()->Exists(L"OpenWin"));
  EXPECT_EQ(generator.ProjectIncludes().VirtualDirectories().Count(), 1);
  // A relative folder is the definitions file's, not the working folder's.
  EXPECT_EQ(generator.ProjectIncludes().VirtualDirectories().Item(L"lib")->Value(),
            site.Path("shared"));
}

TEST_F(HTMLGeneratorTest, ADefinitionsFileWithoutTextsLeavesThemEmpty) {
  TempDir site;
  site.Write("global.asa",
             "<SCRIPT LANGUAGE=\"VBScript\" RUNAT=\"Server\">\r\nSub Session_OnStart\r\n"
             "End Sub\r\n</SCRIPT>\r\n");
  HTMLGenerator generator(&events_);
  generator.SetSourcePath(site.Path());
  generator.ProcessIni(L"global.asa");
  EXPECT_EQ(generator.options().ProjectDescription, L"");
  EXPECT_EQ(generator.options().CopyrightText, L"");
}

TEST_F(HTMLGeneratorTest, AFailingFileIsSkippedWhenSilentAndAskedAboutOtherwise) {
  // The first yield of the run stands for a step that fails.
  SetYieldCallback([] { throw EngineError(53, L"Velloran", L"File not found"); });
  for (bool silent : {true, false}) {
    RecordingEvents events;
    events.answer = kIdNo;
    testing::LogCapture log;
    HTMLGenerator generator(&events);
    generator.options().SilentMode = silent;
    generator.options().FileName = L"a.asp";
    generator.ProcessFile(L"");
    EXPECT_TRUE(
        log.Contains(L" Error #53, HTMLGenerator::ProcessFile::File not found:: File: "
                     L"a.asp Processing Step: Reading file a.asp ..., Source = "
                     L"HTMLGenerator::ProcessFile::"));
    EXPECT_EQ(generator.GetWebPages().Count(), 0u);
    EXPECT_EQ(events.boxes.size(), silent ? 0u : 1u);
    EXPECT_EQ(events.aborted, !silent);
    EXPECT_EQ(log.Contains(L"User aborts processing."), !silent);
  }
  SetYieldCallback(nullptr);
}

TEST_F(HTMLGeneratorTest, AFileLostToAnErrorFailsTheRunAtItsEnd) {
  // The first yield of each file stands for memory running out while it is read.
  SetYieldCallback([] { throw std::bad_alloc(); });
  testing::LogCapture log;
  TempDir site;
  site.Write("b.asp", "<p>b</p>");
  HTMLGenerator generator;
  generator.SetSourcePath(site.Path());
  generator.options().SilentMode = true;
  for (const wchar_t* name : {L"a.asp", L"shop\\cart.asp", L"a.asp"}) {
    generator.options().FileName = name;
    generator.ProcessFile(L"");
  }
  generator.GetIncludes(L"b.asp");
  SetYieldCallback(nullptr);
  EXPECT_TRUE(
      log.Contains(L" Error #7, HTMLGenerator::ProcessFile::Out of memory:: File: a.asp "
                   L"Processing Step: Reading file a.asp ..., Source = "
                   L"HTMLGenerator::ProcessFile::"));
  EXPECT_EQ(generator.FailedFiles(),
            (std::vector<std::wstring>{L"a.asp", L"shop\\cart.asp", L"b.asp"}));
  try {
    generator.ReportRunOutcome();
    ADD_FAILURE() << "a run that lost files must fail";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Description(),
              L"\r\nAn error stopped the documentation of 3 file(s), so the help is incomplete: "
              L"a.asp, shop\\cart.asp, b.asp.\r\nThe log names the error of each.");
  }

  HTMLGenerator clean;
  EXPECT_NO_THROW(clean.ReportRunOutcome());
}

TEST_F(HTMLGeneratorTest, ARunThatReadNoPageFailsNamingTheSourceFolder) {
  TempDir site;  // the project's pages are not in it
  HTMLGenerator generator;
  generator.SetSourcePath(site.Path());
  generator.options().SilentMode = true;
  for (const wchar_t* name : {L"default.asp", L"shop\\cart.asp"}) {
    generator.options().FileName = name;
    generator.ProcessFile(L"");
  }
  EXPECT_EQ(generator.UnreadPages(),
            (std::vector<std::wstring>{L"default.asp", L"shop\\cart.asp"}));
  try {
    generator.ReportRunOutcome();
    ADD_FAILURE() << "a run that documented no page must fail";
  } catch (const EngineError& e) {
    EXPECT_NE(e.Description().find(L"No page of the project could be read from the source "
                                   L"folder [" +
                                   generator.options().SourcePath + L"]"),
              std::wstring::npos)
        << ToUtf8(e.Description());
  }

  // One readable page makes the run a success; the others are logged.
  site.Write("default.asp", "<p>home</p>");
  HTMLGenerator partly;
  partly.SetSourcePath(site.Path());
  partly.options().SilentMode = true;
  for (const wchar_t* name : {L"default.asp", L"gone.asp"}) {
    partly.options().FileName = name;
    partly.ProcessFile(L"");
  }
  testing::LogCapture log;
  EXPECT_NO_THROW(partly.ReportRunOutcome());
  EXPECT_TRUE(log.Contains(L"1 page(s) could not be read from the source folder " +
                           partly.options().SourcePath + L": gone.asp."));
}

TEST_F(HTMLGeneratorTest, TheEndOfARunNamesTheFilesOverTheExpansionLimit) {
  TempDir site;
  site.Write("big.inc", std::string(200000, 'x'));
  std::string page;
  for (int i = 0; i < 8; ++i)
    page += "<!--#include file=\"big.inc\"-->";
  site.Write("page.asp", page);
  HTMLGenerator generator;
  generator.SetSourcePath(site.Path());
  generator.ProjectIncludes().SetExpansionLimitMB(1);
  generator.GetIncludes(L"page.asp");
  testing::LogCapture log;
  EXPECT_NO_THROW(generator.ReportRunOutcome());
  EXPECT_EQ(log.texts(), std::vector<std::wstring>{
                             L"The include expansion limit of 1 MB was reached in 1 file(s); "
                             L"includes were left out of: " +
                             site.Path("page.asp") + L"."});
}

TEST_F(HTMLGeneratorTest, ProjectFileKeepsOneEntryPerPath) {
  HTMLGenerator generator;
  generator.ProjectFile(L"shop\\cart.asp");
  generator.ProjectFile(L"default.asp");
  generator.ProjectFile(L"shop\\cart.asp");
  ASSERT_EQ(generator.ProjectFiles().Count(), 2);
  EXPECT_EQ(generator.ProjectFiles().ItemAt(1)->Key(), L"/shop/cart.asp");
  EXPECT_EQ(generator.ProjectFiles().ItemAt(1)->Value(), L"shop\\cart.asp");
}

// Paths longer than any column of a stored list are kept whole: two that share their first
// 255 characters are two files.
TEST_F(HTMLGeneratorTest, ProjectFileKeepsLongPathsWhole) {
  HTMLGenerator generator;
  const std::wstring folder = std::wstring(300, L'f') + L"\\";
  generator.ProjectFile(folder + L"a.asp");
  generator.ProjectFile(folder + L"b.asp");
  ASSERT_EQ(generator.ProjectFiles().Count(), 2);
  EXPECT_EQ(generator.ProjectFiles().ItemAt(0)->Key(), L"/" + std::wstring(300, L'f') + L"/a.asp");
  EXPECT_EQ(generator.ProjectFiles().ItemAt(0)->Value(), folder + L"a.asp");
  EXPECT_EQ(generator.ProjectFiles().ItemAt(1)->Value(), folder + L"b.asp");
}

// The known pages follow every change of the file list, also one that a host makes through
// the list itself and that leaves its count as it was.
TEST_F(HTMLGeneratorTest, KnownPagesFollowAHostsChangesOfTheFileList) {
  TempDir site;
  HTMLGenerator generator;
  generator.options().DestinationPath = install_.Path();
  generator.SetSourcePath(site.Path());
  testing::LogCapture log;
  generator.ProjectFile(L"a.asp");
  generator.ProjectFile(L"A.ASP");  // a.asp again
  ASSERT_EQ(generator.ProjectFiles().Count(), 1);

  generator.ProjectFiles().Remove(L"/a.asp");
  generator.ProjectFiles().Add(L"/b.asp", L"b.asp");
  log.Clear();
  generator.ProjectFile(L"A.ASP");  // no longer another letter case of a listed page
  generator.ProjectFile(L"B.ASP");  // b.asp again
  EXPECT_EQ(log.texts(), (std::vector<std::wstring>{L"Skipped the file [B.ASP]: it is the page "
                                                    L"[b.asp] again, in other letter case."}));
  std::vector<std::wstring> keys;
  for (const auto& entry : generator.ProjectFiles())
    keys.push_back(entry.item->Key());
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"/b.asp", L"/A.ASP"}));
}

// A copy of a site on a file system that tells letter case apart: every file is a page with
// a topic of its own, and a path that names a listed file in other letter case is that file.
TEST_F(HTMLGeneratorTest, PagesWhoseNamesDifferOnlyInLetterCaseAreEachAPage) {
  TempDir site;
  for (const char* name : {"case.asp", "Case.asp", "sub/a.asp", "Sub/a.asp", "sub!a.asp"})
    site.Write(name, std::string("<p>") + name + "</p>\r\n");
  HTMLGenerator generator(&events_);
  generator.options().SilentMode = true;
  generator.options().DestinationPath = install_.Path();
  generator.SetSourcePath(site.Path());
  testing::LogCapture log;
  for (const wchar_t* path :
       {L"case.asp", L"Case.asp", L"sub\\a.asp", L"Sub\\a.asp", L"sub!a.asp", L"CASE.asp"}) {
    generator.ProjectFile(path);
  }
  EXPECT_TRUE(log.Contains(
      L"Skipped the file [CASE.asp]: it is the page [Case.asp] again, in other letter case."));
  ASSERT_EQ(generator.ProjectFiles().Count(), 5);
  for (const auto& entry : generator.ProjectFiles()) {
    generator.options().FileName = entry.item->Value();
    generator.ProcessFile(L"");
  }
  std::vector<std::wstring> keys;
  for (const auto& entry : generator.GetWebPages())
    keys.push_back(entry.item->Name());
  EXPECT_EQ(keys, (std::vector<std::wstring>{DistinctPageKey(L"case.asp"), L"Case.asp",
                                             DistinctPageKey(L"sub/a.asp"), L"Sub!a.asp",
                                             PageKey(L"sub!a.asp")}));
}

TEST_F(HTMLGeneratorTest, OptionsWithSideEffects) {
  HTMLGenerator generator;
  generator.options().SQLEnabled = true;
  generator.options().SQLViaLedgerist = true;
  generator.SetSQLProjectName(L"Db.CHM");
  EXPECT_EQ(generator.options().SQLProjectName, L"Db");
  EXPECT_TRUE(generator.options().SQLEnabled);
  generator.SetSQLProjectName(L"");
  EXPECT_FALSE(generator.options().SQLEnabled);
  EXPECT_FALSE(generator.options().SQLViaLedgerist);
  generator.SetProjectFileName(L"");
  EXPECT_EQ(generator.options().ProjectFileName, L"Project.chm");
}

TEST_F(HTMLGeneratorTest, AnUnreadableDatabaseIndexFailsTheTopicsNotThePages) {
  // A page's topic is made as soon as it is analysed, with the linked database help's index;
  // when that index cannot be read, the pages are still analysed and the writing of their
  // topics reports it, as when every topic was made at the end.
  TempDir site, out;
  site.Write("a.asp", "<html><a href=\"b.asp\">B</a></html>\r\n");
  site.Write("b.asp", "<html></html>\r\n");
  site.Write("db.xml", "<SQLDocumentation><Index>");
  HTMLGenerator generator(&events_);
  generator.SetSourcePath(site.Path());
  generator.options().SilentMode = true;
  generator.options().DestinationPath = out.Path();
  generator.SetSQLProjectName(L"Db");
  generator.options().SQLEnabled = true;
  generator.options().SQLViaLedgerist = true;
  generator.options().SQLXMLLocation = site.Path("db.xml");
  testing::LogCapture log;
  for (const wchar_t* page : {L"a.asp", L"b.asp"}) {
    generator.ProjectFile(page);
    generator.options().FileName = page;
    generator.ProcessFile(L"");
  }
  EXPECT_TRUE(generator.FailedFiles().empty());
  EXPECT_THROW(generator.WriteOutput(), EngineError);
  EXPECT_FALSE(FileExists(out.Path("a.asp.html")));

  // A readable index: the topics are made as the pages are analysed.
  site.Write("db.xml", "<SQLDocumentation><Index><Objects/></Index></SQLDocumentation>");
  generator.GetWebPages().RemoveAll();
  for (const wchar_t* page : {L"a.asp", L"b.asp"}) {
    generator.options().FileName = page;
    generator.ProcessFile(L"");
  }
  EXPECT_THROW(generator.GetWebPages().Find(L"a.asp")->HTMLParser(), EngineError);
  generator.WriteOutput();
  EXPECT_TRUE(FileExists(out.Path("a.asp.html")));
}

TEST_F(HTMLGeneratorTest, DestructionRecordsTheFileList) {
  {
    HTMLGenerator generator;
    generator.ProjectFile(L"a.asp");
  }
  EXPECT_EQ(testing::ReadBytes(install_.path() / "ProjectSettings.ini"), "/a.asp=a.asp\r\n");
}

TEST_F(HTMLGeneratorTest, CleanupDeletesTempFilesEvenReadOnlyOnes) {
  TempDir out;
  const auto file = out.Write("page.html", "x");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  HTMLGenerator generator;
  generator.AddTempFile(out.Path("page.html"));
  generator.AddTempFile(out.Path("page.html"));
  generator.AddTempFile(out.Path("missing.html"));
  EXPECT_EQ(generator.TempFiles().Count(), 2u);
  generator.CleanupFiles();
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace quillet
