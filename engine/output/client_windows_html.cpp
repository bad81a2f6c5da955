/*
 * Turns a page's client navigation into topic markup: three sections, each a heading and a
 * blockquote of windows, with a section left out when it has nothing to list. Each window shows
 * its key, description, location, then its dialog type or target, and a table of its query items
 * when it has any, with site values escaped on the way. The windows of each section are built
 * inside the error context "ClientWindows::HTMLString::".
 */
#include "engine/output/client_windows_html.h"

#include <string_view>

#include "engine/common/error_context.h"
#include "engine/common/yield.h"
#include "engine/model/client_navigation.h"
#include "engine/model/client_windows.h"
#include "engine/model/html_element.h"
#include "engine/output/site_text_html.h"
#include "engine/output/link_html.h"
#include "engine/output/value_description_html.h"

namespace quillet {
namespace {

constexpr std::wstring_view kTargetLabel =
    L"<font class='clsLabelHeader'>Target: </font><font class=clsLabelDescription>";
constexpr std::wstring_view kDialogTypeLabel =
    L"<font class='clsLabelHeader'>Dialog type: </font><font class=clsLabelDescription>";
constexpr std::wstring_view kQueryTableHeader =
    L"<TABLE border=\"0\" cellspacing='0' cellpadding=\"5 \"cols=\"2\"  width=\"587\">"
    L"<TR VALIGN=\"top\"><TD width=\"27%\" class='clsTableHeader'>Variable</TD>"
    L"<TD width=\"73%\" class='clsTableHeader'>Description</TD></TR>";

void AppendQueryItems(std::wstring& html, const HTMLElements& elements) {
  html += kQueryTableHeader;
  for (const auto& entry : elements) {
    const HTMLElement& element = *entry.item;
    std::wstring cell;
    // A cell holds the value and then, after a blank line, the description; either one stands
    // alone when the other is empty.
    if (!element.Value().empty()) cell = SiteValueHTML(element.Value()) + L"<br>";
    if (const std::wstring description = ValueDescriptionHTML(element.Description());
        !description.empty()) {
      if (!cell.empty()) cell += L"<br>";
      cell += description;
    }
    html += L"<TR VALIGN=\"top\"><TD width=\"27%\" class='clsTableBorderKey'>";
    html += SiteValueHTML(element.ShownName());
    html += L"</TD><TD width=\"73%\" class='clsTableBorder'>";
    html += cell;
    // The trailing "&nbsp;" gives an empty cell some content.
    html += L"&nbsp;</TD></TR>";
  }
  html += L"</table>";
}

void AppendWindow(std::wstring& html, ClientWindow& window) {
  // Modal and modeless dialogs show a dialog type, and every other type shows a target.
  const bool dialog = window.Type() == eModalDialog || window.Type() == eModelessDialog;
  html +=
      dialog ? L"<p class='clsSectionHeader'>Dialog #" : L"<p class='clsSectionHeader'>Window #";
  html += SiteTextHTML(window.Key());
  html += L"</p><blockquote><p>";
  if (!window.Description().empty()) {
    html += SiteTextHTML(window.Description());
    html += L"<br>";
  }
  if (!window.Location().empty()) {
    html += L"<font class='clsLabelHeader'>Location: </font><nobr><font class=clsLabelDescription>";
    html += LocationHTML(window);
    html += L"</font></nobr><br>";
  }
  if (dialog) {
    html += kDialogTypeLabel;
    html += window.Type() == eModalDialog ? L"Modal" : L"Modeless";
  } else {
    html += kTargetLabel;
    if (!window.Target().empty()) {
      html += SiteTextHTML(window.Target());
    } else {
      // With no target named, an opened window reads "New window" and any other type reads "Self".
      html += window.Type() == eWindowOpened ? L"New window" : L"Self";
    }
  }
  // This closes the description font that either label opened.
  html += L"</font> <br>";
  html += L"</p>";
  // A window without elements gets no query table.
  if (window.Elements().Count() != 0) AppendQueryItems(html, window.Elements());
  html += L"</blockquote>";
}

// Every window of `windows` in order.
std::wstring WindowsHTML(ClientWindows& windows) {
  return WithErrorContext(L"ClientWindows::HTMLString::", [&] {
    std::wstring html;
    for (const auto& entry : windows) {
      YieldToHost();
      AppendWindow(html, *entry.item);
    }
    return html;
  });
}

void AppendSection(std::wstring& html, std::wstring_view title, ClientWindows& windows) {
  // An empty list writes nothing, not even its heading.
  if (windows.Count() == 0) return;
  html += L"<p class='clsSectionHeader'>";
  html += title;
  html += L"</p><blockquote>";
  html += WindowsHTML(windows);
  html += L"</blockquote>";
}

}  // namespace

std::wstring ClientNavigationHTML(ClientNavigation& navigation) {
  std::wstring html;
  // The sections always come in this order, whatever the page holds.
  AppendSection(html, L"Dialog windows opened", navigation.Dialogs());
  AppendSection(html, L"Client navigation", navigation.Navigations());
  AppendSection(html, L"Windows opened", navigation.Windows());
  return html;
}

}  // namespace quillet
