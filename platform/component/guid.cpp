/*
 * Parses and formats the braced 38-character text of a Guid, and hashes Guid values for hashed
 * containers. ParseGuid checks the length, the braces and the four dash positions before reading
 * any digit. After that it reads each field with ReadHex. FormatGuid writes the same layout in
 * upper case, so its output always parses back to an equal Guid.
 */
#include "platform/component/guid.h"

#include <cwchar>

#include "platform/text/text.h"

namespace quillet {

namespace {

// `count` hexadecimal digits from `text` at `pos`, or nothing.
std::optional<uint64_t> ReadHex(std::wstring_view text, size_t pos, size_t count) {
  // Bounds are not checked here; ParseGuid's length check keeps pos + count within the text, and
  // no call asks for more than 8 digits, so the value fits.
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    int digit = HexDigitValue(text[pos + i]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}

}  // namespace

std::optional<Guid> ParseGuid(std::wstring_view text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text[0] != L'{' || text[37] != L'}' || text[9] != L'-' ||
      text[14] != L'-' || text[19] != L'-' || text[24] != L'-') {
    return std::nullopt;
  }
  Guid guid;
  auto d1 = ReadHex(text, 1, 8);
  auto d2 = ReadHex(text, 10, 4);
  auto d3 = ReadHex(text, 15, 4);
  if (!d1 || !d2 || !d3) return std::nullopt;
  guid.data1 = static_cast<uint32_t>(*d1);
  guid.data2 = static_cast<uint16_t>(*d2);
  guid.data3 = static_cast<uint16_t>(*d3);
  // Two bytes come before the fourth dash (20, 22) and six after it (25 to 35), each two digits
  // wide.
  const size_t byte_pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (size_t i = 0; i < 8; ++i) {
    auto byte = ReadHex(text, byte_pos[i], 2);
    if (!byte) return std::nullopt;
    guid.data4[i] = static_cast<uint8_t>(*byte);
  }
  return guid;
}

std::wstring FormatGuid(const Guid& guid) {
  wchar_t buffer[40];
  // The 38 characters plus the terminator fit in 40.
  std::swprintf(buffer, 40, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1,
                static_cast<unsigned>(guid.data2), static_cast<unsigned>(guid.data3),
                static_cast<unsigned>(guid.data4[0]), static_cast<unsigned>(guid.data4[1]),
                static_cast<unsigned>(guid.data4[2]), static_cast<unsigned>(guid.data4[3]),
                static_cast<unsigned>(guid.data4[4]), static_cast<unsigned>(guid.data4[5]),
                static_cast<unsigned>(guid.data4[6]), static_cast<unsigned>(guid.data4[7]));
  return buffer;
}

size_t GuidHash::operator()(const Guid& guid) const noexcept {
  // data2 is shifted into bits 16 to 31, data1 into the upper 32 bits, and data3 fills the low
  // bits; each data4 byte is then folded in by multiply and xor, so the order of the bytes changes
  // the hash.
  uint64_t h = (static_cast<uint64_t>(guid.data1) << 32) ^
               (static_cast<uint64_t>(guid.data2) << 16) ^ guid.data3;
  for (uint8_t b : guid.data4)
    h = h * 1099511628211ull ^ b;
  return static_cast<size_t>(h);
}

}  // namespace quillet
