/*
 * Implements three text clean-ups, each run inside WithErrorContext under a "modGlobals::<name>::"
 * label. The two routines that take a RegExp reuse the caller's engine when given one and
 * overwrite its pattern and flags.
 */
#include "engine/analysis/text_cleanup.h"

#include <algorithm>

#include "engine/common/error_context.h"
#include "engine/common/yield.h"
#include "platform/text/text.h"

namespace quillet {

std::wstring CleanSpaceSequence(std::wstring_view text) {
  return WithErrorContext(L"modGlobals::CleanSpaceSequence::", [&] {
    YieldToHost();
    // The pattern matches runs of plain spaces only, so tabs and line breaks are kept.
    const RegExp spaces(L" {2,}", true, true);
    return spaces.Replace(text, L" ");
  });
}

std::wstring CleanTicksFromBlockComment(std::wstring_view text, RegExp* regexp) {
  return WithErrorContext(L"modGlobals::CleanTicksFromBlockComment::", [&] {
    std::wstring out(text);
    // Trimming after each tick is removed means "' a" yields "a" and not " a".
    if (!out.empty() && out.front() == L'\'') out = Trim(std::wstring_view(out).substr(1));
    if (!out.empty() && out.back() == L'\'') {
      out = Trim(std::wstring_view(out).substr(0, out.size() - 1));
    }
    RegExp own;
    RegExp& re = regexp != nullptr ? *regexp : own;
    // The class matches one break character, so in "a\r\n  ' b" only "\n  '" becomes a space and
    // the "\r" stays, giving "a\r  b".
    re.SetPattern(L"[\\n\\r]{1}[ \\t]*'");
    re.SetGlobal(true);
    re.SetIgnoreCase(true);
    return re.Replace(out, L" ");
  });
}

std::wstring GetBlockComment(std::wstring_view start_pattern, std::wstring_view end_pattern,
                             std::wstring_view text, RegExp* regexp) {
  std::wstring context(L"modGlobals::GetBlockComment::");
  context += start_pattern;
  context += L"::";
  return WithErrorContext(context, [&]() -> std::wstring {
    RegExp own;
    RegExp& re = regexp != nullptr ? *regexp : own;
    re.SetGlobal(true);
    re.SetIgnoreCase(true);
    re.SetPattern(start_pattern);
    const RegExpMatches starts = re.Execute(text);
    if (starts.empty()) return {};
    re.SetPattern(end_pattern);
    std::wstring result;
    for (const RegExpMatch& start : starts) {
      // From the match's last character on: the start patterns end in white space.
      const size_t from = start.FirstIndex + (start.Length > 0 ? start.Length - 1 : 0);
      // std::min keeps substr from throwing when the index lies past the text.
      const std::wstring rest = Trim(text.substr(std::min(from, text.size())));
      const RegExpMatches ends = re.Execute(rest);
      // A start with no later end adds nothing.
      if (ends.empty()) continue;
      result += L' ';
      // The end is sought from each start, so an earlier start's body runs through later start
      // lines up to the same end.
      result.append(rest, 0, ends.front().FirstIndex);
    }
    // Only a break directly before a tick matches here; blanks before the tick stop a match. The
    // global and ignore-case flags set above still apply.
    re.SetPattern(L"[\\n\\r]{1}'");
    return re.Replace(result, L" ");
  });
}

}  // namespace quillet
