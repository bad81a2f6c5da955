// Topic menus and banners.
#include "engine/output/page_menu.h"

#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/output/site_text_html.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Opening of one HTML Help menu control, cut off inside its ID value after "##spTemplate_": the
// caller appends a suffix (SA, EX, AT or SRC) and the closing quote, and "##spTemplate" is later
// replaced by the escaped identifier.
constexpr std::wstring_view kMenuControl =
    L"<OBJECT TYPE=\"application/x-oleobject\" "
    L"CLASSID=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\" ID=\"##spTemplate_";

// The source listing topic of `stem`, ready for an attribute value.
std::wstring SourceHref(std::wstring_view stem) {
  // The suffix is added before LinkTarget, so the whole name is converted: "admin!a.asp" gives
  // "admin!a.asp_src.html", while the tests show "b#" giving "62235F737263.html".
  std::wstring name(stem);
  name += L"_src.html";
  return EscapeMarkup(LinkTarget(name));
}

// Writes one control without its closing tag: the opening OBJECT with `suffix`, the Command and
// Text parameters, the caller's `items` (already PARAM elements) and a Font parameter whose colour
// is left as `color_placeholder`; the caller appends "</OBJECT>".
void AppendClassicMenu(std::wstring& menu, std::wstring_view suffix, std::wstring_view command,
                       std::wstring_view text, std::wstring_view items,
                       std::wstring_view color_placeholder) {
  menu += L" ";
  menu += kMenuControl;
  menu += suffix;
  menu += L"\" VIEWASTEXT> ";
  menu += L" <PARAM NAME=\"Command\" value=\"";
  menu += command;
  menu += L"\"> ";
  menu += L" <PARAM NAME=\"Text\" VALUE=\"Text:";
  menu += text;
  menu += L"\"> ";
  menu += items;
  menu += L" <PARAM NAME=\"Font\" VALUE=\"Helvetica,8,,";
  menu += color_placeholder;
  menu += L",PLAIN\"> ";
}

// A menu with no items is shown grey ("#808080") and one with items blue, so an empty Example menu
// still appears but greyed.
std::wstring_view MenuColor(std::wstring_view items) {
  return items.empty() ? L"#808080" : L"Blue";
}

// Builds the See Also, Example and Applies To controls in that order, then an optional Source
// control, and puts them all at "##TopMenu"; the classic layout has nothing at the bottom.
void GenerateClassicMenu(std::wstring& page_text, std::wstring_view identifier,
                         std::wstring_view see_also, std::wstring_view examples,
                         std::wstring_view applies_to, std::wstring_view source_stem,
                         bool has_source) {
  std::wstring menu;
  AppendClassicMenu(menu, L"SA", L"Related Topics,Menu", L"See Also", see_also, L"##SAColor");
  menu += L" </OBJECT> &nbsp;&nbsp;&nbsp; ";
  AppendClassicMenu(menu, L"EX", L"Related Topics, MENU", L"Example", examples, L"##EXColor");
  menu += L" </OBJECT> &nbsp;&nbsp;&nbsp; ";
  AppendClassicMenu(menu, L"AT", L"Related Topics, MENU", L"Applies To", applies_to, L"##ATColor");
  menu += L" </OBJECT>";

  // The colours are set after all three controls are appended, each from the emptiness of its own
  // list.
  ReplaceAll(menu, L"##ATColor", MenuColor(applies_to), Case::kInsensitive);
  ReplaceAll(menu, L"##EXColor", MenuColor(examples), Case::kInsensitive);
  ReplaceAll(menu, L"##SAColor", MenuColor(see_also), Case::kInsensitive);

  // The Source control is written out directly because it always has exactly one item (the listing
  // link) and is always blue.
  if (has_source) {
    menu += L" &nbsp;&nbsp;&nbsp;";
    menu += kMenuControl;
    menu += L"SRC\" VIEWASTEXT>";
    menu += L"<PARAM NAME=\"Command\" value=\"Related Topics, MENU\">";
    menu += L"<PARAM NAME=\"Text\" VALUE=\"Text:Source\">";
    menu += L"<PARAM NAME=\"Item1\" VALUE=\"Source;";
    menu += SourceHref(source_stem);
    menu += L"\">";
    menu += L"<PARAM NAME=\"Font\" VALUE=\"Helvetica,8,,Blue,PLAIN\">";
    menu += L"</OBJECT>";
  }

  // Done last so that every control, the Source one included, gets the identifier; it is escaped
  // because it lands inside an ID attribute.
  ReplaceAll(menu, L"##spTemplate", EscapeMarkup(identifier), Case::kInsensitive);

  // Unlike the menu's own placeholders, the page's placeholders are matched in their written case
  // only.
  ReplaceAll(page_text, L"##TopMenu", menu);
  ReplaceAll(page_text, L"##BottomMenu", L"");
  ReplaceAll(page_text, L"##divOutputType", L"<div id=\"divClassic\"></div>");
}

// A paragraph cannot hold a block quote (it would end right before it and leave a stray end
// tag), so each list sits in a division, which shows the same.
void GenerateModernMenu(std::wstring& page_text, std::wstring_view see_also,
                        std::wstring_view examples, std::wstring_view applies_to,
                        std::wstring_view source_stem, bool has_source) {
  // The bottom holds Applies to and then See also, each section only when its list is not empty.
  std::wstring bottom;
  if (!applies_to.empty()) {
    bottom +=
        L"<p class='clsSectionHeader'>Applies to </p><div><blockquote "
        L"class='clsObjectDescription'>";
    bottom += applies_to;
    bottom += L"</blockquote></div>";
  }
  if (!see_also.empty()) {
    bottom +=
        L"<p class='clsSectionHeader'>See also </p><div><blockquote "
        L"class='clsObjectDescription'>";
    bottom += see_also;
    bottom += L"</blockquote></div>";
  }

  // The top starts with the example items; the Source link follows, set apart by spaces only when
  // examples came first.
  std::wstring top(examples);
  if (has_source) {
    if (!top.empty()) top += L"&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; ";
    top += L"<a class=\"clsSectionLink\" href=\"";
    top += SourceHref(source_stem);
    top += L"\">Source</a> ";
  }

  ReplaceAll(page_text, L"##BottomMenu", bottom);
  ReplaceAll(page_text, L"##TopMenu", top);
  ReplaceAll(page_text, L"##divOutputType", L"");
}

}  // namespace

// Either layout runs inside an error context whose detail names the object, so a failure is logged
// with the identifier.
void GenerateMenu(std::wstring& page_text, std::wstring_view identifier, std::wstring_view see_also,
                  std::wstring_view examples, std::wstring_view applies_to,
                  std::wstring_view source_stem, bool classic, bool has_source) {
  std::wstring detail = L" :: Object [";
  detail += identifier;
  detail += L"]";
  WithErrorContextDetail(L"modGlobals::GenerateMenu::", detail, [&] {
    if (classic) {
      GenerateClassicMenu(page_text, identifier, see_also, examples, applies_to, source_stem,
                          has_source);
    } else {
      GenerateModernMenu(page_text, see_also, examples, applies_to, source_stem, has_source);
    }
  });
}

// A custom header is returned unescaped in both layouts; otherwise the classic layout has no
// banner, and the modern one escapes both `kind` and the project name.
std::wstring BuildPageHeader(std::wstring_view custom_header, std::wstring_view kind, bool classic,
                             std::wstring_view project_name) {
  return WithErrorContext(L"modGlobals::BuildPageHeader::", [&]() -> std::wstring {
    if (!custom_header.empty()) return std::wstring(custom_header);
    if (classic) return {};
    std::wstring header =
        L" <TABLE CLASS=\"stdBanner\" CELLSPACING=\"0\"> <TR> <TD CLASS=\"runninghead\" nowrap>";
    header += EscapeMarkup(kind);
    header += L"</TD> <TD CLASS=\"product\" nowrap>";
    header += EscapeMarkup(project_name);
    header += L"</TD> </TR> </TABLE>";
    return header;
  });
}

// The CR LF pairs survive SiteTextHTML's escaping and are replaced afterwards, so the inserted
// "<br>" is not escaped itself.
std::wstring ProjectTextHTML(std::wstring_view text) {
  return Replace(SiteTextHTML(text), L"\r\n", L"<br>");
}

}  // namespace quillet
