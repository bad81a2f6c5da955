// The menus and the banner of a topic page, shared by the page, include and summary writers.
// The classic layout shows HTML Help "Related Topics" menu controls; the modern layout plain
// links, with no script, so that the viewer's old HTML engine shows them as they are.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// Puts the menus into `page_text` at "##TopMenu" and "##BottomMenu" and sets
// "##divOutputType" (the marker the formatting script reads the layout from).
// `identifier` names the classic menu controls (identifier + "_SA", "_EX", "_AT", "_SRC");
// `see_also`, `examples` and `applies_to` are the items of the three menus (as made by the
// listing builders for the same layout); `source_stem` names the source listing topic
// ({source_stem}_src.html), which gets a menu or link only with `has_source`.
// Raises after logging "modGlobals::GenerateMenu::" + description + " :: Object [" +
// identifier + "]".
void GenerateMenu(std::wstring& page_text, std::wstring_view identifier, std::wstring_view see_also,
                  std::wstring_view examples, std::wstring_view applies_to,
                  std::wstring_view source_stem, bool classic, bool has_source);

// The banner of a topic: `custom_header` as it is when not empty; else, in the modern
// layout, a banner table showing `kind` ("Page", a section's name, ...) and the project
// name; in the classic layout empty text. Raises after logging
// "modGlobals::BuildPageHeader::".
std::wstring BuildPageHeader(std::wstring_view custom_header, std::wstring_view kind, bool classic,
                             std::wstring_view project_name);

// A text of the project's settings (its description, a chapter's description, the copyright
// line) as topic HTML: site text, escaped (SiteTextHTML), each CR LF a line break.
std::wstring ProjectTextHTML(std::wstring_view text);

}  // namespace quillet
