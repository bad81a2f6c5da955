/*
 * Builds a case-insensitive global pattern by escaping a literal's special characters, then runs
 * it over the text with the caller's engine or a local one.
 */
#include "engine/analysis/literal_search.h"

#include <string>

#include "engine/common/error_context.h"

namespace quillet {

RegExpMatches GetPatternMatches(std::wstring_view literal, std::wstring_view text, RegExp* regexp) {
  return WithErrorContext(L"modGlobals::GetPatternMatches::", L"$", [&] {
    std::wstring pattern;
    pattern.reserve(literal.size() * 2);
    for (wchar_t c : literal) {
      if (std::wstring_view(L"*+?[]()^$.").find(c) != std::wstring_view::npos) pattern += L'\\';
      pattern += c;
    }
    RegExp own;
    // A caller's engine keeps this pattern and these flags afterwards.
    RegExp& re = regexp != nullptr ? *regexp : own;
    re.SetPattern(pattern);
    re.SetGlobal(true);
    re.SetIgnoreCase(true);
    return re.Execute(text);
  });
}

}  // namespace quillet
