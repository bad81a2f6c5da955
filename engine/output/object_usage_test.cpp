/*
 * Checks the object blocks line by line and the usage list they fill. Four objects cover every
 * scope and both execution sides, and each fills a different set of fields, so the expected string
 * shows each label, the skipped empty lines and the escaping. A second test renders through a File
 * and checks that sorting leaves the file's collection in its own order.
 */
#include "engine/output/object_usage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/file.h"
#include "engine/common/attributes.h"
#include "engine/model/page_objects.h"
#include "platform/text/text.h"
#include "tests/support/html_check.h"

namespace quillet {
namespace {

// This wraps a fragment in a minimal document so HtmlProblems can check that the markup is well
// formed.
std::string Page(std::wstring_view body) {
  return "<html><head><title>t</title></head><body>" + ToUtf8(body) + "</body></html>";
}

TEST(ObjectUsageTest, RendersEveryLineInOrderAndFillsTheUsageList) {
  PageObjects objects;
  const auto tag = objects.Add(L"{6B8B-x}");
  tag->Execution = eObjectOnServer;
  tag->Scope = eSessionScope;
  tag->ObjectID = L"Cart";
  tag->Name = L"cart<1>";
  tag->ClassID = L"{6B8B-x}";
  // The HTML keeps the leading space of the description, but the usage value read back below comes
  // without it.
  tag->Description = L" Holds the \"basket\" & more";
  const auto applet = objects.Add(L"Dynamic object");
  applet->Execution = eObjectOnClient;
  applet->Scope = ePageScope;
  applet->JavaCode = L"Clock.class";
  applet->CodeBase = L"/applets/";
  applet->DataLocation = L"a.dat";
  applet->DataType = L"text/plain";
  const auto created = objects.Add(L"ADODB.Connection");
  created->Execution = eObjectOnServer;
  created->Scope = eUnmanagedPageScope;
  created->ProgID = L"ADODB.Connection";
  created->ExecutionServer = L"\\\\db";
  const auto library = objects.Add(L"ADO");
  library->Execution = eObjectOnServer;
  library->Scope = eApplicationScope;
  library->ClassName = L"Date";
  library->Version = L"2.5";

  Attributes usage;
  const std::wstring html = PageObjectsHTML(objects, usage);
  const std::wstring label = L"<font class='clsLabelHeader'>";
  const std::wstring value = L"</font><font class='clsLabelDescription'><nobr>";
  const std::wstring end = L"</nobr></font><br>";
  const std::wstring scope =
      L"<font class='clsLabelHeader'>Object scope: </font><font class='clsLabelDescription'>";
  EXPECT_EQ(html,
            L"<p class='clsSectionHeader'>Server object: {6B8B-x}</p><blockquote>"
            L"<font class='clsObjectDescription'> Holds the &quot;basket&quot; &amp; more"
            L"</font><br>" +
                label + L"Object identifier: " + value + L"Cart" + end + label + L"Object name: " +
                value + L"cart&lt;1&gt;" + end + scope + L"Session </font><br>" + label +
                L"Class Id: " + value + L"{6B8B-x}" + end +
                L"</blockquote>"
                L"<p class='clsSectionHeader'>Client object: Dynamic object</p><blockquote>" +
                scope + L"Page </font><br>" + label + L"Java applet class file: " + value +
                L"Clock.class" + end + label + L"Code base " + value + L"/applets/" + end + label +
                L"Data location: " + value + L"a.dat" + end + label + L"Data MIME Type: " + value +
                L"text/plain" + end + L"</blockquote>" +
                L"<p class='clsSectionHeader'>Server object: ADODB.Connection</p><blockquote>" +
                scope + L"Unmanaged page</font><br>" + label + L"Prog Id: " + value +
                L"ADODB.Connection" + end + label + L"Execution server: " + value + L"\\\\db" +
                end + L"</blockquote>" +
                L"<p class='clsSectionHeader'>Server object: ADO</p><blockquote>" + scope +
                L"Application </font><br>" + label + L"Class name: " + value + L"Date" + end +
                label + L"Version: " + value + L"2.5" + end + L"</blockquote>");
  EXPECT_EQ(testing::HtmlProblems(Page(html)), std::vector<std::string>{});
  // Only the tag's ClassID and the created object's ProgID give ids, since the applet and the
  // library set neither field.
  EXPECT_EQ(usage.Count(), 2);
  EXPECT_EQ(usage.Item(L"{6B8B-x}")->Value(), L"Holds the \"basket\" & more");
  EXPECT_TRUE(usage.Exists(L"ADODB.Connection"));
}

TEST(ObjectUsageTest, AFileRendersItsObjectsSortedByKey) {
  File file;
  Attributes usage;
  // A file with no objects gives empty text and adds nothing to usage.
  EXPECT_EQ(RenderObjectUsage(file, usage), L"");
  auto objects = std::make_shared<PageObjects>();
  for (const wchar_t* key : {L"Scripting.FileSystemObject", L"ADODB.Recordset"}) {
    const auto object = objects->Add(key);
    object->ProgID = key;
    object->Execution = eObjectOnServer;
    object->Scope = ePageScope;
  }
  file.SetPageObjects(objects);
  const std::wstring html = RenderObjectUsage(file, usage);
  // Sorting by key puts "ADODB.Recordset" ahead of "Scripting.FileSystemObject".
  EXPECT_LT(html.find(L"ADODB.Recordset"), html.find(L"Scripting.FileSystemObject"));
  EXPECT_EQ(objects->begin()->key, L"Scripting.FileSystemObject");  // the file keeps its order
  EXPECT_EQ(usage.Count(), 2);
}

}  // namespace
}  // namespace quillet
