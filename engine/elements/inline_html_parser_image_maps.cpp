// The image-map scan of the element parser: every map with its areas and their targets.
#include <algorithm>

#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/elements/inline_html_parser_scan.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Short name for the not-found position returned by the searches below.
constexpr size_t kNone = std::wstring_view::npos;

std::wstring Number(size_t n) {
  return ToText(static_cast<long long>(n));
}

}  // namespace

// Finds each "<map " tag and cuts out the map's text. It names the map from its name attribute, or
// "Image Map #n" when there is none, and keys it by the trimmed GetAnchorLink of that name. It
// adds the map to image_maps_, then passes the map text to ParseImageMapAreas, which adds the
// areas as the map's sub-items.
void InlineHTMLParser::ParseImageMaps(std::wstring_view text) {
  WithErrorContext(L"InlineHTMLParser::ParseImageMaps::", [&] {
    if (!parse_image_maps_) return;
    const RegExpMatches found = AllMatches(text, L"<map\\s+");
    scan::NextFinder next_close(text, L"</map>");
    for (size_t n = 1; n <= found.size(); ++n) {
      YieldToHost();
      RaiseStatus(L"Parsing HTML Image Maps ...", n, found.size());
      const size_t p = found[n - 1].FirstIndex;
      // The map runs through the "<" of its closing tag; without one, to the end of the
      // text. Either way it stops at the next map, so that no area is counted twice.
      size_t end = next_close.From(p);
      if (end == kNone) {
        end = text.size();
        WriteLog(L"ParseImageMapAreas: No end tag for image map  File: " + file_name_);
      } else {
        // end + 1 takes in the "<" of "</map>"; the min keeps it within the text.
        end = std::min(end + 1, text.size());
      }
      // Cutting at the next map's start keeps that map's areas out of this one's text.
      if (n < found.size()) end = std::min(end, found[n].FirstIndex);
      const std::wstring_view map_text = text.substr(p, end - p);

      const size_t gt = map_text.find(L'>');
      // When there is no ">", gt is npos, so the opening below is the whole map text.
      if (gt == kNone) {
        WriteLog(L"ParseImageMaps: No end tag for image map  File: " + file_name_);
      }
      // The opening tag, read without its ">": an unquoted name would otherwise end in it.
      const std::wstring_view opening = map_text.substr(0, gt);

      bool dynamic = false;
      std::wstring name = scan::TakeDynamicName(AttributeValue(opening, name_pattern_), dynamic);
      if (name.empty()) {
        name = L"Image Map #" + Number(n);
      } else if (dynamic) {
        name = L"Dynamically named image map: " + name;
      }
      std::wstring key = Trim(GetAnchorLink(name));
      // The fallback also covers a name that GetAnchorLink reduces to empty.
      if (key.empty()) key = L"Image Map #" + Number(n);

      WriteLog(L"Found image map [" + key + L"] in file [" + file_name_ + L"]", kLogFoundItems);
      const auto item = image_maps_.Add(key);
      item->SetName(name);
      item->SetTitle(key);
      ParseImageMapAreas(map_text, *item);
    }
  });
}

// Adds each "<area " tag found in one map's text as a sub-item of that map. Each area's name, href
// location and href query are read from its tag, and the query goes to AddQueryItems. Positions
// here are relative to map_text, not to the page.
void InlineHTMLParser::ParseImageMapAreas(std::wstring_view map_text, HTMLItem& map) {
  WithErrorContext(L"InlineHTMLParser::ParseImageMapAreas::", [&] {
    if (!parse_image_maps_) return;
    const RegExpMatches found = AllMatches(map_text, L"<area\\s+");
    scan::NextFinder next_gt(map_text, L">");
    for (size_t i = 1; i <= found.size(); ++i) {
      YieldToHost();
      RaiseStatus(L"Parsing HTML Image Map Areas ...", i, found.size());
      const size_t p = found[i - 1].FirstIndex;
      const size_t bound = i < found.size() ? found[i].FirstIndex : map_text.size();
      size_t end = next_gt.From(p);
      // As with frames, a ">" found past the next area's start is not this area's, so the tag
      // stops at that area.
      if (end == kNone || end > bound) {
        end = bound;
        WriteLog(L"ParseImageMapAreas: No end tag for image map  File: " + file_name_);
      }
      const std::wstring tag(map_text.substr(p, end - p));

      HrefParts link;
      if (const auto href = FirstMatch(tag, L"\\s+href\\s*=\\s*")) {
        link = ReadLinkValue(std::wstring_view(tag).substr(href->FirstIndex + href->Length), false);
      }

      bool dynamic = false;
      std::wstring name = scan::TakeDynamicName(AttributeValue(tag, name_pattern_), dynamic);
      if (name.empty()) {
        // Unnamed areas are numbered within their own map, counting from 1.
        name = L"Image Map Area #" + Number(i);
      } else if (dynamic) {
        name = L"Dynamically named image map area: " + name;
      }
      std::wstring key = Trim(GetAnchorLink(name));
      if (key.empty()) key = L"Image Map Area #" + Number(i);

      WriteLog(L"Found image map area [" + key + L"] in file [" + file_name_ + L"]",
               kLogFoundItems);
      const auto area = map.SubItems().Add(key);
      area->SetName(name);
      area->SetAction(link.location);
      area->SetTitle(key);
      // Without an href, link stays default, so the area gets an empty action and an empty query.
      AddQueryItems(link.query, *area);
    }
  });
}

}  // namespace quillet
