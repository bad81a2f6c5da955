/*
 * Swaps delimiters for marker strings and back, mostly by plain substring replacement. The
 * exception is RemoveTokens, which runs a case-insensitive global regular expression and then
 * collapses runs of spaces. Every routine except HoldsScriptEscapes runs inside WithErrorContext,
 * so a failure carries that routine's context prefix. Each mask and unmask pair replaces in a
 * fixed order. Unmasking turns every mark it finds back into its delimiter, so a round trip gives
 * back the input only when the input held none of those marks before masking.
 */
#include "engine/analysis/masking.h"

#include "engine/common/error_context.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

void RemoveTokens(std::wstring& text, std::wstring_view pattern, std::wstring_view replacement) {
  WithErrorContext(L"modGlobals::RemoveTokens::", [&] {
    RegExp re(pattern, true, true);
    text = re.Replace(text, replacement);
    // Built once and shared by all calls. It collapses every run of two or more spaces in the
    // whole text, not only around the replacements: "a  Foo b   foo c" with pattern "foo" becomes
    // "a x b x c".
    static const RegExp spaces(L" {2,}", true, true);
    text = spaces.Replace(text, L" ");
  });
}

void RemoveASPTokenGroup(std::wstring& text) {
  WithErrorContext(L"modGlobals::RemoveASPTokenGroup::", [&] {
    // The replacement is a marker, which holds no "$".
    RemoveTokens(text, L"<%\\s*=", ASPExprMark);
    // The expression opener is masked first; otherwise its "<%" would become ASPOpenMark here and
    // the "=" would be left behind.
    ReplaceAll(text, L"<%", ASPOpenMark);
    ReplaceAll(text, L"%>", ASPCloseMark);
  });
}

std::wstring RemoveASPTokenGroupOut(std::wstring_view text) {
  return WithErrorContext(L"modGlobals::RemoveASPTokenGroupOut::", [&] {
    std::wstring copy(text);
    RemoveASPTokenGroup(copy);
    return copy;
  });
}

// Drops the marks without restoring the delimiters, so text passed through RemoveASPTokenGroup
// cannot be turned back with this.
std::wstring StripASPMarks(std::wstring_view text) {
  return WithErrorContext(L"modGlobals::StripASPMarks::", [&] {
    std::wstring out(text);
    ReplaceAll(out, ASPExprMark, L"");
    ReplaceAll(out, ASPCloseMark, L"");
    ReplaceAll(out, ASPOpenMark, L"");
    return out;
  });
}

std::wstring MaskCommentDelimiters(std::wstring_view text, unsigned selection) {
  return WithErrorContext(L"modGlobals::MaskCommentDelimiters::", [&] {
    std::wstring out(text);
    if (selection & kMaskTick) ReplaceAll(out, L"'", TickMark);
    if (selection & kMaskQuote) ReplaceAll(out, L"\"", QuoteMark);
    // "//" is replaced before the star pairs are looked at, so a slash pair is taken as a line
    // comment first.
    if (selection & kMaskDoubleSlash) ReplaceAll(out, L"//", DoubleSlashMark);
    if (selection & kMaskStars) {
      std::wstring open(L"/");
      open += StarMark;
      std::wstring close(StarMark);
      close += L"/";
      ReplaceAll(out, L"/*", open);
      ReplaceAll(out, L"*/", close);
    }
    return out;
  });
}

std::wstring UnmaskCommentDelimiters(std::wstring_view text) {
  return WithErrorContext(L"modGlobals::UnmaskCommentDelimiters::", [&] {
    std::wstring out(text);
    ReplaceAll(out, TickMark, L"'");
    ReplaceAll(out, QuoteMark, L"\"");
    ReplaceAll(out, StarMark, L"*");
    ReplaceAll(out, DoubleSlashMark, L"//");
    return out;
  });
}

std::wstring MaskScriptEscapes(std::wstring_view text) {
  return WithErrorContext(L"modGlobals::MaskScriptEscapes::", [&] {
    std::wstring out(text);
    // The doubled backslash is taken first, so in a backslash pair followed by an apostrophe the
    // apostrophe stays plain instead of becoming EscTickMark.
    ReplaceAll(out, L"\\\\", EscBackslashMark);
    ReplaceAll(out, L"\\'", EscTickMark);
    ReplaceAll(out, L"\\\"", EscQuoteMark);
    return out;
  });
}

std::wstring UnmaskScriptEscapes(std::wstring_view text) {
  return WithErrorContext(L"modGlobals::UnmaskScriptEscapes::", [&] {
    std::wstring out(text);
    ReplaceAll(out, EscBackslashMark, L"\\\\");
    ReplaceAll(out, EscTickMark, L"\\'");
    ReplaceAll(out, EscQuoteMark, L"\\\"");
    return out;
  });
}

bool HoldsScriptEscapes(std::wstring_view text) {
  for (std::wstring_view mark : {EscBackslashMark, EscTickMark, EscQuoteMark}) {
    if (text.find(mark) != std::wstring_view::npos) return true;
  }
  return false;
}

std::wstring MaskAnchors(std::wstring_view text) {
  return WithErrorContext(L"modGlobals::MaskAnchors::", [&] {
    std::wstring out(text);
    std::wstring lower(L"<");
    lower += AnchorMark;
    lower += L" ";
    std::wstring upper(L"<");
    upper += AnchorUpperMark;
    upper += L" ";
    // Matches only with a following space and only the exact case shown, so "<abbr>" or "<a"
    // followed by a tab are left alone.
    ReplaceAll(out, L"<a ", lower);
    ReplaceAll(out, L"<A ", upper);
    return out;
  });
}

}  // namespace quillet
