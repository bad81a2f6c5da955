// The anchor scan of the element parser: every "<a" tag outside server code, with its link
// text, target, name, click action and image.
#include <algorithm>

#include "engine/analysis/marks.h"
#include "engine/analysis/masking.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/elements/inline_html_parser_scan.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr size_t kNone = std::wstring_view::npos;

constexpr std::wstring_view kNoClosingAnchor = L"Quillet is unable to locate a closing anchor tag.";
constexpr std::wstring_view kNoClosingAnchorInCell =
    L"Quillet is unable to locate a closing anchor tag within the current table cell.";

std::wstring Number(size_t n) {
  return ToText(static_cast<long long>(n));
}

// `text` cut before the first `mark`.
void CutAt(std::wstring& text, std::wstring_view mark) {
  if (const size_t at = text.find(mark); at != std::wstring::npos) text.resize(at);
}

}  // namespace

// For each "<a" match outside server code, the anchor ends at the next opening anchor or at the
// closing tag, whichever comes first. Its parts are then read from the tag and the text after it,
// and it is stored under a key unique among the anchors.
void InlineHTMLParser::ParseAnchors(std::wstring_view text) {
  WithErrorContext(L"InlineHTMLParser::ParseAnchors::", [&] {
    // The pattern needs blanks after "<a", so "<a>" is not matched here; the finders test tags
    // their own way.
    const RegExpMatches found = AllMatches(text, L"<a\\s+");
    scan::ASPState asp(text);
    scan::AnchorTagFinder next_anchor(text, false);
    scan::AnchorTagFinder next_close(text, true);
    scan::NextFinder next_end_tag(text, L"</");
    size_t n = 0;
    for (const RegExpMatch& match : found) {
      YieldToHost();
      const size_t p = match.FirstIndex;  // 0-based
      // An anchor inside server code is a string the script writes, not page text.
      if (asp.InsideBefore(p)) continue;
      // n counts only anchors outside server code; progress and the log message below use it.
      ++n;
      RaiseStatus(L"Parsing HTML Anchors ...", n, found.size());

      // The extent: up to the next anchor or the closing tag, whichever comes first; the
      // positions are 1-based within the text from the anchor on.
      const std::wstring_view rest = text.substr(p);
      // Searching from p + 1 skips the anchor's own "<". Positions turn 1-based within rest: with
      // p = 100 and the next anchor at 130, end = 31 and the element takes 30 characters.
      const size_t anchor_at = next_anchor.From(p + 1);
      const size_t close_at = next_close.From(p + 1);
      std::wstring warning;
      size_t end = 0;
      if (anchor_at != kNone && close_at != kNone && anchor_at < close_at) {
        end = anchor_at - p + 1;
      } else if (close_at != kNone) {
        end = close_at - p + 1;
      }
      // Without a closing anchor the element runs to the next "</" of any tag, else to the whole
      // rest, and carries the warning.
      if (end == 0) {
        warning = kNoClosingAnchor;
        if (const size_t end_tag = next_end_tag.From(p); end_tag != kNone) {
          end = end_tag - p + 1;
          WriteLog(L"ParseAnchors: No end tag for anchor  File:" + file_name_);
        } else {
          end = rest.size() + 1;
          WriteLog(L"ParseAnchors: No close anchor, no close tags period. File: " + file_name_);
        }
        // An unclosed anchor never takes in the anchors after it: their text is theirs.
        if (anchor_at != kNone) end = std::min(end, anchor_at - p + 1);
      }

      std::wstring element;
      if (end > 1) {
        element = Trim(rest.substr(0, end - 1));
        // A "</td" in the element, in any case, means the anchor ran past its table cell. The
        // element is cut there, and the cell warning is used only when no other is set.
        if (const size_t cell = scan::FindFolded(element, L"</td", 0); cell != kNone) {
          if (warning.empty()) warning = kNoClosingAnchorInCell;
          WriteLog(L"ParseAnchors: No close anchor within table cell. File: " + file_name_);
          element = Trim(std::wstring_view(element).substr(0, cell));
        }
      }
      const std::wstring tag = GetXMLElement(element, 1);
      std::wstring content;
      // The tag comes back without its ">", so content begins two past its length. A 20-character
      // tag gives Mid from 22, skipping the ">". A tag as long as the element has no ">" and
      // leaves the content empty.
      if (tag.size() < element.size()) {
        content = Trim(Mid(element, tag.size() + 2));
      } else {
        WriteLog(
            L"ParseAnchors found open anchor tag, but no close to the actual open of the tag "
            L"was located.  Anchor will be reported as [Anchor #" +
            Number(n) + L"].  File [" + file_name_ + L"]");
      }

      HrefParts link;
      if (const auto href = FirstMatch(tag, L"\\s+href\\s*=\\s*")) {
        const std::wstring value =
            Replace(std::wstring_view(tag).substr(href->FirstIndex + href->Length), L"\\\"", L"\"");
        link = ReadLinkValue(value, true);
      } else {
        warning.clear();  // a named anchor needs no closing tag
      }

      bool dynamic = false;
      const std::wstring name = scan::TakeDynamicName(AttributeValue(tag, name_pattern_), dynamic);
      // Script calls in the click action read as expressions; the page shows them as written.
      const std::wstring on_click =
          StripASPMarks(AttributeValue(tag, L"\\s+onclick\\s*=\\s*", true));

      // Link text is made of the content with tags and ASP code blocks removed and line breaks
      // made spaces. It is cut before any ASP opening or expression mark still left.
      std::wstring link_text = SkipASPBlocks(GetAnchorLink(content));
      ReplaceAll(link_text, L"\r\n", L" ");
      link_text = Trim(link_text);
      CutAt(link_text, ASPOpenMark);
      CutAt(link_text, ASPExprMark);
      link_text = Trim(link_text);

      std::wstring key;
      // Client-script text gets a fixed key. Text with an href is its own key; text without one
      // uses the name (prefixed when dynamic) or "Label". No text gives "Bookmark" without an href
      // and "Dynamic link" with one.
      if (IsClientSideDynamic(link_text)) {
        link_text = L"Client-side dynamic link";
        key = link_text;
      } else if (!link_text.empty()) {
        if (!link.location.empty()) {
          key = link_text;
        } else if (!name.empty()) {
          key = dynamic ? L"Dynamic link: " + name : name;
        } else {
          key = L"Label";
        }
      } else {
        key = link.location.empty() ? L"Bookmark" : L"Dynamic link";
      }
      if (IsClientSideDynamic(link.location)) {
        link.location = L"Dynamically generated on the client side.";
      }
      // "&nbsp;" is dropped from the key but becomes a space in the shown text.
      key = Trim(Replace(key, L"&nbsp;", L""));
      link_text = Trim(Replace(link_text, L"&nbsp;", L" "));

      // A repeated key raises the first item's count and takes it as a suffix: the second "Home"
      // becomes "Home #2", the third "Home #3". An empty key becomes "Anchor #" with the count of
      // anchors plus one.
      if (anchors_.Exists(key)) {
        const auto first = anchors_.Item(key);
        first->SetDuplicateCount(first->DuplicateCount() + 1);
        key += L" #" + Number(static_cast<size_t>(first->DuplicateCount()));
      } else if (key.empty()) {
        key = L"Anchor #" + Number(anchors_.Count() + 1);
      }

      WriteLog(L"Found anchor [" + key + L"] in file [" + file_name_ + L"]", kLogFoundItems);
      const auto item = anchors_.Add(key);
      item->SetDuplicateCount(1);
      const std::wstring label_named =
          (dynamic ? L"Dynamic label name: " : L"Label named: ") + name;
      // Without link text, the anchor is titled by its first image, read from the img tag up to
      // its ">". Failing that, it takes its name when it has no href either. With text and an href
      // the text is the title; with text alone, its first ten words.
      if (link_text.empty()) {
        std::wstring image_name, image_source, image_text;
        if (const auto img = FirstMatch(element, L"<img\\s+")) {
          const std::wstring_view from = std::wstring_view(element).substr(img->FirstIndex);
          const std::wstring image_tag(from.substr(0, from.find(L'>')));
          image_name = AttributeValue(image_tag, name_pattern_);
          image_text = AttributeValue(image_tag, L"\\s+alt\\s*=\\s*");
          image_source = AttributeValue(image_tag, L"\\s+src\\s*=\\s*");
        }
        if (!image_name.empty() || !image_source.empty() || !image_text.empty()) {
          item->SetTitle(L"Clickable Image");
          item->SetImageName(image_name);
          item->SetImageSource(image_source);
          item->SetImageText(image_text);
        } else if (link.location.empty()) {
          item->SetTitle(label_named);
        }
      } else if (!link.location.empty()) {
        item->SetTitle(L"Link text: " + link_text);
      } else {
        link_text = GetFirstNWordsOfString(link_text, 10);
        item->SetTitle(link_text.empty() ? label_named : L"Label starts with: " + link_text);
      }
      item->SetOnClickAction(on_click);
      item->SetName(dynamic ? L"Dynamic name: " + name : name);
      item->SetAction(link.location);
      item->SetWarning(warning);
      item->SetTargetBookmark(link.bookmark);
      // Query items are added only when the href had a query part.
      if (!link.query.empty()) AddQueryItems(link.query, *item);
    }
  });
}

}  // namespace quillet
