#include "engine/output/value_description_html.h"

#include <string_view>

#include "engine/model/site_text.h"
#include "engine/output/site_text_html.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// `label`, then the value in quotes, kept on one line.
std::wstring QuotedOnOneLine(std::wstring_view label, std::wstring_view text) {
  std::wstring html(label);
  html += L"<nobr>&quot;";
  html += SiteTextHTML(text);
  html += L"&quot;. </nobr>";
  return html;
}

// A form element's default: in italics; a value built by server script is worded as coming
// from the ASP element, with the script text after the label.
std::wstring FormDefaultHTML(std::wstring_view text) {
  const std::wstring shown = SiteValueHTML(text);
  if (!StartsWith(shown, kScriptBlockLabel)) return L"Default value: <i>" + shown + L"</i> ";
  const std::wstring script = Trim(std::wstring_view(shown).substr(kScriptBlockLabel.size()));
  if (script.empty()) return shown;
  return L"Default value is from the ASP element: <i>" + script + L"</i>. ";
}

}  // namespace

std::wstring ValueDescriptionHTML(const ValueDescription& description) {
  const std::wstring& text = description.text;
  switch (description.kind) {
    case ValueKind::kNone:
      return {};
    case ValueKind::kFormDefault:
      return FormDefaultHTML(text);
    case ValueKind::kAspDefault:
      return QuotedOnOneLine(L"Default value is from the ASP element: ", text);
    case ValueKind::kEmptyString:
      return L"Value is an empty string.";
    case ValueKind::kWritten:
      return L"Value is &quot;" + SiteTextHTML(text) + L"&quot;.";
    case ValueKind::kHardCoded:
      return QuotedOnOneLine(L"Value is hard coded to: ", text);
    case ValueKind::kAspElement:
      return QuotedOnOneLine(L"Value is from the ASP element: ", text);
    case ValueKind::kClientScript:
      return QuotedOnOneLine(L"Value is from the client side script element: ", text);
    case ValueKind::kTagText:
      return SiteTextHTML(text);
  }
  return {};
}

}  // namespace quillet
