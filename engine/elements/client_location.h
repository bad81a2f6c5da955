// How a location written in client script is read: JScript syntax rewritten as VBScript, the
// three kinds of "&" and doubled quotes told apart by marks, the location split into its path
// and its query, and the query's items recorded with where their values come from.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

class ClientWindow;

// `text` cut at the end of its first statement (a ";", "//" or "/*" outside string literals)
// and before its first carriage return, trimmed, without a trailing ";", with apostrophes
// turned into double quotes (an escaped apostrophe stays an apostrophe) and "+" into "&".
std::wstring ConvertJScriptToVBScript(std::wstring_view text);

// `text` with "&amp;" read as "&", doubled quotes as DoubledQuoteMark, the ASP delimiters as
// their marks, and every "&" as ConcatMark outside string literals (an even number of double
// quotes from it to the end) or QueryAmpMark inside one.
std::wstring Tokenize(std::wstring_view text);

// Splits a location into its path (returned, as text) and its query (in `query`, which keeps
// the marks of Tokenize for AddQueryItems). A location that holds ASP code is split around it.
std::wstring SplitURL(std::wstring_view text, std::wstring& query);

// Records each "name=value" item of `query` (from SplitURL) as a query item of `window`, with
// a description that says whether its value is hard coded, written by an ASP element or
// computed by client script. Logs each item (category 16) with the window's `key` and
// `file_name`.
void AddQueryItems(std::wstring_view query, ClientWindow& window, std::wstring_view key,
                   std::wstring_view file_name);

}  // namespace quillet
