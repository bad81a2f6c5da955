// Search aids that keep a scan over many matches of one text linear: a forward walk that
// tells whether a position of a masked text lies inside an ASP block, and a literal finder
// that remembers its last answer, so that a scan never searches the same stretch twice.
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
  // Whether an opening or expression mark came before the last position asked about.
  bool OpenedBefore() const { return last_open_ != 0; }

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

}  // namespace quillet::scan
