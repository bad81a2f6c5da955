/*
 * Turns site values into topic HTML. Plain text has its marks restored and is escaped; a value
 * holding the script block label also has the script text after the label wrapped in a no-break
 * pair, added after escaping.
 */
#include "engine/output/site_text_html.h"

#include "engine/model/site_text.h"
#include "platform/text/markup.h"

namespace quillet {
namespace {

constexpr std::wstring_view kScriptOpen = L"<nobr>";
constexpr std::wstring_view kScriptClose = L"</nobr>";

}  // namespace

std::wstring SiteTextHTML(std::wstring_view text) {
  return EscapeHTMLText(RestoreMarks(text));
}

std::wstring SiteValueHTML(std::wstring_view value) {
  const size_t label = value.find(kScriptBlockLabel);
  if (label == std::wstring_view::npos) return SiteTextHTML(value);
  const size_t script = label + kScriptBlockLabel.size();
  std::wstring html = SiteTextHTML(value.substr(0, script));
  html += kScriptOpen;
  html += SiteTextHTML(value.substr(script));
  html += kScriptClose;
  return html;
}

}  // namespace quillet
