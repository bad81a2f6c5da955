/*
 * Holds the parser's setup and the small helpers its scans share. These are the id-tag check, an
 * anchor-tag finder that remembers its last search, the dynamic-name reader, link-value splitting,
 * progress reporting and tests on anchor text. One regular-expression engine serves every search:
 * ignore-case is set once at construction, and FirstMatch and AllMatches set the pattern and
 * Global flag on each call, so no search depends on the one before. The anchor and form scans in
 * other files use these helpers.
 */
#include "engine/elements/inline_html_parser.h"

#include "engine/analysis/marks.h"
#include "engine/analysis/masking.h"
#include "engine/common/attributes.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser_scan.h"
#include "engine/model/link_method_resolver.h"
#include "platform/text/text.h"

namespace quillet {

// InStr searches from position 1 and gives 0 when the text is absent, so any hit counts.
bool CheckID(std::wstring_view documentation) {
  return InStr(documentation, L"##ID", 1, Case::kInsensitive) != 0;
}

namespace scan {

namespace {

// Only these six ASCII whitespace characters count as blank.
bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

}  // namespace

// Tests the "<" at lt. The opening finder wants blanks, then "a" or "A", then a non-word character
// or the end of text, so "<abbr" fails. The closing finder wants "/", "a" and ">", with blanks
// allowed between each.
bool AnchorTagFinder::TailMatches(size_t lt) const {
  size_t i = lt + 1;
  const auto skip_blanks = [&] {
    while (i < text_.size() && IsBlank(text_[i]))
      ++i;
  };
  const auto take = [&](wchar_t lower) {
    if (i >= text_.size()) return false;
    const wchar_t c = text_[i];
    // Accepts the letter or its ASCII capital ('a' 97 or 'A' 65). For '/' and '>' the subtracted
    // term is zero, so only the character itself matches.
    if (c != lower && c != lower - 32 * (lower >= L'a' && lower <= L'z')) return false;
    ++i;
    return true;
  };
  skip_blanks();
  if (!closing_) {
    if (!take(L'a')) return false;
    return i >= text_.size() || !IsWordChar(text_[i]);
  }
  if (!take(L'/')) return false;
  skip_blanks();
  if (!take(L'a')) return false;
  skip_blanks();
  return take(L'>');
}

// Returns where the next matching tag begins, moved back over the blanks before its "<" but never
// before from, or npos. The last search is kept: a call whose from lies between the previous from
// and the found "<" reuses that tag, since nothing in that stretch matched. Example: a tag at 40
// is found from 10; From(25) reuses it, while From(41) searches again.
size_t AnchorTagFinder::From(size_t from) {
  const bool reusable =
      searched_ && from >= from_ && (lt_ == std::wstring_view::npos || from <= lt_);
  if (!reusable) {
    searched_ = true;
    from_ = from;
    lt_ = std::wstring_view::npos;
    for (size_t lt = text_.find(L'<', from); lt != std::wstring_view::npos;
         lt = text_.find(L'<', lt + 1)) {
      if (!TailMatches(lt)) continue;
      lt_ = lt;
      // The blanks before the "<" are counted as the tag's start, so text ending there loses its
      // trailing blanks.
      run_start_ = lt;
      while (run_start_ > 0 && IsBlank(text_[run_start_ - 1]))
        --run_start_;
      break;
    }
  }
  if (lt_ == std::wstring_view::npos) return std::wstring_view::npos;
  return run_start_ > from ? run_start_ : from;
}

// A leading or trailing "+" is dropped together with the blanks beside it, and the name is flagged
// dynamic. Example: "+ sName" gives "sName" with dynamic true.
std::wstring TakeDynamicName(std::wstring name, bool& dynamic) {
  dynamic = false;
  if (StartsWith(name, L"+")) {
    name = Trim(std::wstring_view(name).substr(1));
    dynamic = true;
  }
  if (EndsWith(name, L"+")) {
    name = Trim(std::wstring_view(name).substr(0, name.size() - 1));
    dynamic = true;
  }
  return name;
}

}  // namespace scan

InlineHTMLParser::InlineHTMLParser() : resolved_variables_(std::make_shared<Attributes>()) {
  regexp_.SetIgnoreCase(true);
}

InlineHTMLParser::~InlineHTMLParser() = default;

void InlineHTMLParser::SetResolvedVariables(std::shared_ptr<Attributes> variables) {
  // A null list is replaced by an empty one, so the cache is never null.
  resolved_variables_ = variables ? std::move(variables) : std::make_shared<Attributes>();
}

std::wstring InlineHTMLParser::PrepareText(std::wstring_view file_name,
                                           std::wstring_view source_path,
                                           std::wstring_view page_text) {
  SetFileName(file_name);
  SetSourcePath(source_path);
  SetPageText(page_text);
  return RemoveASPTokenGroupOut(page_text);
}

void InlineHTMLParser::SetGuessHyperLinks(bool guess) {
  anchors_.SetGuessHyperLinks(guess);
  forms_.SetGuessHyperLinks(guess);
  image_maps_.SetGuessHyperLinks(guess);
  redirects_.SetGuessHyperLinks(guess);
}

// --- Helpers of the scans ---

std::optional<RegExpMatch> InlineHTMLParser::FirstMatch(std::wstring_view text,
                                                        std::wstring_view pattern) {
  regexp_.SetPattern(pattern);
  // With Global off, Execute stops at the first match; an empty result gives nullopt.
  regexp_.SetGlobal(false);
  RegExpMatches found = regexp_.Execute(text);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

RegExpMatches InlineHTMLParser::AllMatches(std::wstring_view text, std::wstring_view pattern) {
  regexp_.SetPattern(pattern);
  regexp_.SetGlobal(true);
  return regexp_.Execute(text);
}

std::wstring InlineHTMLParser::AttributeValue(std::wstring_view tag, std::wstring_view pattern,
                                              bool skip_conversion, bool cut_at_expression) {
  const std::optional<RegExpMatch> match = FirstMatch(tag, pattern);
  if (!match) return std::wstring();
  return GetDetailName(tag, *match, skip_conversion, cut_at_expression);
}

InlineHTMLParser::HrefParts InlineHTMLParser::ReadLinkValue(std::wstring_view value,
                                                            bool dynamic_case) {
  const auto starts = [&](std::wstring_view prefix) { return StartsWith(value, prefix); };
  // An empty quoted value gives empty parts in both readings. In the dynamic reading, a value
  // opening with "" or "' is reported as dynamically generated; in the other, a value opening with
  // two equal quotes is empty. Otherwise a quoted value is split at its quote, looking for "?"
  // from position 2, and an unquoted one at a space.
  if (value == L"\"\"" || value == L"''") return HrefParts{};
  if (dynamic_case) {
    if (starts(L"\"\"") || starts(L"\"'")) return HrefParts{L"Dynamically generated.", L"", L""};
  } else if (starts(L"\"\"") || starts(L"''")) {
    return HrefParts{};
  }
  if (starts(L"\"")) return SplitHref(L"\"", value, 2);
  if (starts(L"'")) return SplitHref(L"'", value, 2);
  return SplitHref(L" ", value, 1);
}

void InlineHTMLParser::RaiseStatus(std::wstring_view scan, size_t n, size_t total) {
  // Only every 25th item reports and yields (25, 50, ...); without a callback the host still gets
  // its yield.
  if (n % 25 != 0) return;
  if (status_) {
    status_(std::wstring(scan) + L" (" + ToText(static_cast<long long>(n)) + L" of " +
            ToText(static_cast<long long>(total)) + L")");
  }
  YieldToHost();
}

// Keeps the first piece before any "<" whole if it has no ">", and from each later piece what
// follows its first ">". Example: "a<b>c</b>" splits into "a", "b>c" and "/b>", giving "ac". The
// loop runs while piece <= size so the last piece is read; piece then passes size and the loop
// stops.
std::wstring InlineHTMLParser::GetAnchorLink(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  size_t piece = 0;
  while (piece <= text.size()) {
    size_t next = text.find(L'<', piece);
    if (next == std::wstring_view::npos) next = text.size();
    const std::wstring_view part = text.substr(piece, next - piece);
    const size_t gt = part.find(L'>');
    out += gt == std::wstring_view::npos ? part : part.substr(gt + 1);
    piece = next + 1;
  }
  return out;
}

// Text quoted at either end is a literal string and never counts.
bool InlineHTMLParser::IsClientSideDynamic(std::wstring_view text) {
  if (text.empty()) return false;
  const auto quote = [](wchar_t c) { return c == L'"' || c == L'\''; };
  if (quote(text.front()) || quote(text.back())) return false;
  size_t reference_start = std::wstring_view::npos;  // the "&" of a possible "&name;"
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'&') {
      reference_start = i;
      continue;
    }
    if (c == L';') {
      // The semicolon that ends a character reference ("&nbsp;", "&#39;") is page text.
      if (reference_start != std::wstring_view::npos && i > reference_start + 1) {
        reference_start = std::wstring_view::npos;
        continue;
      }
      return true;
    }
    // A non-word character ends a possible reference, except "#" right after "&" as in "&#39;". So
    // "&a b;" returns true.
    if (reference_start != std::wstring_view::npos && !IsWordChar(c) &&
        !(c == L'#' && i == reference_start + 1)) {
      reference_start = std::wstring_view::npos;
    }
    // The second character of EscQuoteMark or EscTickMark anywhere in the text counts as an
    // escaped quote mark.
    if (c == EscQuoteMark[1] || c == EscTickMark[1]) return true;
    // An operator followed by "=" after spaces only, as in "i += 1", is an assignment.
    if (c == L'+' || c == L'-' || c == L'*') {
      size_t k = i + 1;
      while (k < text.size() && text[k] == L' ')
        ++k;
      if (k < text.size() && text[k] == L'=') return true;
    }
  }
  return false;
}

// Counts runs of spaces by their first space and cuts before run n + 1. Example: n = 2 and "a b  c
// d" has runs at 1, 3 and 6, giving "a b  c". A leading space counts as a run, and text with n
// runs or fewer comes back whole.
std::wstring InlineHTMLParser::GetFirstNWordsOfString(std::wstring_view text, size_t n) {
  size_t runs = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L' ' || (i > 0 && text[i - 1] == L' ')) continue;
    if (++runs == n + 1) return std::wstring(text.substr(0, i));
  }
  return std::wstring(text);
}

}  // namespace quillet
