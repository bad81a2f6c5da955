/*
 * Turns the model's link targets into topic HTML. An action or a window location becomes an anchor
 * around its text when the model gives an href, and the text alone otherwise. A link detail links
 * its escaped name to the topic file of its index key. Hrefs and names are escaped as site text,
 * and shown text as a site value.
 */
#include "engine/output/link_html.h"

#include <string_view>

#include "engine/common/hex_name.h"
#include "engine/model/client_window.h"
#include "engine/model/html_item.h"
#include "engine/model/link_detail.h"
#include "engine/output/site_text_html.h"

namespace quillet {
namespace {

// `text` linked to `href` when there is one; both are site values.
std::wstring TargetHTML(std::wstring_view text, std::wstring_view href) {
  // An empty href, such as an action to a page the project does not know, gives the text with no
  // anchor.
  if (href.empty()) return SiteValueHTML(text);
  std::wstring html = L"<a href=\"";
  html += SiteTextHTML(href);
  html += L"\">";
  html += SiteValueHTML(text);
  html += L"</a>";
  return html;
}

}  // namespace

std::wstring ActionHTML(HTMLItem& item) {
  const std::wstring& text = item.ActionText();
  return TargetHTML(text, item.ActionHref());
}

std::wstring LocationHTML(ClientWindow& window) {
  const std::wstring& text = window.LocationText();
  return TargetHTML(text, window.LocationHref());
}

std::wstring LinkDetailHTML(const LinkDetail& detail) {
  const std::wstring name = SiteTextHTML(detail.ObjectName());
  // The name is linked only when links are wanted and the detail has a key to name the topic file.
  if (!detail.CreateLink() || detail.IndexKey().empty()) return name;
  std::wstring html = L"<a class='clsLink' href=\"";
  html += TopicFileName(detail.IndexKey());
  html += L"\">";
  html += name;
  html += L"</a>";
  return html;
}

}  // namespace quillet
