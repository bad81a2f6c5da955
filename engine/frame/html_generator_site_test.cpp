// End to end through the generator's calling order: a small site (pages with an include, a
// form, anchors, a frameset, session variables, a page name holding "#") analysed and written
// into an output folder, then the written help checked as a whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/analysis/files.h"
#include "engine/analysis/include_links.h"
#include "engine/common/engine_values.h"
#include "engine/common/hex_name.h"
#include "engine/frame/html_generator.h"
#include "engine/frame/html_generator_test_run.h"
#include "engine/model/link_details.h"
#include "engine/output/toc_definitions.h"
#include "engine/output/web_pages.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "platform/xml/xml_document.h"
#include "tests/support/html_check.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Templates for an install folder that does not ship its own yet: every placeholder the
// writers fill, in valid HTML.
constexpr char kPageTemplate[] =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
    "<title>##spTemplate</title><link rel=\"stylesheet\" href=\"##StyleSheet\"></head><body>"
    "##divOutputType##TemplateHeader<div>##TopMenu</div><div>##TemplateDesc</div>"
    "<div>##TemplateAccess</div><div>##TemplateSessionVariables##TemplateRequestCookies"
    "##TemplateRequestForm##TemplateRequestQuery##TemplateRequestVariables"
    "##TemplateApplicationVariables##TemplateAnchors##TemplateImageMaps##TemplateHTMLForms"
    "##TemplateRedirects##TemplateFrames##TemplateClientNavigation##TemplateStoredProcedures"
    "##TemplateCallingPages##TemplateIncludeFiles##TemplateMethods##TemplateObjects</div>"
    "<div>##BottomMenu</div><p>##TemplateCopy</p></body></html>";
constexpr char kSummaryTemplate[] =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
    "<title>##spTemplateTitle</title><link rel=\"stylesheet\" href=\"##StyleSheet\"></head>"
    "<body>##divOutputType##TemplateHeader<div>##TopMenu</div><h1>##spTemplate</h1>"
    "<div>##TemplateDesc</div><div>##TemplateLinks</div><p>##TemplateCopy</p></body></html>";
constexpr char kContentsTemplate[] =
    "<HTML><BODY><OBJECT type=\"text/site properties\"></OBJECT>\r\n<UL>\r\n"
    "##TemplateAppliesTo</UL>\r\n</BODY></HTML>\r\n";
constexpr char kIndexTemplate[] = "<HTML><BODY><UL>\r\n##TemplateIndex</UL>\r\n</BODY></HTML>\r\n";
constexpr char kProjectTemplate[] =
    "[OPTIONS]\r\nCompiled file=##TemplateFile\r\nContents file=##TemplateProject.hhc\r\n"
    "Index file=##TemplateProject.hhk\r\nDefault topic=default.html\r\n\r\n[FILES]\r\n"
    "##FileList";
constexpr char kStandardDefinition[] =
    "<standard>"
    "<group name=\"Pages\"><description>Pages</description>"
    "<group name=\"All\"><description>All pages</description>"
    "<ChildDescription>Pages in %s</ChildDescription></group>"
    "<group name=\"Collects data\"><description>Pages with forms</description></group>"
    "<group name=\"Form input\"><description>Form input</description></group>"
    "<group name=\"Query string input\"><description>Query string input</description></group>"
    "<group name=\"Generic data input\"><description>Generic input</description></group>"
    "</group>"
    "<group name=\"Session variables\"><description>Session variables</description>"
    "<ChildDescription>Session variable %s</ChildDescription></group>"
    "<group name=\"Includes\"><description>Include files</description></group>"
    "<group name=\"Server script libraries\"><description>Server libraries</description></group>"
    "<group name=\"Client script libraries\"><description>Client libraries</description></group>"
    "</standard>";

// The installed data file `name` when the install folder ships a non-empty one, else
// `fallback`; so the test grows stricter as the shipped templates arrive.
std::string InstallData(const std::string& name, const char* fallback) {
  const fs::path shipped = testing::SourceDir() / "install" / name;
  std::error_code ec;
  if (fs::exists(shipped, ec) && fs::file_size(shipped, ec) > 0) return testing::ReadBytes(shipped);
  return fallback;
}

std::string Unescape(std::string text) {
  for (const auto& [entity, plain] : std::vector<std::pair<std::string, std::string>>{
           {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at)) {
      text.replace(at, entity.size(), plain);
      at += plain.size();
    }
  }
  return text;
}

// The local files a text links to: href and src values, and the sitemap's Local values,
// without fragments; external and script targets left out.
std::set<std::string> LocalTargets(const std::string& text) {
  static const std::regex kLink(
      R"re((?:href|src)\s*=\s*"([^"]*)"|(?:href|src)\s*=\s*'([^']*)'|name="Local" value="([^"]*)")re",
      std::regex::icase);
  std::set<std::string> targets;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kLink);
       it != std::sregex_iterator(); ++it) {
    std::string value = (*it)[1].matched   ? (*it)[1].str()
                        : (*it)[2].matched ? (*it)[2].str()
                                           : (*it)[3].str();
    value = Unescape(value);
    if (const size_t hash = value.find('#'); hash != std::string::npos) value.resize(hash);
    if (value.empty() || value.find(':') != std::string::npos) continue;
    targets.insert(value);
  }
  return targets;
}

class SiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.Write("template.nhtml", InstallData("template.nhtml", kPageTemplate));
    install_.Write("template_at.nhtml", InstallData("template_at.nhtml", kSummaryTemplate));
    install_.Write("template.nhhc", InstallData("template.nhhc", kContentsTemplate));
    install_.Write("template.nhhk", InstallData("template.nhhk", kIndexTemplate));
    install_.Write("template.nhhp", InstallData("template.nhhp", kProjectTemplate));
    install_.Write("stylesheet.css", InstallData("stylesheet.css", "body { margin: 0 }\n"));
    install_.Write("doc.js", InstallData("doc.js", "// formatting\n"));
    install_.Write("xml/Standard.xml", InstallData("xml/Standard.xml", kStandardDefinition));
    SetInstallFolder(install_.Path());
    SetHelpCompilerFolder(L"/usr/bin");
    site_ = testing::SourceDir() / "tests" / "fixtures" / "site";
  }
  void TearDown() override {
    SetInstallFolder(L"");
    SetHelpCompilerFolder(L"");
  }

  // Runs the whole calling order over the fixture site.
  void Run(HTMLGenerator& g) {
    GeneratorOptions& o = g.options();
    o.SilentMode = true;
    o.DestinationPath = out_.Path();
    o.ParseAnchor = o.ParseHTMLForm = o.ParseFrames = o.ParseRedirect = true;
    o.ParseSession = o.ParseRequestForm = o.ParseRequestQueryString = true;
    o.RecurseIncludes = o.IncludeIncludes = o.OutputMethods = true;
    g.SetSourcePath(FromUtf8(site_.string()));
    g.SetProjectFileName(L"Shop.chm");
    o.ProjectName = L"Shop";

    XmlDocument standard;
    ASSERT_TRUE(standard.Load(install_.Path("xml/Standard.xml")));
    if (g.PageSections().Count() == 0) {
      GetCustomGroupHeaders(L"standard", false, g.PageSections(), &g.PageData(), standard);
    }

    testing::DocumentPages(g, pages_);
    g.WriteHHC();
    g.WriteHHK();
    g.WriteHHP();
    g.WriteDefault();
    g.WriteAppliesTo();
  }

  std::string Read(const std::string& name) const { return testing::ReadBytes(out_.path() / name); }
  bool Written(const std::wstring& name) const { return FileExists(out_.Path(ToUtf8(name))); }

  TempDir install_;
  TempDir out_;
  fs::path site_;
  std::vector<std::wstring> pages_ = {L"default.asp", L"products.asp", L"order.asp",
                                      L"frames.htm",  L"help#1.htm",   L"admin/login.asp"};
};

// Counts the occurrences of `tag` ("<table", "</table") in lower-case `html`.
size_t CountTag(const std::string& html, const std::string& tag) {
  size_t n = 0;
  for (size_t at = html.find(tag); at != std::string::npos; at = html.find(tag, at + 1))
    ++n;
  return n;
}

// A site whose names, attribute values, queries, titles and Response.Write concatenations
// hold markup: every topic shows them as text.
TEST_F(SiteTest, ValuesFromTheSiteAreTextInEveryTopic) {
  site_ = testing::SourceDir() / "tests" / "fixtures" / "hostile-values";
  pages_ = {L"default.asp", L"search.asp"};
  HTMLGenerator g;
  Run(g);

  size_t topics = 0;
  for (const auto& entry : fs::directory_iterator(out_.path())) {
    if (entry.path().extension() != ".html") continue;
    ++topics;
    const std::string name = entry.path().filename().string();
    const std::string html = testing::ReadBytes(entry.path());
    std::string lower = html;
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* tag : {"<img src=x", "<img onerror", "<b onmouseover", "<script>alert",
                            "<tr>\" & strle", "<td class=\" %"})
      EXPECT_EQ(lower.find(tag), std::string::npos) << name << " holds " << tag;
    EXPECT_EQ(CountTag(lower, "<table"), CountTag(lower, "</table")) << name;
    EXPECT_EQ(lower.find("&amp;amp;"), std::string::npos) << name;
    for (wchar_t c : FromUtf8(html))
      EXPECT_FALSE(c >= 0xE000 && c <= 0xF8FF) << name << " holds U+" << std::hex << int(c);
  }
  EXPECT_GE(topics, 4u);

  // What the page showed is still there, as text.
  const std::string page = Read("default.asp.html");
  EXPECT_NE(page.find("Q&amp;A &lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(page.find("f&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(page.find("Link text: A &amp; B"), std::string::npos);
}

// Pages in two folders take in one include with a relative link and a tag describing that
// link: each page documents its own copy of the include's items, resolved from its own
// folder and described once, whatever the order the pages are documented in.
TEST_F(SiteTest, EachPageDocumentsItsOwnCopyOfAnIncludesItems) {
  site_ = testing::SourceDir() / "tests" / "fixtures" / "doctags";
  const auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++n;
    return n;
  };
  for (const auto& order : {std::vector<std::wstring>{L"orders.asp", L"reports/daily.asp"},
                            std::vector<std::wstring>{L"reports/daily.asp", L"orders.asp"}}) {
    pages_ = order;
    fs::remove_all(out_.path());
    fs::create_directories(out_.path());
    HTMLGenerator g;
    Run(g);
    const std::string orders = Read("orders.asp.html");
    const std::string daily = Read("reports!daily.asp.html");
    ASSERT_FALSE(daily.empty());
    EXPECT_EQ(count(orders, "The clerk's order list."), 1u) << ToUtf8(order[0]);
    EXPECT_EQ(count(daily, "The clerk's order list."), 1u) << ToUtf8(order[0]);
    // The include's "orders.asp" is the page itself at the root, and no page in reports/.
    EXPECT_NE(orders.find("<a href=\"orders.asp.html\">orders.asp</a>"), std::string::npos);
    EXPECT_EQ(daily.find("<a href=\"orders.asp.html\">orders.asp</a>"), std::string::npos)
        << ToUtf8(order[0]);
    // The daily report's own link to the list follows the include's under the next number.
    EXPECT_NE(daily.find("Orders #2"), std::string::npos);
    EXPECT_NE(daily.find("<a href=\"orders.asp.html\">../orders.asp</a>"), std::string::npos);
  }
}

// Two pages of the same file name in two folders: each page's Applies to list names the
// sections it is filed under, not those of the other page.
TEST_F(SiteTest, AppliesToNamesOnlyThePagesOwnSections) {
  pages_ = {L"default.asp", L"admin/default.asp", L"admin/login.asp"};
  HTMLGenerator g;
  Run(g);
  const std::string root = Read("default.asp.html");
  const std::string admin = Read("admin!default.asp.html");
  ASSERT_FALSE(admin.empty());
  EXPECT_NE(root.find("href=\"Pages__All_at.html\""), std::string::npos);
  EXPECT_EQ(root.find("__admin_at.html"), std::string::npos);
  EXPECT_NE(admin.find("href=\"Pages__All__admin_at.html\""), std::string::npos);
  EXPECT_NE(admin.find("href=\"Pages__Query string input__admin_at.html\""), std::string::npos);
  EXPECT_EQ(admin.find("href=\"Pages__All_at.html\""), std::string::npos);
}

TEST_F(SiteTest, TheWholeRunWritesAConsistentHelpProject) {
  HTMLGenerator g;
  Run(g);

  // Every page has its topic, named as links name it, and no second copy.
  WebPages& pages = g.GetWebPages();
  if (pages.Count() > 0) {
    EXPECT_EQ(pages.Count(), 6u);
  }
  for (const auto& entry : pages) {
    const std::wstring& name = entry.item->Name();
    EXPECT_TRUE(Written(LinkTarget(name + L".html"))) << ToUtf8(name);
    EXPECT_FALSE(Written(LinkTarget(L"!" + name + L".html"))) << ToUtf8(name);
  }
  EXPECT_FALSE(Written(L"help#1.htm.html"));

  // Every include has its one topic, and lists who includes it.
  Files& includes = g.ProjectIncludes();
  EXPECT_EQ(includes.Count(), 3u);
  for (const auto& entry : includes) {
    const std::wstring link = IncludeLink(entry.item->FilePath(), includes.RootPath());
    EXPECT_TRUE(Written(LinkTarget(link + L".html"))) << ToUtf8(link);
    EXPECT_FALSE(Written(LinkTarget(L"!" + link + L".html"))) << ToUtf8(link);
  }
  // The include topics list who takes them in: the pages, then the includes.
  const auto include_topic = [&](const char* name) {
    const std::wstring path = FromUtf8((site_ / "inc" / name).string());
    EXPECT_NE(includes.Find(path), nullptr) << name;
    return Read(ToUtf8(LinkTarget(IncludeLink(path, includes.RootPath()) + L".html")));
  };
  EXPECT_NE(include_topic("nested.inc").find(">inc/header.inc</a>"), std::string::npos);
  if (pages.Count() > 0) {
    const std::string db = include_topic("db.inc");
    for (const char* page : {">products.asp</a>", ">order.asp</a>", ">admin/login.asp</a>"})
      EXPECT_NE(db.find(page), std::string::npos) << page;
    // Pages that link to each other list each other as calling pages.
    const std::string calling = "<p class='clsSectionHeader'>Calling web pages</p>";
    const std::string home = Read("default.asp.html");
    const std::string products = Read("products.asp.html");
    EXPECT_NE(home.find(">products.asp</a>", home.find(calling)), std::string::npos);
    EXPECT_NE(products.find(">default.asp</a>", products.find(calling)), std::string::npos);
  }

  // The contents file nests the standard sections.
  const std::string hhc = Read("Shop.hhc");
  EXPECT_NE(hhc.find("<param name=\"Name\" value=\"Includes\">"), std::string::npos);
  EXPECT_NE(hhc.find("<param name=\"Name\" value=\"inc\">"), std::string::npos);
  EXPECT_NE(hhc.find("<param name=\"Local\" value=\"Includes_at.html\">"), std::string::npos);
  if (pages.Count() > 0) {
    const size_t pages_at = hhc.find("<param name=\"Name\" value=\"Pages\">");
    const size_t all_at = hhc.find("<param name=\"Name\" value=\"All\">");
    const size_t admin_at = hhc.find("<param name=\"Name\" value=\"admin\">");
    EXPECT_NE(pages_at, std::string::npos);
    EXPECT_LT(pages_at, all_at);
    EXPECT_LT(all_at, admin_at);
    EXPECT_NE(all_at, std::string::npos);
    EXPECT_NE(admin_at, std::string::npos);
    EXPECT_NE(hhc.find("<param name=\"Name\" value=\"Session variables\">"), std::string::npos);
  }

  // The index lists every page.
  const std::string hhk = Read("Shop.hhk");
  for (const auto& entry : pages) {
    const std::string slash = ToUtf8(Replace(entry.item->Name(), L"!", L"/"));
    EXPECT_NE(hhk.find("value=\"" + slash + "\""), std::string::npos) << slash;
  }

  // Every file the project file lists exists.
  const std::string hhp = Read("Shop.hhp");
  const std::string files = hhp.substr(hhp.find("[FILES]") + 7);
  for (const std::wstring& line : Split(FromUtf8(files), L"\r\n")) {
    if (StartsWith(line, L"[")) break;  // the next section
    if (!Trim(line).empty()) {
      EXPECT_TRUE(Written(Trim(line))) << ToUtf8(line);
    }
  }

  // Every link of every topic, and of the contents and index, leads to a written file; every
  // topic is clean HTML; nothing was written outside the output folder.
  size_t topics = 0;
  for (const auto& file : fs::recursive_directory_iterator(out_.path())) {
    if (!file.is_regular_file()) continue;
    const std::string name = file.path().filename().string();
    const std::string ext = file.path().extension().string();
    if (ext != ".html" && ext != ".hhc" && ext != ".hhk") continue;
    const std::string text = testing::ReadBytes(file.path());
    for (const std::string& target : LocalTargets(text)) {
      EXPECT_TRUE(fs::exists(file.path().parent_path() / target))
          << name << " links to missing " << target;
    }
    if (ext == ".html") {
      ++topics;
      EXPECT_EQ(testing::HtmlProblems(text), std::vector<std::string>{}) << name;
    }
  }
  EXPECT_GE(topics, 6u + 1u);  // the include topics, their copies and the overview at least
  g.TempFiles().ForEach([&](const std::wstring& path) {
    EXPECT_TRUE(IsPathInside(path, out_.Path())) << ToUtf8(path);
    EXPECT_TRUE(FileExists(path)) << ToUtf8(path);
  });
  EXPECT_TRUE(Written(L"default.html"));
  EXPECT_TRUE(Written(L"stylesheet.css"));
  EXPECT_TRUE(Written(L"doc.js"));
}

}  // namespace
}  // namespace quillet
