// Writing a drawn picture as PNG bytes, quickly: the pixels come as a drawing surface holds
// them (32-bit words, alpha in the top byte, colours premultiplied by it) and leave as an
// indexed image when they use at most 256 colours, otherwise as 8-bit RGB (RGBA when some
// pixel is not opaque). Rows are deflated at a low level with one fixed row filter; the
// pixels read back exactly as they were drawn.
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
