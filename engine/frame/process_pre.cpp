/*
 * Rewrites each preformatted section of a text in place, left to right, for ProcessPRE's callers.
 * One pass of the tag pattern finds every opening and closing tag in the original text. Shift
 * carries the growth of the sections already replaced, so that later match positions still point
 * at their tags. Open and start track the one section that is currently open.
 */
#include "engine/frame/process_pre.h"

#include "engine/analysis/marks.h"
#include "engine/analysis/masking.h"
#include "engine/common/error_context.h"
#include "engine/common/yield.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

std::wstring RewriteSection(std::wstring_view section) {
  // Carriage returns are removed first, so "\r\n" becomes a single line-break mark.
  std::wstring text = Replace(section, L"\r", L"");
  ReplaceAll(text, L"\n", LineBreakMark);
  std::wstring pattern(LineBreakMark);
  pattern += L"<br>[ \\n]?";
  const RegExp line_breaks(pattern, /*global=*/true, /*ignore_case=*/true);
  // A "<br>" right after a line break is dropped, with one blank or line feed after it, so that a
  // break is not doubled.
  text = line_breaks.Replace(text, LineBreakMark);
  ReplaceAll(text, L"  ", L" &nbsp;");
  return MaskCommentDelimiters(text, kMaskDoubleSlash);
}

}  // namespace

void ProcessPRE(std::wstring& text) {
  WithErrorContext(L"modGlobals::ProcessPRE::", [&] {
    const RegExp tags(L"<pre(\\s|>)|^<pre(\\s|>)|</pre>|</pre>$", /*global=*/true,
                      /*ignore_case=*/true);
    const RegExpMatches matches = tags.Execute(text);
    std::ptrdiff_t shift = 0;
    bool open = false;
    size_t start = 0;  // 0-based start of the open section
    for (const RegExpMatch& match : matches) {
      YieldToHost();
      // Positions come from the unmodified text, so the growth of earlier replacements is added to
      // them.
      const size_t position = match.FirstIndex + shift;
      const std::wstring tag = LCase(match.Value);
      if (StartsWith(tag, L"<pre")) {
        if (open) continue;
        const size_t close = text.find(L'>', position);
        if (close == std::wstring::npos) continue;
        // The character right after ">" stays outside the section.
        start = close + 2;
        open = true;
      } else if (tag == L"</pre>" && open) {
        open = false;
        const size_t end = position + match.Length;  // one past the closing tag
        // The start can pass the end when the opening tag's ">" lies at or just before the closing
        // tag; such a section is skipped.
        if (start > end) continue;
        const std::wstring rewritten =
            RewriteSection(std::wstring_view(text).substr(start, end - start));
        // For "  b</pre>", which has 9 characters and becomes " &nbsp;b</pre>" with 14, the shift
        // grows by 5.
        shift += static_cast<std::ptrdiff_t>(rewritten.size()) -
                 static_cast<std::ptrdiff_t>(end - start);
        text.replace(start, end - start, rewritten);
      }
    }
  });
}

}  // namespace quillet
