// The 128-bit identifiers of classes and interfaces, and their "{xxxxxxxx-xxxx-xxxx-xxxx-
// xxxxxxxxxxxx}" text form used in the registry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};

  friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

// Reads "{8-4-4-4-12}" hexadecimal text, letter case ignored; the braces are required.
// Nothing for any other text.
std::optional<Guid> ParseGuid(std::wstring_view text);
// The braced, upper-case form, as the registry stores it.
std::wstring FormatGuid(const Guid& guid);

struct GuidHash {
  size_t operator()(const Guid& guid) const noexcept;
};

}  // namespace quillet
