/*
 * Replaces every closed, case-insensitive SQL tag section of the text with its content, after
 * unmasking comment delimiters in that content. It finds all tags with one regular expression and
 * walks them with an open/closed state, building a new string from the pieces between sections.
 */
#include "engine/analysis/morvane_tag.h"

#include "engine/analysis/masking.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

void ProcessMorvaneTag(std::wstring& text, std::wstring_view tag_name) {
  WithErrorContext(L"modGlobals::ProcessMorvaneTag::", [&] {
    if (!SameText(tag_name, L"SQL")) {
      WriteLog(L"Unknown morvane tag [" + std::wstring(tag_name) + L"] encountered.");
      return;
    }
    // The name is escaped so that it matches literally inside the pattern.
    const std::wstring name = EscapeRegExp(tag_name);
    const std::wstring pattern = L"<morvane:" + name + L">|^<morvane:" + name + L">|</morvane:" +
                                 name + L">|</morvane:" + name + L">$";
    const RegExpMatches tags = RegExp(pattern, true, true).Execute(text);
    std::wstring out;
    size_t copied = 0;
    bool open = false;
    size_t open_at = 0;
    size_t content_at = 0;
    for (const RegExpMatch& tag : tags) {
      const bool closing = StartsWith(tag.Value, L"</morvane:", Case::kInsensitive);
      if (!closing) {
        // An opening tag inside an open section is ignored and stays in that section's content.
        if (open) continue;
        open = true;
        open_at = tag.FirstIndex;
        content_at = tag.FirstIndex + tag.Length;
        continue;
      }
      // A closing tag with no open section is left in the text.
      if (!open) continue;
      open = false;
      // Copies the text from the end of the previous section up to this section's opening tag.
      out.append(text, copied, open_at - copied);
      out += UnmaskCommentDelimiters(
          std::wstring_view(text).substr(content_at, tag.FirstIndex - content_at));
      copied = tag.FirstIndex + tag.Length;
    }
    // Stays 0 when no section was closed, so the text is left untouched, including an unclosed
    // opening tag.
    if (copied == 0) return;
    out.append(text, copied);
    text = std::move(out);
  });
}

}  // namespace quillet
