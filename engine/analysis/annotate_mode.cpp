/*
 * Decides annotate-only mode from a page's documentation text: "##NOV" always turns it off;
 * otherwise the forced option, or "##OV", turns it on.
 */
#include "engine/analysis/annotate_mode.h"

#include "platform/text/text.h"

namespace quillet {

bool CheckOverride(std::wstring_view documentation, bool force_override) {
  const bool keep_parsing = InStr(documentation, L"##NOV", 1, Case::kInsensitive) > 0;
  if (force_override) return !keep_parsing;
  return !keep_parsing && InStr(documentation, L"##OV", 1, Case::kInsensitive) > 0;
}

}  // namespace quillet
