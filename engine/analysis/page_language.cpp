/*
 * Looks for a language name in the first ASP directive near the top of a page and maps the three
 * JScript spellings to eJScript, and anything else to eVBScript.
 */
#include "engine/analysis/page_language.h"

#include <algorithm>
#include <string>

#include "engine/analysis/text_block.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

int32_t DeclaredServerLanguage(std::wstring_view text) {
  static const RegExp directive(L"<%\\s*@[^%]*\\blanguage\\s*=\\s*[\"']?(\\w+)", false, true);
  const RegExpMatches found =
      directive.Execute(text.substr(0, std::min<size_t>(text.size(), 4096)));
  // With no directive, empty text included, the VBScript default stands.
  if (found.empty()) return eVBScript;
  const std::wstring name = LCase(found[0].SubMatches[0]);
  return name == L"jscript" || name == L"javascript" || name == L"ecmascript" ? eJScript
                                                                              : eVBScript;
}

}  // namespace quillet
