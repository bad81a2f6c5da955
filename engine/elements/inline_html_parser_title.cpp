// The page title as the element parser reads it from the page text.
#include "engine/common/error_context.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/elements/inline_html_parser_scan.h"
#include "platform/text/text.h"

namespace quillet {

std::wstring InlineHTMLParser::Title(std::wstring_view text) {
  return WithErrorContext(L"InlineHTMLParser::Title::", [&] {
    constexpr std::wstring_view kOpen = L"<title>";
    const size_t open = scan::FindFolded(text, kOpen, 0);
    if (open == std::wstring_view::npos) return std::wstring();
    const std::wstring_view after = TrimView(text.substr(open + kOpen.size()));
    const size_t close = scan::FindFolded(after, L"</title>", 0);
    if (close == std::wstring_view::npos) return std::wstring();
    bool from_script = false;
    std::wstring title = ResolveASPAssignmentBlocks(after.substr(0, close), from_script);
    // The title is page text, escaped where it is written.
    if (from_script) return L"The title for this page is obtained from the following ASP: " + title;
    return title;
  });
}

}  // namespace quillet
