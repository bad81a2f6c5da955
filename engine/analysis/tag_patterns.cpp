#include "engine/analysis/tag_patterns.h"

#include <algorithm>

#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kKeyPunctuation = L"`~!@#$%&*()-=+[]{}:;'\",.<>";
// The punctuation that may wrap a word, as a repeated bracket expression.
constexpr std::wstring_view kPunctuationPattern = L"[`~!@#$%&*()\\-=+\\[\\]{}:;'\",.<>]*";
// One word of a key.
constexpr std::wstring_view kWordPattern = L"\\s*\\b[^ \\f\\n\\r\\t\\v\\^]+\\b";
constexpr std::wstring_view kKeyEnd = L"\\s*)*\\^\\^";
constexpr size_t npos = std::wstring_view::npos;

std::wstring KeyPattern() {
  std::wstring pattern(L"(");
  pattern += kPunctuationPattern;
  pattern += kWordPattern;
  pattern += kPunctuationPattern;
  pattern += kKeyEnd;
  return pattern;
}

std::wstring TagPattern(std::wstring_view tag, int keys) {
  std::wstring pattern(tag);
  pattern += L"\\s+";
  for (int k = 0; k < keys; ++k) {
    if (k > 0) pattern += L"\\s*";
    pattern += KeyPattern();
  }
  return pattern;
}

// The white space of the patterns' "\s" (ASCII only).
bool IsTagSpace(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// The characters of the patterns' "\w" (ASCII only).
bool IsWordChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
         c == L'_';
}

// Whether text[from, to) (which holds no "^") is a run of keys. Otherwise `fail_at` is where
// the offending word begins: every run that holds that word whole fails as well.
bool KeysFit(std::wstring_view text, size_t from, size_t to, size_t& fail_at) {
  // A word of punctuation only is taken in by the next word, which must then start with a
  // letter, digit or underscore.
  size_t waiting = npos;
  size_t i = from;
  while (i < to) {
    if (IsTagSpace(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < to && !IsTagSpace(text[i]))
      ++i;
    const std::wstring_view word = text.substr(start, i - start);
    if (waiting != npos && !IsWordChar(word.front())) {
      fail_at = waiting;
      return false;
    }
    waiting = npos;
    const size_t first = word.find_first_not_of(kKeyPunctuation);
    if (first == npos) {
      waiting = start;
      continue;
    }
    const size_t last = word.find_last_not_of(kKeyPunctuation);
    if (!IsWordChar(word[first]) || !IsWordChar(word[last])) {
      fail_at = start;
      return false;
    }
  }
  if (waiting != npos) {
    fail_at = waiting;
    return false;
  }
  return true;
}

// What is known about the runs of keys that end at one "^": the runs from `valid_from` on fit,
// those that start before `fail_at` do not. Tag matches only move forward, so each stretch of
// text is checked once.
struct KeyRunMemo {
  // The first "^" at or after `searched_from` (npos: none).
  size_t searched_from = npos;
  size_t next_caret = npos;
  size_t caret = npos;
  size_t valid_from = npos;
  size_t fail_at = 0;

  size_t NextCaret(std::wstring_view text, size_t from) {
    if (searched_from == npos || from < searched_from ||
        (next_caret != npos && from > next_caret)) {
      searched_from = from;
      next_caret = text.find(L'^', from);
    }
    return next_caret;
  }

  bool Fits(std::wstring_view text, size_t from, size_t to) {
    if (caret != to) {
      caret = to;
      valid_from = npos;
      fail_at = 0;
    }
    if (valid_from != npos && from >= valid_from) return true;
    if (from < fail_at) return false;
    size_t fail = 0;
    if (KeysFit(text, from, to, fail)) {
      valid_from = std::min(valid_from, from);
      return true;
    }
    fail_at = fail;
    return false;
  }
};

}  // namespace

std::wstring TagPattern1(std::wstring_view tag) {
  return TagPattern(tag, 1);
}

std::wstring TagPattern2(std::wstring_view tag) {
  return TagPattern(tag, 2);
}

std::wstring TagPattern3(std::wstring_view tag) {
  return TagPattern(tag, 3);
}

RegExpMatches FindKeyedTags(std::wstring_view text, std::wstring_view tag, int key_count) {
  RegExpMatches matches;
  if (tag.empty() || key_count < 1 || key_count > 3) return matches;
  KeyRunMemo memos[3];
  size_t from = 0;
  while (from < text.size()) {
    const size_t found = InStr(text, tag, from + 1, Case::kInsensitive);
    if (found == 0) break;
    const size_t start = found - 1;
    size_t at = start + tag.size();
    bool fits = at < text.size() && IsTagSpace(text[at]);
    for (int k = 0; fits && k < key_count; ++k) {
      const size_t caret = memos[k].NextCaret(text, at);
      fits = caret != npos && caret + 1 < text.size() && text[caret + 1] == L'^' &&
             memos[k].Fits(text, at, caret);
      at = caret + 2;
    }
    if (!fits) {
      from = start + 1;
      continue;
    }
    RegExpMatch match;
    match.FirstIndex = start;
    match.Length = at - start;
    match.Value = text.substr(start, match.Length);
    matches.push_back(std::move(match));
    from = at;
  }
  return matches;
}

std::vector<std::wstring> BeginLineKeys(std::wstring_view begin_line, int key_count) {
  const size_t count = static_cast<size_t>(std::max(key_count, 1));
  std::vector<std::wstring> keys(count);
  const size_t space = begin_line.find(L' ');
  if (space == npos) return keys;
  std::wstring_view rest = begin_line.substr(space + 1);
  rest = rest.substr(0, rest.size() >= 2 ? rest.size() - 2 : 0);
  std::vector<std::wstring> parts = Split(Trim(rest), L"^^");
  if (parts.size() != count) return keys;
  for (std::wstring& part : parts)
    part = Trim(part);
  return parts;
}

}  // namespace quillet
