// Names of topic files and links that the help file can hold: a name containing "#" is
// written in hexadecimal, because help viewers cannot open a topic whose file name holds
// one.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// `text` unchanged when it holds no "#"; otherwise its hexadecimal form: each character's
// Windows-1252 code as two upper-case hexadecimal digits, high half first ("a#" gives
// "6123"). A character the code page lacks is written as "U" and six hexadecimal digits of
// its code point, so that two different names never share a form.
std::wstring HexName(std::wstring_view text);

// The hexadecimal form of `text` as HexName writes it, whether or not it holds a "#".
std::wstring HexForm(std::wstring_view text);

// The link to a topic or configured file as the contents, index and summary pages write it:
// an absolute path keeps only its file name (every topic sits in the output folder, next to
// the project file); a name holding "#" gets its hexadecimal form, keeping a final ".html"
// so that it names the topic file HexName(stem) + ".html"; "\" becomes "/".
std::wstring LinkTarget(std::wstring_view value);

// The file name of the topic `stem` as it is written and as every link names it, the one
// naming rule of every topic kind: LinkTarget(stem + ".html"). Pages are named by their
// name ("admin!users.asp"), their second copies "!" + name, listings name + "_src",
// summaries key + "_at", includes by their link name.
std::wstring TopicFileName(std::wstring_view stem);

}  // namespace quillet
