/*
 * Pins the exact text of GenerateMenu in both layouts, of BuildPageHeader and of ProjectTextHTML
 * by comparing whole strings. Each placeholder of kPage sits in brackets so that an empty
 * replacement shows as "[]", and a lower-case "##topmenu" shows that page placeholders are matched
 * only as written. Control rebuilds the opening tag of one menu control with its identifier
 * already in place, so the expected classic menu can be assembled piece by piece.
 */
#include "engine/output/page_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/text/text.h"

namespace quillet {
namespace {

// Every placeholder once, plus one in the wrong letter case, which must come through unchanged.
constexpr wchar_t kPage[] = L"[##divOutputType][##TopMenu][##BottomMenu][##topmenu]";

// The opening tag the classic menu writes, given the full ID (identifier plus suffix).
std::wstring Control(std::wstring_view id) {
  return L"<OBJECT TYPE=\"application/x-oleobject\" "
         L"CLASSID=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\" ID=\"" +
         std::wstring(id) + L"\" VIEWASTEXT>";
}

// Examples are empty here, so the Example control has no items and is grey while See Also and
// Applies To are blue; the Source control follows them.
TEST(GenerateMenuTest, ClassicMenusWithSourceControl) {
  std::wstring page = kPage;
  GenerateMenu(page, L"admin!a.asp", L"<SA>", L"", L"<AT>", L"admin!a.asp", true, true);
  const std::wstring menu =
      L" " + Control(L"admin!a.asp_SA") +
      L"  <PARAM NAME=\"Command\" value=\"Related Topics,Menu\">  <PARAM NAME=\"Text\" "
      L"VALUE=\"Text:See Also\"> <SA> <PARAM NAME=\"Font\" "
      L"VALUE=\"Helvetica,8,,Blue,PLAIN\">  </OBJECT> &nbsp;&nbsp;&nbsp;  " +
      Control(L"admin!a.asp_EX") +
      L"  <PARAM NAME=\"Command\" value=\"Related Topics, MENU\">  <PARAM NAME=\"Text\" "
      L"VALUE=\"Text:Example\">  <PARAM NAME=\"Font\" "
      L"VALUE=\"Helvetica,8,,#808080,PLAIN\">  </OBJECT> &nbsp;&nbsp;&nbsp;  " +
      Control(L"admin!a.asp_AT") +
      L"  <PARAM NAME=\"Command\" value=\"Related Topics, MENU\">  <PARAM NAME=\"Text\" "
      L"VALUE=\"Text:Applies To\"> <AT> <PARAM NAME=\"Font\" "
      L"VALUE=\"Helvetica,8,,Blue,PLAIN\">  </OBJECT> &nbsp;&nbsp;&nbsp;" +
      Control(L"admin!a.asp_SRC") +
      L"<PARAM NAME=\"Command\" value=\"Related Topics, MENU\"><PARAM NAME=\"Text\" "
      L"VALUE=\"Text:Source\"><PARAM NAME=\"Item1\" VALUE=\"Source;admin!a.asp_src.html\">"
      L"<PARAM NAME=\"Font\" VALUE=\"Helvetica,8,,Blue,PLAIN\"></OBJECT>";
  // "##TopMenu" is replaced as written only.
  EXPECT_EQ(page, L"[<div id=\"divClassic\"></div>][" + menu + L"][][##topmenu]");
}

// With all three lists empty and no source, all three controls are grey and no Source control is
// written.
TEST(GenerateMenuTest, ClassicMenusWithoutItemsAreGrey) {
  std::wstring page = L"##TopMenu";
  GenerateMenu(page, L"p", L"", L"", L"", L"p", true, false);
  EXPECT_EQ(page.find(L"Blue"), std::wstring::npos);
  EXPECT_EQ(page.find(L"_SRC"), std::wstring::npos);
  size_t grey = 0;
  for (size_t at = page.find(L"#808080"); at != std::wstring::npos;
       at = page.find(L"#808080", at + 1))
    ++grey;
  EXPECT_EQ(grey, 3u);
}

// The identifier is escaped inside the ID attribute, and a source stem holding "#" is turned into
// a hexadecimal name covering "_src" too.
TEST(GenerateMenuTest, ClassicIdentifierIsEscapedAndSourceNameHexedWithAHash) {
  std::wstring page = L"##TopMenu";
  GenerateMenu(page, L"a\"&<b#.asp", L"", L"", L"", L"b#", true, true);
  EXPECT_NE(page.find(L"ID=\"a&quot;&amp;&lt;b#.asp_SA\""), std::wstring::npos) << page;
  EXPECT_NE(page.find(L"VALUE=\"Source;62235F737263.html\""), std::wstring::npos) << page;
}

// Rows cover no menus, a Source link alone with no separator before it, all menus with Applies to
// before See also, and See also alone.
TEST(GenerateMenuTest, ModernMenus) {
  struct Row {
    const wchar_t* see_also;
    const wchar_t* examples;
    const wchar_t* applies_to;
    bool has_source;
    const wchar_t* expected;
  } rows[] = {
      {L"", L"", L"", false, L"[][][][##topmenu]"},
      {L"", L"", L"", true,
       L"[][<a class=\"clsSectionLink\" href=\"x!a.asp_src.html\">Source</a> ][][##topmenu]"},
      {L"SA", L"EX", L"AT", true,
       L"[][EX&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; <a class=\"clsSectionLink\" "
       L"href=\"x!a.asp_src.html\">Source</a> ][<p class='clsSectionHeader'>Applies to "
       L"</p><div><blockquote class='clsObjectDescription'>AT</blockquote></div><p "
       L"class='clsSectionHeader'>See also </p><div><blockquote "
       L"class='clsObjectDescription'>SA</blockquote></div>][##topmenu]"},
      {L"SA", L"", L"", false,
       L"[][][<p class='clsSectionHeader'>See also </p><div><blockquote "
       L"class='clsObjectDescription'>SA</blockquote></div>][##topmenu]"},
  };
  for (const Row& row : rows) {
    std::wstring page = kPage;
    GenerateMenu(page, L"x!a.asp", row.see_also, row.examples, row.applies_to, L"x!a.asp", false,
                 row.has_source);
    EXPECT_EQ(page, row.expected) << row.see_also << row.has_source;
  }
}

// A custom header wins in either layout; the classic layout otherwise gives empty text; the modern
// banner escapes `kind` and the project name but keeps characters outside ASCII as they are.
TEST(BuildPageHeaderTest, CustomStandardAndClassic) {
  struct Row {
    const wchar_t* custom;
    const wchar_t* kind;
    bool classic;
    const wchar_t* project;
    const wchar_t* expected;
  } rows[] = {
      {L"<div>Mine</div>", L"Page", false, L"Shop", L"<div>Mine</div>"},
      {L"<div>Mine</div>", L"Page", true, L"Shop", L"<div>Mine</div>"},
      {L"", L"Page", true, L"Shop", L""},
      {L"", L"Page", false, L"Shop",
       L" <TABLE CLASS=\"stdBanner\" CELLSPACING=\"0\"> <TR> <TD CLASS=\"runninghead\" "
       L"nowrap>Page</TD> <TD CLASS=\"product\" nowrap>Shop</TD> </TR> </TABLE>"},
      {L"", L"R&D <pages>", false, L"Caf\u00e9 & Bar",
       L" <TABLE CLASS=\"stdBanner\" CELLSPACING=\"0\"> <TR> <TD CLASS=\"runninghead\" "
       L"nowrap>R&amp;D &lt;pages&gt;</TD> <TD CLASS=\"product\" nowrap>Caf\u00e9 &amp; "
       L"Bar</TD> </TR> </TABLE>"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(BuildPageHeader(row.custom, row.kind, row.classic, row.project), row.expected)
        << row.kind << row.classic;
  }
}

// Existing entities such as "&eacute;" pass through unchanged while a bare "&" or "<" is escaped,
// and each CR LF becomes "<br>".
TEST(ProjectTextHTMLTest, EscapesTextAndBreaksLines) {
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {
      {L"", L""},
      {L"Copyright (c) Shop", L"Copyright (c) Shop"},
      {L"(c) <Tom & \"Jerry\">", L"(c) &lt;Tom &amp; &quot;Jerry&quot;&gt;"},
      {L"Caf&eacute; &amp; Bar", L"Caf&eacute; &amp; Bar"},
      {L"Line one\r\nLine <two>", L"Line one<br>Line &lt;two&gt;"},
  };
  for (const auto& [text, expected] : rows)
    EXPECT_EQ(ProjectTextHTML(text), expected) << text;
}

}  // namespace
}  // namespace quillet
