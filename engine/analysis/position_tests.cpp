/*
 * Decides whether a 1-based position in page text is live code inside a delimited block, such as
 * ASP, or sits in a comment or a string. The free functions search the text again on each call:
 * they find the next close and open markers after the position, back up to the block's opening
 * marker, and run the VBScript line-comment test on the block. ASPPositions makes the same ASP
 * test with binary searches over marker positions listed once in its constructor, so many
 * positions of one page cost one scan of the text.
 */
#include "engine/analysis/position_tests.h"

#include <algorithm>

#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

using Pos = std::ptrdiff_t;

// `length` characters from the 1-based `start`, as a view (the tests run in loops over large
// pages; copying each block would make them quadratic).
std::wstring_view MidView(std::wstring_view text, Pos start, Pos length) {
  // A start past the end gives an empty view, and substr clips an overlong length.
  if (start < 1) start = 1;
  if (length < 0) length = 0;
  if (static_cast<size_t>(start) > text.size()) return {};
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

Pos Find(std::wstring_view text, std::wstring_view find, Pos start, Case c = Case::kSensitive) {
  return static_cast<Pos>(InStr(text, find, static_cast<size_t>(start), c));
}

// The last `find` lying wholly within the first `within` (>= 1) characters.
Pos FindRev(std::wstring_view text, std::wstring_view find, Pos within, Case c = Case::kSensitive) {
  if (within < static_cast<Pos>(find.size())) return 0;
  return static_cast<Pos>(InStrRev(text, find, static_cast<size_t>(within), c));
}

// Steps 2 to 7 shared by IsASP and IsInBlock.
bool InDelimitedBlock(std::wstring_view text, Pos p, std::wstring_view start_marker,
                      std::wstring_view end_marker, Case c, std::wstring_view missing_end_log) {
  Pos close = Find(text, end_marker, p, c);
  const Pos open = Find(text, start_marker, p, c);
  // The position is inside when it is itself the next opening marker, or when a closing marker
  // comes before the next opening one; in `<% x %>` at position 4 the close is at 6 and no open
  // follows, so it is inside.
  const bool inside = p == open || (close > 0 && (open == 0 || close < open));
  if (!inside) {
    // An opening marker ahead with no close after it is logged as a missing end.
    if (close == 0 && open > 0) WriteLog(missing_end_log);
    return false;
  }
  if (close == 0) close = static_cast<Pos>(text.size());
  Pos block_start = 1;
  if (p == 1 || p == open) {
    block_start = p;
  } else {
    // From any other position, the block starts at the last opening marker within the first p
    // characters, or at the text start when there is none.
    block_start = FindRev(text, start_marker, p, c);
    if (block_start == 0) block_start = 1;
  }
  const std::wstring_view block = MidView(text, block_start, close - block_start);
  // The block stops before the close marker, and the offset p - block_start means IsLineComment
  // examines the line only up to text position p - 2.
  return !IsVBScriptComment(block, p - block_start);
}

}  // namespace

bool IsASP(std::wstring_view text, Pos position) {
  return WithErrorContext(L"modGlobals::IsASP::", [&] {
    const Pos p = position <= 0 ? 1 : position;
    return InDelimitedBlock(text, p, L"<%", L"%>", Case::kSensitive,
                            L"IsASP: Searching for end of ASP, but none found. ");
  });
}

namespace {

constexpr size_t kNoPosition = std::wstring_view::npos;

std::vector<size_t> PositionsOf(std::wstring_view text, std::wstring_view needle) {
  std::vector<size_t> positions;
  // The next search starts after the whole needle, so matches do not overlap, and the list comes
  // out ascending, as the binary searches below need.
  for (size_t at = text.find(needle); at != kNoPosition; at = text.find(needle, at + needle.size()))
    positions.push_back(at);
  return positions;
}

// The first position >= `from`, or kNoPosition.
size_t FirstAtOrAfter(const std::vector<size_t>& positions, size_t from) {
  const auto found = std::lower_bound(positions.begin(), positions.end(), from);
  return found == positions.end() ? kNoPosition : *found;
}

// The last position <= `to`, or kNoPosition.
size_t LastAtOrBefore(const std::vector<size_t>& positions, size_t to) {
  const auto found = std::upper_bound(positions.begin(), positions.end(), to);
  return found == positions.begin() ? kNoPosition : *(found - 1);
}

// This counts positions in [from, to_inclusive]; its one caller passes an apostrophe at or after
// line_start.
size_t CountIn(const std::vector<size_t>& positions, size_t from, size_t to_inclusive) {
  return static_cast<size_t>(std::upper_bound(positions.begin(), positions.end(), to_inclusive) -
                             std::lower_bound(positions.begin(), positions.end(), from));
}

}  // namespace

// Each list holds ascending 0-based starts. With apostrophe_comments false the apostrophe list is
// empty, so IsASP never finds a comment and every position inside a block counts as code.
ASPPositions::ASPPositions(std::wstring_view text, bool apostrophe_comments)
    : text_(text),
      opens_(PositionsOf(text, L"<%")),
      closes_(PositionsOf(text, L"%>")),
      line_breaks_(PositionsOf(text, L"\r\n")),
      apostrophes_(apostrophe_comments ? PositionsOf(text, L"'") : std::vector<size_t>{}),
      quotes_(PositionsOf(text, L"\"")) {}

bool ASPPositions::IsASP(Pos position) const {
  return WithErrorContext(L"modGlobals::IsASP::", [&] {
    // The steps of InDelimitedBlock and IsLineComment, on 0-based positions.
    const size_t size = text_.size();
    const size_t p = position <= 0 ? 1 : static_cast<size_t>(position);
    // p - 1 is the 0-based position; a position past the text finds neither marker and returns
    // false without logging.
    const size_t close_at = p - 1 < size ? FirstAtOrAfter(closes_, p - 1) : kNoPosition;
    const size_t open_at = p - 1 < size ? FirstAtOrAfter(opens_, p - 1) : kNoPosition;
    const bool at_open = open_at != kNoPosition && open_at == p - 1;
    const bool inside =
        at_open || (close_at != kNoPosition && (open_at == kNoPosition || close_at < open_at));
    if (!inside) {
      if (close_at == kNoPosition && open_at != kNoPosition) {
        WriteLog(L"IsASP: Searching for end of ASP, but none found. ");
      }
      return false;
    }
    // Adding 1 turns the 0-based close into the 1-based position that Find would return.
    const size_t close = close_at == kNoPosition ? size : close_at + 1;  // 1-based
    size_t block_start = p;                                              // 1-based
    if (p != 1 && !at_open) {
      // The last "<%" lying wholly within the first p characters.
      const size_t last = p >= 2 ? LastAtOrBefore(opens_, std::min(p, size) - 2) : kNoPosition;
      block_start = last == kNoPosition ? 1 : last + 1;
    }
    // The comment test over the block [block_start, close): the position inside it.
    if (close < block_start) return true;
    const size_t block_size = std::min(close - block_start, size - (block_start - 1));
    if (p <= block_start || p - block_start >= block_size) return true;
    const size_t q = p - block_start;
    if (q < 2) return true;
    // The line runs from the last line break wholly within the first q characters of the
    // block (or from the block's start) and stops two characters short of the position.
    const size_t b0 = block_start - 1;
    size_t line_start = b0;
    const size_t line_break = LastAtOrBefore(line_breaks_, p - 3);
    // A line break before the block is ignored, and line_start is the CR itself, as in
    // IsLineComment.
    if (line_break != kNoPosition && line_break >= b0) line_start = line_break;
    const size_t apostrophe = LastAtOrBefore(apostrophes_, p - 3);
    if (apostrophe == kNoPosition || apostrophe < line_start) return true;
    // An even count of quotes from the line start to the apostrophe means that the apostrophe
    // opens a comment.
    return CountIn(quotes_, line_start, apostrophe) % 2 != 0;
  });
}

bool IsInBlock(std::wstring_view text, Pos position, std::wstring_view start_marker,
               std::wstring_view end_marker) {
  return WithErrorContext(L"modGlobals::IsInBlock::", [&] {
    if (position <= 0) {
      WriteLog(L"InBlock called with invalid position");
      return false;
    }
    return InDelimitedBlock(text, position, start_marker, end_marker, Case::kInsensitive,
                            L"IsInBlock: Searching for end of block, but none found. ");
  });
}

bool IsEscapedASP(std::wstring_view text, Pos position, std::wstring_view expr_mark,
                  std::wstring_view open_mark, std::wstring_view close_mark, bool& out_flag) {
  return WithErrorContext(L"modGlobals::IsEscapedASP::", [&] {
    out_flag = false;
    const Pos p = position;
    if (p <= 0) {
      WriteLog(L"InEscapedASP called with invalid position");
      return false;
    }
    Pos close = Find(text, close_mark, p);
    const Pos open_plain = Find(text, open_mark, p);
    const Pos open_expr = Find(text, expr_mark, p);
    Pos open = 0;
    // The nearer of the two opening marks counts; when only one is found, max picks it over the
    // other's 0.
    if (open_plain > 0 && open_expr > 0) {
      open = std::min(open_plain, open_expr);
    } else {
      open = std::max(open_plain, open_expr);
    }
    const bool inside = p == open || (close > 0 && (open == 0 || close < open));
    if (!inside) {
      if (close == 0 && open > 0) {
        WriteLog(L"IsEscapedASP: Searching for end of ASP, but none found. ");
      }
      return false;
    }
    if (close == 0) close = static_cast<Pos>(text.size());
    Pos block_start = 1;
    if (p != 1) {
      // The block starts at the later of the last plain opening and the last expression opening.
      block_start = std::max(FindRev(text, open_mark, p), FindRev(text, expr_mark, p));
      if (block_start == 0) {
        WriteLog(L"IsEscapedASP: Searching for start of ASP, but none found. ");
        block_start = 1;
      }
    }
    // Unlike InDelimitedBlock, the block reaches through the first character of the close mark.
    const std::wstring_view block = MidView(text, block_start, close - block_start + 1);
    return !IsVBScriptComment(block, p - block_start);
  });
}

bool IsLineComment(std::wstring_view text, std::wstring_view marker, Pos position) {
  return WithErrorContext(L"modGlobals::IsLineComment::", [&] {
    const Pos p = position;
    // Only positions 1 to size - 1 are tested, and position 1 then fails the check below because
    // nothing comes before it.
    if (p <= 0 || p >= static_cast<Pos>(text.size())) return false;
    Pos line_start = 1;
    if (p != 1) {
      line_start = FindRev(text, L"\r\n", p);
      if (line_start == 0) line_start = 1;
    }
    if (line_start >= p) return false;
    const std::wstring_view line = MidView(text, line_start, p - line_start);
    // Only the last marker in the line counts; an empty marker, or a line shorter than the marker,
    // finds none.
    const Pos m = line.size() < marker.size() || marker.empty()
                      ? 0
                      : static_cast<Pos>(InStrRev(line, marker, line.size()));
    if (m == 0) return false;
    // m is 1-based, so the range ends at the marker itself. `x = 1 ' note` has no quotes before
    // the apostrophe and is a comment, while `s = "it's"` has one and is not.
    const auto quotes = std::count(line.begin(), line.begin() + m, L'"');
    return quotes % 2 == 0;
  });
}

bool IsVBScriptComment(std::wstring_view text, Pos position) {
  return WithErrorContext(L"modGlobals::IsVBScriptComment::",
                          [&] { return IsLineComment(text, L"'", position); });
}

bool IsJScriptComment(std::wstring_view text, Pos position) {
  return WithErrorContext(L"modGlobals::IsJScriptComment::", [&] {
    return IsLineComment(text, L"//", position) || IsInBlock(text, position, L"/*", L"*/");
  });
}

bool IsInSingleLineComment(std::wstring_view text, std::wstring_view marker) {
  return WithErrorContext(L"modGlobals::IsInSingleLineComment::", L"$", [&] {
    // The last marker must come after the last line feed, and with no line feed any marker counts:
    // "a // b" gives true and "// a\nb" gives false.
    const size_t m = InStrRev(text, marker);
    const size_t n = InStrRev(text, L"\n");
    if (m == 0) return false;
    if (n == 0) return true;
    return n < m;
  });
}

bool IsInString(std::wstring_view text, RegExp* regexp) {
  return WithErrorContext(L"modGlobals::IsInString::", L"$", [&] {
    if (text.find(L'"') == std::wstring_view::npos) return false;
    RegExp own;
    // A caller's engine is used when one is given, otherwise a local one; either way its pattern,
    // Global and case settings are overwritten.
    RegExp& re = regexp ? *regexp : own;
    re.SetPattern(L"\"");
    re.SetGlobal(true);
    re.SetIgnoreCase(true);
    // An odd number of quotes leaves a string open at the end of the text.
    return re.Execute(text).size() % 2 == 1;
  });
}

}  // namespace quillet
