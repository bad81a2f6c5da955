// The XML project configuration: the steps of ProcessXMLIni on small "Quillet.xml" files, the
// settings tables, placement of the standard contents, paths, and hostile XML.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/engine_values.h"
#include "engine/frame/html_generator.h"
#include "engine/frame/xml_helper.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Records each message box as "title|options|message" in call order and answers yes, so a test can
// compare a whole box text, including the options number that ProcessXMLIni passes as 0.
class BoxEvents : public HTMLGeneratorEvents {
 public:
  int32_t MessageBox(const std::wstring& message, int32_t options,
                     const std::wstring& title) override {
    boxes.push_back(title + L"|" + ToText(options) + L"|" + message);
    // ProcessXMLIni ignores what its boxes return, so the answer only matters to other callers of
    // the generator's events.
    return kIdYes;
  }
  std::vector<std::wstring> boxes;
};

// A configuration with the settings `settings` (attribute text of "Settings") and `body`
// (elements inside "Config"), and `groups` inside "groups".
std::string Config(const std::string& settings, const std::string& body = "",
                   const std::string& groups = "") {
  // The body goes before the Settings element inside Config. A body that brings its own Settings
  // element, as in the method test, leaves the document with two Settings elements, and the
  // VirtualDirectories, ReplacementVariables and MethodDefintions paths match inside the body's
  // one.
  return "<?xml version=\"1.0\"?>\n<Project><Config>" + body + "<Settings " + settings + ">" +
         "</Settings></Config><groups>" + groups + "</groups></Project>\n";
}

// Three temporary folders: the install folder with the templates, the standard definition and both
// contents transforms; the site with its pages and definitions files; and the output folder that
// bounds any destination the configuration names.
class XMLConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each template only holds "##" and its name here; the full-output test overwrites them with
    // the real ones from the source tree.
    for (const char* name : {"template.nhtml", "template.nhhk", "template_at.nhtml",
                             "template.nhhc", "template.nhhp"}) {
      install_.Write(name, std::string("##") + name);
    }
    for (const char* name :
         {"xml/Standard.xml", "xsl/StandardTOCLoad.xsl", "xsl/CustomTOCLoad.xsl"}) {
      // These three are the real files, because ProcessXMLIni loads xml/Standard.xml from the
      // install folder and runs both transforms to build the standard and custom contents.
      install_.Write(name, testing::ReadBytes(testing::SourceDir() / "install" / name));
    }
    // The install folder, help compiler folder and XML helper are process-wide, so SetUp and
    // TearDown both set them to keep one test's state out of the next.
    SetInstallFolder(install_.Path());
    SetHelpCompilerFolder(L"/usr/bin");
    ResetXMLHelperForTesting();
  }
  void TearDown() override {
    SetInstallFolder(L"");
    SetHelpCompilerFolder(L"");
    // The @Colorize row writes the engine-wide switch rather than an option, and one test turns it
    // on.
    SetColorizeListings(false);
    ResetXMLHelperForTesting();
  }

  // A generator on the site folder with `xml` as its Quillet.xml, read through ProcessIni.
  std::unique_ptr<HTMLGenerator> Load(const std::string& xml, bool silent = false) {
    // The XML file is written before ProcessIni runs, since ProcessIni is what reads Quillet.xml
    // after the definitions file.
    site_.Write("Quillet.xml", xml);
    auto g = std::make_unique<HTMLGenerator>(&events_);
    // SilentMode must be set before loading because it decides whether any message box is shown.
    g->options().SilentMode = silent;
    // ProcessXMLIni builds the file's path from SourcePath, so the source is set first.
    g->SetSourcePath(site_.Path());
    // Set directly, so SetDestinationFromXML has a project output folder to check against; with an
    // empty one every configured destination is refused.
    g->options().DestinationPath = out_.Path();
    g->ProcessIni(L"Quillet.ini");
    return g;
  }
  // The path the generator's messages name, built the same way from the site folder.
  std::wstring ConfigPath() const { return site_.Path("Quillet.xml"); }

  TempDir install_;
  TempDir site_;
  TempDir out_;
  BoxEvents events_;
};

TEST_F(XMLConfigTest, AFileThatIsNotWellFormedIsReportedAndTheDefinitionsFileIsRead) {
  site_.Write("Quillet.ini", "##PR From the definitions file.\r\n");
  testing::LogCapture log;
  auto g = Load("<Project><Config><CopyrightInfo>x</Config></Project>");
  ASSERT_EQ(events_.boxes.size(), 1u);
  // The box ends with the load error's description, its CR LF pairs removed, so the loader's text
  // follows two blank lines directly.
  const std::wstring prefix = L"Load XML Project Settings|0|Unable to load the XML project file [" +
                              ConfigPath() +
                              L"].  Processing will continue without any input from the XML "
                              L"file.\r\n\r\nError loading XML file [" +
                              ConfigPath() +
                              L"].  Error occured at line [1], with the "
                              L"description of [";
  EXPECT_TRUE(StartsWith(events_.boxes[0], prefix)) << ToUtf8(events_.boxes[0]);
  // The parser's own wording can vary; only one word of it is checked.
  EXPECT_NE(events_.boxes[0].find(L"mismatch"), std::wstring::npos);  // the parser's words
  EXPECT_TRUE(EndsWith(events_.boxes[0],
                       L"and source code of [<Project><Config><CopyrightInfo>"
                       L"x</Config></Project>]."));
  // Trim, since a definitions-file value may carry its line ending.
  EXPECT_EQ(Trim(g->options().ProjectDescription), L"From the definitions file.");
  EXPECT_EQ(Trim(g->options().CopyrightText), L"");
  // The override note is written only after a successful load, so a failed load never logs it.
  EXPECT_FALSE(log.Contains(L"Project settings are overriden from XML file."));
  EXPECT_GT(g->PageSections().Count(), 0u);  // the standard definition, read by ProcessIni
  // ApplyXMLPlacement never ran, so the order stays as the generator had it without XML.
  EXPECT_FALSE(g->StandardOrder());

  // Called directly in silent mode: no box, and the loaded flag stays false because the last step
  // never ran.
  BoxEvents silent_events;
  HTMLGenerator silent(&silent_events);
  silent.options().SilentMode = true;
  silent.SetSourcePath(site_.Path());
  silent.ProcessXMLIni(L"Quillet.xml");
  EXPECT_TRUE(silent_events.boxes.empty());
  EXPECT_FALSE(silent.XMLConfigLoaded());
}

// A file that loads replaces the ##PR and ##CO values of the definitions file.
TEST_F(XMLConfigTest, AGoodFileReplacesTheDefinitionsFile) {
  site_.Write("Quillet.ini", "##PR From the definitions file.\r\n##CO ini\r\n");
  testing::LogCapture log;
  auto g = Load(Config("",
                       "<CopyrightInfo>  (c) Shop  </CopyrightInfo>"
                       "<ProjectDescription><![CDATA[A <b>shop</b>.]]></ProjectDescription>"
                       "<ProjectPageHeader>Shop help</ProjectPageHeader>"
                       "<StyleSheetLocation>shop.css</StyleSheetLocation>"));
  EXPECT_TRUE(events_.boxes.empty());
  EXPECT_TRUE(g->XMLConfigLoaded());
  EXPECT_EQ(g->options().CopyrightText, L"(c) Shop");
  EXPECT_EQ(g->options().ProjectDescription, L"A <b>shop</b>.");
  EXPECT_EQ(g->options().ProjectPageHeader, L"Shop help");
  EXPECT_EQ(g->options().StyleSheetName, L"shop.css");
  // Exactly one log line: no placement note and no failure report.
  EXPECT_EQ(log.texts(),
            std::vector<std::wstring>{L"Project settings are overriden from XML file."});
  EXPECT_FALSE(ConfigDocument().has_value());  // released
  g->ProcessIni(L"global.asa");                // read once per generator
  // The count staying at one shows no second override note, so the XML is not read again.
  EXPECT_EQ(log.lines().size(), 1u);
}

// Element texts: a blank or empty style sheet falls back to stylesheet.css, entities are decoded,
// and inside a pre section each doubled blank becomes " &nbsp;", so "x  a  b" gives "x &nbsp;a
// &nbsp;b"; an escaped closing tag alone changes no blanks.
TEST_F(XMLConfigTest, ElementTextsAndTheirDefaults) {
  struct Case {
    std::string body;
    std::wstring copyright, style_sheet;
  };
  const Case cases[] = {
      {"<StyleSheetLocation></StyleSheetLocation>", L"", L"stylesheet.css"},
      {"<StyleSheetLocation>  </StyleSheetLocation><CopyrightInfo/>", L"", L"stylesheet.css"},
      {"<CopyrightInfo>a &amp; b</CopyrightInfo>", L"a & b", L"stylesheet.css"},
      // Preformatted sections keep their blanks.
      {"<CopyrightInfo><![CDATA[<pre>x  a  b</pre>]]></CopyrightInfo>",
       L"<pre>x &nbsp;a &nbsp;b</pre>", L"stylesheet.css"},
      {"<CopyrightInfo>a  b&lt;/pre&gt;</CopyrightInfo>", L"a  b</pre>", L"stylesheet.css"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Each case rewrites the same Quillet.xml, so the shared XML helper is reset first.
    ResetXMLHelperForTesting();
    auto g = Load(Config("", c.body));
    EXPECT_EQ(g->options().CopyrightText, c.copyright);
    EXPECT_EQ(g->options().StyleSheetName, c.style_sheet);
  }
}

// A present attribute gives true only for yes or true in any letter case; any other text, even
// empty, gives false. A missing attribute keeps the current value, and attribute names must match
// their case.
TEST_F(XMLConfigTest, BooleanSettingsReadYesAndTrueOnly) {
  struct Case {
    std::string attribute;  // "" for none
    bool before, after;
  };
  const Case cases[] = {
      {"ParseSession=\"YES\"", false, true},
      {"ParseSession=\"True\"", false, true},
      {"ParseSession=\"1\"", true, false},
      {"ParseSession=\"\"", true, false},
      {"ParseSession=\"no\"", true, false},
      {"", true, true},
      {"", false, false},
      {"parsesession=\"yes\"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    site_.Write("Quillet.xml", Config(c.attribute));
    // A fresh generator per case, and ProcessXMLIni alone, so only the XML changes ParseSession.
    HTMLGenerator g(&events_);
    g.SetSourcePath(site_.Path());
    g.options().ParseSession = c.before;
    g.ProcessXMLIni(L"Quillet.xml");
    EXPECT_EQ(g.options().ParseSession, c.after);
  }
}

// Every table row but ParseSession (tested above) is set to yes; the last three rows are set to no
// or empty to show they turn false.
TEST_F(XMLConfigTest, EveryBooleanSettingReachesItsOption) {
  struct Case {
    std::string attribute;
    bool GeneratorOptions::*option;
  };
  const Case cases[] = {
      {"AnyUser", &GeneratorOptions::AnyUser},
      {"Override", &GeneratorOptions::ForceOverride},
      {"IncludeSource", &GeneratorOptions::IncludeSource},
      {"LaunchHelp", &GeneratorOptions::LaunchHelp},
      {"ParseApplication", &GeneratorOptions::ParseApplication},
      {"ParseForms", &GeneratorOptions::ParseHTMLForm},
      {"ParseAnchors", &GeneratorOptions::ParseAnchor},
      {"ParseRedirections", &GeneratorOptions::ParseRedirect},
      {"ParseCookies", &GeneratorOptions::ParseCookies},
      {"ParsePOST", &GeneratorOptions::ParseRequestForm},
      {"ParseGET", &GeneratorOptions::ParseRequestQueryString},
      {"ParseGeneric", &GeneratorOptions::ParseRequestGeneric},
      {"ParseFrames", &GeneratorOptions::ParseFrames},
      {"ParseMaps", &GeneratorOptions::ParseImageMaps},
      {"ParseClientScript", &GeneratorOptions::ParseClientScript},
      {"OutputMethods", &GeneratorOptions::OutputMethods},
      {"OutputObjects", &GeneratorOptions::OutputObjects},
      {"ExpandProcs", &GeneratorOptions::ExpandProcs},
      {"RecurseIncludes", &GeneratorOptions::RecurseIncludes},
      {"IncludeIncludesInOutput", &GeneratorOptions::IncludeIncludes},
      {"ClassicCHM", &GeneratorOptions::ClassicOutput},
  };
  std::string all;
  for (const Case& c : cases)
    all += c.attribute + "=\"yes\" ";
  site_.Write("Quillet.xml",
              Config(all + "Colorize=\"yes\" BuildCHM=\"no\" GenDefault=\"\" SiteGraphs=\"no\""));
  HTMLGenerator g(&events_);
  g.SetSourcePath(site_.Path());
  g.ProcessXMLIni(L"Quillet.xml");
  for (const Case& c : cases)
    EXPECT_TRUE(g.options().*c.option) << c.attribute;
  // The Colorize row has no option member, so its value goes to the engine-wide switch TearDown
  // resets.
  EXPECT_TRUE(ColorizeListings());
  EXPECT_FALSE(g.options().BuildCHM);
  EXPECT_FALSE(g.options().GenDefault);
  EXPECT_FALSE(g.options().SiteGraphs);
}

// Plain texts apply only when not empty; a source path is trimmed, normalised, loses one trailing
// separator and takes the letter case on disk.
TEST_F(XMLConfigTest, TextSettingsApplyWhenNotEmpty) {
  // The folder must exist for its on-disk letter case to be found.
  fs::create_directories(site_.path() / "Web Root");
  const std::string root = site_.path().string();
  struct Case {
    std::string settings;
    std::wstring project, session, source;
  };
  const std::wstring site = site_.Path();
  const Case cases[] = {
      {"ProjectName=\"Shop\" SessionName=\"sess\"", L"Shop", L"sess", site},
      {"ProjectName=\"\" SessionName=\"\"", L"Old", L"old", site},
      {"SourcePath=\"   \"", L"Old", L"old", site},
      // Two trailing separators keep one; either separator; letter case as on disk.
      {"SourcePath=\" " + root + "\\web root\\\\ \"", L"Old", L"old", site + L"/Web Root/"},
      {"SourcePath=\"" + root + "/Web Root\\\"", L"Old", L"old", site + L"/Web Root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    site_.Write("Quillet.xml", Config(c.settings));
    HTMLGenerator g(&events_);
    g.SetSourcePath(site_.Path());
    g.options().ProjectName = L"Old";
    g.options().SessionName = L"old";
    g.ProcessXMLIni(L"Quillet.xml");
    EXPECT_EQ(g.options().ProjectName, c.project);
    EXPECT_EQ(g.options().SessionName, c.session);
    EXPECT_EQ(g.options().SourcePath, c.source);
    EXPECT_TRUE(events_.boxes.empty());
  }
}

// Relative destinations are taken from the project's output folder; any result outside it is
// refused and logged, and the output folder stays.
TEST_F(XMLConfigTest, TheOutputFolderStaysInsideTheProjectsOutputFolder) {
  const std::wstring out = out_.Path();
  struct Case {
    std::wstring destination;
    std::wstring expected;  // "" for refused
  };
  const Case cases[] = {
      {L"help", out + L"/help"}, {L".\\help\\\\", out + L"/help"}, {out + L"\\chm", out + L"/chm"},
      {L"..\\elsewhere", L""},   {L"help/../../elsewhere", L""},   {L"/tmp", L""},
      {L"C:\\Output", L""},      {L"\\\\server\\share", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.destination));
    site_.Write("Quillet.xml", Config("DestinationPath=\"" + ToUtf8(c.destination) + "\""));
    testing::LogCapture log;
    HTMLGenerator g(&events_);
    g.SetSourcePath(site_.Path());
    g.options().DestinationPath = out;
    g.ProcessXMLIni(L"Quillet.xml");
    if (c.expected.empty()) {
      EXPECT_EQ(g.options().DestinationPath, out);
      // The refused cases carry no trailing separator, so trimming and normalising give the same
      // text as ConfiguredFolder does.
      EXPECT_EQ(log.texts().back(),
                L"The output folder [" + NormalizePath(Trim(c.destination)) +
                    L"] of the XML project file lies outside the project's output folder [" + out +
                    L"].  The project's output folder will be used.");
    } else {
      EXPECT_EQ(g.options().DestinationPath, c.expected);
      // An accepted folder that does not exist yet is created.
      EXPECT_TRUE(FolderExists(c.expected));
    }
  }
}

// Directories and variables without a Name are left out; a method is added only when both its
// Parameter and Type are whole numbers.
TEST_F(XMLConfigTest, DirectoriesVariablesAndMethods) {
  testing::LogCapture log;
  auto g = Load(Config("",
                       "<Settings><VirtualDirectories>"
                       "<Directory Name=\"/lib\" PhysicalPath=\"shared\\lib\"/>"
                       "<Directory PhysicalPath=\"nameless\"/>"
                       "</VirtualDirectories><ReplacementVariables>"
                       "<Variable Name=\"CartCount\" Replacement=\"Items in the cart\"/>"
                       "<Variable Replacement=\"nameless\"/>"
                       "</ReplacementVariables><MethodDefintions>"
                       "<Method Name=\"OpenBad\" Parameter=\"first\" Type=\"2\"/>"
                       "<Method Name=\"OpenWin\" Parameter=\"1\" Type=\"2\"/>"
                       "<Method Name=\"NoType\" Parameter=\"1\"/>"
                       "</MethodDefintions></Settings>"),
                /*silent=*/false);
  EXPECT_EQ(g->ProjectIncludes().VirtualDirectories().Count(), 1);
  // A relative folder is the configuration file's, not the working folder's.
  EXPECT_EQ(g->ProjectIncludes().VirtualDirectories().Item(L"lib")->Value(),
            site_.Path("shared/lib"));
  EXPECT_EQ(g->GlobalDescriptions()->Count(), 1);
  EXPECT_EQ(g->GlobalDescriptions()->Item(L"cartcount")->Value(), L"Items in the cart");
  EXPECT_TRUE(g->GlobalDescriptions()->Item(L"cartcount")->Resolved());
  EXPECT_TRUE(g->GlobalMethods()->Exists(L"OpenWin"));
  EXPECT_FALSE(g->GlobalMethods()->Exists(L"OpenBad"));
  EXPECT_FALSE(g->GlobalMethods()->Exists(L"NoType"));
  EXPECT_TRUE(g->XMLConfigLoaded());

  // The closing report, once, with the last failure.
  ASSERT_EQ(events_.boxes.size(), 1u);
  // Its title differs from that of the load-failure box, so the two kinds of report can be told
  // apart.
  EXPECT_EQ(events_.boxes[0],
            L"Load Project Settings|0|One or more errors occured processing the XML project "
            L"file [" +
                ConfigPath() +
                L"].  Details are present in the log file.\r\nProject settings used will be a "
                L"mix of those defined for the project and those from the XML file depending "
                L"upon where the error occured.");
  // Both bad methods fail, but NoType comes after OpenBad, so its message is the one reported; its
  // value "1^^" shows the empty Type joined after the separator.
  EXPECT_EQ(log.texts().back(),
            L"Error processing XML project file [" + ConfigPath() +
                L"].  Project settings used will be a mix of those defined for the project and "
                L"those from the XML file. Error: The link method [NoType] has the parameter "
                L"number and mode [1^^], which are not both whole numbers.");
}

// Placement of the standard contents. No order, or "lead", keeps the standard order; "follow"
// turns it off; "subordinate" needs a group that the custom sections hold, which works because the
// custom groups are read before placement.
TEST_F(XMLConfigTest, PlacementOfTheStandardContents) {
  const std::string custom =
      "<custom><group name=\"Shop\"><description>Shop</description>"
      "<group name=\"Cart\"/></group></custom>";
  struct Case {
    std::string standard;  // the "standard" element, or "" for none
    bool order;
    std::wstring subordinate;
    std::wstring logged;  // "" for nothing beyond the first line
  };
  const Case cases[] = {
      {"", true, L"", L""},
      {"<standard/>", true, L"", L""},
      {"<standard order=\"lead\"/>", true, L"", L""},
      {"<standard order=\"follow\"/>", false, L"", L""},
      {"<standard order=\"subordinate\" subordinate=\"Shop\"/>", false, L"Shop", L""},
      {"<standard order=\"Lead\"/>", true, L"",
       L"User has used an undefined order value of [Lead].  Defaults will be used."},
      {"<standard order=\"subordinate\" subordinate=\"Basket\"/>", true, L"",
       L"User has defined a subordinate of [Basket], but this is not a top level custom "
       L"group.  Defaults will be used."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standard);
    testing::LogCapture log;
    auto g = Load(Config("", "", custom + c.standard));
    EXPECT_EQ(g->StandardOrder(), c.order);
    EXPECT_EQ(g->SubordinateGroup(), c.subordinate);
    // The override note, then at most one placement note.
    std::vector<std::wstring> expected = {L"Project settings are overriden from XML file."};
    if (!c.logged.empty()) expected.push_back(c.logged);
    EXPECT_EQ(log.texts(), expected);
  }
}

// A nested custom group is keyed with its parent's name and "__"; the standard groups, read a
// second time, replace a description or, with suppress="yes", drop a section.
TEST_F(XMLConfigTest, CustomGroupsAndChangesToTheStandardContents) {
  auto g = Load(Config("", "",
                       "<custom><group name=\"Shop\"><description>The shop</description>"
                       "<group name=\"Cart\"><description>Cart pages</description></group>"
                       "</group></custom>"
                       "<standard><group name=\"Pages\" suppress=\"no\">"
                       "<description>Site pages</description></group>"
                       "<group name=\"Includes\" suppress=\"yes\"><description/></group>"
                       "</standard>"));
  ASSERT_NE(g->CustomSections().Find(L"Shop__Cart"), nullptr);
  EXPECT_EQ(g->CustomSections().Find(L"Shop__Cart")->Value, L"Cart pages");
  EXPECT_EQ(g->PageSections().Find(L"Pages")->Value, L"Site pages");
  EXPECT_EQ(g->PageSections().Find(L"Includes"), nullptr);
  // The custom contents come from CustomTOCLoad.xsl, whose result has "toc" as its root.
  ASSERT_FALSE(g->CustomChapters().IsNull());
  EXPECT_EQ(g->CustomChapters().Name(), L"toc");
  EXPECT_EQ(g->CustomChapters().SelectSingleNode(L"chapter[@name='Shop__Cart']/description").Text(),
            L"Cart pages");
  EXPECT_FALSE(
      g->StandardChapters().SelectSingleNode(L"chapter[@name='Pages__All']/description").IsNull());
}

// OutputFileName adds a page to document, with its separator normalised and a leading slash, and
// leaves the project file name empty.
TEST_F(XMLConfigTest, TheOutputFileNameIsAFileToDocument) {
  auto g = Load(Config("OutputFileName=\"extra\\page.asp\""));
  EXPECT_EQ(g->ProjectFiles().Count(), 1);
  EXPECT_EQ(g->ProjectFiles().ItemAt(0)->Key(), L"/extra/page.asp");
  EXPECT_EQ(g->options().ProjectFileName, L"");
}

// The whole calling order over a small shop whose configuration names the footer, the page
// header, a link method and a contents chapter that holds the standard contents.
TEST_F(XMLConfigTest, TheConfigurationChangesWhatTheHelpShows) {
  // The full run needs the real templates, the style sheet and the script in place of the short
  // placeholders.
  for (const char* name : {"template.nhtml", "template_at.nhtml", "template.nhhc", "template.nhhk",
                           "template.nhhp", "stylesheet.css", "doc.js"}) {
    install_.Write(name, testing::ReadBytes(testing::SourceDir() / "install" / name));
  }
  // PageLink builds the link at run time; the configuration's method definition for it is what
  // lets the generator follow the link to the cart page.
  site_.Write("inc/links.inc",
              "<%\r\nFunction PageLink(strPage)\r\n  PageLink = \"/\" & strPage\r\n"
              "End Function\r\n%>\r\n");
  site_.Write("default.asp",
              "<!--#include file=\"inc/links.inc\"-->\r\n<html><body>\r\n"
              "<a href=\"<%= PageLink(\"shop/Cart.asp\") %>\">Cart</a>\r\n</body></html>\r\n");
  // On disk the page is "cart.asp" though the link says "Cart.asp".
  site_.Write("shop/cart.asp", "<html><body><p>Cart</p></body></html>\r\n");
  site_.Write("Quillet.ini", "##CO From the definitions file\r\n");
  HTMLGenerator g(&events_);
  GeneratorOptions& o = g.options();
  o.SilentMode = true;
  o.ParseAnchor = true;
  g.SetSourcePath(site_.Path());
  o.DestinationPath = out_.Path();
  o.ProjectName = L"Shop";
  // The contents file takes this name with .hhc.
  g.SetProjectFileName(L"Shop.chm");
  site_.Write("Quillet.xml",
              Config("",
                     "<CopyrightInfo>(c) Corner Shop</CopyrightInfo>"
                     "<ProjectPageHeader>Corner Shop help</ProjectPageHeader>"
                     "<Settings><MethodDefintions>"
                     "<Method Name=\"PageLink\" Parameter=\"1\" Type=\"6\"/>"
                     "</MethodDefintions></Settings>",
                     "<custom><group name=\"Walkthrough\" FixedContent=\"yes\">"
                     "<description>Walkthrough</description><content>"
                     "<entry name=\"The cart\" file=\"!shop!cart.asp.html\"/></content>"
                     "</group></custom>"
                     "<standard order=\"subordinate\" subordinate=\"Walkthrough\"/>"));
  g.ProcessIni(L"Quillet.ini");
  g.ProcessIni(L"global.asa");
  // Each page is added as a project file, one of them written with a backslash.
  for (const wchar_t* page : {L"default.asp", L"shop\\cart.asp"})
    g.ProjectFile(page);
  // Each project file is processed by first setting FileName to it and then calling ProcessFile
  // with an empty name.
  for (const auto& entry : g.ProjectFiles()) {
    o.FileName = entry.item->Value();
    g.ProcessFile(L"");
  }
  g.WriteOutput();
  g.WriteHHC();
  g.WriteDefault();

  const std::string page = testing::ReadBytes(out_.path() / "default.asp.html");
  EXPECT_NE(page.find("(c) Corner Shop"), std::string::npos);
  EXPECT_EQ(page.find("From the definitions file"), std::string::npos);
  EXPECT_NE(page.find("Corner Shop help"), std::string::npos);
  EXPECT_NE(page.find("/shop/Cart.asp"), std::string::npos);  // through the link method
  // The contents: the custom chapter first, the standard contents inside it.
  const std::string contents = testing::ReadBytes(out_.path() / "Shop.hhc");
  const size_t chapter = contents.find("value=\"Walkthrough\"");
  const size_t entry = contents.find("value=\"The cart\"");
  const size_t pages = contents.find("Pages_at.html");
  ASSERT_NE(chapter, std::string::npos);
  ASSERT_NE(entry, std::string::npos);
  ASSERT_NE(pages, std::string::npos);
  EXPECT_LT(chapter, pages);
  // The first list end after the chapter is also the first after the standard pages, so those
  // pages lie in the chapter's list.
  EXPECT_EQ(contents.find("</UL>", chapter), contents.find("</UL>", pages));  // nested in it
}

// Hostile configurations: nothing outside the file is read, nothing huge is built, and the
// run goes on with the project's settings.
TEST_F(XMLConfigTest, HostileFilesReadNothingFromOutside) {
  site_.Write("secret.txt", "SECRET-CONTENT");
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE Project [<!ENTITY l0 \"lol\">";
  // Nine levels of ten references each: expanding l9 would give 10^9 copies of "lol", three
  // billion characters.
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k)
      laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><Project><Config><CopyrightInfo>&l9;</CopyrightInfo></Config></Project>";
  std::string nested = "<Project><Config><CopyrightInfo>deep</CopyrightInfo></Config>";
  // 50000 nested elements, deep enough that the loader refuses the document.
  for (int i = 0; i < 50000; ++i)
    nested += "<a>";
  for (int i = 0; i < 50000; ++i)
    nested += "</a>";
  nested += "</Project>";
  // 20 << 20 is 20,971,520 characters of text in one element.
  const std::string huge = "<Project><Config><CopyrightInfo>" + std::string(20 << 20, 'x') +
                           "</CopyrightInfo></Config></Project>";
  const std::string secret = (site_.path() / "secret.txt").string();
  struct Case {
    std::string name, xml;
    bool refused;
  };
  const Case cases[] = {
      {"external entity",
       "<!DOCTYPE Project [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
       "<Project><Config><CopyrightInfo>&e;</CopyrightInfo></Config></Project>",
       false},
      {"local entity",
       "<!DOCTYPE Project [<!ENTITY e SYSTEM \"" + secret +
           "\">]>"
           "<Project><Config><CopyrightInfo>&e;</CopyrightInfo></Config></Project>",
       false},
      {"DOCTYPE SYSTEM",
       "<!DOCTYPE Project SYSTEM \"" + secret +
           "\"><Project><Config>"
           "<CopyrightInfo>x</CopyrightInfo></Config></Project>",
       false},
      {"XInclude",
       "<Project xmlns:xi=\"http://www.w3.org/2001/XInclude\"><Config><CopyrightInfo>"
       "<xi:include href=\"" +
           secret +
           "\" parse=\"text\"/></CopyrightInfo>"
           "</Config></Project>",
       false},
      {"billion laughs", laughs, true},
      {"nested elements", nested, true},
      {"huge text", huge, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events_.boxes.clear();
    ResetXMLHelperForTesting();
    auto g = Load(c.xml);
    EXPECT_EQ(g->options().CopyrightText.find(L"SECRET"), std::wstring::npos);
    // Also checks that no password file content arrived through the external entity.
    EXPECT_EQ(g->options().CopyrightText.find(L"root:"), std::wstring::npos);
    EXPECT_LT(g->options().CopyrightText.size(), 1000u);
    // A refused document produces the load-failure box, and the run keeps its project settings
    // such as the source path.
    if (c.refused) {
      ASSERT_EQ(events_.boxes.size(), 1u);
      EXPECT_TRUE(StartsWith(events_.boxes[0], L"Load XML Project Settings|0|Unable to load"));
      EXPECT_FALSE(g->options().SourcePath.empty());
    } else {
      EXPECT_TRUE(events_.boxes.empty()) << ToUtf8(events_.boxes[0]);
    }
  }
}

// The site's definitions files are read where its pages are: a Quillet.xml, Quillet.ini or
// global.asa that is a link to a file outside the site or in a linked folder, a name that
// climbs out of the site, and a FIFO are logged with the reason and not read.
TEST_F(XMLConfigTest, DefinitionsFilesOutsideTheSiteAreNotRead) {
  // Each case builds its own root with a site folder and an outside folder holding secret
  // definitions files, then checks the log names the refused file and that no secret text is
  // applied.
  const std::string secret = "OUTSIDE-SECRET";
  struct Case {
    const char* entry;        // made in the site: a link to the file outside, or a FIFO
    const wchar_t* ini_file;  // what ProcessIni is given
    const char* logged;       // the file the log names, below the site's parent folder
    const char* reason;       // "outside" or the refusal as logged
  };
  const Case cases[] = {
      {"Quillet.xml", L"Quillet.ini", "site/Quillet.xml", "outside"},
      {"Quillet.ini", L"Quillet.ini", "site/Quillet.ini", "outside"},
      {"defs", L"defs/Quillet.ini", "site/defs/Quillet.ini", "outside"},
      {nullptr, L"../outside/Quillet.ini", "outside/Quillet.ini", "outside"},
      {"global.asa", L"global.asa", "site/global.asa", "it is no regular file"},
  };
  for (const Case& c : cases) {
    TempDir root;
    root.Write("outside/Quillet.xml",
               Config("", "<CopyrightInfo>" + secret + "</CopyrightInfo><ProjectDescription>" +
                              secret + "</ProjectDescription>"));
    root.Write("outside/Quillet.ini", "##PR " + secret + "\r\n##CO " + secret + "\r\n");
    root.Write("site/default.asp", "<p>home</p>\r\n");
    const std::string entry = c.entry == nullptr ? "" : c.entry;
    // A FIFO is not a regular file, so its refusal gives that reason instead of its place.
    if (entry == "global.asa") {
      ASSERT_EQ(::mkfifo((root.path() / "site" / entry).c_str(), 0600), 0);
    } else if (entry == "defs") {
      // A linked folder puts a definitions file inside the site's tree that really lies outside
      // it.
      fs::create_directory_symlink(root.path() / "outside", root.path() / "site" / entry);
    } else if (!entry.empty()) {
      fs::create_symlink(root.path() / "outside" / entry, root.path() / "site" / entry);
    }
    HTMLGenerator g(&events_);
    g.options().SilentMode = true;
    g.SetSourcePath(root.Path("site"));
    testing::LogCapture log;
    g.ProcessIni(c.ini_file);
    // The refusal names where the file really lies, so the expected text is built from the real
    // path of the root.
    const std::wstring real = *RealPath(root.Path());
    const std::wstring reason = std::string(c.reason) == "outside"
                                    ? L"it lies outside the site folder and its virtual "
                                      L"directories (as " +
                                          real + L"/outside/" + GetFileName(FromUtf8(c.logged)) +
                                          L")"
                                    : FromUtf8(c.reason);
    // The log line's wording depends on whether the refused file is the XML file or a site
    // definitions file.
    const std::wstring kind = EndsWith(FromUtf8(c.logged), L".xml")
                                  ? L"The XML project file ["
                                  : L"The site definitions file [";
    EXPECT_TRUE(log.Contains(kind + root.Path(c.logged) + L"] is not read: " + reason + L"."))
        << c.logged;
    EXPECT_EQ(ToUtf8(g.options().ProjectDescription).find(secret), std::string::npos) << c.logged;
    EXPECT_EQ(ToUtf8(g.options().CopyrightText).find(secret), std::string::npos) << c.logged;
    // Each case uses a new root, so the shared XML helper is reset before the next.
    ResetXMLHelperForTesting();
  }
}

}  // namespace
}  // namespace quillet
