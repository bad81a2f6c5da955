/*
 * Checks the list-made parts of a page topic by comparing whole output strings: the variable
 * tables, the See also items, the Applies to items and the resolution of SQL object names.
 * AppliesToTest builds a small table of contents and a list of filed keys that mixes duplicates, a
 * different letter case, an unknown key and a section with no label anywhere above it. The same
 * fixture is read in both layouts and with different starting counters, so the order, skipping,
 * trimming and numbering rules show in the results.
 */
#include "engine/output/page_topic_sections.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/attributes.h"
#include "engine/output/toc_data_group.h"
#include "engine/output/toc_sections.h"
#include "engine/output/web_page.h"
#include "tests/support/log_capture.h"

namespace quillet {
namespace {

// An empty collection gives no header and no table.
TEST(WriteAttributesTest, EmptyCollectionGivesNothing) {
  EXPECT_EQ(WriteAttributes(L"Session variables", Attributes(), L"Variable"), L"");
}

// A name keeps its leading Tab and is escaped as text, the description is escaped as site text,
// and an empty description leaves only "&nbsp;".
TEST(WriteAttributesTest, TableOfNamesAndDescriptions) {
  Attributes variables;
  variables.Add(L"\tuserName", L"The <b>user</b>");
  variables.Add(L"a&b<c", L"");
  EXPECT_EQ(
      WriteAttributes(L"Session variables", variables, L"Variable"),
      L"<p class='clsSectionHeader'>Session variables</p><blockquote><TABLE border='0' "
      L"cellspacing='0' cellpadding='5' cols='2' width='587'><TR VALIGN=top><TD width='27%' "
      L"class='clsTableHeader'>Variable</TD><TD width='73%' "
      L"class='clsTableHeader'>Description</TD></TR>"
      // The Tab of a name read from a complete call stays; descriptions are site text.
      L"<TR VALIGN=\"top\"><TD width=\"27%\" class='clsTableBorderKey'><nobr>\tuserName</nobr>"
      L"</TD><TD width=\"73%\" class='clsTableBorder'>The &lt;b&gt;user&lt;/b&gt;&nbsp;</TD></TR>"
      // Names are text.
      L"<TR VALIGN=\"top\"><TD width=\"27%\" class='clsTableBorderKey'><nobr>a&amp;b&lt;c"
      L"</nobr></TD><TD width=\"73%\" class='clsTableBorder'>&nbsp;</TD></TR>"
      L"</table></blockquote>");
}

// Rows cover empty lists, the blank after a comma, names that link to hexadecimal topics and text
// outside ASCII.
TEST(GetSeeAlsoListingTest, BothLayouts) {
  struct Row {
    const wchar_t* see_also;
    bool classic;
    const wchar_t* expected;
  } rows[] = {
      {L"", false, L""},
      {L"", true, L""},
      // The blank after the comma stays in the link and goes from the label.
      {L"a.asp, b.asp", false,
       L"<a class=\"clsSectionLink\"  href=\"a.asp.html\">a.asp</a>&nbsp;<font "
       L"class=\"clsSectionLink\">|</font> <a class=\"clsSectionLink\"  href=\" "
       L"b.asp.html\">b.asp</a>"},
      {L"a.asp, b.asp", true,
       L"<PARAM NAME=\"Item1\" VALUE=\"a.asp;a.asp.html\"><PARAM NAME=\"Item2\" VALUE=\" b.asp; "
       L"b.asp.html\">"},
      // A name with "#", "&" or a quote links to its hexadecimal topic; the shown name is
      // escaped.
      {L"a#.asp,R&D \"x\"", false,
       L"<a class=\"clsSectionLink\"  href=\"61232E617370.html\">a#.asp</a>&nbsp;<font "
       L"class=\"clsSectionLink\">|</font> <a class=\"clsSectionLink\"  "
       L"href=\"52264420227822.html\">R&amp;D &quot;x&quot;</a>"},
      // Outside ASCII: the hexadecimal topic too.
      {L"caf\u00e9.asp", true,
       L"<PARAM NAME=\"Item1\" VALUE=\"caf\u00e9.asp;636166E92E617370.html\">"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GetSeeAlsoListing(row.see_also, row.classic), row.expected)
        << row.see_also << row.classic;
  }
}

// "Pages__All__admin" has no display text and borrows "All pages" from its parent; "Pages__Form
// input" has padded text, trimmed only in the modern layout; "Cookies__a#b" holds "#", so its
// summary topic is hexadecimal; "Orphans__x" has no label at all.
class AppliesToTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sections_.Add(L"Pages", L"Pages", false, eNoLead)->DisplayText = L"";
    sections_.Add(L"Pages__All", L"All pages", true, eNoLead)->DisplayText = L"All pages";
    sections_.Add(L"Pages__All__admin", L"All pages", true, eNoLead);
    sections_.Add(L"Pages__Form input", L"Form input", true, eNoLead)->DisplayText =
        L" Form input ";
    sections_.Add(L"Cookies__a#b", L"Cookie a#b", true, eNoLead)->DisplayText = L"R&D";
    sections_.Add(L"Orphans__x", L"x", true, eNoLead);
  }
  // Where the page was filed, in the order of filing, once twice and once under a section
  // the contents do not have; "Orphans__x" has no labelled section above it.
  const std::vector<std::wstring> filed_ = {L"Cookies__a#b",      L"Pages__Form input",
                                            L"Pages__All__admin", L"Orphans__x",
                                            L"Pages__form input", L"Gone__y"};
  TOCSections sections_;
};

// The items follow the order the sections were added, not the order of filing; the duplicate, the
// unknown key and the unlabelled section are dropped, so three items advance the counter from 1 to
// 4.
TEST_F(AppliesToTest, ModernLinksLabelledFromTheNearestAncestor) {
  int32_t counter = 1;
  EXPECT_EQ(GetAppliesToListing(counter, sections_, filed_, false),
            L"<a class=\"clsSectionLink\" href=\"Pages__All__admin_at.html\">All pages</a>"
            L"&nbsp;<font class=\"clsSectionLink\">| </font><a class=\"clsSectionLink\" "
            L"href=\"Pages__Form input_at.html\">Form input</a>"
            L"&nbsp;<font class=\"clsSectionLink\">| </font><a class=\"clsSectionLink\" "
            L"href=\"436F6F6B6965735F5F6123625F6174.html\">R&amp;D</a>");
  EXPECT_EQ(counter, 4);
}

// Classic items keep the untrimmed label " Form input " and are numbered 5, 6 and 7 from the given
// counter.
TEST_F(AppliesToTest, ClassicItemsNumberedFromTheCounter) {
  int32_t counter = 5;
  EXPECT_EQ(GetAppliesToListing(counter, sections_, filed_, true),
            L"<PARAM NAME=\"Item5\" VALUE=\"All pages;Pages__All__admin_at.html\">"
            L"<PARAM NAME=\"Item6\" VALUE=\" Form input ;Pages__Form input_at.html\">"
            L"<PARAM NAME=\"Item7\" VALUE=\"R&amp;D;436F6F6B6965735F5F6123625F6174.html\">");
  EXPECT_EQ(counter, 8);
}

// With nothing filed the text is empty and the counter is unchanged.
TEST_F(AppliesToTest, APageFiledNowhereGetsNothing) {
  int32_t counter = 1;
  EXPECT_EQ(GetAppliesToListing(counter, sections_, {}, false), L"");
  EXPECT_EQ(counter, 1);
}

// Rows cover the hexadecimal rules without the index, and lookups through the index, including a
// missing name; the last check shows that a null index gives empty text.
TEST(ResolveSQLObjectFileTest, Rules) {
  Attributes index;
  index.Add(L"dbo.Orders", L"T_12");
  index.Add(L"a#", L"T_13");
  struct Row {
    const wchar_t* name;
    bool case_sensitive;
    bool via_ledgerist;
    const wchar_t* expected;
  } rows[] = {
      {L"dbo.Orders", false, false, L"dbo.Orders"},
      {L"a#", false, false, L"6123"},
      {L"ab", true, false, L"6162"},
      {L"a#", true, false, L"36313233"},  // the hexadecimal form of "6123"
      {L"dbo.Orders", false, true, L"T_12"},
      {L"DBO.ORDERS", true, true, L"T_12"},  // the index decides how names compare
      {L"a#", false, true, L"T_13"},
      {L"dbo.Missing", false, true, L""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ResolveSQLObjectFile(row.name, row.case_sensitive, row.via_ledgerist, &index),
              row.expected)
        << row.name;
  }
  EXPECT_EQ(ResolveSQLObjectFile(L"x", false, true, nullptr), L"");
}

}  // namespace
}  // namespace quillet
