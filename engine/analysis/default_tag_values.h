// The values of one default tag of a page ("##ANLD Home ^^ /default.asp"): the tag, white
// space, the keys of the item (and element) it belongs to, each followed by white space and
// "^^" (with white space between them), then the value on the rest of the line. In
// annotate-only mode they give what a scan would have read from the HTML.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet {

class DefaultTagValues {
 public:
  // Reads every occurrence of `tag` (ignoring case) in `text` that names `key_count` keys.
  // Never raises.
  DefaultTagValues(std::wstring_view text, std::wstring_view tag, size_t key_count);

  // The value of the first occurrence for `keys` (compared without regard to case) whose value
  // is not empty: the text after its last "^^" up to its line break (or up to the next
  // occurrence on the same line), trimmed. A location or type must not end in a carriage
  // return, or it would never match the page or the name it gives. Empty when every occurrence
  // for the keys has an empty value; `fallback` when there is none.
  std::wstring Value(const std::vector<std::wstring>& keys, std::wstring_view fallback) const;

 private:
  static std::wstring Index(const std::vector<std::wstring>& keys);

  // Keys (folded, joined) -> value; an entry exists for every key set that occurs.
  std::unordered_map<std::wstring, std::wstring> values_;
};

}  // namespace quillet
