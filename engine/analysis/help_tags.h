// The description tags of a page's variables and database objects ("##SV UserName ^^ text",
// "##SV_BEGIN UserName ^^" ... "##SV_END"): each adds its text to the entry of a list that
// has the name, and creates the entry only when asked to (annotate-only pages, database
// objects).
//
// Both members run in the propagating error style with "ASPParser::" + their name + "::" as
// context; the list keeps the entries updated before the error. They yield to the host once
// per tag.
#pragma once

#include <string_view>

namespace quillet {

class Attributes;

// Applies the single-line tags that `pattern` (a tag followed by "\s+", as "##SV\s+") finds in
// `text`, ignoring case. The operand of a tag runs to the end of its line (its carriage return
// kept) or to the next tag of its kind; its name ends at the first "^^", or without one at the
// first space, and the rest, trimmed, is the description. An entry with the name gets the
// description after one space; else an entry keyed by a Tab and the name (a variable read from
// a complete call) does; else, with `add_new`, the entry is added. A tag without a name is
// ignored.
void ParseHelpTag(std::wstring_view pattern, std::wstring_view text, Attributes& list,
                  bool add_new);

// Applies the blocks of `text` that begin with `begin_tag` and one name (TagPattern1, as
// "##SV_BEGIN UserName ^^") and end at `end_tag` ("##SV_END"): the description is the body
// with the apostrophes of its comment lines removed, applied to the list as ParseHelpTag
// does. A block without its end tag ends where the next block begins, or at the end of the
// text. A begin line without a name is skipped.
void ParseBlockHelpTag(std::wstring_view begin_tag, std::wstring_view end_tag,
                       std::wstring_view text, Attributes& list, bool add_new);

// What both apply for one tag: the description goes after one space into the entry of
// `name`, or of Tab + `name`, or (with `add_new`) into a new entry.
void AddTagDescription(Attributes& list, std::wstring_view name, std::wstring_view description,
                       bool add_new);

}  // namespace quillet
