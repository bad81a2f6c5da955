/*
 * Turns the bytes of source files into wide text, and wide text back into single-byte
 * Windows-1252. DecodeSourceText tries, in order: a byte order mark, bytes that are valid UTF-8, a
 * code page declared by an ASP directive in the first 4096 bytes, the caller's fallback page, and
 * finally Windows-1252, which accepts any byte. Other code pages are read through ICU converters.
 * The Windows-1252 mapping runs both ways through one 32-entry array for bytes 0x80 to 0x9F.
 */
#include "platform/text/encoding.h"

#include <unicode/ucnv.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "platform/text/text.h"

namespace quillet {
namespace {

// Windows-1252 bytes 0x80 to 0x9F.
constexpr std::array<wchar_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::wstring DecodeUtf16(std::string_view bytes, bool big_endian) {
  std::wstring out;
  out.reserve(bytes.size() / 2);
  auto unit = [&](size_t i) -> uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  // Reads two-byte units and joins a high surrogate with a following low one; an odd last byte is
  // dropped. Example: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
        i += 2;
        continue;
      }
    }
    // An unpaired surrogate becomes U+FFFD.
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    out.push_back(static_cast<wchar_t>(u));
  }
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool EqualsNoCase(std::string_view text, size_t at, std::string_view word) {
  // Only the text side is lower-cased, so word must be given in lower-case ASCII.
  if (at + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

wchar_t Cp1252ToChar(unsigned char byte) {
  // Bytes outside 0x80 to 0x9F equal their code point.
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  return static_cast<wchar_t>(byte);
}

std::optional<unsigned char> CharToCp1252(wchar_t c) {
  // Code points below 0x80 and from 0xA0 to 0xFF are their own byte; the rest are searched in the
  // table.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::wstring DecodeCp1252(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (char b : bytes) out.push_back(Cp1252ToChar(static_cast<unsigned char>(b)));
  return out;
}

std::string EncodeCp1252(std::wstring_view text, char fallback) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    const auto b = CharToCp1252(c);
    // A character with no byte becomes `fallback`.
    out.push_back(b ? static_cast<char>(*b) : fallback);
  }
  return out;
}

std::string EncodeCp1252WithReferences(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (const auto b = CharToCp1252(c)) {
      out.push_back(static_cast<char>(*b));
    } else {
      // Example: U+4E2D has no byte and is written as "&#20013;".
      out += "&#" + std::to_string(static_cast<uint32_t>(c)) + ";";
    }
  }
  return out;
}

std::string EncodeUtf8(std::wstring_view text) { return ToUtf8(text); }

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    int extra;
    uint32_t c;
    // Lead bytes C0 and C1 could only start overlong two-byte forms and are refused. E0 to EF
    // start three-byte sequences, and F0 to F4 start four-byte ones.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1, c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      extra = 3, c = b0 & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end fails, e.g. E2 82 as the last two bytes would need one byte
    // more.
    if (i + extra >= bytes.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      // Example: E2 82 AC builds 0x2, then 0x82, then 0x20AC, which is at least 0x800 and so
      // accepted.
      c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000) || c > 0x10FFFF ||
        (c >= 0xD800 && c <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

namespace {

// The value of `name` = digits in the ASP directives of `head`, or nothing.
std::optional<int> DirectiveNumber(std::string_view head, std::string_view name) {
  // Looks at every "<%" followed, after optional blanks, by '@'. The directive runs to "%>" or to
  // the end of head.
  for (size_t at = head.find("<%"); at != std::string_view::npos; at = head.find("<%", at + 2)) {
    size_t i = at + 2;
    while (i < head.size() && IsSpace(head[i])) ++i;
    if (i >= head.size() || head[i] != '@') continue;
    const size_t end = head.find("%>", i);
    const std::string_view directive =
        head.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    for (size_t k = 0; k < directive.size(); ++k) {
      // The name is matched without case at any position inside the directive.
      if (!EqualsNoCase(directive, k, name)) continue;
      size_t j = k + name.size();
      while (j < directive.size() && IsSpace(directive[j])) ++j;
      if (j >= directive.size() || directive[j] != '=') continue;
      ++j;
      // Blanks and quotes after '=' are skipped, so CodePage = "1251" gives 1251.
      while (j < directive.size() &&
             (IsSpace(directive[j]) || directive[j] == '"' || directive[j] == '\''))
        ++j;
      int value = 0;
      size_t digits = 0;
      // At most six digits are read, which keeps value within int.
      while (j < directive.size() && directive[j] >= '0' && directive[j] <= '9' && digits < 6) {
        value = value * 10 + (directive[j++] - '0');
        ++digits;
      }
      // A name with no digits after it is skipped and the search goes on.
      if (digits > 0) return value;
    }
  }
  return std::nullopt;
}

// The ANSI code page of a Windows locale identifier, for the locales whose code page is not
// Windows-1252.
std::optional<int> AnsiCodePageOfLocale(int lcid) {
  struct Locale {
    int lcid;
    int code_page;
  };
  static constexpr Locale kLocales[] = {
      {1025, 1256}, {1026, 1251}, {1028, 950},  {1029, 1250}, {1032, 1253}, {1037, 1255},
      {1038, 1250}, {1041, 932},  {1042, 949},  {1045, 1250}, {1048, 1250}, {1049, 1251},
      {1050, 1250}, {1051, 1250}, {1052, 1250}, {1054, 874},  {1055, 1254}, {1056, 1256},
      {1058, 1251}, {1059, 1251}, {1060, 1250}, {1061, 1257}, {1062, 1257}, {1063, 1257},
      {1065, 1256}, {1066, 1258}, {1068, 1254}, {1071, 1251}, {1087, 1251}, {1088, 1251},
      {1091, 1254}, {1092, 1251}, {1104, 1251}, {2052, 936},  {2074, 1250}, {2092, 1251},
      {2115, 1251}, {3076, 950},  {3098, 1251}, {4100, 936},  {5124, 950},
  };
  // A locale not listed gives nothing, so DeclaredCodePage returns nothing and decoding falls
  // through.
  for (const Locale& locale : kLocales) {
    if (locale.lcid == lcid) return locale.code_page;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> DeclaredCodePage(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, 4096);
  // A codepage setting takes precedence over lcid.
  if (const auto code_page = DirectiveNumber(head, "codepage")) return code_page;
  if (const auto lcid = DirectiveNumber(head, "lcid")) return AnsiCodePageOfLocale(*lcid);
  return std::nullopt;
}

std::optional<std::wstring> DecodeCodePage(std::string_view bytes, int code_page) {
  if (code_page == 65001) return FromUtf8(bytes);
  if (code_page == 1252) return DecodeCp1252(bytes);
  // The page number is tried under three ICU converter names; the first that opens is used, and
  // nothing is returned when none opens.
  const std::string names[] = {"windows-" + std::to_string(code_page),
                               "cp" + std::to_string(code_page),
                               "ibm-" + std::to_string(code_page)};
  for (const std::string& name : names) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> conv(ucnv_open(name.c_str(), &status),
                                                            &ucnv_close);
    if (U_FAILURE(status) || !conv) continue;
    std::wstring out;
    out.reserve(bytes.size());
    const char* source = bytes.data();
    const char* limit = bytes.data() + bytes.size();
    while (source < limit) {
      status = U_ZERO_ERROR;
      const UChar32 c = ucnv_getNextUChar(conv.get(), &source, limit, &status);
      if (U_FAILURE(status)) {
        // U_INDEX_OUTOFBOUNDS_ERROR ends the loop once the input is used up. Any other failure
        // adds U+FFFD and continues.
        if (status == U_INDEX_OUTOFBOUNDS_ERROR) break;
        out.push_back(L'\uFFFD');
        continue;
      }
      out.push_back(static_cast<wchar_t>(c));
    }
    return out;
  }
  return std::nullopt;
}

std::wstring DecodeSourceText(std::string_view bytes, int fallback_code_page) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return FromUtf8(bytes.substr(3));
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
    return DecodeUtf16(bytes.substr(2), false);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
    return DecodeUtf16(bytes.substr(2), true);
  // Valid UTF-8 takes precedence over any declared page.
  if (IsValidUtf8(bytes)) return FromUtf8(bytes);
  if (const auto page = DeclaredCodePage(bytes)) {
    if (auto text = DecodeCodePage(bytes, *page)) return std::move(*text);
  }
  // Bytes that are not valid UTF-8 are not read as UTF-8 because a page says so.
  if (fallback_code_page != 0 && fallback_code_page != 65001) {
    if (auto text = DecodeCodePage(bytes, fallback_code_page)) return std::move(*text);
  }
  // Windows-1252 maps every byte, so this last step always yields text.
  return DecodeCp1252(bytes);
}

}  // namespace quillet
