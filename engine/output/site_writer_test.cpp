/*
 * Tests the site writer with a fixture that wires an empty shop project into a SiteView: no pages,
 * no includes, two custom sections and one custom datum. Each test runs one writing step into a
 * temporary output folder. It then checks the topic files there, and the list of written files, by
 * searching them for expected markup. Writer() builds a fresh view and writer from the fixture's
 * current state, so a test changes options_ or the collections first and calls Writer()
 * afterwards.
 */
#include "engine/output/site_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/analysis/files.h"
#include "engine/common/attributes.h"
#include "engine/common/hex_name.h"
#include "engine/common/page_keys.h"
#include "engine/output/flow_overview.h"
#include "engine/output/flow_picture.h"
#include "engine/output/toc_data.h"
#include "engine/output/toc_data_group.h"
#include "engine/output/toc_sections.h"
#include "engine/output/web_page.h"
#include "engine/output/web_pages.h"
#include "platform/fs/fs.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using quillet::testing::ReadBytes;
using quillet::testing::TempDir;

// A writer over an empty site of a shop: no pages, no includes, two custom sections.
class SiteWriterTest : public ::testing::Test {
 protected:
  SiteWriterTest() {
    options_.DestinationPath = out_.Path();
    options_.ProjectName = L"Shop";
    // Holds "&" and a CR LF so that the overview test can check escaping and the line break
    // becoming "<br>".
    options_.ProjectDescription = L"Orders & stock\r\nby branch";
    options_.SilentMode = true;
    // The "__" in the second key nests it under "Sales": the summary test expects Sales_at.html to
    // link Sales__Returns_at.html with the text "Returns".
    custom_sections_.Add(L"Sales", L"What the shop sells", false, eNoLead)->ShowLinks = true;
    custom_sections_.Add(L"Sales__Returns", L"Goods coming back", false, eNoLead)->ShowLinks = true;
    // The one entry of the Returns section, which its summary is expected to name ("refund.asp").
    custom_data_.AddDatumToGroup(L"Sales__Returns", L"refund.asp", out_.Path("refund.asp.html"), 13,
                                 L"", 0, false);
  }

  SiteWriter Writer() {
    SiteView view;
    view.Pages = &pages_;
    view.Includes = &files_;
    view.SQLIndex = &sql_index_;
    view.PageSections = &page_sections_;
    view.PageData = &page_data_;
    view.CustomSections = &custom_sections_;
    view.CustomData = &custom_data_;
    // Returns the project template for "template.nhhp", the summary template for
    // "template_at.nhtml" and an empty string for any other name. It hands back references to
    // members and captures this, so the writer must not outlive the fixture.
    view.Template = [this](std::wstring_view name) -> const std::wstring& {
      if (name == L"template.nhhp") return project_template_;
      return name == L"template_at.nhtml" ? summary_template_ : empty_;
    };
    view.TempFiles = &written_;
    // Every path the writer reports lands in written_, which the tests query with Exists and
    // ForEach.
    view.AddTempFile = [this](std::wstring_view path) { written_.Add(path); };
    view.IndexEntries = &index_entries_;
    view.PageErrors = &page_errors_;
    view.KnownPages = std::make_shared<const PageKeys>();
    return SiteWriter(options_, std::move(view), events_);
  }

  // Reads the topic as raw bytes, so each find compares against the markup exactly as written,
  // entities included.
  std::string Topic(std::string_view name) const { return ReadBytes(out_.path() / name); }

  TempDir out_;
  SiteWriterOptions options_;
  WebPages pages_;
  Files files_;
  Attributes sql_index_, index_entries_, page_errors_;
  TOCSections page_sections_, custom_sections_;
  TOCDataGroup page_data_, custom_data_;
  WrittenFiles written_;
  WriterEvents events_;
  std::wstring empty_;
  // The project writer replaces ##FileList; the "[FILES]\r\n" before it lets tests match the start
  // of the list.
  std::wstring project_template_ = L"[FILES]\r\n##FileList";
  // The "|" between placeholders marks where one value ends, e.g. "What the shop sells|" ends
  // ##TemplateDesc.
  std::wstring summary_template_ =
      L"<title>##spTemplateTitle</title><link href=\"##StyleSheet\"><h1>##spTemplate</h1>"
      L"##TemplateDesc|##TemplateLinks|##TemplateHeader|##TemplateCopy";
};

TEST_F(SiteWriterTest, SummaryOfASectionLinksItsFoldersAndEntries) {
  Writer().WriteAppliesTo();
  const std::string sales = Topic("Sales_at.html");
  EXPECT_NE(sales.find("<title>Shop - Sales</title>"), std::string::npos);
  // Title and heading both join the project name and the section name with " - ".
  EXPECT_NE(sales.find("<h1>Shop - Sales</h1>What the shop sells|"), std::string::npos);
  EXPECT_NE(sales.find("<a class='clsSectionLink' href=\"Sales__Returns_at.html\">Returns</a>"),
            std::string::npos);
  const std::string returns = Topic("Sales__Returns_at.html");
  EXPECT_NE(returns.find("refund.asp"), std::string::npos);
  EXPECT_TRUE(written_.Exists(out_.Path("Sales_at.html")));
}

TEST_F(SiteWriterTest, SectionKeyLeadingOutsideStaysInTheOutputFolder) {
  custom_sections_.Add(L"../../escape", L"Out", false, eNoLead);
  Writer().WriteAppliesTo();
  // A key that climbs out of the folder still gets a summary, under a hexadecimal file name inside
  // the output folder.
  EXPECT_TRUE(written_.Exists(out_.Path("2E2E2F2E2E2F6573636170655F6174.html")));
  // Every written path, not only the new one, must lie inside the output folder.
  written_.ForEach([&](const std::wstring& path) { EXPECT_TRUE(IsPathInside(path, out_.Path())); });
}

TEST_F(SiteWriterTest, OverviewShowsTheDescriptionWithLineBreaks) {
  // Both files are absent; the overview is still written.
  options_.StyleSheetName = L"missing.css";
  options_.ScriptName = L"missing.js";
  Writer().WriteDefault();
  EXPECT_NE(Topic("default.html").find("<h1>Shop</h1>Orders &amp; stock<br>by branch|"),
            std::string::npos);
}

// The project's name, style sheet, description and copyright are text wherever a topic shows
// them: escaped as text, or as an attribute value in the style sheet's link.
TEST_F(SiteWriterTest, ProjectTextsShowAsTextInTheOverviewAndSummaries) {
  options_.ProjectName = L"Q&A <\"Shop\">";
  options_.StyleSheetName = L"look\"<&>.css";
  options_.ScriptName = L"missing.js";
  options_.ProjectDescription = L"<b>Orders</b> & \"stock\"";
  options_.CopyrightText = L"(c) <Tom & \"Jerry\">";
  Writer().WriteDefault();
  Writer().WriteAppliesTo();
  const std::string overview = Topic("default.html");
  const std::string sales = Topic("Sales_at.html");
  for (const std::string& topic : {overview, sales}) {
    EXPECT_NE(topic.find("<link href=\"look&quot;&lt;&amp;&gt;.css\">"), std::string::npos);
    EXPECT_NE(topic.find("|(c) &lt;Tom &amp; &quot;Jerry&quot;&gt;"), std::string::npos);
  }
  EXPECT_NE(overview.find("<title>Q&amp;A &lt;&quot;Shop&quot;&gt;</title>"), std::string::npos);
  EXPECT_NE(overview.find("&lt;b&gt;Orders&lt;/b&gt; &amp; &quot;stock&quot;|"), std::string::npos);
  EXPECT_NE(sales.find("<h1>Q&amp;A &lt;&quot;Shop&quot;&gt; - Sales</h1>"), std::string::npos);
}

TEST_F(SiteWriterTest, ProjectFileListsTheTopicsStillToCome) {
  const std::wstring page = out_.Path("refund.asp.html");
  written_.Add(page);
  Writer().WriteProject();
  const std::string project = Topic("Shop.hhp");
  // rfind(prefix, 0) == 0 tests that the file starts with the prefix. Files already written come
  // first, then default.html, although this test writes only the project.
  EXPECT_EQ(project.rfind("[FILES]\r\nrefund.asp.html\r\ndefault.html\r\n", 0), 0u) << project;
  // The section summaries are listed too, in section order, though WriteAppliesTo never ran here.
  EXPECT_NE(project.find("\r\nSales_at.html\r\nSales__Returns_at.html\r\n"), std::string::npos)
      << project;
  EXPECT_TRUE(written_.Exists(out_.Path("Shop.hhp")));
}

// The compiler takes in only the files the project names: a picture a topic shows is named
// with the topics; the run's own files are not.
TEST_F(SiteWriterTest, ProjectFileListsThePicturesAndNoRunFiles) {
  // Build.sh and hhc.log are recorded as written but must stay out of the project's file list.
  for (const char* name : {"refund.asp.html", "refund.asp_flow.png", "Build.sh", "hhc.log"}) {
    const std::wstring path = out_.Path(name);
    written_.Add(path);
  }
  Writer().WriteProject();
  const std::string project = Topic("Shop.hhp");
  EXPECT_EQ(
      project.rfind("[FILES]\r\nrefund.asp.html\r\nrefund.asp_flow.png\r\ndefault.html\r\n", 0), 0u)
      << project;
  EXPECT_EQ(project.find("Build.sh"), std::string::npos) << project;
  EXPECT_EQ(project.find("hhc.log"), std::string::npos) << project;
}

TEST_F(SiteWriterTest, FlowOverviewsPerFolderAndOfTheSiteOnlyWithSiteGraphs) {
  page_sections_.Add(L"Pages", L"", false, eNoLead);
  page_sections_.Add(L"Pages__Site flow", L"", false, eNoLead);
  // The admin folder spelled two ways is one overview; a folder with an odd name gets the
  // topic name every link to it uses.
  for (const wchar_t* key :
       {L"default.asp", L"admin!users.asp", L"Admin!Edit.asp", L"r&d!plan.asp"}) {
    WebPage page;
    page.SetKey(key);
    page.SetOutputPath(out_.Path());
    pages_.AddWebPage(&page);
  }
  std::vector<std::wstring> overviews;
  for (const wchar_t* stem :
       {L"_siteflow_all", L"_siteflow_root", L"_siteflow!admin", L"_siteflow!r&d"}) {
    // Expected names go through the same naming helpers as the writer, so an odd folder name is
    // compared as written.
    overviews.push_back(out_.Path() + L"/" + TopicFileName(stem));
    overviews.push_back(out_.Path() + L"/" + PictureFileName(stem + std::wstring(L"_flow")));
  }
  // With SiteGraphs off, none of the eight files exist and nothing is filed. With it on, all exist
  // and four entries are filed: all, root, admin and r&d.
  for (const bool on : {false, true}) {
    options_.SiteGraphs = on;
    Writer().WritePages();
    EXPECT_EQ(page_errors_.Count(), 0u);
    for (const std::wstring& name : overviews)
      EXPECT_EQ(written_.Exists(name), on) << ToUtf8(name);
    const TOCData* filed = page_data_.Find(L"Pages__Site flow");
    // Find gives null while no entry has been filed under that section.
    EXPECT_EQ(filed != nullptr ? filed->Count() : 0u, on ? 4u : 0u);
  }
  const std::string admin = Topic("_siteflow!admin.html");
  EXPECT_NE(admin.find("src=\"_siteflow!admin_flow.png\""), std::string::npos);
  // Both spellings of the admin folder link from the one overview, each by its own key.
  EXPECT_NE(admin.find("href=\"Admin!Edit.asp.html\""), std::string::npos) << admin;
  EXPECT_NE(admin.find("href=\"admin!users.asp.html\""), std::string::npos) << admin;
  EXPECT_NE(Topic(ToUtf8(TopicFileName(L"_siteflow_all"))).find("the pages of the whole site"),
            std::string::npos);
}

TEST_F(SiteWriterTest, AnOverviewTooLargeToReadIsNotDrawn) {
  page_sections_.Add(L"Pages", L"", false, eNoLead);
  page_sections_.Add(L"Pages__Site flow", L"", false, eNoLead);
  std::vector<std::wstring> keys = {L"default.asp"};
  // The inclusive bound adds kOverviewMostNodes + 1 archive pages, one over the limit. That is too
  // many for the archive overview, and for the whole-site overview, which also holds default.asp.
  for (size_t i = 0; i <= kOverviewMostNodes; ++i)
    keys.push_back(L"archive!number" + std::to_wstring(i) + L".asp");
  for (const std::wstring& key : keys) {
    WebPage page;
    page.SetKey(key);
    page.SetOutputPath(out_.Path());
    pages_.AddWebPage(&page);
  }
  options_.SiteGraphs = true;
  Writer().WritePages();
  EXPECT_EQ(page_errors_.Count(), 0u);
  EXPECT_TRUE(written_.Exists(out_.Path("_siteflow_root.html")));
  EXPECT_FALSE(written_.Exists(out_.Path("_siteflow!archive.html")));
  EXPECT_FALSE(written_.Exists(out_.Path("_siteflow_all.html")));
  // Only the root overview, holding default.asp alone, is drawn and filed.
  EXPECT_EQ(page_data_.Find(L"Pages__Site flow")->Count(), 1u);
}

}  // namespace
}  // namespace quillet
