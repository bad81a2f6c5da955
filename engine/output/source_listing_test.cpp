/*
 * Tests how source text becomes a listing body: escaping, procedure bookmarks and colouring, how a
 * listing page is written through a template, and how a file's details choose a listing language.
 * Bookmark builds the marked-up anchor a text carries before escaping. ProcsAt builds a procedure
 * list at given lines. ExpectOnlyOwnMarkup checks that a body holds only the writer's own tags,
 * and ShownText gives what a reader would see of a body. Tests that turn colouring on with
 * SetColorizeListings turn it off again after writing. WriteSourceCodeTest gives each test its own
 * temporary output folder and records the paths the writer reports as temporary files.
 */
#include "engine/output/source_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis/file.h"
#include "engine/analysis/files.h"
#include "engine/analysis/marks.h"
#include "engine/analysis/masking.h"
#include "engine/analysis/procs.h"
#include "engine/analysis/source_file_text.h"
#include "engine/analysis/text_blocks.h"
#include "engine/common/engine_values.h"
#include "engine/output/color_coder.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

std::wstring Bookmark(int line) {
  return std::wstring(MarkupOpenMark) + L"a" + std::wstring(MarkupSpaceMark) + L"name=\"" +
         ToText(line) + L"\"" + std::wstring(MarkupCloseMark) + std::wstring(MarkupOpenMark) +
         L"/a" + std::wstring(MarkupCloseMark);
}

std::shared_ptr<Procs> ProcsAt(std::vector<int> lines) {
  auto procs = std::make_shared<Procs>();
  for (size_t i = 0; i < lines.size(); ++i) {
    procs->Add(L"P" + ToText(static_cast<long long>(i)))->SetLineNumber(lines[i]);
  }
  return procs;
}

// Every "<" of a listing body opens one of the tags the listing writer itself writes.
void ExpectOnlyOwnMarkup(const std::wstring& body) {
  // The pattern is anchored and is tried on at most 80 characters from each "<", so only a body
  // whose every "<" starts one of the writer's tags passes. An href value may hold no quote and no
  // angle bracket.
  static const RegExp own(
      L"^<(br>|/FONT>|b>|/b>|/a>|FONT color='(blue|maroon|red|magenta|green|lightgrey)'>|"
      L"FONT color='black' style='background-color:yellow;'>|a name=\"\\d+\">|"
      L"a href=\"[^\"<>]*\">)");
  // ASSERT stops at the first stray "<", so one broken body reports a single failure.
  for (size_t at = body.find(L'<'); at != std::wstring::npos; at = body.find(L'<', at + 1)) {
    ASSERT_TRUE(own.Test(std::wstring_view(body).substr(at, 80)))
        << "stray markup at " << at << ": " << ToUtf8(body.substr(at, 40));
  }
  // Every line break must have become <br>, and no character in the marker range may be left in
  // the body.
  EXPECT_EQ(body.find_first_of(L"\r\n"), std::wstring::npos);
  for (wchar_t c : body)
    ASSERT_FALSE(c >= Marker(0) && c <= Marker(255)) << "marker left";
}

// Two spaces become " &nbsp;", so the first space stays plain, and three become " &nbsp; ". "<",
// ">" and "&" become entities, CRLF becomes a single <br> and a tab becomes &#09;. Marker
// characters turn into a real tag. With colouring, tag punctuation is wrapped in blue and the tag
// name in maroon.
TEST(SourceListingTest, EscapesInTheFixedOrder) {
  EXPECT_EQ(EscapeListingText(L"a  b<c>&d\r\n\te   f"),
            L"a &nbsp;b&lt;c&gt;&amp;d<br>&#09;e &nbsp; f");
  EXPECT_EQ(EscapeListingText(std::wstring(MarkupOpenMark) + L"a" + std::wstring(MarkupSpaceMark) +
                              L"href=\"x\"" + std::wstring(MarkupCloseMark)),
            L"<a href=\"x\">");
  // Real characters that the system's marker codes stand for in Windows-1252 stay.
  EXPECT_EQ(EscapeListingText(L"€ … ß Œ ‚ ¬ ª «"), L"€ … ß Œ ‚ ¬ ª «");
  EXPECT_EQ(ListingBody(L"€ … ß «x» ‚y‘ <b></b>", true, false, 0),
            L"€ … ß «x» ‚y‘ <FONT color='blue'>&lt;</FONT><FONT color='maroon'>b</FONT>"
            L"<FONT color='blue'>&gt;</FONT><FONT color='blue'>&lt;/</FONT><FONT "
            L"color='maroon'>b</FONT><FONT color='blue'>&gt;</FONT>");
}

// With no procedure list the text comes back unchanged.
TEST(SourceListingTest, BookmarksLocatedProcedures) {
  const std::wstring text = L"l0\nl1\nl2\nl3\n";
  EXPECT_EQ(AddProcBookmarks(text, nullptr, L"/s/a.asp", MarkupOpenMark, MarkupCloseMark,
                             MarkupSpaceMark),
            text);
  testing::LogCapture log;
  const auto procs = ProcsAt({2, 0, 1, 4, 9});
  EXPECT_EQ(AddProcBookmarks(text, procs.get(), L"/s/a.asp", MarkupOpenMark, MarkupCloseMark,
                             MarkupSpaceMark),
            L"l0\n" + Bookmark(1) + L"l1\n" + Bookmark(2) + L"l2\nl3\n");
  EXPECT_EQ(log.texts(),
            (std::vector<std::wstring>{
                L"AddProcBookMarks: Pos (4) greater than max lines (4) in file: /s/a.asp",
                L"AddProcBookMarks: Pos (9) greater than max lines (4) in file: /s/a.asp"}));
  EXPECT_EQ(ListingBody(L"l0\n" + Bookmark(1) + L"l1", false, false, 0),
            L"l0<br><a name=\"1\"></a>l1");
}

// The page holds an include directive and a script src whose file names are links, a table tag
// split across lines with a bookmark inside it, and a script comment spanning lines with a
// bookmark inside it.
TEST(SourceListingTest, BookmarksAndLinksSurviveColouring) {
  const std::wstring link = std::wstring(MarkupOpenMark) + L"a" + std::wstring(MarkupSpaceMark) +
                            L"href=\"inc__x.inc_src.html\"" + std::wstring(MarkupCloseMark) +
                            L"x.inc" + std::wstring(MarkupOpenMark) + L"/a" +
                            std::wstring(MarkupCloseMark);
  const std::wstring page =
      L"<!--#include" + std::wstring(MarkupSpaceMark) + L"file=\"" + link + L"\" -->\r\n<%\r\n" +
      Bookmark(2) + L"Sub Go(a)\r\n x = \"s\"\r\nEnd Sub\r\n%>\r\n<table\r\n" + Bookmark(7) +
      L" border=1><tr><td>\r\n<script src=\"" + link + L"\"></script>\r\n<script>\r\n" +
      Bookmark(10) + L"function f() { /* c\r\n" + Bookmark(11) + L"*/ }</script>";
  // In both plain and coloured bodies, every bookmark must become an anchor, including those
  // inside a tag or a comment.
  for (bool colorize : {false, true}) {
    const std::wstring body = ListingBody(page, colorize, false, 0);
    ExpectOnlyOwnMarkup(body);
    for (int line : {2, 7, 10, 11}) {
      EXPECT_NE(body.find(L"<a name=\"" + ToText(line) + L"\"></a>"), std::wstring::npos)
          << line << " " << colorize;
    }
    size_t links = 0;
    // The first search matches the whole link with its text. Later searches match only the opening
    // tag, so the count covers both the include and the script src.
    for (size_t at = body.find(L"<a href=\"inc__x.inc_src.html\">x.inc</a>");
         at != std::wstring::npos; at = body.find(L"<a href=\"inc__x.inc_src.html\">", at + 1)) {
      ++links;
    }
    EXPECT_EQ(links, 2u) << colorize;
  }
}

// The coloured listing is escaped block by block: it is the same as escaping the joined
// coloured text, blanks at the blocks' edges included.
TEST(SourceListingTest, AColouredListingMadeBlockByBlockEqualsOneMadeWhole) {
  // Each page has blanks at the edges of its blocks: around tags, server blocks, scripts and
  // comments.
  const std::wstring pages[] = {
      L"<p>a </p> <% x = 1 %>  b",
      L"<%  y  %>  <script> var z;  </script>  <b>  c</b> ",
      L"<%@ Language=VBScript %>\r\n<% ' note  \r\nResponse.Write \"<b>  x</b>\" %>\r\n  <i>d</i>",
      L"text \t <!-- c  --> <%= n %> ",
  };
  for (const std::wstring& page : pages) {
    TextBlocks blocks;
    blocks.SectionByType(page, false, 0, false);
    ColorCoder::ColorCode(blocks);
    // The reference is built whole: section into blocks, colour them, join the tokens, unmask
    // script escapes, and escape once.
    const std::wstring whole = EscapeListingText(UnmaskScriptEscapes(blocks.JoinFromTokens()));
    EXPECT_EQ(ListingBody(page, true, false, 0), whole) << page;
    std::vector<std::wstring> pieces;
    StreamListingBody(page, true, false, 0,
                      [&pieces](std::wstring_view piece) { pieces.emplace_back(piece); });
    // More than one streamed piece shows that the body really is built piece by piece and still
    // matches the whole.
    EXPECT_GT(pieces.size(), 1u) << page;
  }
}

TEST(SourceListingTest, HostileTextIsEscaped) {
  // The pages hold unbalanced quotes, unclosed server blocks, scripts, styles and comments, CDATA,
  // processing instructions and raw entities.
  const std::wstring pages[] = {
      L"<<<&&&>>> < & > <% <script <!-- \"' /* <style> a<b>c</ <x y=\"z",
      L"<% x = \"never closed\r\n' and <b>\r\n",
      L"<script>var a = '</b>'; /* <i> open",
      L"<style>p { color: <%= c %> } <!-- x",
      L"<a href=\"x\" title='<%= t %>' b=\"c>d\" e=<%= f %>>g</a><x/><?xml?><!DOCTYPE x>",
      L"<![CDATA[ <b> ]]> <x><![cdata[ ]] ",
      L"<input value=\"\"\"\" a= b='' c=\"' d=\"&#x3C;\">&lt;&#60;&amp</input>",
  };
  for (const std::wstring& page : pages) {
    for (bool colorize : {false, true})
      ExpectOnlyOwnMarkup(ListingBody(page, colorize, false, 0));
  }
  // A huge single-line file of tags and entities: every character is accounted for.
  std::wstring huge;
  // There are 5000 repetitions on one line with no line break.
  for (int i = 0; i < 5000; ++i)
    huge += L"<a href='x' b=\"y\">&amp;<%= i %>&lt;</a>";
  const std::wstring body = ListingBody(huge, true, false, 0);
  ExpectOnlyOwnMarkup(body);
  // Every "<" of the input becomes at least "&lt;", so the body must grow.
  EXPECT_GT(body.size(), huge.size());
}

// What a reader sees of a listing body: its tags left out, its entities decoded.
std::wstring ShownText(const std::wstring& body) {
  std::wstring shown;
  bool in_tag = false;
  for (wchar_t c : body) {
    if (c == L'<') in_tag = true;
    if (!in_tag) shown += c;
    if (c == L'>') in_tag = false;
  }
  for (const auto& [entity, c] : std::vector<std::pair<std::wstring, std::wstring>>{
           {L"&nbsp;", L" "}, {L"&lt;", L"<"}, {L"&gt;", L">"}, {L"&amp;", L"&"}}) {
    shown = Replace(shown, entity, c);
  }
  return shown;
}

// In "width=100%>" the tag ends with the same two characters that close a server block. Each page
// must read back exactly as written, in both modes.
TEST(SourceListingTest, APercentSignBeforeATagsEndInMarkupIsShown) {
  const wchar_t* pages[] = {
      L"<td width=100%>Name</td>",
      L"<table width=100% height=50%><tr><td>x</td></tr></table>",
      L"<td width=\"100%\">a</td><td width='5%'>b</td>",
      L"<td width=100%><%= sName %></td>",
      L"<% x = 1 %><td width=100%>y</td>",
      L"<img src=\"a.gif\" width=20%>",
  };
  for (const wchar_t* page : pages) {
    for (bool colorize : {false, true}) {
      SCOPED_TRACE(ToUtf8(page) + (colorize ? " coloured" : " plain"));
      const std::wstring body = ListingBody(page, colorize, false, 0);
      ExpectOnlyOwnMarkup(body);
      EXPECT_EQ(ShownText(body), page);
    }
  }
}

class WriteSourceCodeTest : public ::testing::Test {
 protected:
  SourceListingPage Page(bool classic) {
    SourceListingPage page;
    page.template_text =
        L"<title>##spTemplateTitle</title><link href=\"##stylesheet\">##divOutputType"
        L"<div>##TemplateHeader</div><div>##TopMenu</div><h1>##SPTEMPLATE</h1>"
        L"<div>##TemplateDesc</div><div>##TemplateLinks</div><div>##TemplateCopy</div>";
    page.destination_path = dir_.Path();
    page.style_sheet = L"stylesheet.css";
    page.page_header = L"HEADER";
    page.copyright = L"(c) Us";
    page.classic = classic;
    page.engine_file_name = L"shop\\a.asp";
    page.add_temp_file = [this](std::wstring_view path) { temp_.emplace_back(path); };
    return page;
  }
  // This reads the written file's raw bytes, so expectations are in UTF-8.
  std::string Read(std::string_view name) { return testing::ReadBytes(dir_.path() / name); }

  testing::TempDir dir_;
  std::vector<std::wstring> temp_;
};

TEST_F(WriteSourceCodeTest, WritesTheTopicAndItsCopy) {
  SetColorizeListings(false);
  File file;
  file.SetFilePath(L"/site/shop/a.asp");
  file.SetRawText(L"raw");
  file.SetLocatedProcs(ProcsAt({1}));
  WriteSourceCode(Page(false), L"<b>\r\nx  y\r\n", L"shop!a.asp", L"shop\\a&b.asp", file);
  const std::string expected =
      "<title>shop\\a&amp;b.asp - Source Code</title><link href=\"stylesheet.css\">"
      "<div>HEADER</div><div> <a class=\"clsSectionLink\" href=\"shop!a.asp.html\">Summary "
      "listing</a> </div><h1>shop\\a&amp;b.asp - Source Code</h1><div></div><div><table "
      "border=\"0\"><tr><td nowrap class='clsSource'> &lt;b&gt;<br><a name=\"1\"></a>x "
      "&nbsp;y<br></td></tr></table></div><div>(c) Us</div>";
  EXPECT_EQ(Read("shop!a.asp_src.html"), expected);
  EXPECT_EQ(temp_, std::vector<std::wstring>{dir_.Path("shop!a.asp_src.html")});
  // A page that is not classic writes no copy whose name starts with "!".
  EXPECT_FALSE(FileExists(dir_.Path("!shop!a.asp_src.html")));
  EXPECT_TRUE(file.RawText().empty());  // released once the bookmarks are in
}

// Each of the 2000 lines carries non-ASCII letters in markup and in a server block, so the listing
// is over 200000 bytes.
TEST_F(WriteSourceCodeTest, ALargeListingInEveryPlaceOfTheTemplate) {
  SetColorizeListings(true);
  std::wstring text;
  for (int32_t i = 0; i < 2000; ++i) {
    text += L"<p class=\"x\">Gr\u00f6\u00dfe " + ToText(i) +
            L"</p><% Response.Write \"\u00e9\" ' note %>\r\n";
  }
  SourceListingPage page = Page(false);
  // ##TemplateLinks appears twice in different letter case, and both places receive the listing.
  page.template_text = L"<h1>##spTemplate</h1>##TemplateLinks<hr>##templatelinks<p>end</p>";
  File file;
  WriteSourceCode(page, text, L"big.asp", L"big.asp", file);
  const std::string listing = "<table border=\"0\"><tr><td nowrap class='clsSource'> " +
                              ToUtf8(ListingBody(text, true, false, 0)) + "</td></tr></table>";
  // Colouring is switched off only after the coloured reference body is built.
  SetColorizeListings(false);
  ASSERT_GT(listing.size(), 200000u);
  const std::string expected =
      "<h1>big.asp - Source Code</h1>" + listing + "<hr>" + listing + "<p>end</p>";
  EXPECT_EQ(Read("big.asp_src.html"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "!big.asp_src.html"));
}

// In classic mode, the output file name comes from the "!" name as given. The menu becomes an
// object whose Item1 parameter points to the summary page.
TEST_F(WriteSourceCodeTest, ClassicMenu) {
  SetColorizeListings(true);
  File file;
  WriteSourceCode(Page(true), L"<% Dim x %>", L"!inc__x.inc", L"inc/x.inc", file);
  SetColorizeListings(false);
  const std::string text = Read("!inc__x.inc_src.html");
  EXPECT_NE(text.find("<div id=\"divClassic\"></div>"), std::string::npos);
  EXPECT_NE(text.find("ID=\"##spTemplate_AT\" VIEWASTEXT>"), std::string::npos);
  EXPECT_NE(text.find("<PARAM NAME=\"Item1\" VALUE=\"Summary;!inc__x.inc.html\">"),
            std::string::npos);
  EXPECT_NE(text.find("<FONT color='blue'><b>Dim</b></FONT>"), std::string::npos);
  EXPECT_EQ(temp_.size(), 1u);
}

// The destination folder does not exist, so opening the file fails.
TEST_F(WriteSourceCodeTest, FailureNamesTheFile) {
  File file;
  SourceListingPage page = Page(false);
  page.destination_path = dir_.Path("missing");
  testing::LogCapture log;
  try {
    WriteSourceCode(page, L"x", L"a.asp", L"a.asp", file);
    FAIL() << "no error";
  } catch (const EngineError& error) {
    // The message names the full target path, the system's error text and the page's engine file
    // name.
    EXPECT_EQ(error.Description(), L"HTMLGenerator::WriteSourceCode::Unable to write the file [" +
                                       dir_.Path("missing/a.asp_src.html") +
                                       L"]: No such file or directory. File: shop\\a.asp");
  }
}

// The analysis text lacks "100%". The listing must still show every percent sign of the file on
// disk.
TEST_F(WriteSourceCodeTest, AListingShowsPercentSignsTheAnalysisLeavesOut) {
  SetColorizeListings(true);
  testing::TempDir site;
  const std::string page =
      "<table border=0 width=100%>\r\n<tr><td height=50%><%= sName %></td>"
      "<td width=\"5%\">x</td></tr></table>\r\n";
  const std::wstring path = FromUtf8(site.Write("list.asp", page).string());
  File file;
  file.SetFilePath(path);
  file.SetRawText(GetFileText(path, true));
  ASSERT_EQ(file.RawText().find(L"100%"), std::wstring::npos);  // as the analysis reads it
  Files files;
  WriteFileListing(Page(false), file, files, L"list.asp", L"list.asp");
  SetColorizeListings(false);
  const std::string topic = Read("list.asp_src.html");
  // Eleven characters are skipped, the length of "clsSource'>", to start at the listing body.
  const size_t body = topic.find("clsSource'>");
  ASSERT_NE(body, std::string::npos);
  std::wstring shown = ShownText(FromUtf8(topic.substr(body + 11)));
  // No-break space characters in the decoded text are compared as plain spaces.
  shown = Replace(shown, L"\u00a0", L" ");
  for (const wchar_t* part : {L"<table border=0 width=100%>", L"<td height=50%><%= sName %></td>",
                              L"<td width=\"5%\">x</td>"}) {
    EXPECT_NE(shown.find(part), std::wstring::npos) << ToUtf8(part) << "\n" << ToUtf8(shown);
  }
}

// The cases give 1 for Server with VBScript or no language, and 3 for Client with JavaScript,
// jscript or no language. No run-at, or perlscript, gives 0 and no library.
TEST(ListingLanguageTest, FromTheLibraryDetails) {
  struct Case {
    const wchar_t* run_at;
    const wchar_t* language;
    bool library;
    int32_t expected;
  };
  const Case cases[] = {
      {L"", L"VBScript", false, 0},
      {L"Server", L"VBScript", true, 1},
      {L"Client", L"JavaScript", true, 3},
      {L"Client", L"jscript", true, 3},
      {L"Server", L"", true, 1},
      {L"Client", L"", true, 3},
      {L"Client", L"perlscript", false, 0},
  };
  for (const Case& c : cases) {
    File file;
    file.SetRunAt(c.run_at);
    file.SetScriptLanguage(c.language);
    // The flag starts as the opposite of the expected value, so each case proves that
    // ListingLanguage sets it.
    bool library = !c.library;
    EXPECT_EQ(ListingLanguage(file, library), c.expected) << ToUtf8(c.language);
    EXPECT_EQ(library, c.library);
  }
}

}  // namespace
}  // namespace quillet
