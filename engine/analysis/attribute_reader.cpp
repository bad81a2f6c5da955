/*
 * Reads an attribute value out of tag text. ExtractItemFromObject finds the pattern and passes the
 * text right after the match to GetDetailName, which takes a quoted value itself and hands
 * unquoted text to GetName.
 */
#include "engine/analysis/attribute_reader.h"

#include "engine/common/error_context.h"
#include "platform/text/text.h"

namespace quillet {

std::wstring ExtractItemFromObject(RegExp& regexp, std::wstring_view pattern,
                                   std::wstring_view text) {
  return WithErrorContext(L"modGlobals::ExtractItemFromObject::", [&]() -> std::wstring {
    regexp.SetPattern(pattern);
    const RegExpMatches matches = regexp.Execute(text);
    if (matches.empty()) return {};
    const RegExpMatch& first = matches.front();
    // The value starts just past the end of the first match, and any later matches are ignored.
    return GetDetailName(text.substr(first.FirstIndex + first.Length));
  });
}

std::wstring GetDetailName(std::wstring_view value) {
  return WithErrorContext(L"modGlobals::GetDetailName::", [&]() -> std::wstring {
    if (StartsWith(value, L"\"\"")) return {};
    if (!value.empty() && (value.front() == L'"' || value.front() == L'\'')) {
      const wchar_t quote[] = {value.front(), L'\0'};
      std::wstring_view s = value.substr(1);
      const size_t f = InStr(s, quote, 2);
      // InStr returns a 1-based position, or 0 when nothing is found, so f - 1 is the index of the
      // closing quote. For " a b \" x>", the quote is at 6, which leaves " a b ", trimmed to "a
      // b". With no closing quote, the rest of the text is kept.
      if (f > 0) s = s.substr(0, f - 1);
      return Trim(s);
    }
    return GetName(value);
  });
}

std::wstring GetName(std::wstring_view value) {
  return WithErrorContext(L"modGlobals::GetName::", [&] {
    std::wstring_view v = value;
    // For "vbscript runat=server>", the space is at 9, so the first 8 characters remain.
    if (const size_t f = InStr(v, L" ", 2); f > 0) v = v.substr(0, f - 1);
    if (const size_t f = InStr(v, L">", 2); f > 0) v = v.substr(0, f - 1);
    return Trim(v);
  });
}

}  // namespace quillet
