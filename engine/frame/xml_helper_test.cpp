/*
 * Tests the XML helper's process-wide configuration document and the functions that read it, fill
 * collections from it, transform with stylesheets, and write elements. The readers return their
 * empty value or the given default when there is no document or no matching node. Load and
 * stylesheet failures are logged and then raised as EngineError. The fixture resets the shared
 * document before and after each test and writes the sample configuration into a temporary folder;
 * a test loads it only by calling LoadConfig. The transform tests also set an install folder that
 * holds the stylesheets, and TearDown clears that folder again.
 */
#include "engine/frame/xml_helper.h"

#include <gtest/gtest.h>

#include "engine/analysis/marks.h"
#include "engine/common/engine_values.h"
#include "platform/error/error.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

// The sample covers text and CDATA mixed with outer spaces, a CDATA with a run of spaces inside
// pre, an empty element, several boolean spellings, a Directory without Name, one without
// PhysicalPath, and two names that differ only in case.
constexpr char kConfig[] = R"(<?xml version="1.0"?>
<Config>
  <CopyrightInfo>  (c) <![CDATA[<b>Me</b>]]>  </CopyrightInfo>
  <ProjectDescription><![CDATA[Intro <pre>a  b</pre>]]></ProjectDescription>
  <Empty/>
  <Settings ParseSession="YES" ParseForms="1" ParseGET="True" ParseCookies="" Order=" lead ">
    <VirtualDirectories>
      <Directory Name="img" PhysicalPath="C:\Site\img"/>
      <Directory PhysicalPath="unnamed"/>
      <Directory Name="css"/>
      <Directory Name="IMG" PhysicalPath="D:\img"/>
    </VirtualDirectories>
    <MethodDefintions>
      <Method Name="GoTo" Parameter="1" Type="2"/>
      <Method Name="Half" Parameter="3"/>
    </MethodDefintions>
  </Settings>
</Config>
)";

class XmlHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting first means no document left over from an earlier test is seen;
    // GetXMLDOMKeepsOneConfigurationDocument depends on starting with none.
    ResetXMLHelperForTesting();
    dir_.Write("Quillet.xml", kConfig);
  }
  void TearDown() override {
    ResetXMLHelperForTesting();
    // Cleared here because XmlTransformTest points it at its own temporary folder, which is gone
    // after the test.
    SetInstallFolder(L"");
  }
  // Loads into the shared configuration document, which is the one every reader below queries.
  void LoadConfig() { LoadXMLFile(dir_.Path("Quillet.xml")); }

  testing::TempDir dir_;
};

TEST_F(XmlHelperTest, GetXMLDOMKeepsOneConfigurationDocument) {
  EXPECT_FALSE(ConfigDocument());
  const XmlDocument first = GetXMLDOM(false);
  // The first unforced call creates the document and stores it, and later unforced calls return
  // that same one.
  EXPECT_TRUE(ConfigDocument() && *ConfigDocument() == first);
  EXPECT_TRUE(GetXMLDOM(false) == first);
  // A forced call always builds a new document.
  const XmlDocument forced = GetXMLDOM(true);
  EXPECT_FALSE(forced == first);
  EXPECT_TRUE(*ConfigDocument() == first);  // a forced new document does not replace it
  ReleaseXMLDOM();
  EXPECT_FALSE(ConfigDocument());
}

// With nothing loaded, each reader gives its empty value: an empty string, the default passed
// (true here), an empty collection, and a null node.
TEST_F(XmlHelperTest, ReadersWithoutADocument) {
  EXPECT_EQ(GetElementValue(L"//Config/CopyrightInfo"), L"");
  EXPECT_EQ(GetAttributeValue(L"//Config/Settings", L"@Order"), L"");
  EXPECT_TRUE(GetBooleanAttributeValue(L"//Config/Settings", L"@ParseSession", true));
  EXPECT_EQ(GetAttributeValues(L"//Directory", L"@PhysicalPath").Count(), 0);
  EXPECT_TRUE(TransformNodes(L"xsl/any.xsl", L"toc", nullptr).IsNull());
}

TEST_F(XmlHelperTest, ElementValues) {
  LoadConfig();
  // The element's text and CDATA content are joined and trimmed at the ends, with the markup kept
  // as text: "  (c) " + "<b>Me</b>" + "  " gives "(c) <b>Me</b>".
  EXPECT_EQ(GetElementValue(L"//Config/CopyrightInfo"), L"(c) <b>Me</b>");
  std::wstring description = GetElementValue(L"//Config/ProjectDescription");
  // The run of two spaces inside the CDATA comes back as one space followed by &nbsp;.
  EXPECT_EQ(description, L"Intro <pre>a &nbsp;b</pre>");
  EXPECT_EQ(GetElementValue(L"//Config/Empty"), L"");
  EXPECT_EQ(GetElementValue(L"//Config/Missing"), L"");
}

TEST_F(XmlHelperTest, AttributeValues) {
  LoadConfig();
  // Attribute values are not trimmed.
  EXPECT_EQ(GetAttributeValue(L"//Config/Settings", L"@Order"), L" lead ");
  EXPECT_EQ(GetAttributeValue(L"//Config/Settings", L"@Missing"), L"");
  EXPECT_EQ(GetAttributeValue(L"//Config/Missing", L"@Order"), L"");

  struct Row {
    const wchar_t* xpath;
    const wchar_t* attribute;
    bool default_value;
    bool expected;
  };
  // Of these spellings only YES and True read as true. "1" and an empty value read false even with
  // a true default, because the default applies only when the attribute or the node is missing.
  const Row rows[] = {
      {L"//Config/Settings", L"@ParseSession", false, true},  // "YES"
      {L"//Config/Settings", L"@ParseForms", true, false},    // "1"
      {L"//Config/Settings", L"@ParseGET", false, true},      // "True"
      {L"//Config/Settings", L"@ParseCookies", true, false},  // empty
      {L"//Config/Settings", L"@Absent", true, true},
      {L"//Config/Settings", L"@Absent", false, false},
      {L"//Config/Missing", L"@ParseSession", true, true},
  };
  for (const Row& row : rows) {
    // Streaming the attribute name identifies which row failed.
    EXPECT_EQ(GetBooleanAttributeValue(row.xpath, row.attribute, row.default_value), row.expected)
        << row.attribute;
  }
}

TEST_F(XmlHelperTest, AttributeCollections) {
  LoadConfig();
  // Entries are keyed by Name, so the Directory without a Name is skipped, and "css" is kept with
  // an empty value. The sequence img, css, IMG then leaves css, IMG.
  const Attributes directories =
      GetAttributeValues(L"//Config/Settings/VirtualDirectories/Directory", L"@PhysicalPath");
  ASSERT_EQ(directories.Count(), 2);
  // The second "img" (any case) replaces the first and moves last.
  EXPECT_EQ(directories.ItemAt(0)->Key(), L"css");
  EXPECT_EQ(directories.ItemAt(0)->Value(), L"");
  EXPECT_EQ(directories.ItemAt(1)->Key(), L"IMG");
  EXPECT_EQ(directories.ItemAt(1)->Value(), L"D:\\img");

  // The two attribute values are joined with the separator; a missing Type still leaves the
  // separator, so Parameter "3" gives "3^^".
  const Attributes methods = GetSplitableAttributeValues(
      L"//Config/Settings/MethodDefintions/Method", L"^^", L"@Parameter", L"@Type");
  ASSERT_EQ(methods.Count(), 2);
  EXPECT_EQ(methods.Item(L"GoTo")->Value(), L"1^^2");
  EXPECT_EQ(methods.Item(L"Half")->Value(), L"3^^");

  // After the call the count is 2 and IMG is second, so the prior "keep" entry does not survive;
  // only css and IMG remain.
  Attributes target;
  target.Add(L"keep", L"1");
  GetAttributeValueList(L"//Directory", L"@Name", L"@PhysicalPath", target);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.ItemAt(1)->Key(), L"IMG");
}

TEST_F(XmlHelperTest, LoadErrorsAreLoggedAndRaised) {
  dir_.Write("bad.xml", "<a>\n<b></a>\n");
  testing::LogCapture log;
  const std::wstring path = dir_.Path("bad.xml");
  try {
    LoadXMLFile(path);
    FAIL() << "no error";
  } catch (const EngineError& e) {
    // The description holds the path, the failing line number, the parser's own wording (not
    // checked here), and that line's source text.
    EXPECT_EQ(e.Number(), 5);
    EXPECT_TRUE(StartsWith(e.Description(), L"Error loading XML file [" + path +
                                                L"].  Error occured at line [2], with the "
                                                L"description of ["))
        << ToUtf8(e.Description());
    EXPECT_TRUE(EndsWith(e.Description(), L"], and source code of [<b></a>]."))
        << ToUtf8(e.Description());
    // Exactly one log line is written, and it carries the same description that was raised.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.texts()[0].find(e.Description()), std::wstring::npos);
  }
  // The failed document stays until released.
  EXPECT_TRUE(ConfigDocument());
}

class XmlTransformTest : public XmlHelperTest {
 protected:
  void SetUp() override {
    XmlHelperTest::SetUp();
    // The stylesheet yields a toc root with one chapter, holding its name and description, for
    // each group element.
    install_.Write("xsl/Toc.xsl", R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/">
    <toc><xsl:for-each select="//group"><chapter name="{@name}"><description><xsl:value-of select="description"/></description></chapter></xsl:for-each></toc>
  </xsl:template>
</xsl:stylesheet>
)");
    // Truncated so that loading the stylesheet fails.
    install_.Write("xsl/Bad.xsl", "<xsl:stylesheet");
    SetInstallFolder(install_.Path());
  }
  testing::TempDir install_;
};

TEST_F(XmlTransformTest, TransformsAGivenDocumentOrTheConfiguration) {
  // With no configuration document TransformNodes returns null (see ReadersWithoutADocument), so
  // one is made first, even though the custom document is the one transformed.
  GetXMLDOM(false);
  XmlDocument custom;
  XmlNode root = custom.AppendChild(custom.CreateElement(L"custom"));
  XmlNode group = AddElement(root, L"group", L"", false);
  group.SetAttribute(L"name", L"Pages__Forms");
  AddElement(group, L"description", L"Forms & more", false);

  // The backslash path resolves under the install folder; the result is the node named toc.
  const XmlNode toc = TransformNodes(L"xsl\\Toc.xsl", L"toc", &custom);
  ASSERT_FALSE(toc.IsNull());
  EXPECT_EQ(toc.SelectSingleNode(L"chapter/@name").Text(), L"Pages__Forms");
  // The "&" is escaped when the node is built and reads back as plain text.
  EXPECT_EQ(toc.SelectSingleNode(L"chapter/description").Text(), L"Forms & more");
  // The transformation's output document is kept after the call.
  EXPECT_TRUE(TransformDocument());
}

TEST_F(XmlTransformTest, StyleSheetErrors) {
  GetXMLDOM(false);
  testing::LogCapture log;
  try {
    TransformNodes(L"xsl\\Bad.xsl", L"toc", nullptr);
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), 5);
    // The error is prefixed with its context, and the path appears with its backslash turned into
    // "/".
    const std::wstring start = L"modXMLHelper::TransformNodes::$Error loading XSL file [" +
                               install_.Path() + L"/xsl/Bad.xsl].  Error occured at line [";
    EXPECT_TRUE(StartsWith(e.Description(), start)) << ToUtf8(e.Description());
  }
  EXPECT_EQ(log.lines().size(), 2u);  // the loader, then the transformation
}

TEST_F(XmlHelperTest, ElementText) {
  XmlDocument document = GetXMLDOM(false);
  XmlNode root = document.AppendChild(document.CreateElement(L"custom"));
  struct Row {
    std::wstring text;
    bool force_cdata;
    const wchar_t* xml;
  };
  // A "<" or "&" in the text selects CDATA, and so does force_cdata. The tick and double-slash
  // markers are written back as ' and //. Empty text makes an empty element even when CDATA is
  // forced.
  const Row rows[] = {
      {L"plain", false, L"<e>plain</e>"},
      {L"a < b", false, L"<e><![CDATA[a < b]]></e>"},
      {L"a & b", false, L"<e><![CDATA[a & b]]></e>"},
      {L"plain", true, L"<e><![CDATA[plain]]></e>"},
      {L"it" + std::wstring(TickMark) + L"s " + std::wstring(DoubleSlashMark), false,
       L"<e>it's //</e>"},
      {L"", true, L"<e/>"},
  };
  for (const Row& row : rows) {
    // Each call appends another e to root; Xml gives only that element's markup.
    const XmlNode element = AddElement(root, L"e", row.text, row.force_cdata);
    EXPECT_EQ(element.Xml(), row.xml) << ToUtf8(row.text);
  }
}

TEST_F(XmlHelperTest, AddElementNamesTheElementInItsError) {
  XmlDocument document = GetXMLDOM(false);
  XmlNode root = document.AppendChild(document.CreateElement(L"custom"));
  testing::LogCapture log;
  try {
    // A name containing spaces is not a valid element name, so creating the element fails. The
    // error carries the context prefix and ends with the name.
    AddElement(root, L"not a name", L"x", false);
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_TRUE(StartsWith(e.Description(), L"modXMLHelper::AddElement::$"));
    EXPECT_TRUE(EndsWith(e.Description(), L"$ Name: not a name")) << ToUtf8(e.Description());
  }
}

}  // namespace
}  // namespace quillet
