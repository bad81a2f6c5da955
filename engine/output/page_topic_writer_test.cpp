/*
 * Tests the page topic writer from page to file. Each fixture test builds a WebPage with a key and
 * an output folder and fills a PageWriterContext whose callbacks record temporary files and index
 * entries in the fixture. It then calls WritePageTopic, reads the written file back, and checks
 * the markup, where the page was filed in the TOCDataGroup, and what was recorded. The shared
 * template holds every placeholder, so sections can be found by their headers; some tests swap in
 * short templates to check placement, letter case and custom headers. HtmlProblems must report
 * nothing for every topic written.
 */
#include "engine/output/page_topic_writer.h"

#include "engine/common/page_keys.h"
#include "engine/output/web_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis/file.h"
#include "engine/analysis/marks.h"
#include "engine/analysis/procs.h"
#include "engine/common/attributes.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/model/client_navigation.h"
#include "engine/model/link_details.h"
#include "engine/output/site_flow.h"
#include "engine/output/toc_data_group.h"
#include "engine/output/toc_sections.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "tests/support/html_check.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::HtmlProblems;
using testing::TempDir;

// A template like the installed one: every placeholder the page writer fills.
constexpr wchar_t kTemplate[] =
    L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    L"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
    L"<title>##spTemplate</title><link rel=\"stylesheet\" type=\"text/css\" "
    L"href=\"##StyleSheet\"></head>\n"
    L"<body>##divOutputType##TemplateHeader<h1>##spTemplate</h1><div>##TopMenu</div>\n"
    L"<p>##TemplateDesc</p>##TemplateAccess</p>\n"
    L"##TemplateSessionVariables##TemplateRequestCookies##TemplateRequestForm\n"
    L"##TemplateRequestQuery##TemplateRequestVariables##TemplateApplicationVariables\n"
    L"##TemplateSiteFlow##TemplateAnchors##TemplateImageMaps##TemplateHTMLForms"
    L"##TemplateRedirects\n"
    L"##TemplateFrames##TemplateStoredProcedures##TemplateClientNavigation\n"
    L"##TemplateIncludeFiles##TemplateMethods##TemplateObjects##TemplateCallingPages\n"
    L"##BottomMenu<p>##TemplateCopy</p></body></html>\n";

// The client navigation of a page, as the page writer sees it.
class FakeNavigation : public ClientNavigation {
 public:
  // The fake always holds one dialog "D" and one opened window "W", with no navigations, so a page
  // that uses it shows the "Dialog #D" and "Window #W" sections that APageWithEverything expects.
  explicit FakeNavigation(bool dialog) : dialog_(dialog) {
    dialogs_.Add(L"D", L"", eModalDialog);
    windows_.Add(L"W", L"", eWindowOpened);
  }
  bool IsWebDialog() const override { return dialog_; }
  // Keeps what the writer hands over, so a test can check the base path it derived and that the
  // known pages arrive as the same shared object.
  void SetBasePath(std::wstring_view base_path) override { base_path_ = base_path; }
  void SetKnownPages(std::shared_ptr<const PageKeys> pages) override {
    known_pages_ = std::move(pages);
  }
  ClientWindows& Dialogs() override { return dialogs_; }
  ClientWindows& Navigations() override { return navigations_; }
  ClientWindows& Windows() override { return windows_; }

  // Public so tests can read what the writer passed in; they stay empty until the writer calls the
  // setters.
  std::wstring base_path_;
  std::shared_ptr<const PageKeys> known_pages_;

 private:
  bool dialog_;
  ClientWindows dialogs_, navigations_, windows_;
};

// Topics are written as UTF-8 bytes, so the file is read raw and decoded before any wide-string
// comparison.
std::wstring ReadTopic(const std::wstring& path) {
  return FromUtf8(testing::ReadBytes(ToUtf8(path)));
}

// Gives an empty vector both for a missing section and for an empty one, so "not filed" checks
// need not tell the two apart.
std::vector<std::wstring> EntryKeys(const TOCDataGroup& data, std::wstring_view section) {
  std::vector<std::wstring> keys;
  if (const TOCData* list = data.Find(section)) {
    for (const auto& entry : *list)
      keys.push_back(entry.item->Key);
  }
  return keys;
}

class WebPageTest : public ::testing::Test {
 protected:
  // Registers every top-level section the writer files into, using each key as its own label;
  // folder subsections such as "Pages__All__admin" are not registered here and come from filing
  // itself.
  void SetUp() override {
    for (const wchar_t* key :
         {L"Pages", L"Pages__All", L"Pages__Collects data", L"Pages__Database access",
          L"Pages__Web dialogs", L"Pages__Generic data input", L"Pages__Query string input",
          L"Pages__Form input", L"Session variables", L"Cookies", L"Application variables",
          L"ActiveX (COM) Usage"}) {
      sections_.Add(key, key, true, eNoLead);
    }
    // Kept in a member so a test can compare the pointer the navigation receives against this one.
    known_pages_ = std::make_shared<const PageKeys>(
        std::vector<std::wstring>{L"/default.asp", L"/admin/users.asp"});

    context_.PageTemplate = kTemplate;
    context_.KnownPages = known_pages_;
    // Every file the writer records for clean-up lands here, so tests can check that exactly the
    // topic, and the flow picture when there is one, were recorded.
    context_.AddTempFile = [this](const std::wstring& path) { temp_files_.push_back(path); };
    context_.AddIndexEntry = [this](const std::wstring& key, const std::wstring& value) {
      index_entries_.emplace_back(key, value);
    };
    // Points at the fixture's group; AccessMethodTextsAndFiling points it at a fresh group for
    // each row instead.
    context_.PageData = &data_;
    context_.PageSections = &sections_;
    context_.ProjectName = L"Shop";
    context_.CopyrightText = L"&copy; 2024 Shop";
  }

  // Reuses the single page_ member, so calling this twice keeps whatever else was set on the page
  // before.
  WebPage& Page(std::wstring_view key) {
    page_.SetKey(key);
    page_.SetOutputPath(out_.Path());
    return page_;
  }

  std::wstring Out(std::wstring_view name) const {
    std::wstring path = out_.Path();
    path += L"/";
    path += name;
    return path;
  }

  std::wstring Written(std::wstring_view file_name) { return ReadTopic(Out(file_name)); }

  // The topic with everything outside <body> dropped and line breaks removed, for exact
  // comparisons of the filled placeholders.
  static std::wstring Body(std::wstring text) {
    const size_t from = text.find(L"<body>");
    const size_t to = text.find(L"</body>");
    text = text.substr(from + 6, to - from - 6);
    ReplaceAll(text, L"\n", L"");
    return text;
  }

  // Each test gets its own output folder, so ListFiles sees only what that test wrote.
  TempDir out_;
  TOCSections sections_;
  TOCDataGroup data_;
  std::shared_ptr<const PageKeys> known_pages_;
  std::vector<std::wstring> temp_files_;
  std::vector<std::pair<std::wstring, std::wstring>> index_entries_;
  PageWriterContext context_;
  WebPage page_;
};

// Needs no fixture: the collection getters create their object on first read and then return the
// same one, while ClientScript stays null until a navigation is set.
TEST(WebPageFieldsTest, ObjectFieldsAreMadeOnFirstReadAndKeyGivesName) {
  WebPage page;
  EXPECT_NE(page.SessionVariables(), nullptr);
  EXPECT_EQ(page.SessionVariables(), page.SessionVariables());
  EXPECT_NE(page.PageFile(), nullptr);
  EXPECT_NE(page.CallingPages(), nullptr);
  EXPECT_NE(page.HTMLParser(), nullptr);
  EXPECT_NE(page.SQLObjects(), nullptr);
  EXPECT_EQ(page.ClientScript(), nullptr);  // no client navigation analysis
  // Key keeps the surrounding spaces as given; Name is the same text trimmed.
  page.SetKey(L"  admin!users.asp ");
  EXPECT_EQ(page.Key(), L"  admin!users.asp ");
  EXPECT_EQ(page.Name(), L"admin!users.asp");
  // With index key 42 the string is "13_42"; a page whose index key was never set files with
  // "13_0".
  page.SetIndexKey(42);
  EXPECT_EQ(page.IndexKeyString(), L"13_42");
  // SetVariables swaps in all six collections from the found set, so each getter afterwards
  // returns the very pointer held in `found`.
  const PageVariables found = PageVariables::New();
  page.SetVariables(found);
  EXPECT_EQ(page.SessionVariables(), found.SessionVariables);
  EXPECT_EQ(page.CookieKeys(), found.CookieKeys);
  EXPECT_EQ(page.FormVariables(), found.FormVariables);
  EXPECT_EQ(page.QueryStringVariables(), found.QueryStringVariables);
  EXPECT_EQ(page.RequestVariables(), found.RequestVariables);
  EXPECT_EQ(page.ApplicationVariables(), found.ApplicationVariables);
}

// A key of spaces trims to an empty Name, and such a page writes no file, files no entry and
// records nothing.
TEST_F(WebPageTest, APageWithoutANameWritesAndFilesNothing) {
  WritePageTopic(Page(L"  "), context_);
  EXPECT_TRUE(ListFiles(out_.Path()).empty());
  EXPECT_EQ(data_.Count(), 0u);
  EXPECT_TRUE(temp_files_.empty());
  EXPECT_TRUE(index_entries_.empty());
}

// With nothing found, the body holds the banner with the project name, an empty top menu, the
// no-information access text, and an "Applies to" link to the all-pages summary topic.
TEST_F(WebPageTest, APageWithNothingFound) {
  WritePageTopic(Page(L"default.asp"), context_);
  const std::wstring topic = Written(L"default.asp.html");
  EXPECT_EQ(Body(topic),
            L" <TABLE CLASS=\"stdBanner\" CELLSPACING=\"0\"> <TR> <TD CLASS=\"runninghead\" "
            L"nowrap>Page</TD> <TD CLASS=\"product\" nowrap>Shop</TD> </TR> </TABLE>"
            L"<h1>default.asp</h1><div></div><p></p>"
            L"<p class='clsSectionHeader'>Access method: No information passed to this page.</p>"
            // Filing gives the folder's section its label.
            L"<p class='clsSectionHeader'>Applies to </p><div><blockquote "
            L"class='clsObjectDescription'><a class=\"clsSectionLink\" "
            L"href=\"Pages__All_at.html\">Pages__All -</a></blockquote></div>"
            L"<p>&copy; 2024 Shop</p>");
  // The title placeholder takes the page name, and the style sheet falls back to "stylesheet.css"
  // because the context gives no name.
  EXPECT_NE(topic.find(L"<title>default.asp</title>"), std::wstring::npos);
  EXPECT_NE(topic.find(L"href=\"stylesheet.css\""), std::wstring::npos);
  EXPECT_EQ(HtmlProblems(ToUtf8(topic)), std::vector<std::string>{});

  // Filed at the root of all pages only; entered in the index; its one file recorded.
  EXPECT_EQ(EntryKeys(data_, L"Pages__All"), std::vector<std::wstring>{L"default.asp"});
  EXPECT_EQ(data_.Count(), 1u);
  const auto entry = data_.Item(L"Pages__All")->Item(L"default.asp");
  EXPECT_EQ(entry->Value, Out(L"default.asp.html"));
  EXPECT_EQ(entry->ObjectType, 13);
  EXPECT_EQ(entry->IndexKey, L"13_0");
  // The index entry pairs the shown name with the topic name; for a root page the two are the
  // same.
  EXPECT_EQ(index_entries_,
            (std::vector<std::pair<std::wstring, std::wstring>>{{L"default.asp", L"default.asp"}}));
  EXPECT_EQ(temp_files_, std::vector<std::wstring>{Out(L"default.asp.html")});
  EXPECT_EQ(ListFiles(out_.Path()), std::vector<std::wstring>{L"default.asp.html"});
}

// One row runs without a flow and one with a flow in which the page both receives and sends. Each
// row gets its own folder and a cleared record, so neither the picture file nor its record can
// carry over from the previous row.
TEST_F(WebPageTest, SiteFlowPictureOnlyWithTheFlow) {
  SiteFlow flow;
  flow.Add({L"default.asp", L"admin!users.asp", FlowKind::kLink, L"", true, {}});
  flow.Add({L"admin!users.asp", L"default.asp", FlowKind::kForm, L"POST", true, {}});
  const struct {
    const SiteFlow* flow;
    bool shown;
  } rows[] = {{nullptr, false}, {&flow, true}};
  for (const auto& row : rows) {
    TempDir out;
    temp_files_.clear();
    context_.Flow = row.flow;
    page_.SetKey(L"admin!users.asp");
    page_.SetOutputPath(out.Path());
    WritePageTopic(page_, context_);
    // The picture is the page Name plus "_flow.png", placed beside the topic; its image map links
    // each other page in the flow to that page's topic.
    const std::wstring topic = ReadTopic(out.Path("admin!users.asp.html"));
    const std::wstring picture = out.Path("admin!users.asp_flow.png");
    EXPECT_EQ(topic.find(L"<img src=\"admin!users.asp_flow.png\"") != std::wstring::npos,
              row.shown);
    EXPECT_EQ(topic.find(L"href=\"default.asp.html\" alt=\"default.asp\"") != std::wstring::npos,
              row.shown);
    EXPECT_EQ(std::filesystem::exists(out.path() / "admin!users.asp_flow.png"), row.shown);
    EXPECT_EQ(std::count(temp_files_.begin(), temp_files_.end(), picture), row.shown ? 1 : 0);
    EXPECT_EQ(HtmlProblems(ToUtf8(topic)), std::vector<std::string>{});
  }
}

// The page is not changed by writing, so a second write gives the same bytes, and filing the same
// key again leaves a single entry.
TEST_F(WebPageTest, WritingAgainGivesTheSameTopic) {
  WritePageTopic(Page(L"default.asp"), context_);
  const std::wstring first = Written(L"default.asp.html");
  WritePageTopic(page_, context_);
  EXPECT_EQ(Written(L"default.asp.html"), first);
  EXPECT_EQ(EntryKeys(data_, L"Pages__All"), std::vector<std::wstring>{L"default.asp"});
}

TEST_F(WebPageTest, LateSectionsGoWhereACustomTemplatePutsThem) {
  // The topic is made before the site is known and finished after: the calling pages and
  // the site flow go wherever the template names them, in any letter case, as often as it
  // does, and a topic without them is made whole.
  SiteFlow flow;
  flow.Add({L"default.asp", L"admin!users.asp", FlowKind::kLink, L"", true, {}});
  context_.Flow = &flow;
  WebPage& page = Page(L"default.asp");
  // The description carries EscTickMark, so this also checks that late sections get the same
  // escape restoring as the rest of the topic.
  page.CallingPages()->Add(L"admin/users.asp", L"say " + std::wstring(EscTickMark) + L"x",
                           L"admin!users.asp");
  // Late-section placeholders are matched in any letter case and filled at every occurrence; the
  // last row has none, and its topic must still come out whole.
  const struct {
    const wchar_t* text;
    const wchar_t* expected;  // "C" for the calling pages, "F" for the flow, each whole
  } rows[] = {
      {L"<p>##TEMPLATECALLINGPAGES|##templatesiteflow|##TemplateCallingPages</p>", L"C|F|C"},
      {L"<p>##TemplateSiteFlow</p>", L"F"},
      {L"<p>##spTemplate</p>", L"default.asp"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.text));
    context_.PageTemplate = row.text;
    WritePageTopic(page, context_);
    std::wstring topic = Written(L"default.asp.html");
    // Each section, from its heading to its last closing tag, becomes its letter.
    const auto collapse = [&topic](std::wstring_view heading, std::wstring_view last,
                                   std::wstring_view letter) {
      // Finds the first remaining heading, cuts through the first `last` after it, and repeats
      // until no heading is left, so repeated sections collapse one by one.
      for (size_t at; (at = topic.find(heading)) != std::wstring::npos;) {
        const size_t end = topic.find(last, at);
        ASSERT_NE(end, std::wstring::npos);
        topic.replace(at, end + last.size() - at, letter);
      }
    };
    // Checked before collapsing, because collapsing removes the description text.
    if (std::wstring_view(row.expected).find(L'C') != std::wstring_view::npos) {
      // The description's script escapes are put back as in the rest of the topic.
      EXPECT_NE(topic.find(L"say \\'x"), std::wstring::npos);
    }
    collapse(L"<p class='clsSectionHeader'>Calling web pages</p>", L"</table></blockquote>", L"C");
    collapse(L"<p class='clsSectionHeader'>Site flow:</p>", L"</blockquote>", L"F");
    // After collapsing, only the template's own markup and the section letters remain, so an exact
    // match proves both the order and the count of the sections.
    EXPECT_EQ(topic, L"<p>" + std::wstring(row.expected) + L"</p>");
  }
}

// Reading the parser once creates it; after ReleaseFoundItems, reading it again raises EngineError
// instead of creating a new one, and ClientScript reads as null.
TEST_F(WebPageTest, FoundItemsCannotBeReadOnceTheyWent) {
  WebPage& page = Page(L"default.asp");
  page.HTMLParser()->Anchors();
  page.ReleaseFoundItems();
  EXPECT_THROW(page.HTMLParser(), EngineError);
  EXPECT_EQ(page.ClientScript(), nullptr);
}

// Form variables alone give "Form" and query variables alone give "Query String". Both together,
// or any generic request variable, give "Form and Query String" with filing under generic input. A
// page is filed in at most one of the three input sections.
TEST_F(WebPageTest, AccessMethodTextsAndFiling) {
  struct Row {
    bool form;
    bool query;
    bool generic;
    const wchar_t* access;
    const wchar_t* section;
  } rows[] = {
      {false, false, false, L"No information passed to this page.", nullptr},
      {true, false, false, L"Form", L"Pages__Form input"},
      {false, true, false, L"Query String", L"Pages__Query string input"},
      {true, true, false, L"Form and Query String", L"Pages__Generic data input"},
      {false, false, true, L"Form and Query String", L"Pages__Generic data input"},
      {true, false, true, L"Form and Query String", L"Pages__Generic data input"},
  };
  for (const Row& row : rows) {
    // A fresh group and a fresh page for each row, so one row's filing or variables cannot show up
    // in the next.
    TOCDataGroup data;
    context_.PageData = &data;
    WebPage page;
    page.SetKey(L"a.asp");
    page.SetOutputPath(out_.Path());
    if (row.form) page.FormVariables()->Add(L"txtName", L"");
    if (row.query) page.QueryStringVariables()->Add(L"id", L"");
    if (row.generic) page.RequestVariables()->Add(L"sort", L"");
    WritePageTopic(page, context_);
    const std::wstring topic = Written(L"a.asp.html");
    EXPECT_NE(topic.find(L"Access method: " + std::wstring(row.access) + L"</p>"),
              std::wstring::npos)
        << row.access;
    for (const wchar_t* section :
         {L"Pages__Form input", L"Pages__Query string input", L"Pages__Generic data input"}) {
      // A section counts as filed when it has any entry at all, because each group holds just this
      // one page.
      const bool filed = !EntryKeys(data, section).empty();
      EXPECT_EQ(filed, row.section != nullptr && std::wstring(row.section) == section)
          << row.access << " " << ToUtf8(section);
    }
  }
}

TEST_F(WebPageTest, APageWithEverything) {
  // Methods and object usage are written only when these options are on, as
  // OptionsOffLeaveMethodsAndObjectsOut checks from the other side.
  context_.OutputMethods = true;
  context_.OutputObjects = true;
  context_.SQLProjectName = L"ShopDb";
  // The callback's HTML goes into the object usage section as given, and the objects it adds are
  // what file the page under "ActiveX (COM) Usage".
  context_.RenderObjectUsage = [](const File&, Attributes& objects) {
    objects.Add(L"ADODB.Connection", L"The database");
    return std::wstring(
        L"<p class='clsSectionHeader'>Server object: cn</p><blockquote>ADODB</blockquote>");
  };
  WebPage& page = Page(L"admin!users.asp");
  // The CR LF pair in the description becomes a single <br> in the topic.
  page.SetDescription(L"Lists the users.\r\nAdmins only.");
  page.SetSeeAlso(L"default.asp, admin!edit.asp");
  page.SetIncludeSource(true);
  page.SetParseClientScript(true);
  auto navigation = std::make_shared<FakeNavigation>(true);
  page.SetClientScript(navigation);
  // The leading tab stays in the shown table row, but the variable is filed under "UserID", as the
  // filing loop below expects.
  page.SessionVariables()->Add(L"\tUserID", L"The signed-in user.");
  page.CookieKeys()->Add(L"Prefs", L"");
  page.FormVariables()->Add(L"txtName", L"");
  page.QueryStringVariables()->Add(L"id", L"");
  page.ApplicationVariables()->Add(L"Visits", L"");
  page.SQLObjects()->Add(L"dbo.GetUsers", L"Reads users.");
  page.CallingPages()->Add(L"default.asp", L"Home", L"default.asp");

  InlineHTMLParser& parser = *page.HTMLParser();
  auto anchor = parser.Anchors().Add(L"Home");
  anchor->SetName(L"Home");
  anchor->SetTitle(L"Home");
  // A relative action is resolved against the page's folder, so "../default.asp" links to the
  // topic "default.asp.html".
  anchor->SetAction(L"../default.asp");
  auto form = parser.Forms().Add(L"frmUser");
  form->SetName(L"frmUser");
  form->SetTitle(L"frmUser");
  form->SetAction(L"users.asp");
  form->SetMethod(L"post");
  form->Elements().Add(L"txtName", L"text");
  auto frame = parser.Frames().Add(L"main");
  frame->SetName(L"main");
  frame->SetTitle(L"main");
  frame->SetAction(L"list.asp");

  File& file = *page.PageFile();
  file.SetIncludeSource(true);
  file.Includes()->Add(L"inc/header.inc", L"File include");
  auto procs = std::make_shared<Procs>();
  auto save = procs->Add(L"SaveUser");
  save->SetMethodType(L"Subroutine");
  save->SetLocation(L"Server ");
  save->SetLineNumber(12);
  save->SetDescription(L"Saves the user.");
  auto parameter = save->Parameters().Add(L"strName");
  parameter->SetName(L"strName");
  parameter->SetPassed(L"ByVal");
  parameter->SetDataType(L"String");
  // The "<" in this method name must come out escaped as "&lt;" for the topic to stay well formed.
  auto check = procs->Add(L"a<b");
  check->SetLocation(L"Client ");
  check->SetEventDescription(L"The onclick event of the btn object.");
  file.SetLocatedProcs(procs);

  WritePageTopic(page, context_);
  const std::wstring topic = Written(L"admin!users.asp.html");
  EXPECT_EQ(HtmlProblems(ToUtf8(topic)), std::vector<std::string>{}) << ToUtf8(topic);

  for (const wchar_t* part : {
           // The key's "!" shows as "/" in the title, the index entry and the contents, and the
           // part before it is the folder "admin" used for filing.
           L"<title>admin/users.asp</title>",
           L"<p>Lists the users.<br>Admins only.</p>",
           L"Access method: Form and Query String</p>",
           L"<p class='clsSectionHeader'>Session variables</p>",
           L"<nobr>\tUserID</nobr></TD><TD width=\"73%\" class='clsTableBorder'>The signed-in "
           L"user.&nbsp;",
           L"<p class='clsSectionHeader'>Cookie keys</p>",
           L"<p class='clsSectionHeader'>Input form variables</p>",
           L"<p class='clsSectionHeader'>Query string variables</p>",
           L"<p class='clsSectionHeader'>Application variables</p>",
           L"<a href=\"default.asp.html\">../default.asp</a>",
           L"frmUser",
           L"main",
           L"<TD width=\"27%\" class='clsTableBorderKey'><a "
           L"href=\"ms-its:ShopDb.chm::/dbo.GetUsers.html\">dbo.GetUsers</a></TD><TD "
           L"width=\"73%\" class='clsTableBorder'>Reads "
           L"users.&nbsp;</TD></TR></table></blockquote>",
           L"<br><br><font class='clsSectionHeader'><i>Page is a web dialog.</i></font><br>"
           L"<p class='clsSectionHeader'>Dialog windows opened</p><blockquote>"
           L"<p class='clsSectionHeader'>Dialog #D</p><blockquote><p>"
           L"<font class='clsLabelHeader'>Dialog type: </font><font class=clsLabelDescription>"
           L"Modal</font> <br></p></blockquote></blockquote>"
           L"<p class='clsSectionHeader'>Windows opened</p><blockquote>"
           L"<p class='clsSectionHeader'>Window #W</p><blockquote><p>"
           L"<font class='clsLabelHeader'>Target: </font><font class=clsLabelDescription>"
           L"New window</font> <br></p></blockquote></blockquote>",
           L"<p class='clsSectionHeader'>Files directly included:</p>",
           L"<nobr>inc/header.inc</nobr>",
           L"<p class='clsSectionHeader'>Methods in file:</p>",
           L"<a href=\"admin!users.asp_src.html#12\">SaveUser</a>",
           L"<a href=\"admin!users.asp_src.html#0\">a&lt;b</a>",
           L"<p class='clsSectionHeader'>Object usage:</p><blockquote><p "
           L"class='clsSectionHeader'>Server object: cn</p><blockquote>ADODB</blockquote>"
           L"</blockquote>",
           L"<p class='clsSectionHeader'>Calling web pages</p>",
           L"<a class='clsLink' href=\"default.asp.html\">default.asp</a></TD> <TD width=\"73%\" "
           L"class='clsTableBorder'>Home&nbsp;</TD>",
           L"<p class='clsSectionHeader'>See also </p><div><blockquote "
           L"class='clsObjectDescription'><a class=\"clsSectionLink\"  "
           L"href=\"default.asp.html\">default.asp</a>",
           L"<p class='clsSectionHeader'>Applies to </p>",
           L"<a class=\"clsSectionLink\" href=\"admin!users.asp_src.html\">Source</a>",
           L"<p>&copy; 2024 Shop</p>",
       }) {
    EXPECT_NE(topic.find(part), std::wstring::npos) << ToUtf8(part);
  }
  // Every placeholder in the full template must have been replaced.
  EXPECT_EQ(topic.find(L"##"), std::wstring::npos);

  // The client navigation was told where the page sits.
  EXPECT_EQ(navigation->base_path_, L"admin!");
  EXPECT_EQ(navigation->known_pages_, known_pages_);

  // Filing: by folder in every section the page belongs to, and its variables and objects.
  for (const wchar_t* section :
       {L"Pages__All__admin", L"Pages__Collects data__admin", L"Pages__Database access__admin",
        L"Pages__Web dialogs__admin", L"Pages__Generic data input__admin",
        L"Session variables__UserID__admin", L"Cookies__Prefs__admin",
        L"Application variables__Visits__admin", L"ActiveX (COM) Usage__ADODB.Connection__admin"}) {
    EXPECT_EQ(EntryKeys(data_, section), std::vector<std::wstring>{L"users.asp"})
        << ToUtf8(section);
  }
  // The index key is the shown name with "/", while the value is the Name, which locates the topic
  // file.
  EXPECT_EQ(index_entries_, (std::vector<std::pair<std::wstring, std::wstring>>{
                                {L"admin/users.asp", L"admin!users.asp"}}));
}

// The dialog section and its filing need both the ParseClientScript option and a navigation
// object; with either one missing, the page writes no dialog text.
TEST_F(WebPageTest, ClientNavigationNeedsTheOptionAndTheAnalysis) {
  WebPage& page = Page(L"a.asp");
  page.SetClientScript(std::make_shared<FakeNavigation>(true));
  WritePageTopic(page, context_);  // ParseClientScript is off
  EXPECT_EQ(Written(L"a.asp.html").find(L"web dialog"), std::wstring::npos);
  EXPECT_TRUE(EntryKeys(data_, L"Pages__Web dialogs").empty());

  page.SetParseClientScript(true);
  page.SetClientScript(nullptr);
  WritePageTopic(page, context_);
  EXPECT_EQ(Written(L"a.asp.html").find(L"web dialog"), std::wstring::npos);
}

// With SQLViaLedgerist set and an empty SQLIndex, no object here has a topic, so the section is
// left out entirely, yet the page still counts as having database access.
TEST_F(WebPageTest, SQLObjectsWithoutTopicsGiveNoSectionButFileThePage) {
  context_.SQLProjectName = L"ShopDb";
  context_.SQLViaLedgerist = true;
  Attributes index;
  context_.SQLIndex = &index;
  WebPage& page = Page(L"a.asp");
  page.SQLObjects()->Add(L"dbo.Missing", L"");
  WritePageTopic(page, context_);
  EXPECT_EQ(Written(L"a.asp.html").find(L"SQL objects referenced"), std::wstring::npos);
  EXPECT_EQ(EntryKeys(data_, L"Pages__Database access"), std::vector<std::wstring>{L"a.asp"});
}

// The fixture leaves OutputMethods and OutputObjects unset, so located methods are left out and
// the object usage callback is never even called.
TEST_F(WebPageTest, OptionsOffLeaveMethodsAndObjectsOut) {
  bool rendered = false;
  context_.RenderObjectUsage = [&](const File&, Attributes&) {
    rendered = true;
    return std::wstring(L"X");
  };
  WebPage& page = Page(L"a.asp");
  page.PageFile()->SetLocatedProcs(std::make_shared<Procs>());
  page.PageFile()->LocatedProcs()->Add(L"Go");
  WritePageTopic(page, context_);
  EXPECT_EQ(Written(L"a.asp.html").find(L"Methods in file:"), std::wstring::npos);
  EXPECT_FALSE(rendered);
}

// The classic layout replaces the banner with an empty "divClassic" placeholder and writes
// See-also and Applies-to lists as object parameters of the form "label;file". Without
// SetIncludeSource, no "_SRC" listing link appears.
TEST_F(WebPageTest, ClassicLayout) {
  context_.ClassicOutput = true;
  WebPage& page = Page(L"shop!cart.asp");
  page.SetSeeAlso(L"default.asp");
  WritePageTopic(page, context_);
  const std::wstring topic = Written(L"shop!cart.asp.html");
  EXPECT_EQ(HtmlProblems(ToUtf8(topic)), std::vector<std::string>{}) << ToUtf8(topic);
  EXPECT_NE(topic.find(L"<div id=\"divClassic\"></div>"), std::wstring::npos);
  EXPECT_NE(topic.find(L"ID=\"shop!cart.asp_SA\""), std::wstring::npos);
  EXPECT_NE(topic.find(L"<PARAM NAME=\"Item1\" VALUE=\"default.asp;default.asp.html\">"),
            std::wstring::npos);
  // The page is listed under its folder of all pages.
  EXPECT_NE(topic.find(L"VALUE=\"Pages__All - __shop;Pages__All__shop_at.html\""),
            std::wstring::npos);
  EXPECT_EQ(topic.find(L"stdBanner"), std::wstring::npos);  // no banner in the classic layout
  EXPECT_EQ(topic.find(L"_SRC"), std::wstring::npos);       // no listing
}

// Placeholders match in any letter case: the project header replaces the standard banner, and the
// style sheet name is used as given.
TEST_F(WebPageTest, CustomHeaderStyleSheetAndScriptEscapes) {
  context_.ProjectPageHeader = L"<div class='mine'>Header</div>";
  context_.StyleSheetName = L"site.css";
  context_.PageTemplate =
      L"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
      L"<link rel=\"stylesheet\" href=\"##STYLESHEET\"></head><body>##templateheader"
      L"<pre>##TemplateDesc</pre></body></html>";
  WebPage& page = Page(L"a.asp");
  // A description that came through masking keeps the script escapes it protected.
  page.SetDescription(L"say " + std::wstring(EscTickMark) + L"x");
  WritePageTopic(page, context_);
  const std::wstring topic = Written(L"a.asp.html");
  EXPECT_NE(topic.find(L"href=\"site.css\""), std::wstring::npos);
  EXPECT_NE(topic.find(L"<body><div class='mine'>Header</div>"), std::wstring::npos);
  EXPECT_NE(topic.find(L"<pre>say \\'x</pre>"), std::wstring::npos);
}

// Each key holds a character that forces a HexName file name or needs escaping in markup. The same
// key serves as the page, a See-also target and a form variable, so every place it shows is
// checked in both layouts.
TEST_F(WebPageTest, AwkwardNamesStayWellFormedAndOpenable) {
  struct Row {
    const wchar_t* key;
    const wchar_t* file;   // the topic's file name in the output folder
    const wchar_t* title;  // how the name shows in the title
  } rows[] = {
      {L"a#b.asp", L"6123622E617370.html", L"a#b.asp"},
      {L"R&D!x<y>.asp", L"52264421783C793E2E617370.html", L"R&amp;D/x&lt;y&gt;.asp"},
      {L"say \"hi\" 'now'.asp", L"736179202268692220276E6F77272E617370.html",
       L"say &quot;hi&quot; 'now'.asp"},
      {L"caf\u00e9!\u0444\u0430\u0439\u043b.asp",
       L"636166E921U000444U000430U000439U00043B2E617370.html",
       L"caf\u00e9/\u0444\u0430\u0439\u043b.asp"},
  };
  for (const bool classic : {false, true}) {
    context_.ClassicOutput = classic;
    for (const Row& row : rows) {
      WebPage page;
      page.SetKey(row.key);
      page.SetOutputPath(out_.Path());
      page.SetIncludeSource(true);
      page.SetSeeAlso(row.key);
      page.FormVariables()->Add(row.key, L"");
      WritePageTopic(page, context_);
      // The expected name is the HexName form listed in the row, so a topic written under its
      // plain name would not be found here.
      const std::wstring topic = Written(row.file);
      EXPECT_NE(topic.find(L"<title>" + std::wstring(row.title) + L"</title>"), std::wstring::npos)
          << ToUtf8(row.key);
      EXPECT_EQ(HtmlProblems(ToUtf8(topic)), std::vector<std::string>{}) << ToUtf8(row.key) << "\n"
                                                                         << ToUtf8(topic);
    }
  }
  // A name with "#" is filed with the page name as shown and the hexadecimal file as target.
  const auto entry = data_.Item(L"Pages__All")->Item(L"a#b.asp");
  EXPECT_EQ(entry->Value, Out(L"6123622E617370.html"));
}

// An output folder that does not exist makes the write fail; the EngineError carries the prefixed
// description with the path and the system reason, and the same text is logged.
TEST_F(WebPageTest, AFileThatCannotBeWrittenIsLoggedAndRaised) {
  testing::LogCapture log;
  WebPage& page = Page(L"a.asp");
  page.SetOutputPath(Out(L"missing"));
  try {
    WritePageTopic(page, context_);
    FAIL() << "no error";
  } catch (const EngineError& error) {
    const std::wstring expected = L"WebPage::WriteHTML::Unable to write the file [" +
                                  Out(L"missing") + L"/a.asp.html]: No such file or directory.";
    EXPECT_EQ(error.Description(), expected);
    bool logged = false;
    for (const std::wstring& line : log.texts())
      logged |= line.find(expected) != std::wstring::npos;
    EXPECT_TRUE(logged);
  }
}

// Backslashes and dots in a key are written in hexadecimal, so the file lands inside the output
// folder under its HexName and nowhere else.
TEST_F(WebPageTest, NamesThatWouldLeaveTheOutputFolderStayInIt) {
  // A folder separator in a name is written in hexadecimal, so the topic cannot leave the
  // output folder.
  WebPage& page = Page(L"..\\..\\evil.asp");
  WritePageTopic(page, context_);
  EXPECT_FALSE(FileExists(CollapseDots(Out(L"../../evil.asp.html"))));
  EXPECT_FALSE(FileExists(Out(L"evil.asp.html")));
  EXPECT_TRUE(FileExists(Out(L"2E2E5C2E2E5C6576696C2E617370.html")));
}

}  // namespace
}  // namespace quillet
