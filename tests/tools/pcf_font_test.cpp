/*
 * Tests the path from a packed PCF file to the page's font: Gunzip unpacks it, PcfFont parses the
 * bytes, BuildCp437Font picks the glyph of each code and Cp437FontSource prints the result as C++.
 * The fixture's tests need the installed Terminus font and are skipped without it; the refusal
 * test runs anywhere.
 */
#include "tools/pcf_font.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/font_builder.hpp"

namespace tools {
namespace {

constexpr const char* kTerminus = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz";

// Reads the output of gzip through a pipe until its end. If the pipe cannot be opened the result
// is empty, which PcfFont refuses with BadFont.
std::string Gunzip(const char* file) {
  std::string bytes;
  FILE* pipe = popen((std::string("gzip -dc ") + file).c_str(), "r");
  if (pipe == nullptr) return bytes;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    bytes.append(buffer, n);
  pclose(pipe);
  return bytes;
}

class TerminusFont : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test's body from running, so Gunzip is not called on an
    // absent file.
    if (!std::filesystem::exists(kTerminus)) {
      GTEST_SKIP() << "no " << kTerminus << " (Debian package xfonts-terminus)";
    }
  }
};

TEST_F(TerminusFont, GivesTheGlyphsOfCodePage437) {
  const Cp437Font font = BuildCp437Font(PcfFont(Gunzip(kTerminus)));
  const GlyphRows blank{};
  // BuildCp437Font looks up codes 1 to 254 only, so 0 and 255 keep their zeroed rows, while the
  // space comes from the font itself.
  EXPECT_EQ(font[0], blank);
  EXPECT_EQ(font[' '], blank);
  EXPECT_EQ(font[255], blank);
  EXPECT_EQ(font['A'], (GlyphRows{0x00, 0x00, 0x3c, 0x42, 0x42, 0x42, 0x42, 0x7e, 0x42, 0x42, 0x42,
                                  0x42, 0x00, 0x00, 0x00, 0x00}));
  // The shades and the full block fill their cells, so they tile without seams.
  EXPECT_EQ(font[176], (GlyphRows{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88,
                                  0x22, 0x88, 0x22, 0x88, 0x22}));
  EXPECT_EQ(font[178], (GlyphRows{0xee, 0xbb, 0xee, 0xbb, 0xee, 0xbb, 0xee, 0xbb, 0xee, 0xbb, 0xee,
                                  0xbb, 0xee, 0xbb, 0xee, 0xbb}));
  EXPECT_EQ(font[219], (GlyphRows{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                  0xff, 0xff, 0xff, 0xff, 0xff}));
  // ═ (205) and ║ (186) reach the cell's edges, so frames join.
  EXPECT_EQ(font[205], (GlyphRows{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0xff, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}));
  // 0x28 is 00101000: two upright strokes with a gap of one pixel, the same in all 16 rows.
  for (const std::uint8_t row : font[186]) EXPECT_EQ(row, 0x28);
}

TEST_F(TerminusFont, SourceDefinesTheFont) {
  const std::string source = Cp437FontSource(BuildCp437Font(PcfFont(Gunzip(kTerminus))));
  EXPECT_NE(source.find("const Cp437Font& TerminusFont()"), std::string::npos);
  EXPECT_NE(source.find("{0xee, 0xbb, 0xee, 0xbb, 0xee, 0xbb, 0xee, 0xbb, 0xee, 0xbb, 0xee, "
                        "0xbb, 0xee, 0xbb, 0xee, 0xbb},  // 178\n"),
            std::string::npos);
}

TEST(PcfFont, RefusesWhatIsNoFont) {
  // The length 8 is passed because the literal holds zero bytes; without it the string would end
  // after the \x05.
  const std::string cases[] = {
      "", "not a font at all",
      std::string("\1fcp\x05\0\0\0", 8),  // five tables promised, none there
  };
  for (const std::string& file : cases) EXPECT_THROW(PcfFont{file}, BadFont) << file;
}

}  // namespace
}  // namespace tools
