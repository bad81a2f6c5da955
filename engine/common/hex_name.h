// Names of topic files and links that the help file can hold. A topic file name is made
// only of characters that need no escaping in a file name, a contents or index Local or an
// href: a name holding any other ("#", "/", "\\", "&", "%", "?", a quote, "<", ">", ":",
// "*", "|", a line feed or another control character, or any character outside ASCII) is
// written in hexadecimal, so that the file written and every link to it name exactly the
// same file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// `text` unchanged when it holds only characters a topic file name can hold; otherwise its
// hexadecimal form: each character's Windows-1252 code as two upper-case hexadecimal digits, high
// half first ("a#" gives "6123"). A character the code page lacks is written as "U" and six
// hexadecimal digits of its code point, so that two different names never share a form.
std::wstring HexName(std::wstring_view text);

// The hexadecimal form of `text` as HexName writes it, whatever it holds.
std::wstring HexForm(std::wstring_view text);

// The text whose HexForm is `hex` (digits in either letter case); nothing when `hex` is not
// such a form.
std::optional<std::wstring> FromHexForm(std::wstring_view hex);

// The link to a topic or configured file as the contents, index and summary pages write it:
// an absolute path keeps only its file name (every topic sits in the output folder, next to
// the project file); a name holding a character a topic file name cannot hold (the folder
// separators "/" and "\\" aside) gets its hexadecimal form, keeping a final ".html"
// so that it names the topic file HexName(stem) + ".html"; "\" becomes "/".
std::wstring LinkTarget(std::wstring_view value);

// The file name of the topic `stem` as it is written and as every link names it, the one
// naming rule of every topic kind: HexName(stem) + ".html". Pages are named by their
// name ("admin!users.asp"), listings name + "_src",
// summaries key + "_at", includes by their link name.
std::wstring TopicFileName(std::wstring_view stem);

// Whether `name` ends, ignoring letter case, with a suffix that names another topic or file of
// the same stem: "_src" (a listing), "_at" (a summary) or "_flow" (a picture). A page key or
// include stem never ends so, so that no topic takes the name of another's listing, summary or
// picture (page_key.h, include_stem.h).
bool EndsWithTopicSuffix(std::wstring_view name);

}  // namespace quillet
