#include "engine/output/found_items_html.h"

#include "engine/common/error_context.h"
#include "engine/common/yield.h"
#include "engine/model/html_element.h"
#include "engine/model/html_elements.h"
#include "engine/output/site_text_html.h"
#include "engine/output/link_html.h"
#include "engine/output/value_description_html.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

std::wstring_view SectionOpener(int32_t kind) {
  switch (kind) {
    case kAnchorsKind:
      return L"<p class='clsSectionHeader'>Anchors</p><blockquote>";
    case kFormsKind:
      return L"<p class='clsSectionHeader'>HTML forms</p><blockquote>";
    case kImageMapsKind:
      return L"<blockquote>";
    case kRedirectsKind:
      return L"<p class='clsSectionHeader'>Redirections</p><blockquote>";
    case kFramesKind:
      return L"<p class='clsSectionHeader'>Frames</p><blockquote>";
    default:
      return L"";
  }
}

// "cellpadding='5'" is the text the pages have always carried; it stays as it is.
constexpr std::wstring_view kFormElementTableHeader =
    L"<TABLE border='0' cellspacing='0' cellpadding='5' cols='3' width='587'> "
    L"<TR VALIGN='top'> <TD width='20%' class='clsTableHeader'>Variable</TD> "
    L"<TD width='20%' class='clsTableHeader'>Type</TD> "
    L"<TD width='60%' class='clsTableHeader'>Description</TD> </TR> ";
constexpr std::wstring_view kElementTableHeader =
    L"<TABLE border='0' cellspacing='0' cellpadding='5' cols='2' width='587'> "
    L"<TR VALIGN='top'> <TD width='27%' class='clsTableHeader'>Variable</TD> "
    L"<TD width='73%' class='clsTableHeader'>Description</TD> </TR> ";

// One "label: value" detail line of an item; nothing when the value is empty. `value` is
// HTML already.
void AppendDetail(std::wstring& out, std::wstring_view label, std::wstring_view value) {
  if (value.empty()) return;
  out += L"<font class='clsSectionHeader'>";
  out += label;
  out += L": </font><nobr>";
  out += value;
  out += L"</nobr><br>";
}

// The element table of an item: one row per element, typed for a form.
void AppendElementTable(std::wstring& out, int32_t kind, const HTMLElements& elements) {
  const bool form = kind == kFormsKind;
  out += form ? kFormElementTableHeader : kElementTableHeader;
  for (const auto& [stored_key, element] : elements) {
    YieldToHost();
    std::wstring cell;
    bool appended = false;
    const std::wstring type = SiteTextHTML(element->Type());
    if (form) {
      cell = type.empty() ? L"&nbsp;" : type + L" ";
      cell += L"</td> <td class='clsTableBorder'> ";
    } else if (!type.empty()) {
      cell = L"<b>Variable Type: " + type + L" </b>";
      appended = true;
    }
    for (const std::wstring& text :
         {ValueDescriptionHTML(element->Description()), SiteValueHTML(element->Value())}) {
      if (text.empty()) continue;
      if (appended) cell += L"<br>";
      cell += text;
      appended = true;
    }
    out += L"<TR VALIGN='top'> <TD class='clsTableBorder'><I>";
    out += SiteValueHTML(element->ShownName());
    out += L"</I></TD><TD class='clsTableBorder'>";
    out += cell;
    out += L"&nbsp;</TD></TR>";
  }
  out += L"</table>";
}

// One item: its title, description and details, then its element table.
void AppendItem(std::wstring& out, int32_t kind, HTMLItem& item) {
  // The header paragraph is left out for an item without a title, but the blockquote and
  // paragraph it opens are always written, since the item's closing tags are.
  if (!item.Title().empty()) {
    out += L"<p class='clsSectionHeader'>";
    out += SiteValueHTML(item.Title());
    out += L"</p>";
  }
  out += L"<blockquote><p class=clsLabelDescription>";
  if (!item.Warning().empty() || !item.Description().empty()) {
    if (!item.Warning().empty()) {
      // A form's warning runs on into its description; an anchor's stands on its own line.
      const bool form = kind == kFormsKind;
      out += form ? L"<font color=red>" : L"<font color='red'>";
      out += EscapeMarkup(item.Warning());
      out += form ? L"</font> " : L"</font><br>";
    }
    out += SiteTextHTML(item.Description());
    out += L"<br>";
  }
  if (kind == kFormsKind) {
    out += L"<font class='clsSectionHeader'>Access method: </font>";
    out += SiteValueHTML(item.Method());
    out += L"<br>";
  } else if (kind == kAnchorsKind) {
    out += L"<font class='clsSectionHeader'>Documentation key: </font>";
    out += SiteTextHTML(item.Key());
    out += L"<br>";
  }
  // Every value of the item is site text, escaped here.
  AppendDetail(out, L"Element name", SiteValueHTML(item.Name()));
  AppendDetail(out, L"Action location", ActionHTML(item));
  AppendDetail(out, L"Image name", SiteValueHTML(item.ImageName()));
  AppendDetail(out, L"Image source", SiteValueHTML(item.ImageSource()));
  AppendDetail(out, L"Image text", SiteValueHTML(item.ImageText()));
  AppendDetail(out, L"OnClick Action", SiteValueHTML(item.OnClickAction()));
  AppendDetail(out, L"Target", SiteValueHTML(item.Target()));
  AppendDetail(out, L"Target bookmark", SiteValueHTML(item.TargetBookmark()));
  out += L"</p>";
  if (item.Elements().Count() != 0) AppendElementTable(out, kind, item.Elements());
  out += L"</blockquote>";
}

// The section of one collection (see ItemsSectionHTML).
void AppendSection(std::wstring& out, const HTMLItems& items, std::wstring_view base_path,
                   const std::shared_ptr<const PageKeys>& known_pages) {
  if (items.Count() == 0) return;
  out += SectionOpener(items.Kind());
  for (const auto& [stored_key, item] : items) {
    YieldToHost();
    item->SetKnownPages(known_pages);
    item->SetGuessHyperLinks(items.GuessHyperLinks());
    item->SetBasePath(base_path);
    AppendItem(out, items.Kind(), *item);
  }
  out += L"</blockquote>";
}

}  // namespace

std::wstring ItemsSectionHTML(const HTMLItems& items, std::wstring_view base_path,
                              const std::shared_ptr<const PageKeys>& known_pages) {
  return WithErrorContext(L"HTMLItems::HTMLString::", [&] {
    std::wstring out;
    AppendSection(out, items, base_path, known_pages);
    return out;
  });
}

std::wstring ImageMapsSectionHTML(const HTMLItems& maps, std::wstring_view base_path,
                                  const std::shared_ptr<const PageKeys>& known_pages) {
  return WithErrorContext(L"HTMLItems::HTMLString::", [&] {
    std::wstring out;
    if (maps.Count() == 0) return out;
    out += L"<p><b>Image Maps</b></p><blockquote>";
    for (const auto& [stored_key, map] : maps) {
      YieldToHost();
      out += L"<p class='clsSectionHeader'>Map name: ";
      out += SiteValueHTML(map->Title());
      out += L"</p><blockquote>";
      if (!map->Description().empty()) {
        out += L"<p class='clsLabelDescription'>";
        out += SiteTextHTML(map->Description());
        out += L"<br></p>";
      }
      // The areas close the map's blockquote with their own closing tag; a map without
      // areas closes it here.
      if (map->HasSubItems()) {
        HTMLItems& areas = map->SubItems();
        areas.SetGuessHyperLinks(maps.GuessHyperLinks());
        AppendSection(out, areas, base_path, known_pages);
      } else {
        out += L"</blockquote>";
      }
    }
    out += L"</blockquote>";
    return out;
  });
}

}  // namespace quillet
