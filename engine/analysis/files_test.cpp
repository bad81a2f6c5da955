/*
 * Checks how the include catalogue Files finds, resolves, confines and records the includes and
 * script libraries of pages, and how File pages load with the processed text of those includes. A
 * typical run sets the source folder with SetRootPath, declares virtual directories with
 * AddVirtualRef, and calls LoadIncludes for each page, which catalogues each include once by its
 * path on disk. It then loads each page with File::Load against the same catalogue. Nothing is
 * read until a source folder is set, so the tests set one before loading. Most tests write a small
 * site into a TempDir; the rest use a fixture tree beside the sources.
 */
#include "engine/analysis/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <vector>

#include "engine/analysis/file.h"
#include "engine/analysis/include_links.h"
#include "engine/analysis/marks.h"
#include "engine/analysis/procs.h"
#include "engine/common/attributes.h"
#include "engine/common/hex_name.h"
#include "engine/model/html_items.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::LogCapture;
using testing::TempDir;

// The fixture tree is found from the source folder, and its UTF-8 path is widened so that expected
// keys can be built as full wide paths and compared with what the catalogue stores.
std::wstring FixtureDir() {
  return FromUtf8((testing::SourceDir() / "tests" / "fixtures" / "includes").string());
}
// The site root and the folder behind its "/shared" virtual directory are siblings under the
// fixture folder, so every file reached through "/shared" lies outside the site root.
std::wstring Site() {
  return FixtureDir() + L"/site";
}
std::wstring Shared() {
  return FixtureDir() + L"/shared";
}

// A catalogue rooted at the fixture site with the "shared" virtual directory.
struct Catalogue {
  // Each test builds its own catalogue, so no root, virtual directory or catalogued file carries
  // over from one test to the next.
  Files files;
  Catalogue() {
    files.SetRootPath(Site());
    files.AddVirtualRef(L"/shared", Shared());
  }
};

// Keys come back in the catalogue's iteration order, so comparing them with a vector checks the
// order in which files were catalogued as well as which files were catalogued.
std::vector<std::wstring> Keys(const Files& files) {
  std::vector<std::wstring> keys;
  for (const auto& entry : files)
    keys.push_back(entry.key);
  return keys;
}

// The search resumes one character after each hit, so overlapping hits count: "aaa" holds "aa"
// twice. An empty find matches at every position from 0 to the length, so "abc" gives 4.
size_t Occurrences(std::wstring_view text, std::wstring_view find) {
  size_t count = 0;
  for (size_t at = text.find(find); at != std::wstring_view::npos; at = text.find(find, at + 1))
    ++count;
  return count;
}

// Any run of trailing separators collapses to exactly one, so "site" and "site//" both give
// "site/".
TEST(FilesTest, RootPathKeepsATrailingSeparator) {
  Files files;
  files.SetRootPath(Site());
  EXPECT_EQ(files.RootPath(), Site() + L"/");
  files.SetRootPath(Site() + L"//");
  EXPECT_EQ(files.RootPath(), Site() + L"/");
}

// The catalogue passes its root and its three output options to every file it adds.
TEST(FilesTest, AddSetsRootAndOptionsAndReplaces) {
  Files files;
  files.SetRootPath(L"/r");
  files.SetOutputMethods(true);
  files.SetOutputObjects(true);
  files.SetIncludeSource(true);
  // Surrounding blanks are trimmed before the key is formed, so "  /r/a.inc " is catalogued as
  // "/r/a.inc".
  auto first = files.Add(L"  /r/a.inc ");
  EXPECT_EQ(first->Key(), L"/r/a.inc");
  EXPECT_EQ(first->RootPath(), L"/r/");
  EXPECT_TRUE(first->OutputMethods() && first->OutputObjects() && first->IncludeSource());
  files.Add(L"/r/b.inc");
  // Adding a key that is already present makes a new file object in place of the old one. The
  // count stays at 2, and the list string shows the re-added key moving after "/r/b.inc".
  auto again = files.Add(L"/r/a.inc");
  EXPECT_NE(first, again);
  EXPECT_EQ(files.Count(), 2u);
  EXPECT_EQ(files.IncludesStringList(), L"/r/b.inc\r\n/r/a.inc\r\n");
  // Another letter case is another file on disk.
  files.Add(L"/R/A.INC");
  EXPECT_EQ(files.IncludesStringList(), L"/r/b.inc\r\n/r/a.inc\r\n/R/A.INC\r\n");
  // A lookup of an unknown key returns a file with an empty key rather than null, so the result
  // can be dereferenced without a check.
  EXPECT_EQ(files.Item(L"/nothing")->Key(), L"");
  EXPECT_FALSE(files.Exists(L"/nothing"));
}

// Includes whose paths differ only in letter case (on a disk that tells them apart) are each
// catalogued and each get a topic of their own: the one whose path sorts first keeps its
// stem, every other gets its distinct stem. A reference reaches the file of exactly its
// spelling, else the first of them; a lookup of another spelling finds the first.
TEST(FilesTest, IncludesWhosePathsDifferOnlyInLetterCaseAreEachCatalogued) {
  // Two files whose names differ only in letter case. The page names them in both spellings and
  // then in a third spelling that matches neither on disk.
  TempDir dir;
  dir.Write("inc/db.inc", "<% lower = 1 %>");
  dir.Write("inc/DB.inc", "<% upper = 1 %>");
  dir.Write("page.asp",
            "<!--#include file=\"inc/db.inc\"--><!--#include file=\"inc/DB.inc\"-->"
            "<!--#include file=\"INC/Db.Inc\"-->");
  Files files;
  files.SetRootPath(dir.Path());
  files.LoadIncludes(dir.Path("page.asp"), nullptr, L"");
  // The third spelling adds no key of its own: it resolves to one of the two twins, so only the
  // two files on disk are catalogued, in the order the page names them.
  EXPECT_EQ(Keys(files),
            (std::vector<std::wstring>{dir.Path("inc/db.inc"), dir.Path("inc/DB.inc")}));
  ASSERT_NE(files.Find(dir.Path("inc/db.inc")), nullptr);
  EXPECT_EQ(files.Find(dir.Path("inc/db.inc"))->RawText(), L"<% lower = 1 %>");
  EXPECT_EQ(files.Find(dir.Path("inc/DB.inc"))->RawText(), L"<% upper = 1 %>");
  // A spelling with no exact file finds the twin whose path sorts first. "DB.inc" sorts before
  // "db.inc" because 'D' (0x44) comes before 'd' (0x64) in code-point order.
  EXPECT_EQ(files.Find(dir.Path("inc/Db.INC")), files.Find(dir.Path("inc/DB.inc")));
  EXPECT_TRUE(files.Exists(dir.Path("INC/DB.INC")));

  // "DB.inc" sorts first, so it keeps the plain stem that IncludeLink would give it. Its later
  // twin gets a "%" stem that cannot clash with it.
  EXPECT_EQ(files.TopicStem(dir.Path("inc/DB.inc")), L"__inc__DB.inc");
  EXPECT_EQ(files.TopicStem(dir.Path("inc/db.inc")), L"__%696E63__%64622E696E63");
  EXPECT_EQ(files.TopicStem(dir.Path("inc/dB.inc")), L"__inc__DB.inc");  // the first one's
  EXPECT_TRUE(files.IsLaterCaseVariant(dir.Path("inc/db.inc")));
  EXPECT_FALSE(files.IsLaterCaseVariant(dir.Path("inc/DB.inc")));
  // A path that is not catalogued is no case variant, and it gets the plain IncludeLink stem.
  EXPECT_FALSE(files.IsLaterCaseVariant(dir.Path("other.inc")));
  EXPECT_EQ(files.TopicStem(dir.Path("other.inc")),
            IncludeLink(dir.Path("other.inc"), files.RootPath()));

  // The twin that sorts first keeps its stem whichever was catalogued first; a removed twin
  // gives the other its stem back.
  files.Remove(dir.Path("inc/DB.inc"));
  // Once "DB.inc" is gone, "db.inc" is the only twin left: it takes back the plain stem, and
  // lookups of the removed spelling now fall to it.
  EXPECT_EQ(files.TopicStem(dir.Path("inc/db.inc")), L"__inc__db.inc");
  EXPECT_EQ(files.Find(dir.Path("inc/DB.inc")), files.Find(dir.Path("inc/db.inc")));
}

TEST(FilesTest, AScriptLibraryInAnIncludeIsReadFromEachIncludingPagesFolder) {
  // The browser reads the element's source against the page's address, so one include
  // written into pages of two folders names two libraries; each is catalogued once.
  TempDir dir;
  // The include's script element names "js/app.js" relative to whichever page takes the include
  // in, and each folder holds its own copy of the library.
  dir.Write("inc/scripts.inc", "<script type=\"text/javascript\" src=\"js/app.js\"></script>");
  for (const char* folder : {"a", "b"}) {
    dir.Write(std::string(folder) + "/page.asp", "<!--#include file=\"../inc/scripts.inc\"-->");
    dir.Write(std::string(folder) + "/js/app.js", "function go() {}");
  }
  dir.Write("a/second.asp", "<!--#include virtual=\"/inc/scripts.inc\"-->");
  Files files;
  files.SetRootPath(dir.Path());
  // "a/second.asp" reaches the include through a virtual path but still sits in folder "a", so it
  // resolves the library to "a/js/app.js" again and adds no key.
  for (const char* page : {"a/page.asp", "b/page.asp", "a/second.asp"})
    files.LoadIncludes(dir.Path(page), nullptr, L"");
  EXPECT_EQ(Keys(files),
            (std::vector<std::wstring>{dir.Path("inc/scripts.inc"), dir.Path("a/js/app.js"),
                                       dir.Path("b/js/app.js")}));
  // A script element without runat is catalogued as a client script library.
  EXPECT_EQ(files.Find(dir.Path("b/js/app.js"))->GetFileType(), eClientScriptLibrary);
}

TEST(FilesTest, DiscoveryCataloguesEveryIncludeOnceByItsPathOnDisk) {
  Catalogue c;
  LogCapture log;
  // The default capture level records the informational "Adding include" lines checked at the end
  // of this test.
  c.files.LoadIncludes(Site() + L"/default.asp", nullptr, L"");
  // The expected keys follow discovery depth first: nested.inc, which the header takes in, comes
  // right after the header and before the page's next include, footer.inc.
  const std::vector<std::wstring> expected = {
      Site() + L"/inc/header.inc", Site() + L"/inc/nested.inc", Site() + L"/inc/footer.inc",
      Shared() + L"/common.inc",   Shared() + L"/more.inc",     Site() + L"/lib/server.vbs",
      Site() + L"/lib/client.js"};
  EXPECT_EQ(Keys(c.files), expected);

  // A second page reaching the header through another spelling adds nothing.
  c.files.LoadIncludes(Site() + L"/second.asp", nullptr, L"");
  EXPECT_EQ(Keys(c.files), expected);

  struct Row {
    std::wstring key;
    int32_t type;
    std::wstring prefix;
    std::wstring root;
    std::wstring virtual_path;
  };
  // The type is the kind of directive that first reached each file. Files under "/shared" carry
  // the prefix "shared", take the shared folder as their root, and get a virtual path that starts
  // with that prefix.
  const Row rows[] = {
      {Site() + L"/inc/header.inc", eVirtualInclude, L"", Site() + L"/", L"inc/header.inc"},
      {Site() + L"/inc/nested.inc", eFileInclude, L"", Site() + L"/", L"inc/nested.inc"},
      {Site() + L"/inc/footer.inc", eFileInclude, L"", Site() + L"/", L"inc/footer.inc"},
      {Shared() + L"/common.inc", eVirtualInclude, L"shared", Shared() + L"/",
       L"shared/common.inc"},
      {Shared() + L"/more.inc", eVirtualInclude, L"shared", Shared() + L"/", L"shared/more.inc"},
      {Site() + L"/lib/server.vbs", eServerScriptLibrary, L"", Site() + L"/", L"lib/server.vbs"},
      {Site() + L"/lib/client.js", eClientScriptLibrary, L"", Site() + L"/", L"lib/client.js"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.key));
    const auto file = c.files.Item(row.key);
    EXPECT_EQ(file->GetFileType(), row.type);
    EXPECT_EQ(file->VirtualPrefix(), row.prefix);
    EXPECT_EQ(file->RootPath(), row.root);
    EXPECT_EQ(file->FilePath(), row.key);
    EXPECT_EQ(file->VirtualPath(), row.virtual_path);
  }

  const auto header = c.files.Item(Site() + L"/inc/header.inc");
  EXPECT_EQ(header->FileName(), L"header.inc");
  EXPECT_EQ(header->FolderPath(), Site() + L"/inc/");
  // The header's expanded text holds the nested file's text in place of its directive, and no
  // include directive is left in it.
  EXPECT_NE(header->ExpandedText().find(L"NESTED TEXT"), std::wstring::npos);
  EXPECT_EQ(header->ExpandedText().find(L"#include"), std::wstring::npos);
  // A file's include list is keyed by the reference as written in it, with the kind label as the
  // value.
  EXPECT_EQ(header->Includes()->Item(L"nested.inc")->Value(), L"File include");

  const auto server = c.files.Item(Site() + L"/lib/server.vbs");
  EXPECT_EQ(server->RunAt(), L"Server");
  EXPECT_EQ(server->ScriptLanguage(), L"vbscript");
  // The test pins the exact padding: a server library's raw text is wrapped in an ASP block with
  // spaces, and a client library's text is padded with spaces only.
  EXPECT_EQ(server->ExpandedText(), L"  <% " + server->RawText() + L" %> ");
  const auto client = c.files.Item(Site() + L"/lib/client.js");
  EXPECT_EQ(client->RunAt(), L"Client");
  EXPECT_EQ(client->ScriptLanguage(), L"JScript");
  EXPECT_EQ(client->ExpandedText(), L"   " + client->RawText() + L" ");

  // Each log line names the reference as written, not the resolved path, and the file that
  // contained it.
  EXPECT_TRUE(
      log.Contains(L"Adding include [/inc/header.inc] in file [" + Site() + L"/default.asp]."));
  EXPECT_TRUE(
      log.Contains(L"Adding include [nested.inc] in file [" + Site() + L"/inc/header.inc]."));
  // The file that included the nested one is named again once the nested one is done.
  EXPECT_TRUE(
      log.Contains(L"Adding include [inc/Footer.INC] in file [" + Site() + L"/default.asp]."));
  EXPECT_TRUE(log.Contains(L"Adding Server script library [/lib/server.vbs] in file [" + Site() +
                           L"/default.asp]."));
  EXPECT_TRUE(log.Contains(L"Adding Client script library [lib/Client.js] in file [" + Site() +
                           L"/default.asp]."));
}

// The cycle fixture has a.inc taking in b.inc, which takes in a.inc again.
TEST(FilesTest, IncludeCyclesEndAndEachFileIsReadOnce) {
  Catalogue c;
  c.files.LoadIncludes(Site() + L"/cycle/page.asp", nullptr, L"");
  EXPECT_EQ(Keys(c.files),
            (std::vector<std::wstring>{Site() + L"/cycle/a.inc", Site() + L"/cycle/b.inc"}));
  const auto a = c.files.Item(Site() + L"/cycle/a.inc");
  const auto b = c.files.Item(Site() + L"/cycle/b.inc");
  // b met a while a was still being expanded: a contributes nothing there.
  EXPECT_EQ(Occurrences(b->ExpandedText(), L"A TEXT"), 0u);
  // a.inc holds b.inc's text exactly once, so the cycle is cut after one step rather than
  // repeated.
  EXPECT_EQ(Occurrences(a->ExpandedText(), L"B TEXT"), 1u);
  // Both directives stay in the include lists even where one of them was not expanded.
  EXPECT_EQ(a->Includes()->Item(L"b.inc")->Value(), L"File include");
  EXPECT_EQ(b->Includes()->Item(L"a.inc")->Value(), L"File include");
}

TEST(FilesTest, SelfIncludeIsLoggedAndNotExpanded) {
  Catalogue c;
  LogCapture log;
  Attributes includes;
  // ExpandIncludes compares each resolved path with the current file set here; the directive in
  // self.asp names self.asp, so it matches.
  c.files.SetCurrentFile(Site() + L"/bad/self.asp");
  const std::wstring text = L"<p>SELF</p><!--#include file=\"self.asp\"--><p>AFTER</p>";
  // The self-include is removed outright: its surrounding text is joined with nothing between, and
  // nothing is catalogued.
  EXPECT_EQ(c.files.ExpandIncludes(text, Site() + L"/bad/", includes, L""),
            L"<p>SELF</p><p>AFTER</p>");
  EXPECT_TRUE(log.Contains(L"ExpandIncludes: Apparent recursive include of self in file " + Site() +
                           L"/bad/self.asp full path " + Site() + L"/bad/self.asp"));
  EXPECT_EQ(c.files.Count(), 0u);
}

// A directive with no closing "-->" is left as it stands. The folder passed in and the current
// file differ on purpose, to show that the log names the current file.
TEST(FilesTest, DirectiveWithoutCloseKeepsTheRestOfTheText) {
  Catalogue c;
  LogCapture log;
  Attributes includes;
  c.files.SetCurrentFile(L"/x/page.asp");
  const std::wstring text = L"<p>BEFORE</p><!--#include file=\"../inc/footer.inc\" <p>AFTER</p>";
  // The text comes back unchanged, the only log line is the missing-close one, and nothing is
  // catalogued.
  EXPECT_EQ(c.files.ExpandIncludes(text, Site() + L"/bad/", includes, L""), text);
  EXPECT_EQ(log.texts(),
            std::vector<std::wstring>{L"GetIncludeDetails: Missing close brace in include. file: "
                                      L"/x/page.asp"});
  EXPECT_EQ(c.files.Count(), 0u);
}

TEST(FilesTest, MissingIncludesFoldersAndLibrariesAreLogged) {
  Catalogue c;
  LogCapture log(0);
  c.files.LoadIncludes(Site() + L"/bad/missing.asp", nullptr, L"");
  const std::wstring page = Site() + L"/bad/missing.asp";
  // The reference names a folder that does not exist under the shared directory. The log quotes
  // the full path it would lead to and the page that holds it.
  EXPECT_TRUE(log.Contains(L"GetFilePath: Invalid folder  [" + Shared() +
                           L"/nofolder/x.inc] in file " + page));
  // A reference that leaves the site is followed as the server follows it.
  EXPECT_EQ(Keys(c.files), std::vector<std::wstring>{Shared() + L"/more.inc"});
  // more.inc is reached here by a file include that climbs out of the site into the shared folder,
  // so it is catalogued with the file-include type and not the virtual one.
  EXPECT_EQ(c.files.Item(Shared() + L"/more.inc")->GetFileType(), eFileInclude);
}

TEST(FilesTest, UnreadableScriptLibraryIsLogged) {
  TempDir dir;
  // The first page's library source names a folder, "lib", and the second names a file that exists
  // but is empty.
  dir.Write("site/page.asp", "<script runat=\"server\" src=\"lib\"></script>");
  dir.Write("site/lib/x.txt", "x");
  dir.Write("site/empty.js", "");
  dir.Write("site/page2.asp", "<script src='empty.js'></script>");
  Files files;
  files.SetRootPath(dir.Path("site"));
  LogCapture log(0);
  // A folder named as a library resolves to no file at all.
  files.LoadIncludes(dir.Path("site/page.asp"), nullptr, L"");
  files.LoadIncludes(dir.Path("site/page2.asp"), nullptr, L"");
  // Neither library is catalogued. The empty one is logged with the page, the root path with its
  // trailing separator, and the reason.
  EXPECT_EQ(files.Count(), 0u);
  EXPECT_TRUE(log.Contains(L"ExpandIncludes: Error extracting script library (" +
                           dir.Path("site/empty.js") + L") in file:" + dir.Path("site/page2.asp") +
                           L".  Root path is: " + dir.Path("site") +
                           L"/ Error is:The file is empty or cannot be read."));
}

// Each of i0 to i199 includes the next one, and i200 ends the chain. That makes a nesting 200
// deep.
TEST(FilesTest, AChainOfTwoHundredIncludesIsFollowedToTheEnd) {
  TempDir dir;
  for (int i = 0; i < 200; ++i) {
    const std::string next = "<!--#include file=\"i" + std::to_string(i + 1) + ".inc\"-->";
    dir.Write("i" + std::to_string(i) + ".inc", "<" + std::to_string(i) + ">" + next);
  }
  dir.Write("i200.inc", "END");
  // The page names the first file in upper case, and case-insensitive resolution finds "i0.inc".
  dir.Write("page.asp", "<!--#include virtual=\"/I0.INC\"-->");
  Files files;
  files.SetRootPath(dir.Path());
  files.LoadIncludes(dir.Path("page.asp"), nullptr, L"");
  // 201 files are catalogued, i0 to i200. The first file's expansion runs from "<0>" to
  // "<199>END", so the whole chain was inlined and no depth cut was hit.
  EXPECT_EQ(files.Count(), 201u);
  const std::wstring first = files.Item(dir.Path("i0.inc"))->ExpandedText();
  EXPECT_TRUE(StartsWith(first, L"<0><1><2>"));
  EXPECT_TRUE(EndsWith(first, L"<199>END"));
}

// Five levels of ten repeated includes: 1 KB of site that would expand to about 50 MB.
TEST(FilesTest, IncludeAmplificationStopsAtTheExpansionLimit) {
  TempDir dir;
  // l0 is about 64 characters. Each level repeats the one below ten times, so l5 would be 100,000
  // copies of l0, roughly 6.4 million characters, and the page ten times that.
  dir.Write("l0.inc", "<% ' level zero note\r\nx = Request(\"q\") %><a href=\"a.asp\">a</a>\r\n");
  for (int level = 1; level <= 5; ++level) {
    std::string text;
    for (int i = 0; i < 10; ++i)
      text += "<!--#include file=\"l" + std::to_string(level - 1) + ".inc\"-->\r\n";
    dir.Write("l" + std::to_string(level) + ".inc", text);
  }
  std::string page_text;
  for (int i = 0; i < 10; ++i)
    page_text += "<p>" + std::to_string(i) + "</p><!--#include virtual=\"/l5.inc\"-->\r\n";
  dir.Write("page.asp", page_text);

  Files files;
  files.SetRootPath(dir.Path());
  // With a 1 MB limit the test bounds each expanded text by 1 << 20 = 1,048,576 characters.
  files.SetExpansionLimitMB(1);
  LogCapture log(0);
  files.LoadIncludes(dir.Path("page.asp"), nullptr, L"");
  const auto l5 = files.Item(dir.Path("l5.inc"));
  EXPECT_LE(l5->ExpandedText().size(), size_t{1} << 20);
  const std::vector<std::wstring> over = {dir.Path("l5.inc"), dir.Path("page.asp")};
  // l4 alone is about 640,000 characters and fits the limit. l5 would need ten copies of it, about
  // 6.4 million, so only l5 and the page go past the limit. The first log line is a copy of l4
  // left out of l5.
  EXPECT_EQ(files.FilesOverExpansionLimit(), over);
  ASSERT_FALSE(log.texts().empty());
  EXPECT_EQ(log.texts().front(), L"ExpandIncludes: Include [l4.inc] in file [" +
                                     dir.Path("l5.inc") +
                                     L"] is left out: the file's text would grow past the limit "
                                     L"of 1 MB.");

  // Loading the page through File::Load keeps it within the same limit, and the list of files over
  // the limit is unchanged afterwards: nothing is listed twice.
  File page;
  page.SetRecurseIncludes(true);
  page.SetRootPath(files.RootPath());
  HTMLItems found;
  page.Load(dir.Path("page.asp"), files, found, false);
  EXPECT_LE(page.ExpandedText().size(), size_t{1} << 20);
  // The page keeps its own text; only includes that do not fit are left out.
  EXPECT_NE(page.ExpandedText().find(L"<p>9</p>"), std::wstring::npos);
  EXPECT_EQ(files.FilesOverExpansionLimit(), over);
  // What the include brings besides its text is taken once, not once per directive.
  EXPECT_EQ(Occurrences(page.Comments(), L"level zero note"),
            Occurrences(l5->Comments(), L"level zero note"));
}

// A site whose references lead out of it every way there is: "..", a virtual path above the
// root, a script library above the root, links to a file and to a folder outside, a virtual
// directory mapped to "/", a FIFO and a device. None of them is read; the references that
// stay inside are.
TEST(FilesTest, ReadsStayInsideTheSiteAndItsVirtualDirectories) {
  // Secrets sit beside the site folder. Inside it are links to a file outside and to the temp
  // folder itself, a link to a device, a FIFO, and a page that is itself a link to a secret.
  TempDir dir;
  namespace fs = std::filesystem;
  dir.Write("secret.txt", "TOP SECRET");
  dir.Write("secret.js", "var secret = 'TOP SECRET';");
  dir.Write("shared/lib.inc", "<p>SHARED</p>");
  dir.Write("site/inc/good.inc", "<p>GOOD</p>");
  fs::create_symlink(dir.path() / "secret.txt", dir.path() / "site/inc/link.inc");
  fs::create_directory_symlink(dir.path(), dir.path() / "site/out");
  fs::create_symlink("/dev/zero", dir.path() / "site/zero.inc");
  // mkfifo creates a named pipe; opening such a file for reading can block until a writer appears.
  ASSERT_EQ(::mkfifo((dir.path() / "site/pipe.inc").c_str(), 0600), 0);
  fs::create_symlink(dir.path() / "secret.txt", dir.path() / "site/linked.asp");
  // The temp folder's absolute path is appended after "/all", so that with "all" mapped to "/" the
  // reference would name the secret by its full path.
  const std::string above = dir.path().string();
  dir.Write("site/page.asp",
            "<!--#include file=\"../secret.txt\"-->\r\n"
            "<!--#include virtual=\"/../secret.txt\"-->\r\n"
            "<script src=\"/../secret.js\"></script>\r\n"
            "<!--#include file=\"inc/link.inc\"-->\r\n"
            "<!--#include file=\"out/secret.txt\"-->\r\n"
            "<!--#include virtual=\"/all" +
                above +
                "/secret.txt\"-->\r\n"
                "<!--#include file=\"pipe.inc\"-->\r\n"
                "<!--#include file=\"zero.inc\"-->\r\n"
                "<!--#include file=\"inc/good.inc\"-->\r\n"
                "<!--#include virtual=\"/shared/lib.inc\"-->\r\n");

  Files files;
  files.SetRootPath(dir.Path("site"));
  LogCapture log(0);
  // "all" maps to the root of the file system and "nothing" maps to a file; both are refused when
  // they are declared. Names are given here without a leading slash, which AddVirtualRef accepts
  // as well.
  files.AddVirtualRef(L"all", L"/");
  files.AddVirtualRef(L"shared", dir.Path("shared"));
  files.AddVirtualRef(L"nothing", dir.Path("secret.txt"));
  files.LoadIncludes(dir.Path("site/page.asp"), nullptr, L"");
  // Only the two references that stay inside are catalogued, in the order the page names them.
  EXPECT_EQ(Keys(files),
            (std::vector<std::wstring>{dir.Path("site/inc/good.inc"), dir.Path("shared/lib.inc")}));
  // The temp folder's path can itself pass through links. The refusal messages quote the fully
  // resolved target, so the expected texts are built from the resolved form.
  const std::wstring real = *RealPath(dir.Path());
  // Builds one expected refusal: the reference as written, the page, the path it leads to before
  // links are resolved, and the reason.
  auto refused = [&](const std::string& reference, const std::string& path,
                     const std::wstring& reason) {
    return L"GetFilePath: Reference [" + FromUtf8(reference) + L"] in file [" +
           dir.Path("site/page.asp") + L"] leads to [" + FromUtf8(path) +
           L"], which is not read: " + reason + L".";
  };
  // Separate texts for the two secrets, because each message quotes the resolved target of its own
  // reference.
  const std::wstring outside =
      L"it lies outside the site folder and its virtual directories (as " + real + L"/secret.txt)";
  const std::wstring outside_js =
      L"it lies outside the site folder and its virtual directories (as " + real + L"/secret.js)";
  // The links are refused for the place their resolved target lies. The FIFO and the device are
  // refused as no regular file, so neither is ever opened.
  const std::vector<std::wstring> expected = {
      L"AddVirtualRef: The virtual directory [all] maps to the root of the file system: "
      L"nothing is read through it.",
      L"AddVirtualRef: The virtual directory [nothing] maps to [" + dir.Path("secret.txt") +
          L"], which is no folder: nothing is read through it.",
      refused("../secret.txt", above + "/secret.txt", outside),
      refused("/../secret.txt", above + "/secret.txt", outside),
      refused("/../secret.js", above + "/secret.js", outside_js),
      refused("inc/link.inc", above + "/site/inc/link.inc", outside),
      refused("out/secret.txt", above + "/site/out/secret.txt", outside),
      L"GetFilePath: Reference [/all" + FromUtf8(above) + L"/secret.txt] in file [" +
          dir.Path("site/page.asp") +
          L"] is not followed: the virtual directory [all] maps to the root of the file system.",
      refused("pipe.inc", above + "/site/pipe.inc", L"it is no regular file"),
      refused("zero.inc", above + "/site/zero.inc", L"it is no regular file"),
  };
  for (const std::wstring& line : expected)
    EXPECT_TRUE(log.Contains(line)) << ToUtf8(line);

  // Loading: the page gets only what lies inside; a page that is a link to a file outside,
  // and a project entry that climbs out, are not read at all.
  File page;
  // The page is loaded through File::Load, the second path into the files besides LoadIncludes,
  // and gets the same confinement.
  page.SetRecurseIncludes(true);
  page.SetRootPath(files.RootPath());
  HTMLItems found;
  page.Load(dir.Path("site/page.asp"), files, found, false);
  EXPECT_NE(page.ProcessedText().find(L"GOOD"), std::wstring::npos);
  EXPECT_NE(page.ProcessedText().find(L"SHARED"), std::wstring::npos);
  // No secret reaches the page's expanded text or its client script, so the refused script library
  // was not read either.
  EXPECT_EQ(page.ExpandedText().find(L"SECRET"), std::wstring::npos);
  EXPECT_EQ(page.ClientScript().find(L"SECRET"), std::wstring::npos);
  // Loaded directly, a link to a file outside, a path climbing out through "..", and a FIFO are
  // all left unloaded with empty raw text.
  for (const char* name : {"site/linked.asp", "site/../secret.txt", "site/pipe.inc"}) {
    File other;
    other.Load(dir.Path(name), files, found, false);
    EXPECT_FALSE(other.Loaded()) << name;
    EXPECT_TRUE(other.RawText().empty()) << name;
  }
  EXPECT_TRUE(log.Contains(L"Load: File [" + dir.Path("site/linked.asp") + L"] is not read: " +
                           outside + L"."));
}

// Each virtual directory keeps what is reached through it inside its own folder: a link in
// it to another declared folder, ".." out of it, and a mapping to a file lead nowhere, while
// the other folder is still read through its own name.
TEST(FilesTest, ReferencesThroughAVirtualDirectoryStayInItsFolder) {
  TempDir dir;
  namespace fs = std::filesystem;
  // shared/link.inc is a link into private, which is declared as a virtual directory of its own
  // below.
  dir.Write("secret.txt", "TOP SECRET");
  dir.Write("shared/lib.inc", "<p>SHARED</p>");
  dir.Write("private/key.inc", "<p>KEY</p>");
  dir.Write("site/inc/good.inc", "<p>GOOD</p>");
  fs::create_symlink(dir.path() / "private/key.inc", dir.path() / "shared/link.inc");
  dir.Write("site/page.asp",
            "<!--#include virtual=\"/shared/lib.inc\"-->\r\n"
            "<!--#include virtual=\"/shared/link.inc\"-->\r\n"
            "<!--#include virtual=\"/Shared/../private/key.inc\"-->\r\n"
            "<!--#include virtual=\"/nothing/../site/inc/good.inc\"-->\r\n"
            "<!--#include virtual=\"/private/key.inc\"-->\r\n");

  Files files;
  files.SetRootPath(dir.Path("site"));
  LogCapture log(0);
  files.AddVirtualRef(L"shared", dir.Path("shared"));
  files.AddVirtualRef(L"private", dir.Path("private"));
  files.AddVirtualRef(L"nothing", dir.Path("secret.txt"));
  files.LoadIncludes(dir.Path("site/page.asp"), nullptr, L"");
  // private/key.inc is catalogued only through its own "/private/..." reference; the two routes
  // into it from "/shared" are refused.
  EXPECT_EQ(Keys(files),
            (std::vector<std::wstring>{dir.Path("shared/lib.inc"), dir.Path("private/key.inc")}));
  const std::wstring real = *RealPath(dir.Path());
  const std::wstring page = L"] in file [" + dir.Path("site/page.asp");
  // A link or a ".." path that leaves the folder of its virtual directory is refused even when the
  // target lies in another declared folder. The virtual name matches in any letter case
  // ("/Shared"), and a directory mapped to a file is not followed at all.
  const std::vector<std::wstring> expected = {
      L"GetFilePath: Reference [/shared/link.inc" + page + L"] leads to [" +
          dir.Path("shared/link.inc") +
          L"], which is not read: it lies outside the folder of its virtual directory (as " + real +
          L"/private/key.inc).",
      L"GetFilePath: Reference [/Shared/../private/key.inc" + page + L"] leads to [" +
          dir.Path("private/key.inc") +
          L"], which is not read: it lies outside the folder of its virtual directory (as " + real +
          L"/private/key.inc).",
      L"GetFilePath: Reference [/nothing/../site/inc/good.inc" + page +
          L"] is not followed: the virtual directory [nothing] maps to [" + dir.Path("secret.txt") +
          L"], which is no folder.",
  };
  for (const std::wstring& line : expected)
    EXPECT_TRUE(log.Contains(line)) << ToUtf8(line);
}

// A virtual directory declared with a relative folder takes it from the folder of its
// definition, never from the working folder of the process; with no such folder it is
// refused. The confinement of what it leads to stays.
TEST(FilesTest, ARelativeVirtualDirectoryIsTakenFromItsDefinitionsFolder) {
  TempDir dir;
  // Three lib.inc files with different text, so the text read tells which folder a mapping
  // reached.
  dir.Write("site/shared/lib.inc", "<p>SITE SHARED</p>");
  dir.Write("common/lib.inc", "<p>COMMON</p>");
  dir.Write("shared/lib.inc", "<p>WORKING FOLDER</p>");
  dir.Write("site/page.asp", "");
  struct Case {
    const char* name;
    std::wstring path;
    std::wstring base;
    std::wstring folder;  // the folder it maps to
    const char* text;     // what "/name/lib.inc" reads, or null when it is refused
    std::wstring refusal;
  };
  const std::wstring site = dir.Path("site");
  // "lib" is taken from the site; "up" uses backslashes and a trailing separator yet maps to
  // common; "abs" needs no base. "nobase" has no base and "relbase" has a relative one, so both
  // are refused. "top" climbs past the root and becomes "/".
  const std::vector<Case> cases = {
      {"lib", L"shared", site, dir.Path("site/shared"), "SITE SHARED", L""},
      {"up", L"..\\common\\", site, dir.Path("common"), "COMMON", L""},
      {"abs", dir.Path("common"), L"", dir.Path("common"), "COMMON", L""},
      {"nobase", L"shared", L"", L"shared", nullptr,
       L"the virtual directory [nobase] maps to the relative path [shared], and its "
       L"definition has no folder to take it from"},
      {"relbase", L"shared", L"site", L"shared", nullptr,
       L"the virtual directory [relbase] maps to the relative path [shared], and its "
       L"definition has no folder to take it from"},
      {"top", L"../../../../../../../../../../../..", site, L"/", nullptr,
       L"the virtual directory [top] maps to the root of the file system"},
  };

  // The working folder holds a "shared" folder that a relative path must not reach.
  const std::filesystem::path previous = std::filesystem::current_path();
  // The working folder is switched to the temp folder, which holds its own "shared", so any
  // mapping that fell back to the working folder would read the wrong text. It is restored after
  // the loop.
  std::filesystem::current_path(dir.path());
  Files files;
  files.SetRootPath(site);
  LogCapture log(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring name = FromUtf8(c.name);
    // The third argument is the folder of the definition, against which a relative path is
    // resolved.
    files.AddVirtualRef(L"/" + name, c.path, c.base);
    // The stored mapping is kept even for a refused directory: raw "shared" for the relative
    // cases, "/" for "top".
    EXPECT_EQ(files.VirtualDirectories().Item(name)->Value(), c.folder);
    // Refusal logs name the current file, so it is set before each resolve.
    files.SetCurrentFile(dir.Path("site/page.asp"));
    const ResolvedInclude resolved = files.ResolveReference(
        IncludeKind::kVirtual, L"/" + name + L"/lib.inc", site + L"/", site + L"/");
    if (c.text == nullptr) {
      EXPECT_EQ(resolved.path, L"");
      std::wstring logged = c.refusal;
      // Every refusal text starts with "the"; the log line starts the sentence with a capital, so
      // "the virtual directory [top]…" is logged as "The virtual directory [top]…: nothing is read
      // through it."
      logged[0] = L'T';
      EXPECT_TRUE(log.Contains(L"AddVirtualRef: " + logged + L": nothing is read through it."));
    } else {
      ASSERT_NE(resolved.path, L"");
      // Defined as "/lib", the directory reports its prefix without the slash, "lib".
      EXPECT_EQ(resolved.prefix, name);
      EXPECT_EQ(ReadFileBytes(resolved.path), std::string("<p>") + c.text + "</p>");
    }
  }
  std::filesystem::current_path(previous);
}

// GetFilePath returns the path on disk in its real letter case. It fills root and prefix only when
// a virtual directory was used; backslashes, doubled separators and ".." are normalised first, and
// a missing file or a folder gives an empty path.
TEST(FilesTest, GetFilePathResolvesCaseDotsAndVirtualDirectories) {
  Catalogue c;
  struct Row {
    std::wstring candidate;
    std::wstring reference;
    std::wstring path;
    std::wstring root;
    std::wstring prefix;
  };
  const Row rows[] = {
      {Site() + L"/INC/Header.INC", L"/INC/Header.INC", Site() + L"/inc/header.inc", L"", L""},
      {Site() + L"\\inc\\\\footer.inc", L"", Site() + L"/inc/footer.inc", L"", L""},
      {Site() + L"/cycle/../inc/nested.inc", L"", Site() + L"/inc/nested.inc", L"", L""},
      {Site() + L"/inc/none.inc", L"", L"", L"", L""},
      {Site() + L"/inc/", L"", L"", L"", L""},
      {Site() + L"/shared/more.inc", L"/shared/more.inc", Shared() + L"/more.inc", Shared() + L"/",
       L"shared"},
      {Site() + L"/SHARED/More.inc", L"\\SHARED\\More.inc", Shared() + L"/more.inc",
       Shared() + L"/", L"SHARED"},
      {Site() + L"/other/more.inc", L"/other/more.inc", L"", L"", L""},
  };
  // The second pass finds what the first remembered.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Row& row : rows) {
      SCOPED_TRACE(ToUtf8(row.candidate) + " pass " + std::to_string(pass));
      std::wstring root;
      std::wstring prefix;
      // root and prefix are output parameters, so fresh locals on each row keep one row's values
      // from leaking into the next.
      EXPECT_EQ(c.files.GetFilePath(row.candidate, row.reference, root, prefix), row.path);
      EXPECT_EQ(root, row.root);
      EXPECT_EQ(prefix, row.prefix);
    }
  }
}

TEST(FilesTest, AFoundFileIsLookedForAgainWhenTheFoldersChange) {
  TempDir dir;
  dir.Write("site/inc/a.inc", "site");
  dir.Write("one/lib.inc", "one");
  dir.Write("two/lib.inc", "two");
  Files files;
  files.SetRootPath(dir.Path("site"));
  // "/lib" first maps to "one". The later tests show that a remembered result does not outlive a
  // change of mapping or root.
  files.AddVirtualRef(L"/lib", dir.Path("one"));
  const std::wstring folder = dir.Path("site") + L"/";
  // Every resolve uses the site root as the referring folder.
  auto resolve = [&](std::wstring_view reference) {
    return files.ResolveReference(IncludeKind::kVirtual, reference, folder, files.RootPath());
  };
  EXPECT_EQ(resolve(L"/lib/lib.inc").path, dir.Path("one") + L"/lib.inc");
  EXPECT_EQ(resolve(L"/lib/lib.inc").prefix, L"lib");
  // A file that is missing is looked for again, and found once it is there.
  EXPECT_EQ(resolve(L"/inc/b.inc").path, L"");
  dir.Write("site/inc/b.inc", "later");
  EXPECT_EQ(resolve(L"/inc/b.inc").path, dir.Path("site") + L"/inc/b.inc");

  // Redefining "/lib" makes the remembered hit for "/lib/lib.inc" stale; resolution follows the
  // new mapping and reports its folder as the root.
  files.AddVirtualRef(L"/lib", dir.Path("two"));
  EXPECT_EQ(resolve(L"/lib/lib.inc").path, dir.Path("two") + L"/lib.inc");
  EXPECT_EQ(resolve(L"/lib/lib.inc").root, dir.Path("two") + L"/");
  // After the root moves to "two", a plain virtual path resolves under the new root.
  files.SetRootPath(dir.Path("two"));
  EXPECT_EQ(resolve(L"/lib.inc").path, dir.Path("two") + L"/lib.inc");
}

// A virtual reference is always taken from the root, even without a leading slash. A file
// reference is taken from the referring folder, and one starting with a slash does not resolve. A
// script library starting with a slash is taken from the root, otherwise from the folder.
TEST(FilesTest, ResolveReferenceByKindCaseSeparatorsAndVirtualDirectories) {
  Catalogue c;
  const std::wstring root = Site() + L"/";
  struct Row {
    IncludeKind kind;
    std::wstring reference;
    std::wstring folder;
    std::wstring path;
    std::wstring root;
    std::wstring prefix;
  };
  const Row rows[] = {
      {IncludeKind::kVirtual, L"/INC/Header.INC", Site() + L"/cycle/", Site() + L"/inc/header.inc",
       L"", L""},
      {IncludeKind::kVirtual, L"inc\\footer.inc", Site() + L"/cycle/", Site() + L"/inc/footer.inc",
       L"", L""},
      {IncludeKind::kFile, L"..\\inc\\nested.inc", Site() + L"/cycle/", Site() + L"/inc/nested.inc",
       L"", L""},
      {IncludeKind::kFile, L"Nested.inc", Site() + L"/inc/", Site() + L"/inc/nested.inc", L"", L""},
      {IncludeKind::kFile, L"/inc/nested.inc", Site() + L"/cycle/", L"", L"", L""},
      {IncludeKind::kScriptLibrary, L"/lib/server.vbs", Site() + L"/inc/",
       Site() + L"/lib/server.vbs", L"", L""},
      {IncludeKind::kScriptLibrary, L"\\LIB\\Client.js", Site() + L"/inc/",
       Site() + L"/lib/client.js", L"", L""},
      {IncludeKind::kScriptLibrary, L"lib/client.js", Site() + L"/", Site() + L"/lib/client.js",
       L"", L""},
      {IncludeKind::kVirtual, L"/shared/more.inc", Site() + L"/inc/", Shared() + L"/more.inc",
       Shared() + L"/", L"shared"},
      {IncludeKind::kVirtual, L"\\SHARED\\More.inc", Site() + L"/inc/", Shared() + L"/more.inc",
       Shared() + L"/", L"SHARED"},
      {IncludeKind::kVirtual, L"/other/more.inc", Site() + L"/", L"", L"", L""},
      {IncludeKind::kVirtual, L"/", Site() + L"/", L"", L"", L""},
      {IncludeKind::kVirtual, L"", Site() + L"/", L"", L"", L""},
  };
  // "/" and the empty reference name no file, so both resolve to an empty path. "/other" matches
  // no virtual directory, so it resolves to an empty path as well.
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.reference));
    const ResolvedInclude resolved =
        c.files.ResolveReference(row.kind, row.reference, row.folder, root);
    EXPECT_EQ(resolved.path, row.path);
    EXPECT_EQ(resolved.root, row.root);
    EXPECT_EQ(resolved.prefix, row.prefix);
  }
}

TEST(FilesTest, AListedReferenceResolvesFromTheFileAndItsRoot) {
  Catalogue c;
  File page;
  // Only a file path is set, so the page has no root of its own when the first lookups run.
  page.SetFilePath(Site() + L"/cycle/page.asp");
  // Without a root of its own the file takes the catalogue's.
  EXPECT_EQ(c.files.ResolveListedReference(page, L"/inc/header.inc", L"Virtual include").path,
            Site() + L"/inc/header.inc");
  EXPECT_EQ(c.files.ResolveListedReference(page, L"a.inc", L"File include").path,
            Site() + L"/cycle/a.inc");
  EXPECT_EQ(c.files.ResolveListedReference(page, L"/lib/server.vbs", L"Server script library").path,
            Site() + L"/lib/server.vbs");
  // With a root of its own the page resolves virtual references against that root, here the shared
  // folder.
  page.SetRootPath(Shared() + L"/");
  EXPECT_EQ(c.files.ResolveListedReference(page, L"more.inc", L"Virtual include").path,
            Shared() + L"/more.inc");
}

// Nothing is read before a source folder is set, nor after it is taken away: a host that
// calls the catalogue in another order than a run does reads no file of the machine.
TEST(FilesTest, NoFileIsReadWithoutASourceFolder) {
  // ReadRefusal returns the reason a path would not be read, and an empty string when it may be
  // read.
  TempDir dir;
  dir.Write("site/page.asp", "<!--#include file=\"inc.inc\"-->");
  dir.Write("site/inc.inc", "<p>INC</p>");
  Files files;
  LogCapture log;
  EXPECT_EQ(files.ReadRefusal(dir.Path("site/page.asp")), L"no source folder is set");
  // Without a source folder LoadIncludes logs the refusal and catalogues nothing.
  files.LoadIncludes(dir.Path("site/page.asp"), nullptr, L"");
  EXPECT_EQ(files.Count(), 0u);
  EXPECT_TRUE(log.Contains(L"LoadIncludes: File [" + dir.Path("site/page.asp") +
                           L"] is not read: no source folder is set."));

  files.SetRootPath(dir.Path("site"));
  EXPECT_EQ(files.ReadRefusal(dir.Path("site/page.asp")), L"");
  // Setting an empty root takes the source folder away again, and reads are refused as before.
  files.SetRootPath(L"");
  EXPECT_EQ(files.ReadRefusal(dir.Path("site/page.asp")), L"no source folder is set");
}

TEST(FilesTest, IncludeDetailsReadTheReference) {
  Catalogue c;
  struct Row {
    std::wstring directive;
    std::wstring reference;
    bool is_virtual;
  };
  // Backslashes become slashes. The keyword may be in any letter case with blanks around "=".
  // Single quotes and unquoted values work, a query string is dropped, and a line break or a
  // trailing "//" may come before the close.
  const Row rows[] = {
      {L"<!--#include file=\"inc\\footer.inc\"-->", L"inc/footer.inc", false},
      {L"<!-- #INCLUDE VIRTUAL = '/inc/header.inc' -->", L"/inc/header.inc", true},
      {L"<!--#include file=inc/footer.inc?x=1 -->", L"inc/footer.inc", false},
      {L"<!--#include virtual=\"/inc/header.inc\"\r\n-->", L"/inc/header.inc", true},
      // Hand-written sites put a script comment before the end; the quotes end the name.
      {L"<!-- #include virtual=\"/inc/header.inc\" //-->", L"/inc/header.inc", true},
      {L"<!-- #include file='inc/footer.inc' // -->", L"inc/footer.inc", false},
  };
  const RegExp pattern(Files::kIncludePattern, true, true);
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.directive));
    const RegExpMatches matches = pattern.Execute(row.directive);
    ASSERT_EQ(matches.size(), 1u);
    const IncludeDetails d = c.files.GetIncludeDetails(row.directive, Site() + L"/", matches[0], 3);
    EXPECT_EQ(d.reference, row.reference);
    EXPECT_EQ(d.is_virtual, row.is_virtual);
    EXPECT_FALSE(d.path.empty());
    // In every row the reported end falls two characters before the end of the directive, whatever
    // blanks, line breaks or comment come before the close.
    EXPECT_EQ(d.end, row.directive.size() - 2);
  }
}

TEST(FilesTest, ScriptLibraryDetails) {
  Catalogue c;
  struct Row {
    std::wstring element;
    bool found;
    std::wstring reference;
    std::wstring run_at;
    std::wstring language;
  };
  // A library without runat defaults to Client and JScript, and one with runat=server defaults to
  // VBScript. A given language is kept lower-cased. An inline script with no src is not found.
  const Row rows[] = {
      {L"<script src=\"lib/Client.js\"></script>", true, L"lib/Client.js", L"Client", L"JScript"},
      {L"<script runat=server src='/lib/server.vbs?v=2'></script>", true, L"/lib/server.vbs",
       L"Server", L"VBScript"},
      {L"<SCRIPT LANGUAGE=\"JavaScript1.2\" RUNAT=\"Server\" SRC=/lib/server.vbs/>", true,
       L"/lib/server.vbs", L"Server", L"javascript1.2"},
      {L"<script language=\"vbscript\">x=1</script>", false, L"", L"", L""},
  };
  const RegExp pattern(Files::kScriptPattern, true, true);
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.element));
    const RegExpMatches matches = pattern.Execute(row.element);
    ASSERT_EQ(matches.size(), 1u);
    const ScriptLibraryDetails d =
        c.files.GetScriptLibraryDetails(row.element, Site() + L"/", matches[0], 3);
    EXPECT_EQ(d.found, row.found);
    // Rows that find nothing leave the other fields unchecked.
    if (!row.found) continue;
    EXPECT_EQ(d.reference, row.reference);
    EXPECT_EQ(d.run_at, row.run_at);
    EXPECT_EQ(d.language, row.language);
    EXPECT_FALSE(d.path.empty());
    // value_start is one-based: value_start - 1 is the zero-based index where the reference
    // starts, and the span of value_end - value_start characters covers it exactly. In the query
    // row it stops before "?v=2".
    EXPECT_EQ(row.element.substr(d.value_start - 1, d.value_end - d.value_start), row.reference);
  }
}

TEST(FilesTest, IncludeEventsCarryTheirPrefix) {
  // The recorder keeps each event as one string, so one vector check covers both the order and the
  // arguments of the events.
  struct Recorder : FilesEvents {
    std::vector<std::wstring> seen;
    void CurrentInclude(const std::wstring& prefix, const std::wstring& name) override {
      seen.push_back(prefix + name);
    }
    void FilePercentage(int32_t current, int32_t total) override {
      seen.push_back(ToText(current) + L"/" + ToText(total));
    }
  } recorder;
  Catalogue c;
  c.files.SetEvents(&recorder);
  c.files.LoadIncludes(Site() + L"/second.asp", nullptr, L"");
  // The prefix and the reference as written arrive joined. The second page reaches the header,
  // then the nested file; a "1/1" progress event is recorded twice after them.
  EXPECT_EQ(recorder.seen,
            (std::vector<std::wstring>{L"Processing include file: /INC/Header.inc",
                                       L"Processing include file: nested.inc", L"1/1", L"1/1"}));
}

TEST(IncludeLinkTest, Stems) {
  struct Row {
    std::wstring path, root, stem;
  };
  // An empty path gives an empty stem, and a root with or without its trailing slash gives the
  // same stem. Separators become "__". A file outside the root is marked "__outside" and keeps its
  // whole path; "site2" does not count as inside "site".
  const Row rows[] = {
      {L"", L"/srv/site", L""},
      {L"/srv/site/inc/a.inc", L"/srv/site", L"__inc__a.inc"},
      {L"/srv/site/inc/a.inc", L"/srv/site/", L"__inc__a.inc"},
      {L"/srv/site/a.inc", L"/", L"__srv__site__a.inc"},
      // Outside the site (a virtual directory's folder): marked, the whole path kept.
      {L"/srv/shared/a.inc", L"/srv/site", L"__outside__srv__shared__a.inc"},
      {L"/srv/site2/a.inc", L"/srv/site", L"__outside__srv__site2__a.inc"},
      // Without a root: the whole path.
      {L"C:\\site\\inc\\a.inc", L"", L"__site__inc__a.inc"},
      {L"/srv/site/../x..inc", L"", L"__srv__%782E2E696E63"},
  };
  for (const auto& [path, root, stem] : rows)
    EXPECT_EQ(IncludeLink(path, root), stem) << ToUtf8(path) << " in " << ToUtf8(root);
}

// Loading: pages get the processed texts of their includes, each include processed once.
TEST(FileLoadTest, PagesFillInProcessedIncludesOnce) {
  Catalogue c;
  // Both pages are catalogued first, so their loads find every include ready in the catalogue.
  c.files.LoadIncludes(Site() + L"/default.asp", nullptr, L"");
  c.files.LoadIncludes(Site() + L"/second.asp", nullptr, L"");

  // Everything logged during the loads is captured; the final check expects no lines at all.
  LogCapture log(0);
  File page;
  page.SetRecurseIncludes(true);
  page.SetRootPath(c.files.RootPath());
  HTMLItems found;
  page.Load(Site() + L"/default.asp", c.files, found, false);
  EXPECT_TRUE(page.Loaded());
  EXPECT_TRUE(page.Processed());

  const auto header = c.files.Item(Site() + L"/inc/header.inc");
  // Loading the page processed the catalogued header too, turning its server-side output into page
  // text and collecting its comments.
  EXPECT_TRUE(header->Processed());
  // The With block and the Response.Write statements of the include became page text.
  EXPECT_NE(header->ProcessedText().find(L"<a href=\"header.asp\">home</a>"), std::wstring::npos)
      << ToUtf8(header->ProcessedText());
  EXPECT_NE(header->ProcessedText().find(L"<a href=\"about.asp\">about</a>"), std::wstring::npos);
  EXPECT_NE(header->Comments().find(L"header of every page"), std::wstring::npos);

  const std::wstring& text = page.ProcessedText();
  // Each piece appears exactly once in the page, even though the header's nested include also has
  // its own entry in the catalogue.
  for (const wchar_t* piece : {L"NESTED TEXT", L"FOOTER TEXT", L"COMMON TEXT", L"MORE TEXT",
                               L"<a href=\"about.asp\">about</a>", L"page body"}) {
    EXPECT_EQ(Occurrences(text, piece), 1u) << ToUtf8(piece) << "\n" << ToUtf8(text);
  }
  // The server library's code joined the page's code; the client library did not.
  EXPECT_NE(page.WorkingText().find(L"ServerLib = 1"), std::wstring::npos);
  EXPECT_EQ(page.WorkingText().find(L"clientLib"), std::wstring::npos);
  EXPECT_NE(page.Comments().find(L"header of every page"), std::wstring::npos);

  // The page's include list keys each reference as written, footer included in its mixed case, and
  // labels it by kind.
  const Attributes& includes = *page.Includes();
  EXPECT_EQ(includes.Item(L"/inc/header.inc")->Value(), L"Virtual include");
  EXPECT_EQ(includes.Item(L"inc/Footer.INC")->Value(), L"File include");
  EXPECT_EQ(includes.Item(L"/shared/common.inc")->Value(), L"Virtual include");
  EXPECT_EQ(includes.Item(L"/lib/server.vbs")->Value(), L"Server script library");
  EXPECT_EQ(includes.Item(L"lib/Client.js")->Value(), L"Client script library");

  // A second page reuses the processed header.
  header->SetProcessedText(L"<p>REUSED</p>");
  File second;
  second.SetRecurseIncludes(true);
  second.SetRootPath(c.files.RootPath());
  second.Load(Site() + L"/second.asp", c.files, found, false);
  EXPECT_NE(second.ProcessedText().find(L"REUSED"), std::wstring::npos);
  EXPECT_TRUE(log.lines().empty()) << ToUtf8(log.texts().front());
}

TEST(FileLoadTest, MissingIncludesGiveOneSpace) {
  Catalogue c;
  LogCapture log(0);
  Attributes includes;
  std::wstring comments;
  std::wstring client;
  HTMLItems found;
  const std::wstring page = Site() + L"/bad/missing.asp";
  const std::wstring text =
      L"a<!--#include file=\"nothere.inc\"-->b<!--#include file=\"../inc/footer.inc\"-->c";
  // The footer exists but was never catalogued, because LoadIncludes did not run. Both it and the
  // include that does not exist are replaced by a single space, giving "a b c".
  EXPECT_EQ(c.files.FillFileIncludes(text, page, includes, comments, nullptr, found, false, false,
                                     false, false, client),
            L"a b c");
  EXPECT_EQ(log.texts(),
            (std::vector<std::wstring>{
                L"FillFileIncludes: Include file [nothere.inc] was not found.  Currently "
                L"processing file " +
                    page,
                L"FillFileIncludes: found missing path " + Site() + L"/inc/footer.inc in file " +
                    page + L" for include ../inc/footer.inc"}));
  // Both references are still listed, although neither had text to fill in.
  EXPECT_EQ(includes.Count(), 2);
}

TEST(FileLoadTest, IncludesNamedInTwoLetterCasesAreBothListed) {
  // On the site's disk the two names are two files, each with code of its own.
  TempDir dir;
  // The page names "Tail.inc", then "tail.inc" twice.
  dir.Write("page.asp",
            "<!--#include file=\"inc/Tail.inc\"-->\r\n<!--#include file=\"inc/tail.inc\"-->\r\n"
            "<!--#include file=\"inc/tail.inc\"-->page");
  dir.Write("inc/Tail.inc", "<% Sub ShowTail() : End Sub %>");
  dir.Write("inc/tail.inc", "<% Sub ShowLowerTail() : End Sub %>");
  Files files;
  files.SetRootPath(dir.Path());
  files.LoadIncludes(dir.Path("page.asp"), nullptr, L"");
  File page;
  page.SetRecurseIncludes(true);
  page.SetRootPath(dir.Path());
  HTMLItems found;
  page.Load(dir.Path("page.asp"), files, found, false);
  std::vector<std::wstring> listed;
  for (const auto& entry : *page.Includes())
    listed.push_back(entry.item->Key());
  // Both spellings are listed in the order first named, and the repeated "inc/tail.inc" is listed
  // once.
  EXPECT_EQ(listed, (std::vector<std::wstring>{L"inc/Tail.inc", L"inc/tail.inc"}));
}

// Pages whose include lists are equal hold one list; a page loaded again gets a list of its
// own and leaves the shared one as it was.
TEST(FileLoadTest, EqualIncludeListsAreOneList) {
  TempDir dir;
  const std::string two =
      "<!--#include file=\"inc/a.inc\"-->\r\n<!--#include file=\"inc/b.inc\"-->";
  dir.Write("one.asp", two + "one");
  dir.Write("two.asp", two + "two");
  dir.Write("three.asp", "<!--#include file=\"inc/a.inc\"-->three");
  dir.Write("inc/a.inc", "<p>a</p>");
  dir.Write("inc/b.inc", "<p>b</p>");
  Files files;
  files.SetRootPath(dir.Path());
  // Each load uses a fresh set of found items, so no anchors carry from one page to the next.
  auto load = [&](File& page, const char* name) {
    page.SetRecurseIncludes(true);
    page.SetRootPath(dir.Path());
    HTMLItems found;
    page.Load(dir.Path(name), files, found, false);
  };
  auto listed = [](const File& page) {
    std::vector<std::wstring> keys;
    for (const auto& entry : *page.Includes())
      keys.push_back(entry.item->Key() + L"=" + entry.item->Value());
    return keys;
  };
  for (const char* name : {"one.asp", "two.asp", "three.asp"})
    files.LoadIncludes(dir.Path(name), nullptr, L"");
  File one;
  File two_page;
  File three;
  load(one, "one.asp");
  load(two_page, "two.asp");
  load(three, "three.asp");
  const std::vector<std::wstring> both{L"inc/a.inc=File include", L"inc/b.inc=File include"};
  EXPECT_EQ(listed(one), both);
  // Pages with equal include lists hold the very same list object, so the check compares pointers.
  EXPECT_EQ(one.Includes(), two_page.Includes());
  EXPECT_EQ(listed(three), (std::vector<std::wstring>{L"inc/a.inc=File include"}));
  EXPECT_NE(three.Includes(), one.Includes());

  // Loaded again after it changed, the page adds to a list of its own, as it always did.
  dir.Write("one.asp", "<!--#include virtual=\"/inc/b.inc\"-->one");
  load(one, "one.asp");
  // The reloaded page keeps its earlier entries and adds the new one to a list of its own, while
  // two.asp still holds the shared list.
  EXPECT_EQ(listed(one),
            (std::vector<std::wstring>{L"inc/a.inc=File include", L"inc/b.inc=File include",
                                       L"/inc/b.inc=Virtual include"}));
  EXPECT_EQ(listed(two_page), both);
}

TEST(FileLoadTest, UnknownLibraryLanguageIsLogged) {
  TempDir dir;
  // perlscript is a server language the loader does not know, and the library it names exists.
  dir.Write("page.asp", "<script runat=server language=perlscript src=lib.pl></script>");
  dir.Write("lib.pl", "print 1;");
  Files files;
  files.SetRootPath(dir.Path());
  files.LoadIncludes(dir.Path("page.asp"), nullptr, L"");
  LogCapture log(0);
  File page;
  page.SetRecurseIncludes(true);
  HTMLItems found;
  page.Load(dir.Path("page.asp"), files, found, false);
  // The warning names the language as written and the library's full path.
  EXPECT_TRUE(log.Contains(L"Unknown script language [perlscript] for server library [" +
                           dir.Path("lib.pl") + L"]."));
}

TEST(ConvertRunAtServerTest, InlineServerElementsBecomeASPBlocks) {
  ASPParser parser;
  parser.SetSourceFile(L"/site/page.asp");
  Files files;
  bool converted = false;
  // Text without script elements comes back unchanged, and converted stays false.
  EXPECT_EQ(ConvertRunAtServer(parser, L"<p>x</p>", files, converted), L"<p>x</p>");
  EXPECT_FALSE(converted);
  // Only the element with runat="server" becomes an ASP block around its body; the client element
  // is left as it is.
  EXPECT_EQ(ConvertRunAtServer(parser,
                               L"a <script language=vbscript runat=\"server\">x = 1</script> b "
                               L"<script>client()</script>",
                               files, converted),
            L"a <% x = 1 %> b <script>client()</script>");
  EXPECT_TRUE(converted);
  LogCapture log(0);
  // A start tag that never ends leaves the text unchanged and is logged with the parser's source
  // file.
  EXPECT_EQ(ConvertRunAtServer(parser, L"a <script runat=server", files, converted),
            L"a <script runat=server");
  EXPECT_TRUE(
      log.Contains(L"ConvertRunAtServer: Can't find the end of the start of script block file :"
                   L"/site/page.asp"));
}

TEST(LinkIncludesTest, ReferencesBecomeListingLinks) {
  Catalogue c;
  File file;
  file.SetFilePath(Site() + L"/page.asp");
  file.SetRawText(
      L"<!--#include file=\"inc/footer.inc\"-->x<!--#include file='gone.inc'-->"
      L"<script src=\"lib/client.js\"></script>");
  // With linking off the raw text comes back unchanged, even before anything is catalogued.
  EXPECT_EQ(LinkIncludes(file, c.files, false), file.RawText());
  c.files.Add(Site() + L"/inc/footer.inc");

  LogCapture log(0);
  const std::wstring stem = IncludeLink(Site() + L"/inc/footer.inc", c.files.RootPath());
  const std::wstring lib = IncludeLink(Site() + L"/lib/client.js", c.files.RootPath());
  const std::wstring o(MarkupOpenMark), cl(MarkupCloseMark), sp(MarkupSpaceMark);
  // Each directive's blank becomes the space mark. The reference is wrapped in an anchor to its
  // stem plus "_src.html", built from the markup marks. The script library is linked too, though
  // only the footer was added. "gone.inc" stays as text and is logged.
  EXPECT_EQ(LinkIncludes(file, c.files, true),
            L"<!--#include" + sp + L"file=\"" + o + L"a" + sp + L"href=\"" + stem + L"_src.html\"" +
                cl + L"inc/footer.inc" + o + L"/a" + cl + L"\" -->x" + L"<!--#include" + sp +
                L"file='gone.inc' -->" + L"<script src=\"" + o + L"a" + sp + L"href=\"" + lib +
                L"_src.html\"" + cl + L"lib/client.js" + o + L"/a" + cl + L"\"></script>");
  EXPECT_EQ(log.texts(), std::vector<std::wstring>{L"LinkIncludes: Error finding link for "
                                                   L"[gone.inc] in file " +
                                                   Site() + L"/page.asp. File may be missing."});
}

// A link names the listing's file as it is written, also for an include whose stem holds a
// "%" form, which the file name gives in hexadecimal.
TEST(LinkIncludesTest, ALinkNamesTheListingFileAsWritten) {
  TempDir dir;
  dir.Write("inc/layout.inc_src", "<% x = 1 %>");
  Files files;
  files.SetRootPath(dir.Path());
  files.Add(dir.Path("inc/layout.inc_src"));
  File file;
  file.SetFilePath(dir.Path("page.asp"));
  file.SetRawText(L"<!--#include file=\"inc/layout.inc_src\"-->");
  // This path's stem contains "%", which the assertion below confirms before the link is checked.
  const std::wstring stem = IncludeLink(dir.Path("inc/layout.inc_src"), files.RootPath());
  ASSERT_NE(stem.find(L'%'), std::wstring::npos);
  const std::wstring o(MarkupOpenMark), cl(MarkupCloseMark), sp(MarkupSpaceMark);
  // For such a stem the href comes from TopicFileName rather than from adding ".html" to the stem.
  EXPECT_EQ(LinkIncludes(file, files, true), L"<!--#include" + sp + L"file=\"" + o + L"a" + sp +
                                                 L"href=\"" + TopicFileName(stem + L"_src") +
                                                 L"\"" + cl + L"inc/layout.inc_src" + o + L"/a" +
                                                 cl + L"\" -->");
}

// A file that exists but has no listing of its own (a page including itself) stays text.
TEST(LinkIncludesTest, OnlyCataloguedIncludesAreLinked) {
  Catalogue c;
  File file;
  file.SetFilePath(Site() + L"/second.asp");
  // second.asp exists but is not catalogued, so only the directive's blank becomes the space mark
  // and the reference stays text.
  file.SetRawText(L"<!--#include file=\"second.asp\"-->");
  EXPECT_EQ(LinkIncludes(file, c.files, true),
            L"<!--#include" + std::wstring(MarkupSpaceMark) + L"file=\"second.asp\" -->");
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

TEST(FileLoadTest, IncludeProceduresJoinThePage) {
  TempDir dir;
  dir.Write("page.asp", "<p>x</p>\r\n<!--#include file=\"procs.inc\"-->\r\n<% Menu %>");
  // The include defines a Sub that the page calls after taking the include in.
  dir.Write("procs.inc",
            "<%\r\nSub Menu()\r\n Response.Write \"<a href=\"\"m.asp\"\">m</a>\"\r\nEnd Sub\r\n%>");
  Files files;
  files.SetRootPath(dir.Path());
  files.LoadIncludes(dir.Path("page.asp"), nullptr, L"");
  File page;
  page.SetRecurseIncludes(true);
  HTMLItems found;
  page.Load(dir.Path("page.asp"), files, found, false);
  // The include's procedure is extracted into the page's own procedures, where the call can find
  // it.
  ASSERT_TRUE(page.ExtractedProcs());
  EXPECT_TRUE(page.ExtractedProcs()->Exists(L"Menu"));
}

// The anchors of a masked text: each href value.
void HrefScan(const File&, std::wstring_view text, HTMLItems& items) {
  // Each single-quoted href value is added. If the closing quote is missing, find returns npos and
  // substr takes the rest of the text.
  for (size_t at = text.find(L"href='"); at != std::wstring_view::npos;
       at = text.find(L"href='", at + 1)) {
    const size_t from = at + 6;
    items.Add(text.substr(from, text.find(L'\'', from) - from));
  }
}

// Two pages call the menu of a library that a shared include takes in. Each page's
// expansion finds the menu's anchors for itself (and masks them in its own copy); the
// include's procedure, which both pages share, keeps its text when the first page's texts
// are released.
TEST(FileLoadTest, PagesShareTheProceduresOfTheirIncludes) {
  TempDir dir;
  // Both pages take in common.inc, which in turn takes in the menu library; one calls Menu plainly
  // and the other with Call.
  dir.Write("one.asp", "<!--#include file=\"inc/common.inc\"-->\r\n<p>one</p><% Menu %>");
  dir.Write("two.asp", "<!--#include file=\"inc/common.inc\"-->\r\n<% Call Menu() %><p>two</p>");
  dir.Write("inc/common.inc", "<% Const SITE = 1 %>\r\n<!--#include file=\"menu.inc\"-->");
  dir.Write("inc/menu.inc",
            "<%\r\nSub Menu()\r\n Response.Write \"<a href='home.asp'>home</a>\"\r\nEnd Sub\r\n%>");
  Files files;
  files.SetRootPath(dir.Path());
  // The catalogue gets the same anchor scan as the pages, so included text is scanned in the same
  // way.
  files.SetAnchorScan(HrefScan);
  files.LoadIncludes(dir.Path("one.asp"), nullptr, L"");
  files.LoadIncludes(dir.Path("two.asp"), nullptr, L"");

  std::wstring menu_text;
  for (const char* name : {"one.asp", "two.asp"}) {
    File page;
    page.SetRecurseIncludes(true);
    page.SetParseAnchors(true);
    page.SetAnchorScan(HrefScan);
    HTMLItems found;
    page.Load(dir.Path(name), files, found, true);
    page.ExpandProcs(false, true);
    const std::shared_ptr<Proc> menu = page.ExtractedProcs()->Item(L"Menu");
    // The page's copy of the menu has the anchor, and the page's processed text shows it.
    EXPECT_TRUE(menu->GetHTMLItems().Exists(L"home.asp")) << name;
    EXPECT_NE(page.ProcessedText().find(L"home.asp"), std::wstring::npos) << name;
    // The first page's menu source is recorded; the second page must see the same source text.
    if (menu_text.empty()) menu_text = menu->SourceText();
    EXPECT_EQ(menu->SourceText(), menu_text) << name;
    // Releasing the page frees its texts before the next page loads; the shared procedure must
    // survive this.
    page.Release();
  }
  const File* library = files.Find(dir.Path("inc/common.inc"));
  ASSERT_NE(library, nullptr);
  // The procedure held by the catalogued include has no anchors of its own, since each page found
  // them in its own copy, and it still holds its source text after both pages were released.
  const std::shared_ptr<Proc> shared = library->ExtractedProcs()->Item(L"Menu");
  EXPECT_FALSE(shared->HasHTMLItems());
  EXPECT_NE(shared->SourceText().find(L"<a href='home.asp'>"), std::wstring::npos);
}

}  // namespace
}  // namespace quillet
