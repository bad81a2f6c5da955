#include "engine/model/html_items.h"

#include "engine/model/site_text.h"

#include "engine/common/error_context.h"
#include "engine/common/yield.h"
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

// Whether `text` after its last "#" is a number: such a key already carries a duplicate
// number, which a merge replaces.
std::wstring MergeBase(const std::wstring& key) {
  const size_t hash = InStrRev(key, L"#");
  if (hash != 0 && IsNumeric(Mid(key, hash + 1))) return Trim(Left(key, hash - 1));
  return key;
}

}  // namespace

std::shared_ptr<HTMLItem> HTMLItems::Add(std::wstring_view key) {
  auto item = std::make_shared<HTMLItem>();
  item->SetKey(key);
  return items_.Add(item->Key(), item);
}

void HTMLItems::AddHTMLItems(const HTMLItems& other) {
  for (const auto& [stored_key, item] : other) {
    if (!items_.Exists(item->Key())) {
      items_.Add(item->Key(), item);
      continue;
    }
    const std::wstring base = MergeBase(item->Key());
    for (size_t n = items_.Count() + 1;; ++n) {
      std::wstring key = base + L" #" + ToText(static_cast<long long>(n));
      if (!items_.Exists(key)) {
        item->SetKey(key);
        items_.Add(item->Key(), item);
        break;
      }
    }
  }
}

std::wstring HTMLItems::HTMLString(std::wstring_view base_path,
                                   const std::shared_ptr<const Attributes>& known_pages) {
  return WithErrorContext(L"HTMLItems::HTMLString::", [&] {
    std::wstring out;
    AppendHTML(out, base_path, known_pages);
    return out;
  });
}

void HTMLItems::AppendHTML(std::wstring& out, std::wstring_view base_path,
                           const std::shared_ptr<const Attributes>& known_pages) {
  if (items_.Empty()) return;
  out += SectionOpener(kind_);
  for (const auto& [stored_key, item] : items_) {
    YieldToHost();
    item->SetKnownPages(known_pages);
    item->SetGuessHyperLinks(guess_hyper_links_);
    item->SetBasePath(base_path);
    AppendItemHTML(out, *item);
  }
  out += L"</blockquote>";
}

void HTMLItems::AppendItemHTML(std::wstring& out, HTMLItem& item) const {
  // The header paragraph is left out for an item without a title, but the blockquote and
  // paragraph it opens are always written, since the item's closing tags are.
  if (!item.Title().empty()) {
    out += L"<p class='clsSectionHeader'>";
    out += item.Title();
    out += L"</p>";
  }
  out += L"<blockquote><p class=clsLabelDescription>";
  if (!item.Description().empty()) {
    out += item.Description();
    out += L"<br>";
  }
  if (kind_ == kFormsKind) {
    out += L"<font class='clsSectionHeader'>Access method: </font>";
    out += SiteValueHTML(item.Method());
    out += L"<br>";
  } else if (kind_ == kAnchorsKind) {
    out += L"<font class='clsSectionHeader'>Documentation key: </font>";
    out += SiteTextHTML(item.Key());
    out += L"<br>";
  }
  // The item's title and description are HTML made by the parser; every other value is
  // site text, escaped here.
  AppendDetail(out, L"Element name", SiteValueHTML(item.Name()));
  AppendDetail(out, L"Action location", item.ActionLocation());
  AppendDetail(out, L"Image name", SiteValueHTML(item.ImageName()));
  AppendDetail(out, L"Image source", SiteValueHTML(item.ImageSource()));
  AppendDetail(out, L"Image text", SiteValueHTML(item.ImageText()));
  AppendDetail(out, L"OnClick Action", SiteValueHTML(item.OnClickAction()));
  AppendDetail(out, L"Target", SiteValueHTML(item.Target()));
  AppendDetail(out, L"Target bookmark", SiteValueHTML(item.TargetBookmark()));
  out += L"</p>";
  if (item.Elements().Count() != 0) AppendElementTable(out, item.Elements());
  out += L"</blockquote>";
}

void HTMLItems::AppendElementTable(std::wstring& out, const HTMLElements& elements) const {
  const bool form = kind_ == kFormsKind;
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
    // The description is HTML made by the parser; the value is site text.
    for (const std::wstring& text : {element->Description(), SiteValueHTML(element->Value())}) {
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

std::wstring HTMLItems::ImageMapsHTMLString(std::wstring_view base_path,
                                            const std::shared_ptr<const Attributes>& known_pages) {
  return WithErrorContext(L"HTMLItems::HTMLString::", [&] {
    std::wstring out;
    if (items_.Empty()) return out;
    out += L"<p><b>Image Maps</b></p><blockquote>";
    for (const auto& [stored_key, map] : items_) {
      YieldToHost();
      out += L"<p class='clsSectionHeader'>Map name: ";
      out += map->Title();
      out += L"</p><blockquote>";
      if (!map->Description().empty()) {
        out += L"<p class='clsLabelDescription'>";
        out += map->Description();
        out += L"<br></p>";
      }
      // The areas close the map's blockquote with their own closing tag; a map without
      // areas closes it here.
      if (map->HasSubItems()) {
        HTMLItems& areas = map->SubItems();
        areas.SetGuessHyperLinks(guess_hyper_links_);
        areas.AppendHTML(out, base_path, known_pages);
      } else {
        out += L"</blockquote>";
      }
    }
    out += L"</blockquote>";
    return out;
  });
}

}  // namespace quillet
