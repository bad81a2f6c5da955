// The summary topics, the overview topic with its support files and the help project files
// as the generator writes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/file.h"
#include "engine/analysis/files.h"
#include "engine/analysis/include_links.h"
#include "engine/common/engine_values.h"
#include "engine/common/hex_name.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/frame/html_generator.h"
#include "engine/model/html_item.h"
#include "engine/model/html_items.h"
#include "engine/model/link_details.h"
#include "engine/output/link_html.h"
#include "engine/output/page_menu.h"
#include "engine/output/web_pages.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::LogCapture;
using testing::TempDir;

// Each placeholder gets a one-letter tag and a "|" separator, so a written topic shows which value
// went into which part; Summary builds the expected text in the same order.
constexpr char kSummaryTemplate[] =
    "T:##spTemplateTitle|S:##spTemplate|D:##divOutputType|H:##TemplateHeader|M:##TopMenu|"
    "L:##TemplateLinks|X:##TemplateDesc|C:##TemplateCopy|B:##BottomMenu|Y:##StyleSheet";

// Records what the generator reports instead of showing it. MessageBox answers kIdYes to every box
// so a run goes on after a warning, and stores each box as "title|options|message" so tests
// compare the whole box as one string.
class Boxes : public HTMLGeneratorEvents {
 public:
  void ShowFileProgress(bool show) override { shown.push_back(show); }
  void CurrentStep(const std::wstring& step) override { steps.push_back(step); }
  std::vector<bool> shown;
  std::vector<std::wstring> steps;
  int32_t MessageBox(const std::wstring& message, int32_t options,
                     const std::wstring& title) override {
    boxes.push_back(title + L"|" + ToText(options) + L"|" + message);
    return kIdYes;
  }
  std::vector<std::wstring> boxes;
};

class SummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Summary topics, the files ending in "_at.html", are filled from this template.
    install_.Write("template_at.nhtml", kSummaryTemplate);
    // Each template first holds "##" plus its own file name, so a template that shows up where it
    // is not expected can be spotted in the output; three are then overwritten with small bodies
    // that the help project test searches.
    for (const char* name : {"template.nhtml", "template.nhhk", "template.nhhc", "template.nhhp"}) {
      install_.Write(name, std::string("##") + name);
    }
    install_.Write("template.nhhc", "<UL>##TemplateAppliesTo</UL>");
    install_.Write("template.nhhp", "[FILES]\r\n##FileList");
    install_.Write("template.nhhk", "<UL>##TemplateIndex</UL>");
    // Both folders are settings outside the generator, so TearDown clears them again and the next
    // test does not read this fixture's removed temporary folder.
    SetInstallFolder(install_.Path());
    SetHelpCompilerFolder(L"/usr/bin");
    // The generator is made only after the templates are written; a test that rewrites a template
    // must call MakeGenerator again to get a generator that reads the new text.
    MakeGenerator();
  }
  // A generator that reads the install folder's templates as they are now.
  void MakeGenerator() {
    // The generator is given a pointer to events_, so events_ must outlive it; generator_ is
    // declared after events_ and TearDown also resets it first.
    generator_ = std::make_unique<HTMLGenerator>(&events_);
    auto& o = generator_->options();
    o.ProjectName = L"Demo";
    o.ProjectFileName = L"Demo.chm";
    o.CopyrightText = L"(c) Demo";
    // Tests that point this at a folder that does not exist make every write of the run fail.
    o.DestinationPath = out_.Path();
    generator_->SetSourcePath(site_.Path());
  }
  void TearDown() override {
    generator_.reset();
    SetInstallFolder(L"");
    SetHelpCompilerFolder(L"");
  }
  std::wstring Read(const std::string& name) const {
    return FromUtf8(testing::ReadBytes(out_.path() / name));
  }
  // The text a summary topic gets: the template with every part given.
  static std::wstring Summary(const std::wstring& title, const std::wstring& kind,
                              const std::wstring& links, const std::wstring& desc) {
    // Mirrors kSummaryTemplate for a non-classic topic: the title fills both T and S, D and M stay
    // empty, the header uses the section's last name part, and B keeps its unfilled placeholder.
    // For example, the empty section gives Summary(L"Demo - Empty", L"Empty", L"", L"Nothing
    // here").
    return L"T:" + title + L"|S:" + title + L"|D:|H:" + BuildPageHeader(L"", kind, false, L"Demo") +
           L"|M:|L:" + links + L"|X:" + desc + L"|C:(c) Demo|B:##BottomMenu|Y:stylesheet.css";
  }

  TempDir install_;
  TempDir site_;
  TempDir out_;
  Boxes events_;
  std::unique_ptr<HTMLGenerator> generator_;
};

// Section keys join their name parts with "__"; a topic's title and link text use the last part,
// so "Areas__Shop__Cart" is shown as "Cart" and written as Areas__Shop__Cart_at.html.
TEST_F(SummaryTest, SectionTopicsListSubFoldersWithEntriesAndTheirOwnEntries) {
  TOCSections& sections = generator_->CustomSections();
  TOCDataGroup& data = generator_->CustomData();
  sections.Add(L"Areas", L"All areas", false, eNoLead);
  sections.Add(L"Areas__Shop", L"The shop", false, eNoLead);
  sections.Add(L"Areas__Shop__Cart", L"Cart pages", false, eNoLead);
  sections.Add(L"Areas__Shop__Pay", L"Payment", false, eNoLead);
  // This section has no entries and no sub-sections, so it is left out of the Areas folder list,
  // yet it still gets its own topic, with empty links.
  sections.Add(L"Areas__Empty", L"Nothing here", false, eNoLead);
  // Admin has no sub-sections; its entries are listed under the DataName set below instead of
  // "Pages".
  sections.Add(L"Areas__Admin", L"Admin", true, eNoLead)->FolderName = L"Sub-areas";
  // The "#" in this key makes the topic's file name hexadecimal, while the link text in the Areas
  // topic keeps "C#".
  sections.Add(L"Areas__C#", L"Sharp", false, eNoLead);
  // A relative path is linked as given; the entries below use full paths in the output folder, yet
  // their links hold only the file name.
  data.AddDatumToGroup(L"Areas", L"intro", L"intro.html", 8, L"", 0, true);
  data.AddDatumToGroup(L"Areas__Shop__Cart", L"cart.asp", out_.Path("cart.asp.html"), 13, L"", 0,
                       false);
  data.AddDatumToGroup(L"Areas__Shop__Pay", L"pay.asp", out_.Path("pay.asp.html"), 13, L"", 0,
                       false);
  // z.asp is added before a.asp, but the Admin topic lists a.asp first, so entries are sorted.
  data.AddDatumToGroup(L"Areas__Admin", L"z.asp", out_.Path("z.asp.html"), 13, L"", 0, false);
  data.AddDatumToGroup(L"Areas__Admin", L"a.asp", out_.Path("a.asp.html"), 13, L"", 0, false);
  data.AddDatumToGroup(L"Areas__C#", L"c.asp", out_.Path("c.asp.html"), 13, L"", 0, false);
  sections.Item(L"Areas__Admin")->DataName = L"Admin pages";

  generator_->WriteAppliesTo();

  // The hex name covers the whole "_at" stem, and ".html" is added after it.
  const std::wstring c_sharp = HexName(L"Areas__C#_at") + L".html";
  EXPECT_EQ(Read("Areas_at.html"),
            Summary(L"Demo - Areas", L"Areas",
                    L"<p class='clsSectionHeader'>Folders</p><blockquote>"
                    L"<a class='clsSectionLink' href=\"Areas__Shop_at.html\">Shop</a><br>"
                    L"<a class='clsSectionLink' href=\"Areas__Admin_at.html\">Admin</a><br>"
                    L"<a class='clsSectionLink' href=\"" +
                        c_sharp +
                        L"\">C#</a><br></blockquote>"
                        L"<p class='clsSectionHeader'>Pages</p><blockquote>"
                        L"<a class='clsSectionLink' href=\"intro.html\">intro</a><br>"
                        L"</blockquote>",
                    L"All areas"));
  // A sub-folder is listed once although two deeper sections below it hold entries.
  EXPECT_EQ(Read("Areas__Shop_at.html"),
            Summary(L"Demo - Shop", L"Shop",
                    L"<p class='clsSectionHeader'>Folders</p><blockquote>"
                    L"<a class='clsSectionLink' href=\"Areas__Shop__Cart_at.html\">Cart</a><br>"
                    L"<a class='clsSectionLink' href=\"Areas__Shop__Pay_at.html\">Pay</a><br>"
                    L"</blockquote>",
                    L"The shop"));
  // Sorted entries under the section's own column title; no folder listing.
  EXPECT_EQ(Read("Areas__Admin_at.html"),
            Summary(L"Demo - Admin", L"Admin",
                    L"<p class='clsSectionHeader'>Admin pages</p><blockquote>"
                    L"<a class='clsSectionLink' href=\"a.asp.html\">a.asp</a><br>"
                    L"<a class='clsSectionLink' href=\"z.asp.html\">z.asp</a><br></blockquote>",
                    L"Admin"));
  EXPECT_EQ(Read("Areas__Empty_at.html"), Summary(L"Demo - Empty", L"Empty", L"", L"Nothing here"));
  EXPECT_TRUE(FileExists(out_.Path(ToUtf8(c_sharp))));
  EXPECT_FALSE(FileExists(out_.Path("Areas__C#_at.html")));
  // One temporary file per section topic: Areas, Shop, Cart, Pay, Empty, Admin and C# make 7.
  EXPECT_EQ(generator_->TempFiles().Count(), 7u);
  EXPECT_TRUE(generator_->TempFiles().Exists(out_.Path("Areas__Shop__Pay_at.html")));
}

TEST_F(SummaryTest, SectionWithoutLinksAndClassicLayout) {
  // In the classic layout the D part gets the divClassic element and the header part stays empty.
  generator_->options().ClassicOutput = true;
  // With ShowLinks off, the L part is empty even though the section has an entry.
  generator_->CustomSections().Add(L"Notes", L"Read me", false, eNoLead)->ShowLinks = false;
  generator_->CustomData().AddDatumToGroup(L"Notes", L"n", L"n.html", 8, L"", 0, true);
  generator_->WriteAppliesTo();
  EXPECT_EQ(Read("Notes_at.html"),
            L"T:Demo - Notes|S:Demo - Notes|D:<div id=\"divClassic\"></div>|H:|M:|L:|X:Read "
            L"me|C:(c) Demo|B:##BottomMenu|Y:stylesheet.css");
}

TEST_F(SummaryTest, SectionKeysCannotLeaveTheOutputFolder) {
  // Keys with ".." or "/" would name files outside the output folder or inside a sub-folder that
  // does not exist; both are written under their hexadecimal name instead.
  generator_->CustomSections().Add(L"../../escape", L"x", false, eNoLead);
  generator_->CustomSections().Add(L"Vars__a/b", L"x", false, eNoLead);
  LogCapture log;
  generator_->WriteAppliesTo();
  // A "/" in a key is written in hexadecimal: both topics are files of the output folder.
  EXPECT_FALSE(FileExists(CollapseDots(out_.Path("../../escape_at.html"))));
  EXPECT_TRUE(FileExists(out_.Path("2E2E2F2E2E2F6573636170655F6174.html")));
  EXPECT_TRUE(FileExists(out_.Path("566172735F5F612F625F6174.html")));
  EXPECT_FALSE(FileExists(out_.Path("Vars__a/b_at.html")));
  // Every recorded temporary file lies inside the output folder, so cleaning up cannot delete
  // files elsewhere.
  generator_->TempFiles().ForEach([&](const std::wstring& path) {
    EXPECT_TRUE(IsPathInside(path, out_.Path())) << ToUtf8(path);
  });
}

TEST_F(SummaryTest, OverviewTopicAndSupportFiles) {
  // A stylesheet in the source folder takes the place of the installed one; the script comes from
  // the install folder because the site has none.
  site_.Write("stylesheet.css", "site css");
  install_.Write("stylesheet.css", "installed css");
  install_.Write("doc.js", "installed js");
  // Each CRLF in the description becomes "<br>" in the topic's X part.
  generator_->options().ProjectDescription = L"Line one\r\nLine two";
  generator_->WriteDefault();
  EXPECT_EQ(Read("default.html"),
            L"T:Demo|S:Demo|D:|H:" + BuildPageHeader(L"", L"Overview", false, L"Demo") +
                L"|M:|L:|X:Line one<br>Line two|C:(c) Demo|B:##BottomMenu|Y:stylesheet.css");
  EXPECT_EQ(testing::ReadBytes(out_.path() / "stylesheet.css"), "site css");
  EXPECT_EQ(testing::ReadBytes(out_.path() / "doc.js"), "installed js");
  for (const char* name : {"default.html", "stylesheet.css", "doc.js"}) {
    EXPECT_TRUE(generator_->TempFiles().Exists(out_.Path(name))) << name;
  }
  // Both support files were found, so no warning box is shown.
  EXPECT_TRUE(events_.boxes.empty());
}

TEST_F(SummaryTest, WithoutDefaultGenerationTheSupportFilesAreStillCopied) {
  install_.Write("stylesheet.css", "installed css");
  install_.Write("doc.js", "installed js");
  // An old, read-only copy of the script in the output folder is still replaced by the installed
  // one.
  out_.Write("doc.js", "old");
  SetReadOnly(out_.Path("doc.js"));
  generator_->options().GenDefault = false;
  LogCapture log;
  generator_->WriteDefault();
  EXPECT_FALSE(FileExists(out_.Path("default.html")));
  // A skipped overview is only logged; no box is shown.
  EXPECT_TRUE(log.Contains(L"Project disables default generation."));
  EXPECT_EQ(testing::ReadBytes(out_.path() / "stylesheet.css"), "installed css");
  EXPECT_EQ(testing::ReadBytes(out_.path() / "doc.js"), "installed js");
}

TEST_F(SummaryTest, SupportFilesOfAnOutputFolderThatIsTheSourceFolderSurviveCleanUp) {
  // When the output folder is the source folder, default.html is recorded as temporary but the
  // site's own stylesheet and script are not, so after CleanupFiles they still hold their text.
  generator_->options().DestinationPath = site_.Path();
  site_.Write("stylesheet.css", "site css");
  site_.Write("doc.js", "site js");
  generator_->WriteDefault();
  EXPECT_TRUE(generator_->TempFiles().Exists(site_.Path("default.html")));
  EXPECT_FALSE(generator_->TempFiles().Exists(site_.Path("stylesheet.css")));
  EXPECT_FALSE(generator_->TempFiles().Exists(site_.Path("doc.js")));
  generator_->CleanupFiles();
  EXPECT_EQ(testing::ReadBytes(site_.path() / "stylesheet.css"), "site css");
  EXPECT_EQ(testing::ReadBytes(site_.path() / "doc.js"), "site js");
}

// Neither the site nor the install folder has the support files, so two warning boxes are shown;
// with SilentMode the boxes stop, but default.html is still written.
TEST_F(SummaryTest, MissingSupportFilesOnlyWarn) {
  generator_->WriteDefault();
  EXPECT_EQ(events_.boxes,
            (std::vector<std::wstring>{
                L"Quillet Warning|64|Unable to locate CSS stylesheet.  Compiled output may not be "
                L"formatted correctly.  Please contact technical support.",
                L"Quillet Warning|64|Unable to locate formatting JavaScript file.  Compiled "
                L"output may not be formatted correctly.  Please contact technical support."}));
  events_.boxes.clear();
  generator_->options().SilentMode = true;
  generator_->WriteDefault();
  EXPECT_TRUE(events_.boxes.empty());
  EXPECT_TRUE(FileExists(out_.Path("default.html")));
}

TEST_F(SummaryTest, HelpProjectFilesAndTheStandardSummaryTopics) {
  install_.Write("stylesheet.css", "css");
  // Page sections give the standard summary topics; after the three writers have run, both of
  // their topics are recorded as temporary files.
  generator_->PageSections().Add(L"Pages", L"Pages", true, eNoLead);
  generator_->PageSections().Add(L"Pages__All", L"All pages", true, eNoLead);
  generator_->PageData().AddDatumToGroup(L"Pages__All", L"a.asp", out_.Path("a.asp.html"), 13,
                                         L"13_0", 0, false);
  generator_->CustomSections().Add(L"Guide", L"Guide", false, eNoLead);
  // The page topic recorded here is the first entry under [FILES] in the project file.
  generator_->AddTempFile(out_.Path("a.asp.html"));
  generator_->IndexEntries().Add(L"a.asp", L"a.asp");

  generator_->WriteHHC();
  generator_->WriteHHK();
  generator_->WriteHHP();

  for (const char* name :
       {"Demo.hhc", "Demo.hhk", "Demo.hhp", "Pages_at.html", "Pages__All_at.html"}) {
    EXPECT_TRUE(generator_->TempFiles().Exists(out_.Path(name))) << name;
  }
  EXPECT_NE(Read("Demo.hhc").find(L"<param name=\"Local\" value=\"a.asp.html\">"),
            std::wstring::npos);
  EXPECT_NE(Read("Demo.hhk").find(L"value=\"a.asp.html\""), std::wstring::npos);
  // The topics written later are listed by the names they will get; the script, which
  // cannot be found, is not.
  EXPECT_EQ(Read("Demo.hhp"),
            L"[FILES]\r\na.asp.html\r\nPages_at.html\r\nPages__All_at.html\r\n"
            L"default.html\r\nstylesheet.css\r\nGuide_at.html\r\n");
}

TEST_F(SummaryTest, HelpProjectFileFailuresNameTheOperation) {
  // Every write into this folder fails, and each writer's EngineError description must begin with
  // the writer's name.
  generator_->options().DestinationPath = out_.Path("missing");
  for (auto write :
       {&HTMLGenerator::WriteHHC, &HTMLGenerator::WriteHHK, &HTMLGenerator::WriteHHP}) {
    // Calls each writer in turn through its member pointer on the same generator.
    try {
      (generator_.get()->*write)();
      ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
      EXPECT_TRUE(StartsWith(e.Description(), L"HTMLGenerator::WriteHH"))
          << ToUtf8(e.Description());
    }
  }
  // Failed writes leave nothing behind in the list of temporary files.
  EXPECT_EQ(generator_->TempFiles().Count(), 0u);
}

// A page of `key` whose anchors lead to `targets`.
void AddPage(HTMLGenerator& g, const std::wstring& key, std::vector<std::wstring> targets) {
  // A page key uses "!" where its path has "/": the topic is written as "admin!b.asp.html", while
  // the project file and the progress step use "admin/b.asp".
  WebPage page;
  page.SetKey(key);
  page.SetDescription(L"About " + key);
  for (const std::wstring& target : targets) {
    // Each anchor's action is relative to its page, so "../a.asp" from admin/b.asp leads to a.asp;
    // targets that are not project files, such as "elsewhere.asp", are never listed.
    page.HTMLParser()->Anchors().Add(target)->SetAction(target);
  }
  g.GetWebPages().AddWebPage(&page);
  g.ProjectFile(Replace(key, L"!", L"/"));
}

TEST_F(SummaryTest, PagesListThePagesThatLinkToThem) {
  // The page template holds only the list of calling pages, so each topic is just its rows, and a
  // page that nobody calls is written empty.
  install_.Write("template.nhtml", "##TemplateCallingPages");
  MakeGenerator();
  AddPage(*generator_, L"a.asp", {L"admin/b.asp"});
  AddPage(*generator_, L"admin!b.asp", {L"../a.asp", L"elsewhere.asp"});
  AddPage(*generator_, L"c.asp", {L"a.asp", L"missing.asp"});
  generator_->WriteOutput();

  // Each topic lists the pages that call it, each once with its description.
  const auto rows = [](const std::wstring& topic) {
    std::vector<std::wstring> found;
    constexpr std::wstring_view kRow =
        L"<TR VALIGN=\"top\"> <TD width=\"27%\" class='clsTableBorder'>";
    // Searching again from at + 1 finds the next row; each cell is cut off at the "&nbsp;" that
    // follows it.
    for (size_t at = topic.find(kRow); at != std::wstring::npos; at = topic.find(kRow, at + 1)) {
      const size_t from = at + kRow.size();
      found.push_back(topic.substr(from, topic.find(L"&nbsp;", from) - from));
    }
    return found;
  };
  EXPECT_EQ(rows(Read("a.asp.html")),
            (std::vector<std::wstring>{
                L"<a class='clsLink' href=\"admin!b.asp.html\">admin/b.asp</a></TD> <TD "
                L"width=\"73%\" class='clsTableBorder'>About admin!b.asp",
                L"<a class='clsLink' href=\"c.asp.html\">c.asp</a></TD> <TD width=\"73%\" "
                L"class='clsTableBorder'>About c.asp"}));
  EXPECT_EQ(rows(Read("admin!b.asp.html")),
            (std::vector<std::wstring>{L"<a class='clsLink' href=\"a.asp.html\">a.asp</a></TD> <TD "
                                       L"width=\"73%\" class='clsTableBorder'>About a.asp"}));
  EXPECT_EQ(Read("c.asp.html"), L"");
  for (const char* name : {"a.asp.html", "admin!b.asp.html", "c.asp.html"}) {
    EXPECT_TRUE(FileExists(out_.Path(name))) << name;
  }
  // The "!" stays inside the name; no file with a leading "!" is written.
  EXPECT_FALSE(FileExists(out_.Path("!a.asp.html")));
  EXPECT_EQ(events_.steps, (std::vector<std::wstring>{L"Writing output for: a.asp",
                                                      L"Writing output for: admin/b.asp",
                                                      L"Writing output for: c.asp"}));
  // Progress is shown once at the start of the run and hidden once at the end.
  EXPECT_EQ(events_.shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(generator_->PageErrors().Count(), 0);
  // The lists go with the topics: writing again lists each calling page once.
  generator_->WriteOutput();
  EXPECT_EQ(rows(Read("a.asp.html")).size(), 2u);
}

TEST_F(SummaryTest, FailingPagesAreReportedOnceAtTheEnd) {
  AddPage(*generator_, L"a.asp", {});
  AddPage(*generator_, L"b.asp", {});
  generator_->options().DestinationPath = out_.Path("missing");
  LogCapture log;
  generator_->WriteOutput();
  // Four errors: one for each of the two pages and one for each of the two site flow images, whose
  // folder is also missing.
  EXPECT_EQ(generator_->PageErrors().Count(), 4);
  // Each page with the file that could not be written and why, then the site flow overviews.
  const std::wstring report =
      L"Quillet encountered an errors writing output for one or more pages.\r\n\r\n"
      L"The following pages were affected:\r\n"
      L"a.asp: WebPage::WriteHTML::Unable to write the file [" +
      out_.Path("missing/a.asp.html") +
      L"]: No such file or directory.\r\n"
      L"b.asp: WebPage::WriteHTML::Unable to write the file [" +
      out_.Path("missing/b.asp.html") +
      L"]: No such file or directory.\r\n"
      L"Site flow - Whole site: Unable to write the file [" +
      out_.Path("missing/_siteflow_all_flow.png") +
      L"]: No such file or directory.\r\n"
      L"Site flow - /: Unable to write the file [" +
      out_.Path("missing/_siteflow_root_flow.png") + L"]: No such file or directory.";
  // All failures are gathered into a single box at the end, not one box per page.
  ASSERT_EQ(events_.boxes.size(), 1u);
  EXPECT_EQ(events_.boxes[0], L"Quillet Internal Exception|16|" + report);
  EXPECT_TRUE(log.Contains(L" Error #0, " + report + L", Source = HTMLGenerator::WriteOutput::"));

  // In SilentMode no box is shown; the same report is thrown as an EngineError carrying
  // WriteOutput's source.
  generator_->options().SilentMode = true;
  try {
    generator_->WriteOutput();
    ADD_FAILURE() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Description(), report);
    EXPECT_EQ(e.Source(), L"HTMLGenerator::WriteOutput::");
  }
}

TEST_F(SummaryTest, IncludeTopicsListWhoIncludesThem) {
  install_.Write("template.nhtml", "##TemplateCallingPages");
  MakeGenerator();
  // b.inc is reached both from a.inc, through a file include relative to inc/, and directly from
  // the page; with RecurseIncludes it is still one of only two project includes.
  site_.Write("inc/a.inc", "<!--#include file=\"b.inc\"-->\n<p>a</p>\n");
  site_.Write("inc/b.inc", "<p>b</p>\n");
  site_.Write("page.asp",
              "<!--#include virtual=\"inc/a.inc\"-->\n<!--#include file=\"inc/b.inc\"-->\n");
  generator_->options().RecurseIncludes = true;
  generator_->PageSections().Add(L"Includes", L"Include files", true, eNoLead);
  generator_->GetIncludes(L"page.asp");
  ASSERT_EQ(generator_->ProjectIncludes().Count(), 2u);
  // The page's File is built by hand with the includes' root path, so its include entries match
  // the include files that GetIncludes found.
  auto page_file = std::make_shared<File>();
  page_file->SetFilePath(site_.Path("page.asp"));
  page_file->SetRootPath(generator_->ProjectIncludes().RootPath());
  page_file->Includes()->Add(L"inc/a.inc", L"Virtual include");
  page_file->Includes()->Add(L"inc/b.inc", L"File include");
  WebPage page;
  page.SetKey(L"page.asp");
  page.SetPageFile(page_file);
  generator_->GetWebPages().AddWebPage(&page);

  generator_->WriteIncludes();

  File* b = generator_->ProjectIncludes().Find(site_.Path("inc/b.inc"));
  ASSERT_NE(b, nullptr);
  // The include topic's file name comes from IncludeLink and has no leading "!".
  const std::wstring link = IncludeLink(b->FilePath(), generator_->ProjectIncludes().RootPath());
  const std::wstring topic = FromUtf8(testing::ReadBytes(out_.path() / ToUtf8(link + L".html")));
  EXPECT_FALSE(FileExists(out_.Path(ToUtf8(L"!" + link + L".html"))));
  // The topic lists the page, then the include, that include it.
  const size_t page_row = topic.find(L"<a class='clsLink' href=\"page.asp.html\">page.asp</a>");
  const size_t include_row = topic.find(L">inc/a.inc</a>");
  EXPECT_NE(page_row, std::wstring::npos) << ToUtf8(topic);
  EXPECT_NE(include_row, std::wstring::npos) << ToUtf8(topic);
  EXPECT_LT(page_row, include_row);
  // The include gets an entry in a group named after its folder, under the Includes section.
  EXPECT_TRUE(generator_->PageData().Item(L"Includes__inc")->Exists(L"b.inc"));
  EXPECT_EQ(generator_->PageErrors().Count(), 0);
}
}  // namespace
}  // namespace quillet
