// Tests of the XML document layer: loading and the parse-error record, XPath, attributes,
// building documents, XSLT, and the handling of hostile documents.
#include "platform/xml/xml_document.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/error/error.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using quillet::testing::TempDir;

// Two sections whose `order` attributes run against document order (Pages is 2, Includes is 1), a
// CDATA body and a padded title; the TOC transform sorts on `order`, so it must put Includes
// first.
const char kSiteConfig[] =
    "<?xml version=\"1.0\"?>\n"
    "<config>\n"
    "  <section Name=\"Pages\" order=\"2\" show=\"YES\">Pages of the site</section>\n"
    "  <section Name=\"Includes\" order=\"1\"><![CDATA[a < b]]></section>\n"
    "  <title>  Site  </title>\n"
    "</config>\n";

TEST(XmlDocumentTest, LoadsAFileAndSelectsByXPath) {
  TempDir dir;
  dir.Write("site.xml", kSiteConfig);
  XmlDocument doc;
  ASSERT_TRUE(doc.Load(dir.Path("site.xml")));
  EXPECT_EQ(doc.ParseError().ErrorCode, 0);
  EXPECT_EQ(doc.DocumentElement().Name(), L"config");

  std::vector<XmlNode> sections = doc.SelectNodes(L"/config/section");
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].Attribute(L"Name"), L"Pages");
  // "@order" is accepted as well as the bare name, and an absent attribute reads as "" rather than
  // raising.
  EXPECT_EQ(sections[0].Attribute(L"@order"), L"2");
  EXPECT_EQ(sections[0].Attribute(L"@missing"), L"");
  EXPECT_TRUE(sections[0].HasAttribute(L"@show"));
  EXPECT_FALSE(sections[1].HasAttribute(L"show"));
  EXPECT_EQ(sections[0].Text(), L"Pages of the site");
  // CDATA text comes back unescaped, so the "<" inside is a plain character.
  EXPECT_EQ(sections[1].Text(), L"a < b");
  // Text() is not trimmed: both pairs of spaces around "Site" survive.
  EXPECT_EQ(doc.SelectSingleNode(L"//title").Text(), L"  Site  ");

  // Relative to a node, and attribute nodes selected as nodes.
  XmlNode root = doc.DocumentElement();
  EXPECT_EQ(root.SelectSingleNode(L"section[@order='1']").Attribute(L"Name"), L"Includes");
  // The expression selects attribute nodes; the first in document order is Pages' order, so Text()
  // gives "2".
  EXPECT_EQ(root.SelectSingleNode(L"section/@order").Text(), L"2");
  EXPECT_EQ(sections[1].ParentNode(), root);
  EXPECT_TRUE(doc.SelectSingleNode(L"/config/nothing").IsNull());
  // count() yields a number, not a node-set, so selection returns nothing instead of raising.
  EXPECT_TRUE(doc.SelectNodes(L"count(//section)").empty());
  EXPECT_EQ(XmlNode().Attribute(L"Name"), L"");
  EXPECT_EQ(XmlNode().Text(), L"");
}

TEST(XmlDocumentTest, InvalidXPathRaises) {
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(L"<a/>"));
  // The predicate is left open, so the expression does not compile; that raises, unlike a parse
  // error on load.
  EXPECT_THROW(doc.SelectNodes(L"//a[@"), EngineError);
}

struct ParseErrorCase {
  const char* text;
  int32_t line;
  const wchar_t* source_text;
  const wchar_t* reason_part;
};

TEST(XmlDocumentTest, ParseErrorsAreRecordedNotRaised) {
  const ParseErrorCase cases[] = {
      {"<config>\n  <a>\n  </b>\n</config>\n", 3, L"  </b>", L"tag mismatch"},
      {"<config>\r\n  <a x=\"1\" x=\"2\"/>\r\n</config>", 2, L"  <a x=\"1\" x=\"2\"/>",
       L"redefined"},
      {"<config>\n<a>caf\xc3\xa9 & co</a></config>", 2, L"<a>caf\u00e9 & co</a></config>",
       L"EntityRef"},
      {"", 1, L"", L"empty"},
  };
  TempDir dir;
  for (const ParseErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    dir.Write("bad.xml", c.text);
    XmlDocument doc;
    EXPECT_FALSE(doc.Load(dir.Path("bad.xml")));
    const XmlParseError& error = doc.ParseError();
    EXPECT_NE(error.ErrorCode, 0);
    EXPECT_EQ(error.Line, c.line);
    EXPECT_EQ(error.SourceText, c.source_text);
    // Only a substring is checked because the wording is the parser's. On failure each wide
    // character is narrowed to a char, which is enough for ASCII messages.
    EXPECT_NE(error.Reason.find(c.reason_part), std::wstring::npos)
        << std::string(error.Reason.begin(), error.Reason.end());
    EXPECT_FALSE(error.Reason.empty());
    EXPECT_EQ(error.Reason.back() == L'\n', false);
    EXPECT_EQ(error.Url, dir.Path("bad.xml"));
    // A failed load leaves no root element behind.
    EXPECT_TRUE(doc.DocumentElement().IsNull());
  }
}

TEST(XmlDocumentTest, MissingFileIsAParseError) {
  TempDir dir;
  XmlDocument doc;
  EXPECT_FALSE(doc.Load(dir.Path("absent.xml")));
  EXPECT_NE(doc.ParseError().ErrorCode, 0);
  // An unreadable file has no line to point at, so Line stays 0.
  EXPECT_EQ(doc.ParseError().Line, 0);
  // A later good load clears the record.
  EXPECT_TRUE(doc.LoadXml(L"<ok/>"));
  EXPECT_EQ(doc.ParseError().ErrorCode, 0);
  EXPECT_EQ(doc.ParseError().Reason, L"");
}

TEST(XmlDocumentTest, UnicodeTextIgnoresTheDeclaredEncoding) {
  XmlDocument doc;
  ASSERT_TRUE(
      doc.LoadXml(L"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a t=\"\u0444\">\u20ac</a>"));
  EXPECT_EQ(doc.DocumentElement().Text(), L"\u20ac");
  EXPECT_EQ(doc.DocumentElement().Attribute(L"t"), L"\u0444");
}

TEST(XmlDocumentTest, BuildsADocumentFromScratch) {
  XmlDocument doc;
  EXPECT_TRUE(doc.DocumentElement().IsNull());
  // AppendChild returns the appended node, which gives the root handle in one step.
  XmlNode root = doc.AppendChild(doc.CreateElement(L"Quillet"));
  XmlNode plain = root.AppendChild(doc.CreateElement(L"Description"));
  plain.SetText(L"Plain text");
  XmlNode code = doc.CreateElement(L"Code");
  // "x]]>y" must serialise as a section ending in "]]" followed by one starting with ">", as the
  // expected text below shows.
  code.AppendCData(L"if a < b then x]]>y");
  root.AppendChild(code);
  XmlNode empty = root.AppendChild(doc.CreateElement(L"Empty"));
  // Empty text leaves no child, so the element serialises as <Empty/>.
  empty.SetText(L"");
  // The "&" in the value must come out as "&amp;".
  root.SetAttribute(L"version", L"1 & 2");

  EXPECT_EQ(doc.Xml(),
            L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            L"<Quillet version=\"1 &amp; 2\"><Description>Plain text</Description>"
            L"<Code><![CDATA[if a < b then x]]]]><![CDATA[>y]]></Code><Empty/></Quillet>\n");
  // Text() joins the two CDATA sections back into the original string.
  EXPECT_EQ(code.Text(), L"if a < b then x]]>y");
  EXPECT_EQ(doc.SelectSingleNode(L"/Quillet/Description").Text(), L"Plain text");

  // Text replaces what was there; handles to the old children stay usable.
  XmlNode old = plain.ChildNodes().at(0);
  plain.SetText(L"New");
  EXPECT_EQ(plain.Xml(), L"<Description>New</Description>");
  EXPECT_EQ(old.Text(), L"Plain text");

  // A document takes only one root element.
  EXPECT_THROW(doc.AppendChild(doc.CreateElement(L"Second")), EngineError);
  EXPECT_THROW(doc.CreateElement(L"not a name"), EngineError);
  // plain is a child of root, so appending root under it would make a cycle.
  EXPECT_THROW(plain.AppendChild(root), EngineError);
  EXPECT_THROW(XmlNode().SetText(L"x"), EngineError);
  // An element created and never appended is freed with its document.
  doc.CreateElement(L"Loose").SetText(L"never appended");
}

TEST(XmlDocumentTest, AppendChildMovesAndCopiesAcrossDocuments) {
  XmlDocument a;
  ASSERT_TRUE(a.LoadXml(L"<a><x>1</x><y/></a>"));
  XmlNode x = a.SelectSingleNode(L"/a/x");
  // Within one document AppendChild moves the node: x leaves a's root for y.
  a.SelectSingleNode(L"/a/y").AppendChild(x);
  EXPECT_EQ(a.DocumentElement().Xml(), L"<a><y><x>1</x></y></a>");

  XmlDocument b;
  b.AppendChild(b.CreateElement(L"b"));
  // Across documents the node is copied, so the returned handle differs from x and a is unchanged.
  XmlNode copy = b.DocumentElement().AppendChild(x);
  EXPECT_FALSE(copy == x);
  EXPECT_EQ(b.DocumentElement().Xml(), L"<b><x>1</x></b>");
  EXPECT_EQ(a.DocumentElement().Xml(), L"<a><y><x>1</x></y></a>");
}

TEST(XmlDocumentTest, SavesAndLoadsAgain) {
  TempDir dir;
  XmlDocument doc;
  XmlNode root = doc.AppendChild(doc.CreateElement(L"r"));
  // Non-ASCII text must survive Save as UTF-8 and a fresh Load.
  root.SetText(L"caf\u00e9 \u0444");
  doc.Save(dir.Path("out.xml"));
  XmlDocument again;
  ASSERT_TRUE(again.Load(dir.Path("out.xml")));
  EXPECT_EQ(again.DocumentElement().Text(), L"caf\u00e9 \u0444");
  // The folder does not exist, so Save raises instead of failing quietly.
  EXPECT_THROW(doc.Save(dir.Path("no/such/folder/out.xml")), EngineError);
}

TEST(XmlDocumentTest, NodesKeepTheirDocumentAlive) {
  XmlNode node;
  {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(L"<a><b>kept</b></a>"));
    node = doc.SelectSingleNode(L"//b");
    // Reloading replaces doc's content, but `node` still refers to the old tree.
    doc.LoadXml(L"<other/>");  // the old tree lives on while a handle needs it
  }
  EXPECT_EQ(node.Text(), L"kept");
}

// The variable is a result-tree fragment of two <i>; msxsl:node-set turns it into nodes so count()
// gives 2. The for-each sorts sections by @order.
const wchar_t kTocStyleSheet[] =
    L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
    L" xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\">"
    L"<xsl:template match=\"/\">"
    L"<xsl:variable name=\"v\"><i>1</i><i>2</i></xsl:variable>"
    L"<toc count=\"{count(msxsl:node-set($v)/i)}\">"
    L"<xsl:for-each select=\"config/section\"><xsl:sort select=\"@order\"/>"
    L"<entry name=\"{@Name}\"/></xsl:for-each></toc>"
    L"</xsl:template></xsl:stylesheet>";

TEST(XmlDocumentTest, TransformsIntoATocDocument) {
  TempDir dir;
  dir.Write("site.xml", kSiteConfig);
  XmlDocument source;
  ASSERT_TRUE(source.Load(dir.Path("site.xml")));
  XmlDocument sheet;
  ASSERT_TRUE(sheet.LoadXml(kTocStyleSheet));

  XmlDocument result;
  source.TransformNodeToObject(sheet, result);
  EXPECT_EQ(result.DocumentElement().Name(), L"toc");
  // The "2" comes from the two <i> in the variable, not from the two sections.
  EXPECT_EQ(result.DocumentElement().Attribute(L"count"), L"2");
  std::vector<XmlNode> entries = result.SelectNodes(L"/toc/entry");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Attribute(L"@name"), L"Includes");
  EXPECT_EQ(entries[1].Attribute(L"@name"), L"Pages");
  // Transform returns a new document with the same result as TransformNodeToObject.
  EXPECT_EQ(source.Transform(sheet).SelectSingleNode(L"/toc/entry").Attribute(L"name"),
            L"Includes");
}

TEST(XmlDocumentTest, BrokenStyleSheetRaises) {
  XmlDocument source;
  ASSERT_TRUE(source.LoadXml(L"<a/>"));
  XmlDocument sheet;
  // The value-of select is a lone "(", which does not compile, so Transform must raise.
  ASSERT_TRUE(sheet.LoadXml(
      L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      L"<xsl:template match=\"/\"><xsl:value-of select=\"(\"/></xsl:template></xsl:stylesheet>"));
  EXPECT_THROW(source.Transform(sheet), EngineError);
}

// ---- hostile input ----

TEST(XmlDocumentSafetyTest, ExternalEntitiesAreNeverRead) {
  TempDir dir;
  auto secret = dir.Write("secret.txt", "SECRET-CONTENT");
  // The DTD declares both the entity and a default for attribute `a`, so the test checks Text()
  // and Attribute("a").
  auto secret_dtd = dir.Write(
      "secret.dtd", "<!ENTITY e \"SECRET-CONTENT\">\n<!ATTLIST r a CDATA \"SECRET-CONTENT\">\n");
  // Covers an absolute file URI, a relative system identifier, an external DTD subset with and
  // without an entity reference, a parameter entity, and a network URL.
  const std::string cases[] = {
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.string() + "\">]><r>&e;</r>",
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"secret.txt\">]><r>&e;</r>",
      "<!DOCTYPE r SYSTEM \"" + secret_dtd.string() + "\"><r>&e;</r>",
      "<!DOCTYPE r SYSTEM \"secret.dtd\"><r/>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"secret.dtd\"> %p;]><r>&e;</r>",
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]><r>&e;</r>",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    dir.Write("doc.xml", text);
    XmlDocument doc;
    // The return value is not checked: either outcome passes, as long as the marker text never
    // appears.
    doc.Load(dir.Path("doc.xml"));  // loads, or fails with a record: never reads the files
    XmlNode root = doc.DocumentElement();
    EXPECT_EQ(root.Text(), L"");
    EXPECT_EQ(root.Attribute(L"a"), L"");
    EXPECT_EQ(doc.Xml().find(L"SECRET"), std::wstring::npos);
    XmlDocument from_text;
    // Each byte of the case text is widened to one wchar_t for the text path.
    from_text.LoadXml(std::wstring(text.begin(), text.end()));
    EXPECT_EQ(from_text.DocumentElement().Text(), L"");
  }
}

TEST(XmlDocumentSafetyTest, InternalEntitiesStillExpand) {
  XmlDocument doc;
  // Internal entities are still allowed: "&co;" must expand to its declared text.
  ASSERT_TRUE(doc.LoadXml(L"<!DOCTYPE r [<!ENTITY co \"Morvane\">]><r>&co; Ltd</r>"));
  EXPECT_EQ(doc.DocumentElement().Text(), L"Morvane Ltd");
}

TEST(XmlDocumentSafetyTest, BillionLaughsDoesNotBlowUp) {
  // lol1 holds 10 references to lol and each lolN holds 10 to lol(N-1). So lol9 expands to 10^9
  // copies of "lol", about 3×10^9 characters.
  std::wstring text = L"<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
  text += L"<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
  for (int i = 2; i <= 9; ++i) {
    std::wstring prev = L"&lol" + std::to_wstring(i - 1) + L";";
    text += L"<!ENTITY lol" + std::to_wstring(i) + L" \"";
    for (int k = 0; k < 10; ++k)
      text += prev;
    text += L"\">";
  }
  text += L"]><lolz>&lol9;</lolz>";
  XmlDocument doc;
  // The load must be refused with a record, not expanded.
  EXPECT_FALSE(doc.LoadXml(text));
  EXPECT_NE(doc.ParseError().ErrorCode, 0);
  EXPECT_TRUE(StartsWith(doc.ParseError().Reason,
                         L"The document's entities refer to each other too deeply or expand "
                         L"too far (an entity loop or an entity expansion bomb)"))
      << ToUtf8(doc.ParseError().Reason);
  // Whatever partial tree remains must stay small: under 20 MiB of text and 1 MiB serialised.
  EXPECT_LT(doc.AsNode().Text().size(), 20u * 1024 * 1024);
  EXPECT_LT(doc.Xml().size(), 1024u * 1024);
}

TEST(XmlDocumentSafetyTest, AnOversizedTextIsRefusedAndNotQuotedWhole) {
  // 11,000,000 characters in one text node exceed the 10,000,000-byte limit named in the reason.
  const std::string text = "<r>" + std::string(11000000, 'x') + "</r>";
  TempDir dir;
  dir.Write("big.xml", text);
  XmlDocument doc;
  EXPECT_FALSE(doc.Load(dir.Path("big.xml")));
  EXPECT_EQ(doc.ParseError().Reason,
            L"A text of the document is longer than 10000000 bytes; the document is refused.");
  EXPECT_EQ(doc.ParseError().Line, 1);
  // The quoted line is cut to its first 1000 characters ("<r>" plus 997 x) and marked with "...".
  EXPECT_EQ(doc.ParseError().SourceText, L"<r>" + std::wstring(997, L'x') + L"...");
  // 100,000 characters, well under the limit, still load.
  EXPECT_TRUE(doc.LoadXml(L"<r>" + std::wstring(100000, L'x') + L"</r>"));
}

TEST(XmlDocumentSafetyTest, StyleSheetsCannotWriteFilesOrUseTheNetwork) {
  TempDir dir;
  XmlDocument source;
  ASSERT_TRUE(source.LoadXml(L"<a/>"));
  std::wstring target = dir.Path("written.txt");
  XmlDocument writer;
  ASSERT_TRUE(writer.LoadXml(
      L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
      L" xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
      L"<xsl:template match=\"/\"><exsl:document href=\"" +
      target +
      L"\" method=\"text\">x</exsl:document>"
      L"<toc/></xsl:template></xsl:stylesheet>"));
  // exsl:document would write a file, so the transform must raise and leave no file.
  EXPECT_THROW(source.Transform(writer), EngineError);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "written.txt"));

  XmlDocument importer;
  ASSERT_TRUE(importer.LoadXml(
      L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      L"<xsl:import href=\"http://127.0.0.1:9/evil.xsl\"/>"
      L"<xsl:template match=\"/\"><toc/></xsl:template></xsl:stylesheet>"));
  // The import points at the network, so the style sheet must fail to compile rather than fetch
  // it.
  EXPECT_THROW(source.Transform(importer), EngineError);

  // A style sheet reading a document with an external entity gets it unexpanded.
  dir.Write("secret.txt", "SECRET-CONTENT");
  // A document pulled in with document() declares an external entity; it must load with that
  // entity left empty.
  dir.Write("data.xml", "<!DOCTYPE d [<!ENTITY e SYSTEM \"secret.txt\">]><d>&e;</d>");
  XmlDocument reader;
  ASSERT_TRUE(reader.LoadXml(
      L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      L"<xsl:template match=\"/\"><toc><xsl:value-of select=\"document('" +
      dir.Path("data.xml") + L"')/d\"/></toc></xsl:template></xsl:stylesheet>"));
  // The transform succeeds; only the entity's content is withheld.
  XmlDocument result = source.Transform(reader);
  EXPECT_EQ(result.DocumentElement().Name(), L"toc");
  EXPECT_EQ(result.Xml().find(L"SECRET"), std::wstring::npos);
}

}  // namespace
}  // namespace quillet
