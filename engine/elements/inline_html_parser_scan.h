// Small search aids the element scans share: a forward walk that tells whether a position of
// a masked text lies inside an ASP block, and a literal finder that remembers its last
// answer, so that scans over many tags never search the same stretch of a page twice.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/analysis/marks.h"

namespace quillet::scan {

// Tells, for non-decreasing 0-based positions of one masked text, whether the position lies
// inside an ASP block: the later of the last opening and expression marks before it comes
// after the last closing mark before it. Linear over the whole walk.
class ASPState {
 public:
  explicit ASPState(std::wstring_view text) : text_(text) {}

  // Whether the marks before `position` leave it inside a block.
  bool InsideBefore(size_t position) {
    for (; scanned_ < position && scanned_ < text_.size(); ++scanned_) {
      const wchar_t c = text_[scanned_];
      if (c == ASPOpenMark.front() || c == ASPExprMark.front()) {
        last_open_ = scanned_ + 1;
      } else if (c == ASPCloseMark.front()) {
        last_close_ = scanned_ + 1;
      }
    }
    return last_open_ > last_close_;
  }

 private:
  std::wstring_view text_;
  size_t scanned_ = 0;
  size_t last_open_ = 0;
  size_t last_close_ = 0;
};

// The first 0-based position at or after `from` where `needle` (ASCII, lower case) occurs,
// ignoring the case of ASCII letters; npos when none.
size_t FindFolded(std::wstring_view text, std::wstring_view needle, size_t from);

// FindFolded that remembers its last answer: asked again from a later position that the
// answer still lies at or after, it answers without searching. Queries from increasing
// positions thus cost one pass over the text in all.
class NextFinder {
 public:
  NextFinder(std::wstring_view text, std::wstring_view needle) : text_(text), needle_(needle) {}

  size_t From(size_t from) {
    if (!searched_ || from < from_ || (found_ != std::wstring_view::npos && found_ < from)) {
      found_ = FindFolded(text_, needle_, from);
      from_ = from;
      searched_ = true;
    }
    return found_;
  }

 private:
  std::wstring_view text_;
  std::wstring_view needle_;
  bool searched_ = false;
  size_t from_ = 0;
  size_t found_ = std::wstring_view::npos;
};

// Where a tag of the anchor scan begins: the first match at or after `from` of "\s*<\s*a\b"
// (an anchor opening) or of "\s*<\s*/\s*a\s*>" (a closing anchor tag), found by hand and
// remembered as NextFinder does. A leading run of white space belongs to the match.
class AnchorTagFinder {
 public:
  AnchorTagFinder(std::wstring_view text, bool closing) : text_(text), closing_(closing) {}

  // The 0-based start of the match, or npos.
  size_t From(size_t from);

 private:
  bool TailMatches(size_t lt) const;

  std::wstring_view text_;
  bool closing_;
  bool searched_ = false;
  size_t from_ = 0;
  size_t lt_ = std::wstring_view::npos;         // the "<" of the match found
  size_t run_start_ = std::wstring_view::npos;  // where the white space before it begins
};

// Whether the tag GetXMLElement read from the start of `text` (`tag_size` characters, trimmed)
// ended at a ">" rather than at the end of `text`.
inline bool TagEnds(std::wstring_view text, size_t tag_size) {
  size_t i = tag_size;
  while (i < text.size() && text[i] == L' ')
    ++i;
  return i < text.size() && text[i] == L'>';
}

// The name read from a tag, with the marks of a name built at run time taken off: a leading
// "+" and a trailing "+" (each followed by a trim). `dynamic` tells whether there was one.
std::wstring TakeDynamicName(std::wstring name, bool& dynamic);

}  // namespace quillet::scan
