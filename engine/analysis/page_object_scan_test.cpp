/*
 * Tests the component scans end to end. Most cases mask the ASP delimiters as callers do, parse,
 * and compare a dump with one line per object. Further tests cover RunAt, unended calls and tags,
 * the attribute reader, @object help and key sorting.
 */
#include "engine/analysis/page_object_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/masking.h"
#include "engine/model/page_objects.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

using testing::LogCapture;

// One line per object: key, execution, scope and the members that are set.
std::wstring Dump(const PageObjects& objects) {
  std::wstring out;
  for (const auto& entry : objects) {
    const PageObject& o = *entry.item;
    // In the expectations, x1 is server and x2 browser execution; s1 is page, s2 session and s3
    // application scope, and s0 is the scope that server-side CreateObject calls get, which is
    // also what a bare Add shows.
    out += o.Key + L" x" + std::to_wstring(o.Execution) + L" s" + std::to_wstring(o.Scope);
    const std::vector<std::pair<const wchar_t*, const std::wstring*>> members = {
        {L"id", &o.ObjectID},       {L"name", &o.Name},
        {L"progid", &o.ProgID},     {L"class", &o.ClassName},
        {L"classid", &o.ClassID},   {L"type", &o.DataType},
        {L"code", &o.JavaCode},     {L"codebase", &o.CodeBase},
        {L"data", &o.DataLocation}, {L"server", &o.ExecutionServer},
        {L"version", &o.Version},   {L"desc", &o.Description}};
    for (const auto& [label, value] : members) {
      // Only members that are set are written, so an expectation lists exactly what a tag or call
      // supplied.
      if (!value->empty()) out += std::wstring(L" ") + label + L"=" + *value;
    }
    out += L"\n";
  }
  return out;
}

std::wstring Scan(std::wstring_view code, std::wstring_view run_at = L"") {
  PageObjects objects;
  // Masking first gives ParsePageObjects the masked code that its header asks for.
  ParsePageObjects(objects, RemoveASPTokenGroupOut(code), run_at);
  return Dump(objects);
}

TEST(PageObjectScanTest, Scans) {
  struct Case {
    const wchar_t* name;
    std::wstring code;
    std::wstring expected;
  };
  // The cases cover one entry for a ProgID repeated in another letter case, Application and
  // Session.Contents targets with a ':' ending the assignment, a variable ProgID kept by name, a
  // remote server split at the comma, ActiveXObject left unrecorded, a `new` inside a string
  // skipped, tag attributes, numbered Dynamic objects and both METADATA forms.
  const std::vector<Case> cases = {
      {L"server create twice is one page object",
       L"<%\r\nSet cn = Server.CreateObject(\"ADODB.Connection\")\r\n"
       L"Set cn2 = server.createobject( \"adodb.connection\" )\r\n%>",
       L"adodb.connection x1 s1 progid=adodb.connection\n"},
      {L"stored in the application and in the session where it is made",
       L"<%\r\nSet Application(\"Counter\") = Server.CreateObject(\"MSWC.Counters\")\r\n"
       L"Set Session.Contents(\"Cart\") = Server.CreateObject(\"Shop.Cart\") : "
       L"Set fso = Server.CreateObject(\"Scripting.FileSystemObject\")\r\n%>",
       L"MSWC.Counters x1 s3 progid=MSWC.Counters\nShop.Cart x1 s2 progid=Shop.Cart\n"
       L"Scripting.FileSystemObject x1 s1 progid=Scripting.FileSystemObject\n"},
      {L"a variable ProgID", L"<% Set o = Server.CreateObject(strClass) %>",
       L"strClass x1 s1 progid=strClass\n"},
      {L"create with a remote server",
       L"<% Set o = CreateObject(\"Excel.Application\", \"\\\\ledger\") %>",
       L"Excel.Application x1 s0 progid=Excel.Application server=\\\\ledger\n"},
      {L"client create and ActiveXObject",
       L"<script>\r\nvar x = new ActiveXObject(\"Msxml2.XMLHTTP\");\r\n"
       L"Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n</script>",
       L"Scripting.FileSystemObject x2 s1 progid=Scripting.FileSystemObject\n"},
      {L"new on both sides, not in a string",
       L"<script>var d = new Date(); var s = \"a = new Fake\";</script>"
       L"<% Set r = New RegExp %>",
       L"Date x2 s1 class=Date\nRegExp x1 s1 class=RegExp\n"},
      {L"object tag on the server",
       L"<OBJECT RUNAT=Server SCOPE=Session ID=Cart CLASSID=\"clsid:00000535-0000-0010-8000\">"
       L"</OBJECT>",
       L"00000535-0000-0010-8000 x1 s2 id=Cart classid=00000535-0000-0010-8000\n"},
      {L"object tags without ids are dynamic",
       L"<object id=a></object><p><object name=b></object><object data=\"movie.swf\" "
       L"type=\"application/x-shockwave-flash\"></object>",
       L"Dynamic object x2 s1 id=a\nDynamic object #1 x2 s1 name=b\n"
       L"movie.swf x2 s1 type=application/x-shockwave-flash data=movie.swf\n"},
      {L"application object with a ProgID",
       L"<object runat=\"server\" scope=\"Application\" id=\"Counter\" "
       L"progid=\"MSWC.Counters\"></object>",
       L"MSWC.Counters x1 s3 id=Counter progid=MSWC.Counters\n"},
      {L"an applet", L"<object code=\"Clock.class\" codebase=\"/applets/\" name=clock></object>",
       L"Dynamic object x2 s1 name=clock code=Clock.class codebase=/applets/\n"},
      {L"type library",
       L"<!-- METADATA TYPE=\"TypeLib\" NAME=\"Microsoft ActiveX Data Objects 2.5 Library\" "
       L"UUID=\"{00000205-0000-0010-8000-00AA006D2EA4}\" VERSION=\"2.5\"-->",
       L"Microsoft ActiveX Data Objects 2.5 Library x1 s3 "
       L"name=Microsoft ActiveX Data Objects 2.5 Library "
       L"classid={00000205-0000-0010-8000-00AA006D2EA4} version=2.5\n"},
      {L"type library by file",
       L"<!--metadata type=typelib file=\"c:\\program files\\common files\\system\\ado\\"
       L"msado15.dll\"-->",
       L"c:\\program files\\common files\\system\\ado\\msado15.dll x1 s3 "
       L"progid=c:\\program files\\common files\\system\\ado\\msado15.dll\n"},
  };
  for (const Case& c : cases) {
    // The case name is streamed so that a failure shows which case broke.
    EXPECT_EQ(Scan(c.code), c.expected) << c.name;
  }
}

TEST(PageObjectScanTest, ServerLibraryCodeOutsideBlocksIsServerCode) {
  const std::wstring code = L"Function Mailer()\r\nSet Mailer = CreateObject(\"CDO.Message\")\r\n";
  // With no ASP block in the code, RunAt alone decides: Server gives server execution with s0
  // scope, and Client gives browser execution with page scope.
  EXPECT_EQ(Scan(code, L"Server"), L"CDO.Message x1 s0 progid=CDO.Message\n");
  EXPECT_EQ(Scan(code, L"Client"), L"CDO.Message x2 s1 progid=CDO.Message\n");
}

TEST(PageObjectScanTest, UnendedCallsAndTagsRunToTheEnd) {
  // Captures log lines so the test can check the missing-end messages and the Found lines.
  LogCapture log;
  PageObjects objects;
  // The missing-end log lines end with the file name set here.
  objects.SetFileName(L"lib.asp");
  ParsePageObjects(objects, RemoveASPTokenGroupOut(L"<% Set c = Server.CreateObject(\"A.B\""), L"");
  // This second parse is unmasked, has no `>`, and adds to the same collection after the first.
  ParsePageObjects(objects, L"<object progid=C.D", L"");
  EXPECT_EQ(Dump(objects), L"A.B x1 s1 progid=A.B\nC.D x2 s1 progid=C.D\n");
  EXPECT_TRUE(log.Contains(L"ParseString: No end on Server.CreateObject  File:lib.asp"));
  EXPECT_TRUE(log.Contains(L"ParseString: No end on object  File:lib.asp"));
  EXPECT_TRUE(log.Contains(L"Found server.create object [A.B]"));
  EXPECT_TRUE(log.Contains(L"Found HTML object [C.D]"));
}

TEST(PageObjectScanTest, AttributeReader) {
  struct Case {
    std::wstring attributes;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {L" id=\"\" name=x", L""},
      {L" id=\"a b\" name=x", L"a b"},
      {L" id='a b' name=x", L"a b"},
      {L" id=plain name=x", L"plain"},
      {L" id=f(a, b) name=x", L"f(a, b)"},
      {L" id=\"f(\"x\")\" name=y", L"f(\"x\")"},
      {L" id=<%=strID%> name=y", L"<%=strID%>"},
  };
  RegExp regexp;
  // Case-insensitivity is the caller's setting; ReadObjectAttribute only sets the pattern.
  regexp.SetIgnoreCase(true);
  for (const Case& c : cases) {
    // Values are read from masked text, as in a scan, so `<%=strID%>` comes back with its
    // delimiters, `id=""` gives empty text, and parentheses keep the space in f(a, b).
    EXPECT_EQ(ReadObjectAttribute(regexp, LR"(\s+id\s*=\s*)", RemoveASPTokenGroupOut(c.attributes)),
              c.expected)
        << c.attributes;
  }
}

TEST(PageObjectScanTest, ObjectCommentsDescribeEveryObject) {
  PageObjects objects;
  ParsePageObjects(objects,
                   RemoveASPTokenGroupOut(L"<% Set a = Server.CreateObject(\"A.B\")\r\n"
                                          L"Set c = Server.CreateObject(\"C.D\") %>"),
                   L"");
  // Both comment lines match despite their spacing; each appends its trimmed text with a leading
  // space, in order, to both objects.
  AddPageObjectHelp(objects, L"'* @object Talks to the <orders> database  \r\n' *@object  ok\r\n");
  EXPECT_EQ(Dump(objects),
            L"A.B x1 s1 progid=A.B desc= Talks to the <orders> database ok\n"
            L"C.D x1 s1 progid=C.D desc= Talks to the <orders> database ok\n");
}

TEST(PageObjectScanTest, SortByKey) {
  PageObjects objects;
  for (const wchar_t* key : {L"b", L"C", L"a"})
    objects.Add(key);
  // SortByKey(1) sorts ascending ignoring letter case (a, b, C), and SortByKey(2) sorts
  // descending.
  objects.SortByKey(1);
  EXPECT_EQ(Dump(objects), L"a x0 s0\nb x0 s0\nC x0 s0\n");
  objects.SortByKey(2);
  EXPECT_EQ(Dump(objects), L"C x0 s0\nb x0 s0\na x0 s0\n");
}

}  // namespace
}  // namespace quillet
