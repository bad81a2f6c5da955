#include "platform/graph/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace quillet {
namespace {

// Level 4 and rows taken as they are (no row filter): the pictures are mostly runs of one
// colour, which deflate finds as well without a filter (the Sub or Up filter made a page
// picture 8% to 24% larger, the more so the higher the level). On a page picture level 4
// writes 19% fewer bytes than level 1 for about 6% more time; level 6 saves 4% more bytes
// for 12% more time, and level 9 takes four times as long.
constexpr int kDeflateLevel = 4;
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

// Every colour of a picture, numbered in the order met, with how many pixels have it.
class ColourCount {
 public:
  ColourCount() : slots_(1024, kEmpty) {}

  // The colour's number.
  uint32_t Add(uint32_t colour, size_t pixels) {
    size_t& slot = Slot(colour);
    if (slot != kEmpty) {
      counts_[slot] += pixels;
      return static_cast<uint32_t>(slot);
    }
    const auto number = static_cast<uint32_t>(colours_.size());
    slot = number;
    colours_.push_back(colour);
    counts_.push_back(pixels);
    if (colours_.size() * 2 > slots_.size()) Grow();
    return number;
  }
  void AddTo(uint32_t number, size_t pixels) { counts_[number] += pixels; }

  const std::vector<uint32_t>& colours() const { return colours_; }
  const std::vector<size_t>& counts() const { return counts_; }

 private:
  static constexpr size_t kEmpty = ~size_t{0};

  size_t& Slot(uint32_t colour) {
    const size_t mask = slots_.size() - 1;
    size_t at = (colour * 2654435761u) & mask;
    while (slots_[at] != kEmpty && colours_[slots_[at]] != colour)
      at = (at + 1) & mask;
    return slots_[at];
  }
  void Grow() {
    slots_.assign(slots_.size() * 2, kEmpty);
    for (size_t number = 0; number < colours_.size(); ++number)
      Slot(colours_[number]) = number;
  }

  std::vector<size_t> slots_;  // colour numbers by hash, open addressing
  std::vector<uint32_t> colours_;
  std::vector<size_t> counts_;
};

// The picture as runs of one colour in reading order (a run may go on into the next row),
// each with its colour's number: the pixels are read once, and the indexed rows are
// written from the runs. A drawn picture is mostly long runs (the background, box fills),
// which are found four pixels at a time; each run looks its colour up in a small table of
// recent colours before the count's hash table (smoothed text alternates between a few
// shades).
struct Run {
  uint32_t length;
  uint32_t number;
};

class RecentColours {
 public:
  RecentColours() { colours_.fill(kNone); }
  // The number of a colour, counted as `pixels` more pixels of it.
  uint32_t Add(ColourCount& count, uint32_t colour, size_t pixels) {
    const size_t at = (colour * 2654435761u) >> (32 - kBits);
    if (colours_[at] == colour && colour != kNone) {
      count.AddTo(numbers_[at], pixels);
    } else {
      colours_[at] = colour;
      numbers_[at] = count.Add(colour, pixels);
    }
    return numbers_[at];
  }

 private:
  static constexpr int kBits = 6;
  static constexpr uint32_t kNone = 0x00ffffffu;  // premultiplied: no pixel has it
  std::array<uint32_t, size_t{1} << kBits> colours_;
  std::array<uint32_t, size_t{1} << kBits> numbers_{};
};

// How many pixels from `x` on have `colour`, up to `width`.
int RunLength(const uint8_t* row, int x, int width, uint32_t colour) {
  const int start = x;
  const uint64_t pair = (static_cast<uint64_t>(colour) << 32) | colour;
  while (x + 4 <= width) {
    uint64_t first;
    uint64_t second;
    std::memcpy(&first, row + static_cast<size_t>(x) * 4, sizeof first);
    std::memcpy(&second, row + static_cast<size_t>(x) * 4 + 8, sizeof second);
    if (first != pair || second != pair) break;
    x += 4;
  }
  while (x < width && PixelAt(row, x) == colour)
    ++x;
  return x - start;
}

std::vector<Run> CountRuns(const PixelRows& pixels, ColourCount& count) {
  std::vector<Run> runs;
  RecentColours recent;
  for (int y = 0; y < pixels.height; ++y) {
    const uint8_t* row = RowAt(pixels, y);
    for (int x = 0; x < pixels.width;) {
      const uint32_t colour = PixelAt(row, x);
      const int length = RunLength(row, x, pixels.width, colour);
      const uint32_t number = recent.Add(count, colour, static_cast<size_t>(length));
      if (x == 0 && !runs.empty() && runs.back().number == number &&
          runs.back().length <= std::numeric_limits<uint32_t>::max() - length) {
        runs.back().length += static_cast<uint32_t>(length);  // goes on from the row above
      } else {
        runs.push_back({static_cast<uint32_t>(length), number});
      }
      x += length;
    }
  }
  return runs;
}

// How far apart two colours look (green counting most, then blue, then red), or `limit`
// when that far or farther.
int Distance(const std::array<uint8_t, 4>& a, const std::array<uint8_t, 4>& b, int limit) {
  const int green = a[1] - b[1];
  int distance = 4 * green * green;
  if (distance >= limit) return limit;
  const int alpha = a[3] - b[3];
  distance += 4 * alpha * alpha;
  if (distance >= limit) return limit;
  const int blue = a[2] - b[2];
  distance += 3 * blue * blue;
  if (distance >= limit) return limit;
  const int red = a[0] - b[0];
  return std::min(limit, distance + 2 * red * red);
}

// The palette of a picture, and for every colour (by number) its entry. With more than 256
// colours, the 256 that most pixels have are kept and every other colour takes the nearest
// of them: those are the in-between shades at the edges of smoothed lines and letters, a
// few pixels in a hundred, and the picture looks the same.
struct Palette {
  std::vector<uint32_t> entries;
  std::vector<uint8_t> entry_of;
};

Palette ChoosePalette(const ColourCount& count) {
  const size_t colours = count.colours().size();
  Palette palette;
  palette.entry_of.assign(colours, 0);
  std::vector<size_t> order(colours);
  for (size_t number = 0; number < colours; ++number)
    order[number] = number;
  if (colours > 256) {
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return count.counts()[a] > count.counts()[b]; });
  }
  const size_t kept = std::min<size_t>(colours, 256);
  std::vector<std::array<uint8_t, 4>> kept_straight;
  for (size_t i = 0; i < kept; ++i) {
    palette.entries.push_back(count.colours()[order[i]]);
    palette.entry_of[order[i]] = static_cast<uint8_t>(i);
    kept_straight.push_back(Straight(palette.entries.back()));
  }
  // The kept colours by their green, searched outwards from a colour's own green until the
  // green alone is farther than the nearest colour found.
  std::vector<std::pair<uint8_t, uint8_t>> by_green;  // green, entry
  for (size_t entry = 0; entry < kept; ++entry)
    by_green.push_back({kept_straight[entry][1], static_cast<uint8_t>(entry)});
  std::sort(by_green.begin(), by_green.end());
  for (size_t i = kept; i < colours; ++i) {
    const auto straight = Straight(count.colours()[order[i]]);
    const auto start = std::lower_bound(by_green.begin(), by_green.end(),
                                        std::pair<uint8_t, uint8_t>{straight[1], 0});
    uint8_t nearest = 0;
    int nearest_distance = std::numeric_limits<int>::max();
    const auto consider = [&](const std::pair<uint8_t, uint8_t>& candidate) {
      const int green = candidate.first - straight[1];
      if (4 * green * green >= nearest_distance) return false;
      const int distance = Distance(straight, kept_straight[candidate.second], nearest_distance);
      if (distance < nearest_distance) {
        nearest = candidate.second;
        nearest_distance = distance;
      }
      return true;
    };
    for (auto up = start; up != by_green.end() && consider(*up); ++up) {
    }
    for (auto down = start; down != by_green.begin() && consider(*(down - 1)); --down) {
    }
    palette.entry_of[order[i]] = nearest;
  }
  return palette;
}

// The rows of an indexed image: a filter byte, then one palette entry a pixel.
std::string IndexedRows(const PixelRows& pixels, const std::vector<Run>& runs,
                        const Palette& palette) {
  const auto width = static_cast<size_t>(pixels.width);
  std::string rows(static_cast<size_t>(pixels.height) * (width + 1), kFilterNone);
  char* out = rows.data();
  size_t left_in_row = 0;  // pixels of the current row still to write
  for (const Run& run : runs) {
    const char entry = static_cast<char>(palette.entry_of[run.number]);
    for (size_t length = run.length; length > 0;) {
      if (left_in_row == 0) {
        ++out;  // the filter byte
        left_in_row = width;
      }
      const size_t part = std::min(length, left_in_row);
      std::memset(out, entry, part);
      out += part;
      length -= part;
      left_in_row -= part;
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
constexpr uint8_t kIndexed = 3;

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
  ColourCount count;
  const std::vector<Run> runs = CountRuns(pixels, count);
  const Palette palette = ChoosePalette(count);
  std::string entries;
  std::string transparency;
  bool opaque = true;
  for (uint32_t colour : palette.entries) {
    const auto straight = Straight(colour);
    entries.append(reinterpret_cast<const char*>(straight.data()), 3);
    transparency += static_cast<char>(straight[3]);
    opaque = opaque && straight[3] == 255;
  }
  if (opaque) transparency.clear();
  return Png(pixels, kIndexed, entries, transparency, IndexedRows(pixels, runs, palette));
}

}  // namespace quillet
