/*
 * Decodes a PCF font into a map from character code to glyph rows, entirely in the constructor;
 * Find then only looks codes up. Numbers are fetched through Reader, which throws BadFont where
 * the file ends too soon. The accelerators fix the baseline, metrics and bitmaps describe glyphs
 * by index, and the encodings tie those indices to characters, so they are walked last, once the
 * rest is known.
 */
#include "tools/pcf_font.hpp"

#include <string>
#include <vector>

namespace tools {
namespace {

// The tables of a PCF file (the X server's pcf.h gives the same numbers).
constexpr std::uint32_t kAccelerators = 1 << 1;
constexpr std::uint32_t kMetrics = 1 << 2;
constexpr std::uint32_t kBitmaps = 1 << 3;
constexpr std::uint32_t kEncodings = 1 << 5;

// Bits of a table's format word.
constexpr std::uint32_t kCompressedMetrics = 0x100;
// Byte order applies to a table's numbers, bit order to the pixels within a bitmap byte; the two
// are set independently.
constexpr std::uint32_t kMsbByteFirst = 1 << 2;
constexpr std::uint32_t kMsbBitFirst = 1 << 3;
constexpr std::uint16_t kNoGlyph = 0xffff;

// Reads the file's numbers at an offset; the table header is always
// little-endian, table contents in the order their format word says.
class Reader {
 public:
  explicit Reader(std::string_view file) : file_(file) {}

  // Builds the value from its most significant byte down, walking backwards through the file for
  // little-endian input: bytes 34 12 give 0x1234, as do 12 34 with msb_first.
  std::uint32_t Unsigned(std::size_t at, int bytes, bool msb_first) const {
    if (at + static_cast<std::size_t>(bytes) > file_.size())
      throw BadFont("the font file is cut short");
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const auto byte = static_cast<unsigned char>(
          file_[at + static_cast<std::size_t>(msb_first ? i : bytes - 1 - i)]);
      value = value << 8 | byte;
    }
    return value;
  }
  std::int32_t Int32(std::size_t at, bool msb) const {
    return static_cast<std::int32_t>(Unsigned(at, 4, msb));
  }
  std::int16_t Int16(std::size_t at, bool msb) const {
    return static_cast<std::int16_t>(Unsigned(at, 2, msb));
  }
  unsigned char Byte(std::size_t at) const {
    return static_cast<unsigned char>(Unsigned(at, 1, false));
  }

 private:
  std::string_view file_;
};

struct Table {
  std::uint32_t format;
  std::size_t offset;  // of the table's data, after its format word
  bool msb;
};

struct Metrics {
  int left;
  int right;
  int ascent;
  int descent;
};

// Searches the directory of 16-byte entries that starts at byte 8; the first entry of the type
// wins. Entry 2 lies at byte 40, and its table's offset at byte 52. The format is read from the
// table itself, since its byte order decides how the contents are read.
std::optional<Table> FindTable(const Reader& in, std::uint32_t type) {
  const std::uint32_t count = in.Unsigned(4, 4, false);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 8 + 16 * static_cast<std::size_t>(i);
    if (in.Unsigned(entry, 4, false) != type) continue;
    const std::size_t offset = in.Unsigned(entry + 12, 4, false);
    const std::uint32_t format = in.Unsigned(offset, 4, false);
    return Table{format, offset + 4, (format & kMsbByteFirst) != 0};
  }
  return std::nullopt;
}

Table RequireTable(const Reader& in, std::uint32_t type, const char* name) {
  const auto table = FindTable(in, type);
  if (!table) throw BadFont(std::string("the font has no ") + name + " table");
  return *table;
}

// Compressed metrics have a 16-bit count and five bytes a glyph, each biased by 0x80, so 0x88
// means 8; the others have a 32-bit count and six 16-bit numbers. Field 2, the advance width, is
// skipped in both, as ReadGlyph places ink by its bearings. The order must stay the file's: glyphs
// are looked up by index.
std::vector<Metrics> ReadMetrics(const Reader& in, const Table& t) {
  std::vector<Metrics> metrics;
  if (t.format & kCompressedMetrics) {
    const int count = in.Int16(t.offset, t.msb);
    for (int i = 0; i < count; ++i) {
      const std::size_t at = t.offset + 2 + 5 * static_cast<std::size_t>(i);
      const auto field = [&](int k) { return in.Byte(at + static_cast<std::size_t>(k)) - 0x80; };
      metrics.push_back({field(0), field(1), field(3), field(4)});
    }
  } else {
    const std::int32_t count = in.Int32(t.offset, t.msb);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::size_t at = t.offset + 4 + 12 * static_cast<std::size_t>(i);
      const auto field = [&](int k) {
        return in.Int16(at + 2 * static_cast<std::size_t>(k), t.msb);
      };
      metrics.push_back({field(0), field(1), field(3), field(4)});
    }
  }
  return metrics;
}

// The glyph's ink placed in its cell: `ascent` rows of the cell lie above
// the baseline.
GlyphRows ReadGlyph(const Reader& in, const Table& bitmaps, std::size_t at, const Metrics& m,
                    int ascent) {
  // The format's low two bits give the row padding as a power of two. With value 2, rows fill
  // multiples of 4 bytes, so a glyph 8 pixels wide has 1 byte of ink and a stride of 4.
  const std::size_t row_bytes_pad = std::size_t{1} << (bitmaps.format & 3);
  const int width = m.right - m.left;
  const std::size_t row_bytes = (static_cast<std::size_t>(width) + 7) / 8;
  const std::size_t stride = (row_bytes + row_bytes_pad - 1) / row_bytes_pad * row_bytes_pad;
  const bool msb_bit = (bitmaps.format & kMsbBitFirst) != 0;
  GlyphRows rows{};
  for (int y = 0; y < m.ascent + m.descent; ++y) {
    // Aligns the baselines: with a font ascent of 12 and a glyph ascent of 10, the glyph's first
    // row lands in cell row 2.
    const int cell_row = ascent - m.ascent + y;
    if (cell_row < 0 || cell_row >= kGlyphHeight)
      throw BadFont("a glyph does not fit an 8 x 16 cell");
    for (int x = 0; x < width; ++x) {
      const int cell_col = m.left + x;
      const unsigned char byte =
          in.Byte(at + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x / 8));
      const int bit = msb_bit ? 7 - x % 8 : x % 8;
      if ((byte >> bit & 1) == 0) continue;
      // Reached only for set pixels, so a glyph box may stick out sideways where it is blank; the
      // row test above refuses blank rows as well.
      if (cell_col < 0 || cell_col >= kGlyphWidth)
        throw BadFont("a glyph does not fit an 8 x 16 cell");
      // Column 0 is the top bit whatever the file's bit order, so column 3 sets 0x10.
      rows[static_cast<std::size_t>(cell_row)] |= static_cast<std::uint8_t>(0x80 >> cell_col);
    }
  }
  return rows;
}

}  // namespace

PcfFont::PcfFont(std::string_view file) {
  const Reader in(file);
  // A file shorter than four bytes yields a shorter substring and is refused here too.
  if (file.substr(0, 4) != std::string_view("\1fcp", 4)) throw BadFont("not a PCF font file");
  const Table accelerators = RequireTable(in, kAccelerators, "accelerators");
  // After the format word: eight flag bytes, then the font's ascent and descent.
  const int ascent = in.Int32(accelerators.offset + 8, accelerators.msb);
  const int descent = in.Int32(accelerators.offset + 12, accelerators.msb);
  if (ascent + descent != kGlyphHeight) throw BadFont("the font's cells are not 16 pixels high");

  const std::vector<Metrics> metrics = ReadMetrics(in, RequireTable(in, kMetrics, "metrics"));
  const Table bitmaps = RequireTable(in, kBitmaps, "bitmaps");
  const std::int32_t glyph_count = in.Int32(bitmaps.offset, bitmaps.msb);
  // Bitmaps and metrics share one glyph index, so equal counts let the single check against
  // metrics.size() below cover both tables.
  if (glyph_count < 0 || static_cast<std::size_t>(glyph_count) != metrics.size()) {
    throw BadFont("the font's bitmaps and metrics disagree");
  }
  // The bitmap data follows the count, one 4-byte offset per glyph and four 4-byte sizes: for 2
  // glyphs it starts 4 + 8 + 16 = 28 bytes in.
  const std::size_t data = bitmaps.offset + 4 + 4 * static_cast<std::size_t>(glyph_count) + 16;

  const Table encodings = RequireTable(in, kEncodings, "encodings");
  const int min_byte2 = in.Int16(encodings.offset, encodings.msb);
  const int max_byte2 = in.Int16(encodings.offset + 2, encodings.msb);
  const int min_byte1 = in.Int16(encodings.offset + 4, encodings.msb);
  const int max_byte1 = in.Int16(encodings.offset + 6, encodings.msb);
  // Skips five 16-bit numbers: the four bounds just read and the default character, which is not
  // used.
  const std::size_t indices = encodings.offset + 10;
  std::size_t slot = 0;
  for (int byte1 = min_byte1; byte1 <= max_byte1; ++byte1) {
    // The slot advances in the loop header so that a character without a glyph, left by continue,
    // still uses up its entry. With byte2 running from 0 to 255 and byte1 from 0, character 0x102
    // is slot 258.
    for (int byte2 = min_byte2; byte2 <= max_byte2; ++byte2, ++slot) {
      const auto glyph = static_cast<std::uint16_t>(in.Int16(indices + 2 * slot, encodings.msb));
      if (glyph == kNoGlyph) continue;
      if (glyph >= metrics.size()) throw BadFont("the font's encodings name a missing glyph");
      const std::size_t offset = static_cast<std::uint32_t>(
          in.Int32(bitmaps.offset + 4 + 4 * std::size_t{glyph}, bitmaps.msb));
      glyphs_[static_cast<char32_t>(byte1 << 8 | byte2)] =
          ReadGlyph(in, bitmaps, data + offset, metrics[glyph], ascent);
    }
  }
}

std::optional<GlyphRows> PcfFont::Find(char32_t character) const {
  const auto it = glyphs_.find(character);
  if (it == glyphs_.end()) return std::nullopt;
  return it->second;
}

}  // namespace tools
