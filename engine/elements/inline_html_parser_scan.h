// Small search aids the element scans share (besides those of forward_search.h): the anchor
// tag finder and the readers of a tag's name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/analysis/forward_search.h"
#include "engine/analysis/marks.h"

namespace quillet::scan {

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
