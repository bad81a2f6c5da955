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

// Whether `text` holds a whole character reference from `at` (an "&") on.
bool OpensReference(std::wstring_view text, size_t at) {
  size_t i = at + 1;
  const auto is_digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
  const auto is_hex = [&](wchar_t c) {
    return is_digit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
  };
  const auto is_alnum = [&](wchar_t c) {
    return is_digit(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
  };
  size_t first = i;
  if (i < text.size() && text[i] == L'#') {
    ++i;
    if (i < text.size() && (text[i] == L'x' || text[i] == L'X')) {
      ++i;
      first = i;
      while (i < text.size() && i - first < 8 && is_hex(text[i]))
        ++i;
    } else {
      first = i;
      while (i < text.size() && i - first < 8 && is_digit(text[i]))
        ++i;
    }
  } else {
    if (i >= text.size() || is_digit(text[i])) return false;
    while (i < text.size() && i - first < 32 && is_alnum(text[i]))
      ++i;
  }
  return i > first && i < text.size() && text[i] == L';';
}

}  // namespace

std::wstring EscapeHTMLText(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'&' && OpensReference(text, i))
      out += c;
    else if (c == L'&' || c == L'<' || c == L'>' || c == L'"')
      out += Escape(text.substr(i, 1), true);
    else
      out += c;
  }
  return out;
}

std::wstring EscapeMarkup(std::wstring_view text) {
  return Escape(text, true);
}

std::wstring EscapeHTML(std::wstring_view text) {
  return Escape(text, false);
}

}  // namespace quillet
