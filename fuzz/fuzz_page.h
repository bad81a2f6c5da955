// The page a fuzzer feeds the engine: each input byte is one character, and the byte 0xFF
// makes the next byte a marker character, so that marker characters in a page are reached
// too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text/markers.h"

namespace quillet {

inline std::wstring PageOf(const uint8_t* data, size_t size) {
  std::wstring page;
  page.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size) {
      page += Marker(data[++i]);
    } else {
      page += static_cast<wchar_t>(data[i]);
    }
  }
  return page;
}

}  // namespace quillet
