// The site-wide documentation tags: the single-line item and variable tags of a site
// definitions file, which apply to every page as if each page held them in a comment.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// The global tag text of a site definitions file: "<%", then for each "##AN", "##AV", "##FM",
// "##FMV", "##FR", "##FV", "##IM", "##IMA", "##QI", "##QIM", "##RC", "##RF", "##RQ", "##RR",
// "##RV" or "##SV" tag (followed by white space, ignoring case) an apostrophe and the text
// from the tag to the end of its line, its line break included (or to the next such tag on
// the same line), then "%>". Empty when the text holds none. A failure is logged and raised
// with "HTMLGenerator::LoadGlobalHelpData::" in front of its description.
std::wstring LoadGlobalHelpData(std::wstring_view definitions);

}  // namespace quillet
