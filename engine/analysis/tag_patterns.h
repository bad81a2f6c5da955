// The key patterns of documentation tags: a tag followed by one, two or three keys, each key
// closed by "^^" ("##SV_BEGIN UserName ^^", "##QI_BEGIN Home ^^ id ^^"). Block begin lines and
// the tags that name an item inside another are found with them.
//
// A key is a run of words: each word may be wrapped in any of the 26 punctuation characters
// ` ~ ! @ # $ % & * ( ) - = + [ ] { } : ; ' " , . < >, and otherwise starts and ends with a
// letter, digit or underscore. None of these functions raises.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/regexp/regexp.h"

namespace quillet {

// Every documentation tag starts with "##": a text without it holds no tag, and the tag
// passes over a page's comments (its includes' among them) need not search it.
inline bool MayHoldTags(std::wstring_view text) {
  return text.find(L"##") != std::wstring_view::npos;
}

// The regular expression of `tag` followed by white space and one key closed by "^^".
std::wstring TagPattern1(std::wstring_view tag);
// As TagPattern1 with a second key, after optional white space, closed by "^^".
std::wstring TagPattern2(std::wstring_view tag);
// As TagPattern2 with a third key.
std::wstring TagPattern3(std::wstring_view tag);

// Every match of the pattern of `tag` with `key_count` keys (1 to 3) in `text`, exactly as a
// global, case-ignoring search with TagPattern1, 2 or 3 finds them (FirstIndex, Length and
// Value; no SubMatches), but found in one pass: the pattern nests repetitions and would
// backtrack without end on a long line of words that never reaches its "^^".
RegExpMatches FindKeyedTags(std::wstring_view text, std::wstring_view tag, int key_count);

// The keys of a block begin line (a match of FindKeyedTags): the text after its first space
// without the closing "^^", trimmed, split at "^^" into `key_count` trimmed keys. A line that
// does not give exactly that many keys gives `key_count` empty keys.
std::vector<std::wstring> BeginLineKeys(std::wstring_view begin_line, int key_count);

}  // namespace quillet
