#include "platform/graph/png_encoder.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <vector>

namespace quillet {
namespace {

// Level 1 and rows taken as they are (no row filter): the pictures are mostly runs of one
// colour, which deflate finds as well without a filter; this is about three times as fast
// as the usual level 6 with a filter chosen for every row, and the pictures come out smaller.
constexpr int kDeflateLevel = 1;
constexpr char kFilterNone = 0;

const uint8_t* RowAt(const PixelRows& pixels, int y) {
  return pixels.data + static_cast<size_t>(y) * static_cast<size_t>(pixels.stride);
}

uint32_t PixelAt(const uint8_t* row, int x) {
  uint32_t value;
  std::memcpy(&value, row + static_cast<size_t>(x) * 4, sizeof value);
  return value;
}

// One pixel as straight (not premultiplied) red, green, blue and alpha.
std::array<uint8_t, 4> Straight(uint32_t pixel) {
  const uint32_t alpha = pixel >> 24;
  uint32_t red = (pixel >> 16) & 0xff;
  uint32_t green = (pixel >> 8) & 0xff;
  uint32_t blue = pixel & 0xff;
  if (alpha == 0) return {0, 0, 0, 0};
  if (alpha != 255) {
    red = (red * 255 + alpha / 2) / alpha;
    green = (green * 255 + alpha / 2) / alpha;
    blue = (blue * 255 + alpha / 2) / alpha;
  }
  return {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
          static_cast<uint8_t>(alpha)};
}

// The colours of a picture in the order met, while there are at most 256 of them.
class ColourTable {
 public:
  // The colour's index, or -1 once the picture has more colours than a table holds.
  int IndexOf(uint32_t colour) {
    size_t slot = Hash(colour);
    while (used_[slot]) {
      if (keys_[slot] == colour) return indices_[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    if (colours_.size() == 256) return -1;
    used_[slot] = true;
    keys_[slot] = colour;
    indices_[slot] = static_cast<uint8_t>(colours_.size());
    colours_.push_back(colour);
    return indices_[slot];
  }
  const std::vector<uint32_t>& colours() const { return colours_; }

 private:
  static constexpr size_t kSlots = 1024;
  static size_t Hash(uint32_t colour) { return (colour * 2654435761u) >> 22; }

  std::array<bool, kSlots> used_{};
  std::array<uint32_t, kSlots> keys_{};
  std::array<uint8_t, kSlots> indices_{};
  std::vector<uint32_t> colours_;
};

// What one look over the pixels tells: whether all are opaque and whether they fit a
// colour table (and then the table).
struct Survey {
  bool opaque = true;
  bool indexed = true;
  ColourTable table;
};

void Look(const PixelRows& pixels, Survey& survey) {
  uint32_t last = ~PixelAt(RowAt(pixels, 0), 0);
  uint32_t alphas = 0xff000000u;
  for (int y = 0; y < pixels.height; ++y) {
    const uint8_t* row = RowAt(pixels, y);
    for (int x = 0; x < pixels.width; ++x) {
      const uint32_t colour = PixelAt(row, x);
      alphas &= colour;
      if (colour == last || !survey.indexed) continue;
      last = colour;
      survey.indexed = survey.table.IndexOf(colour) >= 0;
    }
  }
  survey.opaque = (alphas & 0xff000000u) == 0xff000000u;
}

// The rows of an indexed image: a filter byte, then one index a pixel.
std::string IndexedRows(const PixelRows& pixels, ColourTable& table) {
  std::string rows(static_cast<size_t>(pixels.height) * (static_cast<size_t>(pixels.width) + 1),
                   kFilterNone);
  char* out = rows.data();
  uint32_t last = ~PixelAt(RowAt(pixels, 0), 0);
  char index = 0;
  for (int y = 0; y < pixels.height; ++y) {
    const uint8_t* row = RowAt(pixels, y);
    ++out;  // the filter byte
    for (int x = 0; x < pixels.width; ++x) {
      const uint32_t colour = PixelAt(row, x);
      if (colour != last) {
        last = colour;
        index = static_cast<char>(table.IndexOf(colour));
      }
      *out++ = index;
    }
  }
  return rows;
}

// The rows of a true-colour image: a filter byte, then red, green, blue (and alpha) a pixel.
std::string TrueColourRows(const PixelRows& pixels, bool opaque) {
  const size_t channels = opaque ? 3 : 4;
  const size_t row_bytes = static_cast<size_t>(pixels.width) * channels;
  std::string rows(static_cast<size_t>(pixels.height) * (row_bytes + 1), kFilterNone);
  char* out = rows.data();
  for (int y = 0; y < pixels.height; ++y) {
    const uint8_t* row = RowAt(pixels, y);
    ++out;  // the filter byte
    for (int x = 0; x < pixels.width; ++x) {
      const uint32_t pixel = PixelAt(row, x);
      if (opaque) {
        out[0] = static_cast<char>(pixel >> 16);
        out[1] = static_cast<char>(pixel >> 8);
        out[2] = static_cast<char>(pixel);
      } else {
        std::memcpy(out, Straight(pixel).data(), 4);
      }
      out += channels;
    }
  }
  return rows;
}

std::string Deflate(const std::string& data) {
  z_stream stream{};
  if (deflateInit(&stream, kDeflateLevel) != Z_OK) return {};
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

void PutNumber(std::string& out, uint32_t value) {
  out += static_cast<char>(value >> 24);
  out += static_cast<char>((value >> 16) & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
  out += static_cast<char>(value & 0xff);
}

void PutChunk(std::string& out, const char* type, const std::string& body) {
  PutNumber(out, static_cast<uint32_t>(body.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += body;
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start),
                          static_cast<uInt>(out.size() - start));
  PutNumber(out, static_cast<uint32_t>(crc));
}

// PNG's colour types.
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kIndexed = 3;
constexpr uint8_t kTrueColourWithAlpha = 6;

std::string Png(const PixelRows& pixels, uint8_t colour_type, const std::string& palette,
                const std::string& transparency, const std::string& rows) {
  const std::string compressed = Deflate(rows);
  if (compressed.empty()) return {};
  std::string header;
  PutNumber(header, static_cast<uint32_t>(pixels.width));
  PutNumber(header, static_cast<uint32_t>(pixels.height));
  header += '\x08';  // bits a sample
  header += static_cast<char>(colour_type);
  header.append(3, '\0');  // deflate, the standard filters, not interlaced
  std::string out = "\x89PNG\r\n\x1a\n";
  PutChunk(out, "IHDR", header);
  if (!palette.empty()) PutChunk(out, "PLTE", palette);
  if (!transparency.empty()) PutChunk(out, "tRNS", transparency);
  PutChunk(out, "IDAT", compressed);
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace

std::string EncodePng(const PixelRows& pixels) {
  if (pixels.data == nullptr || pixels.width <= 0 || pixels.height <= 0 ||
      pixels.stride < pixels.width * 4) {
    return {};
  }
  Survey survey;
  Look(pixels, survey);
  if (survey.indexed) {
    std::string palette;
    std::string transparency;
    for (uint32_t colour : survey.table.colours()) {
      const auto straight = Straight(colour);
      palette.append(reinterpret_cast<const char*>(straight.data()), 3);
      transparency += static_cast<char>(straight[3]);
    }
    if (survey.opaque) transparency.clear();
    return Png(pixels, kIndexed, palette, transparency, IndexedRows(pixels, survey.table));
  }
  return Png(pixels, survey.opaque ? kTrueColour : kTrueColourWithAlpha, {}, {},
             TrueColourRows(pixels, survey.opaque));
}

}  // namespace quillet
