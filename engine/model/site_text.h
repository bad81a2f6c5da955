// Values read from a site (attribute values, link texts, titles, names) on their way into a
// topic. A help topic is opened in a browser engine, so every such value is text: it is
// escaped once, where it is written, and no marker character of the engine's masking reaches
// the topic.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// `text` with every marker character turned back into the text it stands for ("<%", "%>",
// "<%=", a quote, an apostrophe, "//", ...); any other private-use character is dropped.
std::wstring RestoreMarks(std::wstring_view text);

// A site value as HTML: the marks restored, then escaped (EscapeHTMLText, so a character
// reference the page wrote is kept, not escaped a second time).
std::wstring SiteTextHTML(std::wstring_view text);

// The stored form of a value computed by server script, plain text: "Value is from script
// block: " and the script text.
std::wstring ScriptBlockValue(std::wstring_view script);
// The "Value is from script block: " text that ScriptBlockValue starts with.
inline constexpr std::wstring_view kScriptBlockLabel = L"Value is from script block: ";

// A stored value (a name, a title, an attribute value) as HTML: SiteTextHTML, except that the
// script text after a ScriptBlockValue's label is kept on one line ("<nobr>" ... "</nobr>").
std::wstring SiteValueHTML(std::wstring_view value);

}  // namespace quillet
