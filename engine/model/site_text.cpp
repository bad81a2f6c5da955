#include "engine/model/site_text.h"

#include "platform/text/markers.h"

namespace quillet {
namespace {

// The text a marker stands for (the codes of the engine's marks), or nothing.
std::wstring_view MarkText(wchar_t c) {
  switch (c - Marker(0)) {
    case 141:
      return L"<%";
    case 140:
      return L"%>";
    case 142:
      return L"<%=";
    case 143:  // a quote inside ASP code
    case 6:    // a double quote
    case 181:  // the quote of an escaped \"
      return L"\"";
    case 146:  // one half of a doubled quote
      return L"\"";
    case 144:  // an ampersand inside a client script string
    case 145:  // a concatenating ampersand
      return L"&";
    case 5:    // an apostrophe
    case 183:  // the apostrophe of an escaped \'
      return L"'";
    case 7:
      return L"*";
    case 8:  // one half of "//"
      return L"/";
    case 182:  // the second backslash of an escaped backslash
      return L"\\";
    case 200:
      return L"a";
    case 201:
      return L"A";
    case 170:
      return L"<";
    case 171:
      return L">";
    case 130:
      return L" ";
    case 180:
      return L"\n";
    case 210:
      return L"()";
    default:
      return L"";
  }
}

bool IsPrivateUse(wchar_t c) {
  return c >= 0xE000 && c <= 0xF8FF;
}

}  // namespace

std::wstring RestoreMarks(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (IsMarker(c))
      out += MarkText(c);
    else if (!IsPrivateUse(c))
      out += c;
  }
  return out;
}

std::wstring ScriptBlockValue(std::wstring_view script) {
  std::wstring out(kScriptBlockLabel);
  out += script;
  return out;
}

}  // namespace quillet
