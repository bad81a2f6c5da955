// Writing a drawn picture as PNG bytes, quickly and small: the pixels come as a drawing
// surface holds them (32-bit words, alpha in the top byte, colours premultiplied by it) and
// leave as an 8-bit indexed image, deflated at a low level without row filters. A picture
// of at most 256 colours reads back exactly as drawn; in one of more, the 256 colours most
// pixels have read back exactly and every other pixel as the nearest of those.
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

struct PixelRows {
  const uint8_t* data = nullptr;  // the first row's first pixel
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next
};

// Gives no bytes for a picture without pixels (PNG has no empty image).
std::string EncodePng(const PixelRows& pixels);

}  // namespace quillet
