/*
 * Collects the site-wide tags of a definitions file into one ASP block, each tag's text led by an
 * apostrophe so that it reads as a comment line.
 */
#include "engine/analysis/global_help_text.h"

#include <algorithm>

#include "engine/common/error_context.h"
#include "platform/regexp/regexp.h"

namespace quillet {

std::wstring LoadGlobalHelpData(std::wstring_view definitions) {
  return WithErrorContext(L"HTMLGenerator::LoadGlobalHelpData::", [&]() -> std::wstring {
    if (definitions.empty()) return {};
    const RegExp tags(
        L"##AN\\s+|##AV\\s+|##FM\\s+|##FMV\\s+|##FR\\s+|##FV\\s+|##IM\\s+|##IMA\\s+|##QI\\s+|"
        L"##QIM\\s+|##RC\\s+|##RF\\s+|##RQ\\s+|##RR\\s+|##RV\\s+|##SV\\s+",
        true, true);
    const RegExpMatches matches = tags.Execute(definitions);
    if (matches.empty()) return {};
    std::wstring text = L"<%";
    for (size_t k = 0; k < matches.size(); ++k) {
      const size_t start = matches[k].FirstIndex;
      const size_t limit = k + 1 < matches.size() ? matches[k + 1].FirstIndex : definitions.size();
      size_t end = definitions.find(L'\n', start);
      // The text stops after the line break or at the next tag, whichever comes first. For "##SV a
      // ^^ x ##RF b", the first tag ends where "##RF" begins.
      end = end == std::wstring_view::npos ? limit : std::min(end + 1, limit);
      text += L'\'';
      text += definitions.substr(start, end - start);
    }
    text += L"%>";
    return text;
  });
}

}  // namespace quillet
