/*
 * Tests EncodePng by reading its bytes back with a small PNG reader that shares none of the
 * encoder's code, then comparing every pixel with what was drawn. Paint lays a colour function out
 * on a surface whose rows are padded past their width. Decode walks the chunks, checks each CRC,
 * inflates the joined IDAT data and undoes any row filter before it looks entries up in the
 * palette and transparency. Expected pixels come from Unpremultiplied, which rounds as the encoder
 * does, so pictures of at most 256 colours must match exactly.
 */
#include "platform/graph/png_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Reads four bytes from `at` as a big-endian number, as PNG stores lengths, sizes and CRCs.
uint32_t Number(const std::string& bytes, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

// Returns whichever of left, above and corner is closest to left + above - corner, with ties going
// to left, then to above. For example, left 10, above 20 and corner 15 give p 15, pa 5, pb 5 and
// pc 0, so the result is corner.
int Paeth(int left, int above, int corner) {
  const int p = left + above - corner;
  const int pa = std::abs(p - left);
  const int pb = std::abs(p - above);
  const int pc = std::abs(p - corner);
  if (pa <= pb && pa <= pc) return left;
  return pb <= pc ? above : corner;
}

// A PNG read back the long way (chunks and their checks, inflating, every row filter) into
// straight red, green, blue, alpha words; for 8-bit images as EncodePng writes them.
struct Decoded {
  int width = 0;
  int height = 0;
  int colour_type = -1;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
};

Decoded Decode(const std::string& png) {
  Decoded image;
  EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
  std::string palette, transparency, compressed;
  size_t at = 8;
  std::string last;
  // A chunk is a length, a type, the body and a CRC, which is 12 bytes beyond the body. The CRC
  // covers the type and the body, so it starts at at + 4 and spans length + 4 bytes.
  while (at + 12 <= png.size()) {
    const uint32_t length = Number(png, at);
    const std::string type = png.substr(at + 4, 4);
    const std::string body = png.substr(at + 8, length);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
    EXPECT_EQ(Number(png, at + 8 + length), crc) << type;
    if (type == "IHDR") {
      image.width = static_cast<int>(Number(body, 0));
      image.height = static_cast<int>(Number(body, 4));
      EXPECT_EQ(body[8], 8);
      image.colour_type = body[9];
    } else if (type == "PLTE") {
      palette = body;
    } else if (type == "tRNS") {
      transparency = body;
    } else if (type == "IDAT") {
      compressed += body;
    }
    last = type;
    at += 12 + length;
  }
  // IEND must come last, and the chunks must end exactly at the end of the bytes.
  EXPECT_EQ(last, "IEND");
  EXPECT_EQ(at, png.size());
  // Colour type 3 has one byte a pixel and type 2 has three; any other type is read as four.
  const size_t channels = image.colour_type == 3 ? 1 : image.colour_type == 2 ? 3 : 4;
  const size_t row_bytes = static_cast<size_t>(image.width) * channels;
  // The buffer holds exactly the expected size, a filter byte and then the samples for each row,
  // so uncompress must fill it completely.
  std::string rows(static_cast<size_t>(image.height) * (row_bytes + 1), '\0');
  uLongf size = rows.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                       reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()),
            Z_OK);
  EXPECT_EQ(size, rows.size());
  // The row above the first one is zeros, which is how the filters treat the first row.
  std::vector<uint8_t> above(row_bytes, 0), current(row_bytes);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(rows.data()) + y * (row_bytes + 1);
    const int filter = in[0];
    for (size_t i = 0; i < row_bytes; ++i) {
      // Samples left of the first pixel count as zero, and `channels` is the step back to the same
      // sample of the previous pixel.
      const int left = i >= channels ? current[i - channels] : 0;
      const int corner = i >= channels ? above[i - channels] : 0;
      // The filter byte selects the predictor: none, Sub, Up, Average or Paeth. The cast below
      // makes the sum wrap modulo 256.
      const int predictors[] = {0, left, above[i], (left + above[i]) / 2,
                                Paeth(left, above[i], corner)};
      current[i] = static_cast<uint8_t>(in[1 + i] + predictors[filter]);
    }
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &current[static_cast<size_t>(x) * channels];
      uint32_t r, g, b, a = 255;
      if (channels == 1) {
        r = static_cast<uint8_t>(palette[p[0] * 3u]);
        g = static_cast<uint8_t>(palette[p[0] * 3u + 1]);
        b = static_cast<uint8_t>(palette[p[0] * 3u + 2]);
        // Entries past the end of the tRNS body stay opaque, and with no tRNS chunk every entry is
        // opaque.
        if (p[0] < transparency.size()) a = static_cast<uint8_t>(transparency[p[0]]);
      } else {
        r = p[0], g = p[1], b = p[2];
        if (channels == 4) a = p[3];
      }
      image.pixels.push_back(a << 24 | r << 16 | g << 8 | b);
    }
    // After the swap the decoded row is the previous row for the next pass; `current` is
    // overwritten in full each time.
    above.swap(current);
  }
  return image;
}

// A picture as a drawing surface holds it: premultiplied words, rows padded to the stride.
struct Surface {
  int width;
  int height;
  std::vector<uint32_t> words;  // stride of width + 3 words
  PixelRows Rows() const {
    return {reinterpret_cast<const uint8_t*>(words.data()), width, height, (width + 3) * 4};
  }
};

Surface Paint(int width, int height, uint32_t (*colour)(int x, int y)) {
  // The padding words hold a value that no colour function here returns, so any pixel taken from
  // the padding fails the comparison.
  Surface surface{width, height,
                  std::vector<uint32_t>(static_cast<size_t>(height) * (width + 3), 0xdeadbeef)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      surface.words[static_cast<size_t>(y) * (width + 3) + x] = colour(x, y);
  }
  return surface;
}

// Rounds to nearest. For example, 0x80400000 has alpha 128 and red (64 * 255 + 64) / 128 = 128,
// giving 0x80800000. Zero alpha gives 0, which matches the encoder's transparent entry.
uint32_t Unpremultiplied(uint32_t word) {
  const uint32_t a = word >> 24;
  if (a == 0) return 0;
  const auto part = [&](int shift) { return (((word >> shift) & 0xff) * 255 + a / 2) / a; };
  return a << 24 | part(16) << 16 | part(8) << 8 | part(0);
}

TEST(PngEncoderTest, PicturesOfAtMost256ColoursReadBackAsDrawn) {
  struct Case {
    const char* what;
    int width;
    uint32_t (*colour)(int x, int y);
  };
  const Case cases[] = {
      {"a few opaque colours", 64,
       [](int x, int y) -> uint32_t {
         return x < 20 ? 0xffffffffu : (y % 7 == 0 ? 0xff1f6fb2u : 0xffeaf1fbu);
       }},
      {"165 colours, some see-through", 64,
       [](int x, int y) -> uint32_t {
         return (x + y) % 3 == 0 ? 0x80400000u + static_cast<uint32_t>(y)
                                 : 0xff000000u | static_cast<uint32_t>(x * 3 + y % 2);
       }},
      {"runs going on into the next row, rows of 37 pixels", 37,
       [](int x, int y) -> uint32_t {
         const int at = y * 37 + x;
         // The position is counted in reading order, so runs of 50 cross the ends of the 37-pixel
         // rows.
         return at % 101 == 0 ? 0xff000000u : (at / 50) % 2 == 0 ? 0xffffffffu : 0xff1f6fb2u;
       }},
      {"runs of one to six pixels, and see-through words", 39,
       [](int x, int y) -> uint32_t {
         const int run = (x + y) % 21;
         // 0x00ffffff is the value the encoder's recent-colour table uses for an empty slot, so a
         // pixel with that value must still be counted. Both it and 0 read back as 0.
         return run < 1 ? 0x00ffffffu : run < 3 ? 0u : run < 6 ? 0xffc0392bu : 0xffffffffu;
       }},
  };
  for (const Case& c : cases) {
    const Surface surface = Paint(c.width, 37, c.colour);
    const Decoded decoded = Decode(EncodePng(surface.Rows()));
    EXPECT_EQ(decoded.colour_type, 3) << c.what;
    ASSERT_EQ(decoded.width, c.width) << c.what;
    ASSERT_EQ(decoded.height, 37) << c.what;
    for (int y = 0; y < 37; ++y) {
      for (int x = 0; x < c.width; ++x) {
        ASSERT_EQ(decoded.pixels[static_cast<size_t>(y) * static_cast<size_t>(c.width) + x],
                  Unpremultiplied(c.colour(x, y)))
            << c.what << " at " << x << "," << y;
      }
    }
  }
}

// A picture of 250 colours in blocks of their own and, scattered over it, 50 shades one
// step off some of them, a pixel each.
uint32_t BlocksAndShades(int x, int y) {
  // 4 by 4 blocks over 100 by 40 pixels make 25 across and 10 down. Green carries the block
  // number, so each of the 250 blocks has a different colour.
  const uint32_t block = static_cast<uint32_t>((y / 4) * 25 + x / 4);  // 10 x 25 blocks
  const uint32_t base = 0xff000040u | block << 8 | (block % 7 * 30) << 16;
  // Every fifth block gets one pixel with blue one step higher. That makes 50 shades of one pixel
  // each, against 15 or 16 pixels for each block colour.
  if (x % 4 == 1 && y % 4 == 2 && block % 5 == 0) return base + 1;
  return base;
}

TEST(PngEncoderTest, PicturesOfMoreColoursKeepTheCommonestAndTakeTheNearestForTheRest) {
  const Surface surface = Paint(100, 40, BlocksAndShades);
  const Decoded decoded = Decode(EncodePng(surface.Rows()));
  EXPECT_EQ(decoded.colour_type, 3);
  ASSERT_EQ(decoded.pixels.size(), 4000u);
  size_t changed = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) {
      const uint32_t drawn = BlocksAndShades(x, y);
      const uint32_t read = decoded.pixels[static_cast<size_t>(y) * 100 + x];
      if (read == drawn) continue;
      ++changed;
      // The nearest kept colour is the block's own colour, only one step of blue away.
      EXPECT_EQ(drawn & 0xff, 1 + (read & 0xff)) << x << "," << y;  // the block's own colour
      EXPECT_EQ(drawn & 0xffffff00u, read & 0xffffff00u) << x << "," << y;
    }
  }
  // The 250 block colours outnumber the shades in pixels, so a changed pixel count of at least 44
  // is expected.
  EXPECT_GE(changed, 40u);  // of the 50 shades, at most 6 make it into the palette
}

TEST(PngEncoderTest, RowsEndAtTheirWidthWhereThePaddingHasTheirColour) {
  // Rows of 6 white pixels (one black) in a stride of 12 words, the padding white as well.
  std::vector<uint32_t> words(12 * 5, 0xffffffffu);
  // Row 2, pixel 3 of the stride is pixel 6 * 2 + 3 of the decoded picture.
  words[12 * 2 + 3] = 0xff000000u;
  const Decoded decoded =
      Decode(EncodePng({reinterpret_cast<const uint8_t*>(words.data()), 6, 5, 12 * 4}));
  ASSERT_EQ(decoded.width, 6);
  ASSERT_EQ(decoded.pixels.size(), 30u);
  for (size_t at = 0; at < 30; ++at)
    EXPECT_EQ(decoded.pixels[at], at == 6 * 2 + 3 ? 0xff000000u : 0xffffffffu) << at;
}

TEST(PngEncoderTest, NoPixelsNoBytes) {
  const uint32_t word = 0xffffffff;
  const auto* data = reinterpret_cast<const uint8_t*>(&word);
  // A default PixelRows has null data.
  EXPECT_TRUE(EncodePng({}).empty());
  EXPECT_TRUE(EncodePng({data, 0, 1, 4}).empty());
  EXPECT_TRUE(EncodePng({data, 1, 0, 4}).empty());
  EXPECT_TRUE(EncodePng({data, 2, 1, 4}).empty());  // rows shorter than their pixels
  // One pixel with a stride of 4 is the smallest picture that gives bytes.
  EXPECT_FALSE(EncodePng({data, 1, 1, 4}).empty());
}

}  // namespace
}  // namespace quillet
