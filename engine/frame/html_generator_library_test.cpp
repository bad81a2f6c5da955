// End to end through the generator's calling order over a site that keeps its logic in
// include libraries: a page includes "begin.asp", which includes "includes/functions.asp";
// the page calls procedures of both libraries, and those procedures read form, session,
// cookie and application items.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/analysis/files.h"
#include "engine/analysis/include_links.h"
#include "engine/analysis/procs.h"
#include "engine/common/engine_values.h"
#include "engine/common/hex_name.h"
#include "engine/frame/html_generator.h"
#include "engine/frame/html_generator_test_run.h"
#include "engine/model/link_details.h"
#include "engine/output/toc_definitions.h"
#include "engine/output/web_page.h"
#include "engine/output/web_pages.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "platform/xml/xml_document.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Each test builds its own generator and runs it through Run over the "library" fixture; SetUp and
// TearDown set and then clear the process-wide install and help compiler folders, so no later test
// inherits them.
class LibrarySiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy: the generator records its last file list in its install folder.
    fs::copy(testing::SourceDir() / "install", install_.path(), fs::copy_options::recursive);
    // The generator reads Standard.xml and the templates from this copied folder, so writes made
    // during the run never touch the source tree.
    SetInstallFolder(install_.Path());
    SetHelpCompilerFolder(L"/usr/bin");
    site_ = testing::SourceDir() / "tests" / "fixtures" / "library";
  }
  // Clearing both folders here keeps a test elsewhere in the binary from running against an
  // install folder that is deleted along with install_.
  void TearDown() override {
    SetInstallFolder(L"");
    SetHelpCompilerFolder(L"");
  }

  // Runs the whole calling order over the fixture's `pages`.
  void Run(HTMLGenerator& g, const std::vector<std::wstring>& pages) {
    // Every parser whose results the tests check is switched on; OutputMethods and IncludeSource
    // are what EveryIncludeListsItsProceduresOnItsTopic asserts on each include, and IncludeSource
    // is what makes the "_src" listing exist.
    GeneratorOptions& o = g.options();
    o.SilentMode = true;
    o.DestinationPath = out_.Path();
    o.ParseAnchor = o.ParseHTMLForm = o.ParseRedirect = true;
    o.ParseSession = o.ParseRequestForm = o.ParseRequestQueryString = true;
    o.ParseCookies = o.ParseApplication = true;
    o.RecurseIncludes = o.IncludeIncludes = o.OutputMethods = o.IncludeSource = true;
    o.ExpandProcs = true;
    g.SetSourcePath(FromUtf8(site_.string()));
    g.SetProjectFileName(L"Library.chm");
    o.ProjectName = L"Library";
    // A failed load stops only Run, because a fatal assertion returns from the helper; the test
    // then goes on and its own checks fail against an empty output folder.
    XmlDocument standard;
    ASSERT_TRUE(standard.Load(InstallFolder() + L"xml/Standard.xml"));
    // Section headers are filled before any page is documented, so the pages can be filed under
    // the standard sections as they are analysed.
    GetCustomGroupHeaders(L"standard", false, g.PageSections(), &g.PageData(), standard);
    testing::DocumentPages(g, pages);
  }

  // The generator keys includes by absolute path, so the fixture-relative name is joined to site_;
  // the result is nullptr when the run never reached that include.
  File* Include(HTMLGenerator& g, const std::string& relative) {
    return g.ProjectIncludes().Find(FromUtf8((site_ / relative).string()));
  }
  std::string Topic(const std::wstring& link) const {
    return testing::ReadBytes(out_.path() / ToUtf8(LinkTarget(link + L".html")));
  }
  // An include that was not found yields an empty topic, so the later find checks fail with the
  // include's name instead of dereferencing null.
  std::string IncludeTopic(HTMLGenerator& g, const std::string& relative) {
    File* file = Include(g, relative);
    return file == nullptr ? std::string()
                           : Topic(IncludeLink(file->FilePath(), g.ProjectIncludes().RootPath()));
  }

  TempDir install_;
  TempDir out_;
  fs::path site_;
};

TEST_F(LibrarySiteTest, EveryIncludeListsItsProceduresOnItsTopic) {
  HTMLGenerator g;
  Run(g, {L"account.asp"});
  // The library reached only through "begin.asp" is documented like the one included directly.
  for (const auto& [include, procs] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"includes/functions.asp", {"GetKey", "WriteMenu"}},
           {"inc_func_secure.asp", {"CheckUser"}}}) {
    File* file = Include(g, include);
    ASSERT_NE(file, nullptr) << include;
    EXPECT_TRUE(file->OutputMethods() && file->IncludeSource()) << include;
    // The count must match exactly, so a procedure recorded twice, or one taken from the other
    // library, fails the test.
    EXPECT_EQ(file->LocatedProcs()->Count(), procs.size()) << include;
    const std::string topic = IncludeTopic(g, include);
    EXPECT_NE(topic.find("Methods in file"), std::string::npos) << include;
    for (const std::string& proc : procs)
      EXPECT_NE(topic.find(proc), std::string::npos) << include << " " << proc;
  }
}

TEST_F(LibrarySiteTest, ItemsReadInLibraryProceduresShowOnThePagesThatCallThem) {
  HTMLGenerator g;
  Run(g, {L"account.asp"});
  WebPage* page = g.GetWebPages().Find(L"account.asp");
  ASSERT_NE(page, nullptr);
  // A name may be stored with a leading tab as a mark, so both spellings are tried; a null
  // collection counts as not holding the name.
  const auto has = [](const std::shared_ptr<Attributes>& names, const wchar_t* name) {
    return names && (names->Exists(name) || names->Exists(L"\t" + std::wstring(name)));
  };
  EXPECT_TRUE(has(page->FormVariables(), L"Email"));
  EXPECT_TRUE(has(page->SessionVariables(), L"user"));
  EXPECT_TRUE(has(page->CookieKeys(), L"uid"));
  EXPECT_TRUE(has(page->ApplicationVariables(), L"SiteOpen"));
}

TEST_F(LibrarySiteTest, ItemsReadInLibraryProceduresShowOnTheLibrarysTopic) {
  HTMLGenerator g;
  Run(g, {L"account.asp"});
  for (const auto& [include, sections] :
       std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>{
           {"includes/functions.asp",
            {{"Input form variables", "Email"}, {"Session variables", "user"}}},
           {"inc_func_secure.asp",
            {{"Cookie keys", "uid"}, {"Application variables", "SiteOpen"}}}}) {
    const std::string topic = IncludeTopic(g, include);
    for (const auto& [title, name] : sections) {
      // The name is looked for only after its section title and must be followed by "</nobr>", so
      // a match in an earlier section or in running text does not count.
      const size_t section = topic.find(title);
      ASSERT_NE(section, std::string::npos) << include << " " << title;
      EXPECT_NE(topic.find(name + "</nobr>", section), std::string::npos) << include << " " << name;
    }
  }
  // What a library does not read is not listed on its topic.
  EXPECT_EQ(IncludeTopic(g, "includes/functions.asp").find("Cookie keys"), std::string::npos);
}

TEST_F(LibrarySiteTest, AnIncludeIsReadInTheCodePageItsPageDeclares) {
  // A Windows-1251 page and its include, neither of them UTF-8; only the page declares its
  // code page.
  HTMLGenerator g;
  Run(g, {L"ru/profile.asp"});
  File* menu = Include(g, "ru/menu.inc");
  ASSERT_NE(menu, nullptr);
  // A page in a folder is linked with "!" in place of the path separator, as in "ru!profile.asp".
  const std::string page = Topic(L"ru!profile.asp");
  // The "_src" suffix selects the include's source listing rather than its summary topic.
  const std::string listing =
      Topic(IncludeLink(menu->FilePath(), g.ProjectIncludes().RootPath()) + L"_src");
  for (const std::string& text : {page, listing}) {
    // Both words can appear as UTF-8 in the include's listing only if the include was decoded with
    // the code page declared by the page that includes it.
    EXPECT_NE(text.find("Профиль"), std::string::npos);
    EXPECT_NE(text.find("Сообщения"), std::string::npos);
  }
}

TEST_F(LibrarySiteTest, AnIncludeWithAScriptCommentBeforeItsEndIsFound) {
  HTMLGenerator g;
  Run(g, {L"account.asp"});
  ASSERT_NE(Include(g, "includes/footer.asp"), nullptr);
  // The include's topic lists the page that takes it in.
  EXPECT_NE(IncludeTopic(g, "includes/footer.asp").find(">account.asp</a>"), std::string::npos);
}

TEST_F(LibrarySiteTest, AVariableResolvesToWhatItsOwnPageAssigns) {
  HTMLGenerator g;
  // Both pages are documented in one run, so they share a generator's state while each resolving
  // its own assignment.
  Run(g, {L"transfer.asp", L"fund.asp"});
  for (const auto& [page, expression, other] :
       std::vector<std::tuple<std::wstring, std::string, std::string>>{
           {L"transfer.asp", "Request.Form(", "Request.QueryString("},
           {L"fund.asp", "Request.QueryString(", "Request.Form("}}) {
    const std::string topic = Topic(page);
    EXPECT_NE(topic.find(expression), std::string::npos) << ToUtf8(page);
    // The other page's expression must be absent, which fails if one page's assignment leaks into
    // the other's topic.
    EXPECT_EQ(topic.find(other), std::string::npos) << ToUtf8(page);
  }
}

TEST_F(LibrarySiteTest, AJScriptPageReadsApostropheQuotedNamesAndSkipsItsComments) {
  HTMLGenerator g;
  Run(g, {L"search.asp"});
  WebPage* page = g.GetWebPages().Find(L"search.asp");
  ASSERT_NE(page, nullptr);
  // The names of a collection without the mark of a complete call, comma-separated.
  const auto names = [](const std::shared_ptr<Attributes>& list) {
    std::wstring out;
    if (!list) return out;
    for (const auto& entry : *list) {
      if (!out.empty()) out += L",";
      // The tab mark is dropped so the comparisons below see bare names, in the collection's own
      // order.
      out += entry.item->Key()[0] == L'\t' ? entry.item->Key().substr(1) : entry.item->Key();
    }
    return out;
  };
  EXPECT_EQ(names(page->QueryStringVariables()), L"name");
  EXPECT_EQ(names(page->FormVariables()), L"dq");
  EXPECT_EQ(names(page->SessionVariables()), L"user");
  // An empty result is also what a null collection gives, so this accepts either no cookie list or
  // an empty one.
  EXPECT_EQ(names(page->CookieKeys()), L"");
}

}  // namespace
}  // namespace quillet
