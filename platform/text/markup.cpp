// Markup escaping.
#include "platform/text/markup.h"

namespace quillet {

namespace {

std::wstring Escape(std::wstring_view text, bool quotes) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'&':
        out += L"&amp;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      case L'"':
        if (quotes)
          out += L"&quot;";
        else
          out += c;
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::wstring EscapeMarkup(std::wstring_view text) {
  return Escape(text, true);
}

std::wstring EscapeHTML(std::wstring_view text) {
  return Escape(text, false);
}

}  // namespace quillet
