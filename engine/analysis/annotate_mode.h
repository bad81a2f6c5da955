// The switches a page's documentation text sets: annotate-only mode ("##OV", "##NOV"), in
// which documentation tags alone describe the page and create what they name.
#pragma once

#include <string_view>

namespace quillet {

// Whether the page is annotate-only. With `force_override` (the project's option) every page
// is, unless its text holds "##NOV"; otherwise a page is when its text holds "##OV" and not
// "##NOV". The searches ignore case.
bool CheckOverride(std::wstring_view documentation, bool force_override);

}  // namespace quillet
