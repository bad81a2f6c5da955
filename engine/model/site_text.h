// Values read from a site (attribute values, link texts, titles, names) as the model holds
// them: plain text. The output turns them into markup (site_text_html.h).
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// `text` with every marker character turned back into the text it stands for ("<%", "%>",
// "<%=", a quote, an apostrophe, "//", ...); any other private-use character is dropped.
std::wstring RestoreMarks(std::wstring_view text);

// The stored form of a value computed by server script, plain text: "Value is from script
// block: " and the script text.
std::wstring ScriptBlockValue(std::wstring_view script);
// The "Value is from script block: " text that ScriptBlockValue starts with.
inline constexpr std::wstring_view kScriptBlockLabel = L"Value is from script block: ";

}  // namespace quillet
