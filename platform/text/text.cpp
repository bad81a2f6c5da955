/*
 * Wide-string helpers with 1-based positions, where 0 means not found, plus space-only trimming,
 * case-aware search, compare and replace, number parsing and UTF-8 conversion. Case-insensitive
 * work folds one character at a time through FoldChar: ASCII by hand, everything else through
 * ICU's simple case folding, so no folding ever changes a string's length. The internal Find and
 * RangeEquals carry every search and comparison under a Case choice. InStr, Replace and ReplaceAll
 * all build on Find.
 */
#include "platform/text/text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace quillet {
namespace {

// FoldChar with the ASCII letters folded in place, without the call.
inline wchar_t FoldInline(wchar_t c) {
  // A copy of FoldChar's ASCII branch, so the common case needs no call.
  if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
  return FoldChar(c);
}

inline bool CharsEqual(wchar_t a, wchar_t b, Case c) {
  return a == b || (c == Case::kInsensitive && FoldInline(a) == FoldInline(b));
}

// 0-based index of `find` in `text` at or after `from`, or npos.
size_t Find(std::wstring_view text, std::wstring_view find, size_t from, Case c) {
  if (c == Case::kSensitive) return text.find(find, from);
  if (find.size() > text.size()) return std::wstring_view::npos;
  // An empty `find` matches at `from` itself as long as `from` is at most the text's length.
  if (find.empty()) return from <= text.size() ? from : std::wstring_view::npos;
  const wchar_t first = FoldInline(find[0]);
  // This is the last index where `find` still fits: with a text of 10 and a find of 3 it is 7.
  const size_t last = text.size() - find.size();
  // Only the character itself folds to an ASCII character that is no letter ("<", "#",
  // "-"), so the candidates are found by a plain search for it.
  const bool plain_first = first < 0x80 && !IsAsciiLetter(first);
  for (size_t i = from; i <= last; ++i) {
    if (plain_first) {
      // The search jumps straight to the next copy of the first character. After a failed
      // candidate, the loop's ++i moves past it.
      i = text.find(first, i);
      if (i == std::wstring_view::npos || i > last) return std::wstring_view::npos;
    } else if (FoldInline(text[i]) != first) {
      continue;
    }
    size_t k = 1;
    // text[i + k] stays in range because i never exceeds `last`.
    while (k < find.size() && CharsEqual(text[i + k], find[k], c))
      ++k;
    if (k == find.size()) return i;
  }
  return std::wstring_view::npos;
}

bool RangeEquals(std::wstring_view a, std::wstring_view b, Case c) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!CharsEqual(a[i], b[i], c)) return false;
  }
  return true;
}

}  // namespace

wchar_t FoldChar(wchar_t c) {
  if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
  return static_cast<wchar_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

size_t InStr(std::wstring_view text, std::wstring_view find, size_t start, Case c) {
  // A start of 0 counts as 1. A start one past the end still searches, so InStr of "abc" for ""
  // from 4 gives 4.
  if (start == 0) start = 1;
  if (start > text.size() + 1) return 0;
  const size_t at = Find(text, find, start - 1, c);
  return at == std::wstring_view::npos ? 0 : at + 1;
}

size_t InStrRev(std::wstring_view text, std::wstring_view find, size_t start, Case c) {
  // A start of 0, or one beyond the text, searches the whole text.
  if (start == 0 || start > text.size()) start = text.size();
  if (find.empty()) return start;
  if (find.size() > start) return 0;
  // The match must lie wholly within the first `start` characters.
  for (size_t i = start - find.size() + 1; i-- > 0;) {
    // For "abcabc", "bc" and start 4, i begins at 2 ("ca") and then 1 matches, giving 2. The "bc"
    // at 5 would need characters past 4.
    if (RangeEquals(text.substr(i, find.size()), find, c)) return i + 1;
  }
  return 0;
}

std::wstring Mid(std::wstring_view text, size_t start, size_t length) {
  if (start == 0) start = 1;
  // A start past the end gives empty text. A length running past the end is clipped by substr.
  if (start > text.size()) return {};
  return std::wstring(text.substr(start - 1, length));
}

std::wstring Left(std::wstring_view text, size_t length) {
  return std::wstring(text.substr(0, length));
}

std::wstring Right(std::wstring_view text, size_t length) {
  if (length >= text.size()) return std::wstring(text);
  return std::wstring(text.substr(text.size() - length));
}

std::wstring_view TrimView(std::wstring_view text) {
  // Only the space character is removed, not tabs or line breaks, which TrimWhitespace handles.
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring_view::npos) return {};
  const size_t last = text.find_last_not_of(L' ');
  return text.substr(first, last - first + 1);
}

std::wstring Trim(std::wstring_view text) {
  return std::wstring(TrimView(text));
}

std::wstring TrimWhitespace(std::wstring_view text) {
  constexpr std::wstring_view kWhitespace = L" \t\r\n";
  const size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::wstring_view::npos) return {};
  return std::wstring(text.substr(first, text.find_last_not_of(kWhitespace) - first + 1));
}

std::wstring LTrim(std::wstring_view text) {
  const size_t first = text.find_first_not_of(L' ');
  return first == std::wstring_view::npos ? std::wstring() : std::wstring(text.substr(first));
}

std::wstring RTrim(std::wstring_view text) {
  const size_t last = text.find_last_not_of(L' ');
  return last == std::wstring_view::npos ? std::wstring() : std::wstring(text.substr(0, last + 1));
}

std::wstring FoldCase(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& ch : out)
    ch = FoldChar(ch);
  return out;
}

std::wstring LCase(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& ch : out)
    ch = static_cast<wchar_t>(u_tolower(static_cast<UChar32>(ch)));
  return out;
}

std::wstring UCase(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& ch : out)
    ch = static_cast<wchar_t>(u_toupper(static_cast<UChar32>(ch)));
  return out;
}

bool SameText(std::wstring_view a, std::wstring_view b) {
  return RangeEquals(a, b, Case::kInsensitive);
}

// Compares folded code values, not a locale's collation. When one string is a prefix of the other,
// the shorter one sorts first.
int CompareText(std::wstring_view a, std::wstring_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const wchar_t x = FoldChar(a[i]);
    const wchar_t y = FoldChar(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix, Case c) {
  return text.size() >= prefix.size() && RangeEquals(text.substr(0, prefix.size()), prefix, c);
}

bool EndsWith(std::wstring_view text, std::wstring_view suffix, Case c) {
  return text.size() >= suffix.size() &&
         RangeEquals(text.substr(text.size() - suffix.size()), suffix, c);
}

std::wstring Replace(std::wstring_view text, std::wstring_view find, std::wstring_view with,
                     Case c) {
  // An empty `find` returns the text unchanged instead of matching between every pair of
  // characters.
  if (find.empty()) return std::wstring(text);
  size_t at = Find(text, find, 0, c);
  if (at == std::wstring_view::npos) return std::wstring(text);
  std::wstring out;
  out.reserve(text.size());
  size_t from = 0;
  while (at != std::wstring_view::npos) {
    out.append(text.substr(from, at - from));
    out.append(with);
    // The search resumes after the match, so matches never overlap and `with` is never searched.
    // For example "aaa" with "aa" becomes "b" followed by "a".
    from = at + find.size();
    at = Find(text, find, from, c);
  }
  out.append(text.substr(from));
  return out;
}

size_t ReplaceAll(std::wstring& text, std::wstring_view find, std::wstring_view with, Case c) {
  // Returns the number of replacements, and leaves `text` untouched when there are none.
  if (find.empty()) return 0;
  size_t at = Find(text, find, 0, c);
  if (at == std::wstring_view::npos) return 0;
  size_t count = 0;
  std::wstring out;
  // Room for one replacement: a template placeholder replaced by a large text must not make
  // the result grow by doubling.
  out.reserve(text.size() + (with.size() > find.size() ? with.size() - find.size() : 0));
  size_t from = 0;
  for (; at != std::wstring_view::npos; at = Find(text, find, from, c)) {
    out.append(text, from, at - from);
    out.append(with);
    from = at + find.size();
    ++count;
  }
  out.append(text, from, std::wstring::npos);
  // `text` is replaced only once the whole result is built, so `find` and `with` may not view
  // `text` itself.
  text.swap(out);
  return count;
}

std::wstring ToCrLfLineEnds(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // A "\r\n" pair, a lone "\r" and a lone "\n" each become one "\r\n". For example "a\rb\nc\r\n"
    // becomes "a\r\nb\r\nc\r\n".
    if (c == L'\r') {
      out += L"\r\n";
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else if (c == L'\n') {
      out += L"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::wstring> Split(std::wstring_view text, std::wstring_view delimiter) {
  std::vector<std::wstring> pieces;
  // Empty text gives no pieces, not one empty piece. Adjacent delimiters give empty pieces: "a,,b"
  // splits into "a", "" and "b".
  if (text.empty()) return pieces;
  if (delimiter.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t from = 0;
  for (size_t at = text.find(delimiter); at != std::wstring_view::npos;
       at = text.find(delimiter, from)) {
    pieces.emplace_back(text.substr(from, at - from));
    from = at + delimiter.size();
  }
  pieces.emplace_back(text.substr(from));
  return pieces;
}

std::wstring Join(const std::vector<std::wstring>& pieces, std::wstring_view delimiter) {
  std::wstring out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out.append(delimiter);
    out.append(pieces[i]);
  }
  return out;
}

std::wstring ToText(long long value) {
  return std::to_wstring(value);
}

// Reads an optional sign and the leading digits and ignores the rest. "12abc" gives 12 and "abc"
// gives 0.
long long Val(std::wstring_view text) {
  std::wstring_view t = TrimView(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == L'-' || t[i] == L'+')) negative = t[i++] == L'-';
  long long value = 0;
  for (; i < t.size() && IsDigit(t[i]); ++i) {
    // Stops before a digit that could overflow and keeps the value read so far.
    if (value > (std::numeric_limits<long long>::max() - 9) / 10) break;
    value = value * 10 + (t[i] - L'0');
  }
  return negative ? -value : value;
}

std::optional<int32_t> ParseInt32(std::wstring_view text) {
  std::wstring_view t = TrimView(text);
  if (t.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (t[0] == L'-' || t[0] == L'+') negative = t[i++] == L'-';
  // A lone sign is no number.
  if (i == t.size()) return std::nullopt;
  long long value = 0;
  for (; i < t.size(); ++i) {
    if (!IsDigit(t[i])) return std::nullopt;
    value = value * 10 + (t[i] - L'0');
    // The limit lets "-2147483648" through. The check after the sign is applied rejects the same
    // digits when the value is positive.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<double> ParseNumber(std::wstring_view text) {
  std::wstring_view t = TrimView(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == L'-' || t[i] == L'+')) ++i;
  // `digits` counts both sides of ".", so ".5" and "5." are accepted but "." alone is not.
  size_t digits = 0;
  for (; i < t.size() && IsDigit(t[i]); ++i)
    ++digits;
  if (i < t.size() && t[i] == L'.') {
    for (++i; i < t.size() && IsDigit(t[i]); ++i)
      ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == L'e' || t[i] == L'E')) {
    ++i;
    if (i < t.size() && (t[i] == L'-' || t[i] == L'+')) ++i;
    size_t exponent_digits = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i)
      ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  // Anything left after the number, such as in "1,5" or "12px", rejects the whole text.
  if (i != t.size()) return std::nullopt;
  // Only ASCII digits, signs, "." and "e" are left, so the narrow form is exact; from_chars
  // does not follow the C locale's decimal separator. It takes no leading "+".
  std::string narrow(t.begin(), t.end());
  if (narrow[0] == '+') narrow.erase(0, 1);
  double value = 0;
  const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  // A value beyond the range of double, such as "1e999", gives nothing.
  if (result.ec == std::errc::result_out_of_range) return std::nullopt;
  return value;
}

std::optional<bool> ParseBoolean(std::wstring_view text) {
  if (SameText(TrimView(text), L"true")) return true;
  if (SameText(TrimView(text), L"false")) return false;
  // Besides "true" and "false" in any case, any number counts, and only zero is false: "0.0" gives
  // false and "2" gives true.
  if (auto number = ParseNumber(text)) return *number != 0.0;
  return std::nullopt;
}

bool IsNumeric(std::wstring_view text) {
  size_t from = 0;
  size_t to = text.size();
  // Unlike Trim, tabs are stripped here too.
  while (from < to && (text[from] == L' ' || text[from] == L'\t'))
    ++from;
  while (to > from && (text[to - 1] == L' ' || text[to - 1] == L'\t'))
    --to;
  std::wstring_view t = text.substr(from, to - from);
  if (t.empty()) return false;
  // "&H" and "&O" need at least one digit after them. A bare "&H" falls through to ParseNumber,
  // which rejects it.
  if (t.size() > 2 && t[0] == L'&' &&
      (t[1] == L'H' || t[1] == L'h' || t[1] == L'O' || t[1] == L'o')) {
    const bool hex = t[1] == L'H' || t[1] == L'h';
    for (wchar_t c : t.substr(2)) {
      const bool ok = hex ? (IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'))
                          : (c >= L'0' && c <= L'7');
      if (!ok) return false;
    }
    return true;
  }
  return ParseNumber(t).has_value();
}

bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}
bool IsAsciiLetter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}
bool IsWordChar(wchar_t c) {
  return IsAsciiLetter(c) || IsDigit(c) || c == L'_';
}

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<uint32_t>(wc);
    // Each wchar_t is encoded as one code point. Surrogates and values past U+10FFFF become
    // U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// The lead byte sets how many continuation bytes follow. A bad lead byte, or a sequence that is
// cut short or broken, yields one U+FFFD, and decoding resumes at the next byte.
std::wstring FromUtf8(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    int extra = 0;
    uint32_t c = 0;
    if (b0 < 0x80) {
      c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      c = b0 & 0x1F, extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
      c = b0 & 0x0F, extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
      c = b0 & 0x07, extra = 3;
    } else {
      out.push_back(L'\uFFFD');
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= bytes.size()) {
        ok = false;
        break;
      }
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
    }
    if (!ok) {
      out.push_back(L'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(c));
    i += extra + 1;
  }
  return out;
}

}  // namespace quillet
