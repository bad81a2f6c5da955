// The variable tables, the See also and Applies to items of a page topic, and the names of
// referenced SQL objects in the linked database help.
#include "engine/output/page_topic_sections.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/output/site_text_html.h"
#include "engine/output/toc_sections.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// The topic of stem `name` + `suffix`, ready for an attribute value.
std::wstring TopicHref(std::wstring_view name, std::wstring_view suffix) {
  // The suffix is joined before TopicFileName, so a name that is converted to hexadecimal is
  // converted together with it: the tests show "Cookies__a#b" with "_at" becoming one hexadecimal
  // stem.
  std::wstring stem(name);
  stem += suffix;
  return EscapeMarkup(TopicFileName(stem));
}

// The label of section `key` in the Applies to items: its display text, else the display
// text of the nearest ancestor that has one.
std::wstring AppliesToLabel(const TOCSections& sections, const TOCSection& section) {
  // Otherwise walks up the key by cutting at its last level separator (InStrRev is 1-based, 0 when
  // absent); a cut below 2 means there is nothing left above, so the result is empty. Example:
  // "Pages__All__admin" has no text, its parent "Pages__All" gives "All pages"; for "Orphans__x"
  // the parent "Orphans" is missing and there is no further level, so the result is empty.
  if (!section.DisplayText.empty()) return section.DisplayText;
  std::wstring key = section.Key;
  for (;;) {
    const size_t cut = InStrRev(key, kSectionLevelSeparator);
    if (cut < 2) return {};
    key = Trim(Left(key, cut - 1));
    if (const TOCSection* parent = sections.Find(key)) {
      if (!parent->DisplayText.empty()) return parent->DisplayText;
    }
  }
}

}  // namespace

// Names are escaped as plain text, while descriptions go through SiteTextHTML; each description
// cell ends in "&nbsp;", so an empty description still gives a cell with content.
std::wstring WriteAttributes(std::wstring_view title, const Attributes& collection,
                             std::wstring_view column_title) {
  return WithErrorContext(L"WebPage::WriteAttributes::", [&]() -> std::wstring {
    if (collection.Count() == 0) return {};
    std::wstring html = L"<p class='clsSectionHeader'>";
    html += EscapeMarkup(title);
    html +=
        L"</p><blockquote><TABLE border='0' cellspacing='0' cellpadding='5' cols='2' "
        L"width='587'><TR VALIGN=top><TD width='27%' class='clsTableHeader'>";
    html += EscapeMarkup(column_title);
    html += L"</TD><TD width='73%' class='clsTableHeader'>Description</TD></TR>";
    for (const auto& entry : collection) {
      html += L"<TR VALIGN=\"top\"><TD width=\"27%\" class='clsTableBorderKey'><nobr>";
      html += EscapeMarkup(entry.item->Key());
      html += L"</nobr></TD><TD width=\"73%\" class='clsTableBorder'>";
      html += SiteTextHTML(entry.item->Value());
      html += L"&nbsp;</TD></TR>";
    }
    html += L"</table></blockquote>";
    return html;
  });
}

// The list is split on commas without trimming: the classic item keeps the blank in both its label
// and its link, while the modern link trims only the shown label.
std::wstring GetSeeAlsoListing(std::wstring_view see_also, bool classic) {
  return WithErrorContext(L"WebPage::GetSeeAlsoListing::", L"$", [&]() -> std::wstring {
    std::wstring html;
    int n = 0;
    for (const std::wstring& part : Split(see_also, L",")) {
      ++n;
      if (classic) {
        html += L"<PARAM NAME=\"Item";
        html += ToText(n);
        html += L"\" VALUE=\"";
        html += EscapeMarkup(part);
        html += L";";
        html += TopicHref(part, L"");
        html += L"\">";
      } else {
        // A bar goes before every link but the first.
        if (n > 1) html += L"&nbsp;<font class=\"clsSectionLink\">|</font> ";
        html += L"<a class=\"clsSectionLink\"  href=\"";
        html += TopicHref(part, L"");
        html += L"\">";
        html += EscapeMarkup(Trim(part));
        html += L"</a>";
      }
    }
    return html;
  });
}

// Filed keys unknown to `sections` are dropped (OrderOf gives nothing). Pairs are sorted by
// contents order, and keys that OrderOf maps to the same position collapse to one; in the tests
// this includes the same key in another letter case.
std::wstring GetAppliesToListing(int32_t& counter, const TOCSections& sections,
                                 const std::vector<std::wstring>& filed, bool classic) {
  return WithErrorContext(L"WebPage::GetAppliesToListing::", L"$", [&]() -> std::wstring {
    // The sections the page was filed under, once each, in the contents' order.
    std::vector<std::pair<size_t, const TOCSection*>> listed;
    for (const std::wstring& key : filed) {
      const std::optional<size_t> order = sections.OrderOf(key);
      if (order) listed.emplace_back(*order, sections.Find(key));
    }
    std::sort(listed.begin(), listed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    listed.erase(std::unique(listed.begin(), listed.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 listed.end());
    std::wstring html;
    for (const auto& [order, found] : listed) {
      const TOCSection& section = *found;
      const std::wstring label = AppliesToLabel(sections, section);
      // A section with no label, its own or an ancestor's, is left out and does not advance
      // `counter`.
      if (label.empty()) continue;
      if (classic) {
        html += L"<PARAM NAME=\"Item";
        html += ToText(counter);
        html += L"\" VALUE=\"";
        html += EscapeMarkup(label);
        html += L";";
        html += TopicHref(section.Key, L"_at");
        html += L"\">";
      } else {
        // The separator depends on text already written, not on the position in `listed`, because
        // skipped sections write nothing.
        if (!html.empty()) html += L"&nbsp;<font class=\"clsSectionLink\">| </font>";
        html += L"<a class=\"clsSectionLink\" href=\"";
        html += TopicHref(section.Key, L"_at");
        html += L"\">";
        html += EscapeMarkup(Trim(label));
        html += L"</a>";
      }
      // Advanced in both layouts, so after the call it is one past the last item: starting at 5
      // with three items it ends at 8.
      ++counter;
    }
    return html;
  });
}

// When linked through the index, the raw name is looked up and an absent index or entry gives
// empty text. Otherwise HexName is applied (the tests show "a#" becoming "6123" while "dbo.Orders"
// stays), and when case-sensitive HexForm is applied on top, so "ab" gives "6162".
std::wstring ResolveSQLObjectFile(std::wstring_view object_name, bool case_sensitive,
                                  bool via_ledgerist, const Attributes* sql_index) {
  const std::wstring looked_up = via_ledgerist ? std::wstring(object_name) : HexName(object_name);
  if (via_ledgerist) {
    if (sql_index == nullptr || !sql_index->Exists(looked_up)) return {};
    return sql_index->Item(looked_up)->Value();
  }
  if (case_sensitive) return HexForm(looked_up);
  return looked_up;
}

// Only the session, cookie and application sections name a contents section; the form, query
// string and general access variables are shown but not filed through this list.
std::vector<VariableSection> VariableSections(const PageVariables& v) {
  return {
      {L"Session variables", v.SessionVariables, L"Variable", L"##TemplateSessionVariables",
       L"Session variables"},
      {L"Cookie keys", v.CookieKeys, L"Key", L"##TemplateRequestCookies", L"Cookies"},
      {L"Input form variables", v.FormVariables, L"Element", L"##TemplateRequestForm", L""},
      {L"Query string variables", v.QueryStringVariables, L"Variable", L"##TemplateRequestQuery",
       L""},
      {L"General access variables", v.RequestVariables, L"Variable", L"##TemplateRequestVariables",
       L""},
      {L"Application variables", v.ApplicationVariables, L"Variable",
       L"##TemplateApplicationVariables", L"Application variables"},
  };
}

}  // namespace quillet
