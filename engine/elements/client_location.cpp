/*
 * Reads a location written in client script into its path and query items. SplitURL runs Tokenize,
 * which swaps each "&", doubled quote and ASP delimiter for a mark, and then splits the text at
 * "?" or at a concatenation. The path comes back as text, while the query keeps its marks.
 * AddQueryItems then splits the query on QueryAmpMark and records each item with DescribeValue's
 * verdict. InStr positions are 1-based, with 0 meaning not found.
 */
#include "engine/elements/client_location.h"

#include <utility>
#include <vector>

#include "engine/analysis/jscript_strings.h"
#include "engine/analysis/marks.h"
#include "engine/analysis/position_tests.h"
#include "engine/common/log.h"
#include "engine/model/client_window.h"
#include "engine/model/html_element.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kQuote = L"\"";

// Keeps what comes before the first `find`; a match at position 1, or no match, leaves `text`
// whole, so "ab\rc" becomes "ab" but "\rab" stays.
void CutBefore(std::wstring& text, std::wstring_view find) {
  if (const size_t at = InStr(text, find); at > 1) text.resize(at - 1);
}

// Cuts `text` at the end of its first statement: before the first ";" outside a string
// literal (in quotes or apostrophes), or before a "//" or "/*" there that is not at its start.
// "http://" inside a quoted location is no comment, and what follows a location's ";" on its
// line ("}, 5000);" of a timer) is no part of it.
void CutAtStatementEnd(std::wstring& text) {
  // `end` is a 0-based index, so resize drops the matched character and everything after it; the i
  // > 0 test keeps a text that opens with "//" whole.
  const size_t end = FindOutsideJScriptStrings(text, [](std::wstring_view t, size_t i) {
    // A last ";" or "/" is left as it is: nothing follows it to cut away.
    if (i + 1 >= t.size()) return false;
    return t[i] == L';' || (t[i] == L'/' && (t[i + 1] == L'/' || t[i + 1] == L'*') && i > 0);
  });
  if (end != std::wstring_view::npos) text.resize(end);
}

// Drops `prefix` from the start of `text` when it is there, then trims.
void DropLeading(std::wstring& text, std::wstring_view prefix) {
  if (StartsWith(text, prefix)) text = Trim(std::wstring_view(text).substr(prefix.size()));
}

void DropTrailing(std::wstring& text, std::wstring_view suffix) {
  if (EndsWith(text, suffix))
    text = Trim(std::wstring_view(text).substr(0, text.size() - suffix.size()));
}

// The text after the 1-based position `at`, and before it.
std::wstring After(std::wstring_view text, size_t at) {
  // For "a?b" and at = 2, After gives "b" and Before gives "a": only the one character at `at` is
  // skipped.
  return Mid(text, at + 1);
}
std::wstring Before(std::wstring_view text, size_t at) {
  return Left(text, at - 1);
}

ValueDescription AspElementValue(std::wstring value) {
  CutBefore(value, ASPCloseMark);
  value = Replace(Replace(value, ASPExprMark, L""), ASPCloseMark, L"");
  return {ValueKind::kAspElement, std::move(value)};
}

// Where a query item's value (after the "=") comes from.
ValueDescription DescribeValue(std::wstring value) {
  // Quote handling strips a leading quote (and a second one if present), then a trailing quote,
  // ConcatMark and quote, so the marked form of `" & x & "` is left as a ConcatMark followed by x,
  // which is then read as client script.
  if (StartsWith(value, L"\"\"") || StartsWith(value, DoubledQuoteMark)) {
    value.clear();
  } else if (StartsWith(value, kQuote)) {
    DropLeading(value, kQuote);
    DropLeading(value, kQuote);
    DropTrailing(value, kQuote);
    DropTrailing(value, ConcatMark);
    DropTrailing(value, kQuote);
  }
  if (value.empty()) return {};

  if (StartsWith(value, ASPExprMark)) return AspElementValue(value);
  if (StartsWith(value, ConcatMark)) {
    DropLeading(value, ConcatMark);
    DropTrailing(value, ConcatMark);
    if (StartsWith(value, L"\"\"")) return {};
    DropLeading(value, kQuote);
    if (StartsWith(value, ASPExprMark)) return AspElementValue(value);
    if (value.empty()) return {};
    return {ValueKind::kClientScript, std::move(value)};
  }
  value = Trim(value);
  if (StartsWith(value, kQuote)) return {};
  // A lone quote at the very end closes the location's literal, so `2"` is recorded as the
  // hard-coded 2.
  if (const size_t quote = InStr(value, kQuote); quote != 0 && quote == value.size()) {
    value = Trim(Before(value, quote));
  }
  if (value.empty()) return {};
  return {ValueKind::kHardCoded, std::move(value)};
}

}  // namespace

std::wstring ConvertJScriptToVBScript(std::wstring_view text) {
  std::wstring s(text);
  CutAtStatementEnd(s);
  CutBefore(s, L"\r");
  s = Trim(s);
  // CutAtStatementEnd leaves a ";" that ends the text, so it is removed here: "'a;b.asp' + x;"
  // becomes "'a;b.asp' + x" before the rewrite.
  DropTrailing(s, L";");
  std::wstring out;
  out.reserve(s.size());
  // An escaped apostrophe stays an apostrophe, while a bare one becomes a double quote:
  // 'it\'s.asp' becomes "it's.asp".
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'\\' && i + 1 < s.size() && s[i + 1] == L'\'') {
      out += L'\'';
      ++i;
    } else if (s[i] == L'\'') {
      out += L'"';
    } else if (s[i] == L'+') {
      out += L'&';
    } else {
      out += s[i];
    }
  }
  return Trim(out);
}

std::wstring Tokenize(std::wstring_view text) {
  std::wstring s = Replace(text, L"&amp;", L"&");
  ReplaceAll(s, L"\"\"", DoubledQuoteMark);
  // "<%=" is replaced before "<%", which would otherwise take its first two characters and leave a
  // bare "=".
  ReplaceAll(s, L"<%=", ASPExprMark);
  ReplaceAll(s, L"<%", ASPOpenMark);
  ReplaceAll(s, L"%>", ASPCloseMark);
  // An "&" is outside string literals when an even number of double quotes follows it.
  size_t quotes_after = 0;
  for (wchar_t c : s)
    quotes_after += c == L'"' ? 1 : 0;
  // Counting down while walking forward keeps quotes_after equal to the quotes still ahead. In
  // "a?x=1&y=2" & z the first "&" has one quote ahead and becomes QueryAmpMark; the second has
  // none and becomes ConcatMark.
  for (wchar_t& c : s) {
    if (c == L'"') {
      --quotes_after;
    } else if (c == L'&') {
      c = quotes_after % 2 == 0 ? ConcatMark.front() : QueryAmpMark.front();
    }
  }
  return s;
}

std::wstring SplitURL(std::wstring_view text, std::wstring& query) {
  query.clear();
  std::wstring s(text);
  if (!s.empty() && s.back() == L'\r') s.pop_back();
  s = Tokenize(s);
  DropTrailing(s, L"&");
  DropLeading(s, kQuote);

  // An open mark followed, after spaces, by "=" also counts as an expression, since Tokenize only
  // turned the exact "<%=" into ASPExprMark.
  const bool asp =
      InStr(s, ASPExprMark) != 0 ||
      (StartsWith(s, ASPOpenMark) && StartsWith(TrimView(std::wstring_view(s).substr(1)), L"="));
  if (asp) {
    size_t cut = InStr(s, ASPExprMark);
    if (cut == 0) cut = InStr(s, ASPOpenMark);
    std::wstring p = cut == 0 ? std::wstring() : Before(s, cut);
    // p is the text before the first ASP code, or all of `s` when that code starts it; since p is
    // a prefix of `s`, positions found in p hold in `s` as well.
    if (p.empty()) p = s;
    if (const size_t q = InStr(p, L"?"); q == 0) {
      if (const size_t c = InStr(p, ConcatMark); c != 0) {
        query = After(s, c);
        s = Trim(Before(s, c));
      }
    } else {
      bool unused = false;
      std::wstring rest;
      std::wstring head;
      // When IsEscapedASP holds at the "?" and a close mark follows it, the split moves to that
      // close mark, so the path keeps the ASP block through its end.
      const size_t e = InStr(s, ASPCloseMark, q);
      if (IsEscapedASP(s, static_cast<std::ptrdiff_t>(q), ASPExprMark, ASPOpenMark, ASPCloseMark,
                       unused) &&
          e != 0) {
        rest = After(s, e);
        head = Trim(Left(s, e));
      } else {
        rest = After(s, q);
        head = Trim(Before(s, q));
      }
      if (const size_t c = InStr(head, ConcatMark); c != 0) {
        s = Before(head, c);
        query = After(head, c) + rest;
      } else {
        s = head;
        query = rest;
      }
    }
    s = Trim(Replace(s, kQuote, L""));
  } else if (const size_t q = InStr(s, L"?"); q != 0) {
    query = After(s, q);
    s = Trim(Before(s, q));
  } else if (const size_t c = InStr(s, ConcatMark); c != 0) {
    query = After(s, c);
    s = Trim(Before(s, c));
  }

  DropTrailing(s, ConcatMark);
  std::wstring location;
  location.reserve(s.size());
  // Marks become text again and quotes are dropped, but the spaces around a mark stay, so strPage
  // & "?id=" & id gives the path "strPage  &  ".
  for (size_t i = 0; i < s.size(); ++i) {
    const wchar_t c = s[i];
    if (c == L'"' || c == L'\'') continue;
    if (c == ConcatMark.front()) {
      location += L" & ";
    } else if (c == ASPCloseMark.front()) {
      location += L"%>";
    } else if (c == DoubledQuoteMark.front()) {
      location += L"&";
      if (i + 1 < s.size() && s[i + 1] == c) ++i;  // the mark's second half
    } else if (c == ASPOpenMark.front()) {
      location += L"<%";
    } else if (c == ASPExprMark.front()) {
      location += L"<%=";
    } else if (c == QueryAmpMark.front()) {
      location += L"&";
    } else {
      location += c;
    }
  }
  return location;
}

void AddQueryItems(std::wstring_view query, ClientWindow& window, std::wstring_view key,
                   std::wstring_view file_name) {
  if (query.empty()) return;
  const std::vector<std::wstring> pieces = Split(query, QueryAmpMark);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::wstring& piece = pieces[i];
    const size_t e = InStr(piece, L"=");
    if (e == 0) continue;
    const ValueDescription description = DescribeValue(After(piece, e));
    std::wstring name = Trim(Before(piece, e));
    DropLeading(name, kQuote);
    DropTrailing(name, kQuote);
    WriteLog(L"Found query string item [" + name + L"] of client navigation [" + std::wstring(key) +
                 L"] in file [" + std::wstring(file_name) + L"]",
             kLogFoundSubItems);
    std::wstring element_key = name;
    // A repeated name gets the duplicate mark plus its piece index, so in "v=<b>&v=2" the second v
    // is stored under v, the mark and 1, and both items are kept.
    if (window.Elements().Exists(element_key)) {
      element_key += kDuplicateElementMark;
      element_key += ToText(static_cast<long long>(i));
    }
    window.Elements().Add(element_key, L"")->SetDescription(description.kind, description.text);
  }
}

}  // namespace quillet
