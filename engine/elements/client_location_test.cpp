/*
 * Table-driven tests of the location reader. Each case pairs an input with its expected text, and
 * the Split and Items helpers fold the results of SplitURL and AddQueryItems into one string.
 * RestoreMarks shows the query's marks as plain text, and every failure prints its input case.
 */
#include "engine/elements/client_location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/marks.h"
#include "engine/model/client_window.h"
#include "engine/model/site_text.h"
#include "tests/support/value_description_text.h"

namespace quillet {
namespace {

using testing::ValueDescriptionText;

TEST(ClientLocationTest, ConvertJScriptToVBScript) {
  struct Case {
    std::wstring in;
    std::wstring out;
  };
  // These cases cover a leading "//" kept whole, a "//" inside a quoted URL kept as text, an
  // escaped apostrophe kept, and the rest of a timer call after its ";" dropped.
  const std::vector<Case> cases = {
      {L"'edit.asp?id=' + id; // open it", L"\"edit.asp?id=\" & id"},
      {L"'a.asp' /* old */", L"\"a.asp\""},
      {L"'it\\'s.asp';\r\nnext()", L"\"it's.asp\""},
      {L"//only a comment", L"//only a comment"},
      {L"'http://example.com/x?a=1' // external", L"\"http://example.com/x?a=1\""},
      {L"  x  ", L"x"},
      {L"\"../default.asp\"; }, 5000);", L"\"../default.asp\""},
      {L"'a;b.asp' + x;", L"\"a;b.asp\" & x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConvertJScriptToVBScript(c.in), c.out) << c.in;
}

TEST(ClientLocationTest, Tokenize) {
  EXPECT_EQ(
      Tokenize(L"\"a.asp?x=1&amp;y=2\" & z"),
      L"\"a.asp?x=1" + std::wstring(QueryAmpMark) + L"y=2\" " + std::wstring(ConcatMark) + L" z");
  EXPECT_EQ(Tokenize(L"\"say \"\"hi\"\"\" <%=x%>"),
            L"\"say " + std::wstring(DoubledQuoteMark) + L"hi" + std::wstring(DoubledQuoteMark) +
                L"\" " + std::wstring(ASPExprMark) + L"x" + std::wstring(ASPCloseMark));
}

// The location, "|", and the query with its marks shown as text.
std::wstring Split(std::wstring_view location) {
  std::wstring query;
  const std::wstring path = SplitURL(location, query);
  return path + L"|" + RestoreMarks(query);
}

TEST(ClientLocationTest, SplitURL) {
  struct Case {
    std::wstring in;
    std::wstring out;
  };
  // A query keeps its closing quote, which AddQueryItems later strips, and ASP code before the "?"
  // stays in the path with its delimiters restored.
  const std::vector<Case> cases = {
      {L"\"edit.asp\"", L"edit.asp|"},
      {L"\"edit.asp?id=\" & id", L"edit.asp|id=\" & id"},
      {L"\"list.asp?a=1&b=2\"\r", L"list.asp|a=1&b=2\""},
      {L"strPage & \"?id=\" & id", L"strPage  &  |id=\" & id"},
      {L"\"http://example.com/a?b=1\"", L"http://example.com/a|b=1\""},
      {L"\"<%=strBase%>/view.asp?id=<%=lngID%>\"", L"<%=strBase%>/view.asp|id=<%=lngID%>\""},
      {L"\"view.asp?id=<%=lngID%>&mode=1\"", L"view.asp|id=<%=lngID%>&mode=1\""},
      {L"strURL", L"strURL|"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Split(c.in), c.out) << c.in;
}

// The query items of a location: name = where the value comes from, one a line.
std::wstring Items(std::wstring_view location) {
  std::wstring query;
  SplitURL(location, query);
  ClientWindow window;
  // The key and the file name only reach the log line, so any values serve here.
  AddQueryItems(query, window, L"1", L"a.asp");
  std::wstring out;
  for (const auto& entry : window.Elements()) {
    out +=
        entry.item->ShownName() + L" = " + ValueDescriptionText(entry.item->Description()) + L"\n";
  }
  return out;
}

TEST(ClientLocationTest, QueryItems) {
  struct Case {
    std::wstring location;
    std::wstring items;
  };
  // The last two cases show a repeated name kept as two items and a piece without "=" skipped,
  // while "empty=" is recorded with no description.
  const std::vector<Case> cases = {
      {L"\"a.asp?mode=edit&page=2\"", L"mode = hard coded: edit\npage = hard coded: 2\n"},
      {L"\"a.asp?id=\" & lngID", L"id = client script: lngID\n"},
      {L"\"a.asp?id=<%=rs(\"ID\")%>\"", L"id = asp element: rs(\"ID\")\n"},
      {L"\"a.asp?q=\" & document.f.q.value & \"&x=1\"",
       L"q = client script: document.f.q.value\nx = hard coded: 1\n"},
      {L"\"a.asp?v=<b>&v=2\"", L"v = hard coded: <b>\nv = hard coded: 2\n"},
      {L"\"a.asp?flag&empty=\"", L"empty = \n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Items(c.location), c.items) << c.location;
}

}  // namespace
}  // namespace quillet
