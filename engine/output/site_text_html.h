// Site values on their way into a topic. A help topic is opened in a browser engine, so every
// value read from a site is text: it is escaped once, here, and no marker character of the
// engine's masking reaches the topic.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// A site value as HTML: the marks restored, then escaped (EscapeHTMLText, so a character
// reference the page wrote is kept, not escaped a second time).
std::wstring SiteTextHTML(std::wstring_view text);

// A stored value (a name, a title, an attribute value) as HTML: SiteTextHTML, except that the
// script text after a ScriptBlockValue's label is kept on one line ("<nobr>" ... "</nobr>").
std::wstring SiteValueHTML(std::wstring_view value);

}  // namespace quillet
