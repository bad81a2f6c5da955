// Tests that say whether a character position of a text lies inside an ASP block, a script
// comment or a string. Part of the module of small text routines every parser leans on.
//
// Positions are 1-based character indexes, as InStr returns them. None of the tests keeps
// state; an unexpected error is logged with "modGlobals::<name>::" in front of its
// description and raised again. The expected failures (a block without an end, an invalid
// position) are logged as messages and give false.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quillet {

class RegExp;

// True when `position` lies inside an ASP block ("<%" ... "%>") and not in an apostrophe
// comment there. A position of 0 is taken as 1. Text before the first "%>" with no "<%"
// before it counts as ASP, since fragments often begin inside a block. After a "<%" with no
// "%>" (and not at that "<%") logs "IsASP: Searching for end of ASP, but none found. " and
// gives false.
bool IsASP(std::wstring_view text, std::ptrdiff_t position);

// IsASP for many positions of one text: the delimiters, line breaks, apostrophes and double
// quotes are found once, so each answer costs a logarithmic search instead of a scan to the
// block's ends (a block of thousands of lines asked about every line would be quadratic).
// Answers and log lines are IsASP's. The text must outlive the object. Without
// `apostrophe_comments` (JScript code, where an apostrophe quotes a string) no position is
// taken for a comment.
class ASPPositions {
 public:
  explicit ASPPositions(std::wstring_view text, bool apostrophe_comments = true);
  bool IsASP(std::ptrdiff_t position) const;

 private:
  std::wstring_view text_;
  // 0-based positions of "<%", "%>", "\r\n", "'" and '"'.
  std::vector<size_t> opens_;
  std::vector<size_t> closes_;
  std::vector<size_t> line_breaks_;
  std::vector<size_t> apostrophes_;
  std::vector<size_t> quotes_;
};

// As IsASP with the given markers, found ignoring case. A position of 0 or less logs
// "InBlock called with invalid position" and gives false; a start with no end logs
// "IsInBlock: Searching for end of block, but none found. ". The comment test is always the
// VBScript one, whatever the markers are.
bool IsInBlock(std::wstring_view text, std::ptrdiff_t position, std::wstring_view start_marker,
               std::wstring_view end_marker);

// IsASP for text whose ASP delimiters were masked; callers pass ASPExprMark, ASPOpenMark
// and ASPCloseMark. `out_flag` is cleared on entry and never set. Logs
// "InEscapedASP called with invalid position" (position <= 0),
// "IsEscapedASP: Searching for end of ASP, but none found. " and
// "IsEscapedASP: Searching for start of ASP, but none found. ".
bool IsEscapedASP(std::wstring_view text, std::ptrdiff_t position, std::wstring_view expr_mark,
                  std::wstring_view open_mark, std::wstring_view close_mark, bool& out_flag);

// True when a line comment that begins with `marker` (case-sensitive) covers `position`: the
// last marker on the position's line before it has an even number of double quotes before
// it. False for a position <= 0 or >= the length of the text.
bool IsLineComment(std::wstring_view text, std::wstring_view marker, std::ptrdiff_t position);

// IsLineComment with the marker "'".
bool IsVBScriptComment(std::wstring_view text, std::ptrdiff_t position);

// IsLineComment with "//", else IsInBlock with "/*" and "*/".
bool IsJScriptComment(std::wstring_view text, std::ptrdiff_t position);

// True when the end of the text lies in a comment that begins with `marker` on its last line
// (after the last "\n"). Quotes are not considered.
bool IsInSingleLineComment(std::wstring_view text, std::wstring_view marker);

// True when the text holds an odd number of double quotes. `regexp` (nullptr: one of its
// own) is left with the quote pattern and Global and IgnoreCase on.
bool IsInString(std::wstring_view text, RegExp* regexp = nullptr);

}  // namespace quillet
