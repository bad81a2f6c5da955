// The frame scan of the element parser: every frame and inline frame with its source.
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/elements/inline_html_parser_scan.h"
#include "platform/text/text.h"

namespace quillet {

// Finds each frame or inline frame opening tag, reads its src and name attributes, and adds one
// item to frames_ per tag, handing the source's query part to AddQueryItems. Unnamed frames are
// titled by match order, so the third match becomes "Frame #3".
void InlineHTMLParser::ParseFrames(std::wstring_view text) {
  WithErrorContext(L"InlineHTMLParser::ParseFrames::", [&] {
    if (!parse_frames_) return;
    const RegExpMatches found = AllMatches(text, L"<frame\\s+|<frame>|<iframe\\s+|<iframe>");
    scan::NextFinder next_gt(text, L">");
    // n counts from 1 so it can number unnamed frames, and found[n] is then the match after this
    // one.
    for (size_t n = 1; n <= found.size(); ++n) {
      YieldToHost();
      const size_t p = found[n - 1].FirstIndex;
      // The tag runs to the next ">" (ASP or not); without one, to the next frame at the
      // latest.
      const size_t bound = n < found.size() ? found[n].FirstIndex : text.size();
      // next_gt.From(p) gives the position of the next ">" from p, or npos when there is none.
      size_t end = next_gt.From(p);
      // A ">" past the next frame's start belongs to that frame, so this tag is cut where the next
      // one begins.
      if (end == std::wstring_view::npos || end > bound) {
        end = bound;
        WriteLog(L"ParseFrames: no end tag for frame. File: " + file_name_);
      }
      // The slice stops before end, so the tag never includes its closing ">".
      const std::wstring tag = Trim(text.substr(p, end - p));

      HrefParts source;
      if (const auto src = FirstMatch(tag, L"\\s+src\\s*=\\s*")) {
        source = ReadLinkValue(std::wstring_view(tag).substr(src->FirstIndex + src->Length), false);
        // A lone trailing "?" is dropped from the location, so "menu.asp?" becomes "menu.asp".
        if (EndsWith(source.location, L"?")) source.location.pop_back();
      }

      bool dynamic = false;
      std::wstring name = scan::TakeDynamicName(AttributeValue(tag, name_pattern_), dynamic);
      if (name.empty()) {
        name = L"Frame #" + ToText(static_cast<long long>(n));
      } else if (dynamic) {
        name = L"Dynamically named frame: " + name;
      }

      WriteLog(L"Found HTML frame or IFrame [" + name + L"] in file [" + file_name_ + L"]",
               kLogFoundItems);
      const auto item = frames_.Add(name);
      item->SetTitle(name);
      item->SetName(name);
      // A frame with no src still gets an action: a sentence saying it loads empty.
      item->SetAction(source.location.empty()
                          ? L"No source was specified.  The frame will load empty by default."
                          : source.location);
      if (!source.query.empty()) AddQueryItems(source.query, *item);
    }
  });
}

}  // namespace quillet
