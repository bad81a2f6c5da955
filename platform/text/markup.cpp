// Markup escaping.
#include "platform/text/markup.h"

#include <cstdint>
#include <utility>

#include "platform/text/text.h"

namespace quillet {

namespace {

// Writes "&", "<" and ">" as entities, and writes the double quote as one only when `quotes` is
// set. The reserve covers only the input size, so escaped output grows past it.
std::wstring Escape(std::wstring_view text, bool quotes) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'&':
        out += L"&amp;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      case L'"':
        if (quotes)
          out += L"&quot;";
        else
          out += c;
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Whether `text` holds a whole character reference from `at` (an "&") on.
bool OpensReference(std::wstring_view text, size_t at) {
  // A named reference needs 1 to 32 ASCII letters or digits, not starting with a digit. A numeric
  // one needs 1 to 8 decimal digits, or 1 to 8 hex digits after "#x". Either kind must end with
  // ";" right after. For example "&#12" at the end is false.
  size_t i = at + 1;
  const auto is_digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
  const auto is_hex = [&](wchar_t c) {
    return is_digit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
  };
  const auto is_alnum = [&](wchar_t c) {
    return is_digit(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
  };
  size_t first = i;
  if (i < text.size() && text[i] == L'#') {
    ++i;
    if (i < text.size() && (text[i] == L'x' || text[i] == L'X')) {
      ++i;
      first = i;
      while (i < text.size() && i - first < 8 && is_hex(text[i]))
        ++i;
    } else {
      first = i;
      while (i < text.size() && i - first < 8 && is_digit(text[i]))
        ++i;
    }
  } else {
    // A digit right after "&" never opens a named reference, so "&1a;" is false.
    if (i >= text.size() || is_digit(text[i])) return false;
    while (i < text.size() && i - first < 32 && is_alnum(text[i]))
      ++i;
  }
  // The test i > first rejects "&;", "&#;" and "&#x;", which have no name or digits. A ninth digit
  // stops the scan on a digit that is not ";", so the result is false.
  return i > first && i < text.size() && text[i] == L';';
}

}  // namespace

std::wstring EscapeHTMLText(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // Only the "&" of a well-formed reference is kept. Its other characters are letters, digits,
    // "#" and ";", which the following iterations copy unchanged.
    if (c == L'&' && OpensReference(text, i))
      out += c;
    else if (c == L'&' || c == L'<' || c == L'>' || c == L'"')
      out += Escape(text.substr(i, 1), true);
    else
      out += c;
  }
  return out;
}

std::wstring EscapeMarkup(std::wstring_view text) {
  return Escape(text, true);
}

std::wstring EscapeHTML(std::wstring_view text) {
  return Escape(text, false);
}

namespace {

// The character of the numeric reference with digits `digits` in `base`.
wchar_t NumericReference(std::wstring_view digits, int base) {
  uint32_t value = 0;
  for (wchar_t c : digits) {
    const auto digit = static_cast<uint32_t>(HexDigitValue(c));
    value = value * base + digit;
    // The check runs after each digit, so a long run like "&#99999999;" gives U+FFFD before
    // uint32_t can overflow.
    if (value > 0x10FFFF) return 0xFFFD;
  }
  // 0 and the surrogate range are not Unicode scalar values. NumericReference therefore never
  // returns 0.
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  return static_cast<wchar_t>(value);
}

}  // namespace

std::wstring DecodeCharacterReferences(std::wstring_view text) {
  static constexpr std::pair<std::wstring_view, wchar_t> kNamed[] = {
      {L"amp", L'&'},  {L"lt", L'<'},    {L"gt", L'>'},
      {L"quot", L'"'}, {L"apos", L'\''}, {L"nbsp", L'\u00A0'}};
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'&' || !OpensReference(text, i)) {
      out += text[i];
      continue;
    }
    // OpensReference has already found a ";" closing the reference, so `end` is found and `name`
    // is never empty.
    const size_t end = text.find(L';', i);
    const std::wstring_view name = text.substr(i + 1, end - i - 1);
    wchar_t decoded = 0;
    if (name[0] == L'#') {
      const bool hex = name.size() > 1 && (name[1] == L'x' || name[1] == L'X');
      decoded = NumericReference(name.substr(hex ? 2 : 1), hex ? 16 : 10);
    } else {
      for (const auto& [known, c] : kNamed) {
        if (name == known) decoded = c;
      }
    }
    // Only an unknown name such as "&copy;" leaves `decoded` at 0. In that case just the "&" is
    // copied and the rest is read again as plain text.
    if (decoded == 0) {
      out += text[i];
      continue;
    }
    out += decoded;
    // Moving i to the ";" makes the loop's ++i resume after the reference. That is why "&amp;amp;"
    // decodes only once, to "&amp;".
    i = end;
  }
  return out;
}

}  // namespace quillet
