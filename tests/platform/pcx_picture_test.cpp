// The PCX decoder: every bit depth and plane layout, the palettes, damaged
// data, and the display type the graphics kit reads from a header.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/graphics_kit.h"
#include "platform/pcx_picture.h"
#include "support/pcx_writer.h"

namespace {

using kvtest::PcxDrawing;
using kvtest::write_pcx;

// The span borrows the string's storage, so the string must outlive every use of it. Passing a
// temporary, as in bytes_of(write_pcx(drawing)), holds only until the end of that full expression.
std::span<const uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A pattern that uses every value of the depth and differs from row to row.
std::vector<uint32_t> pattern(int width, int height, uint32_t limit) {
  std::vector<uint32_t> v;
  // The seed is fixed, so a failing pixel turns up at the same place on every run.
  uint32_t seed = 12345;
  for (int i = 0; i < width * height; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Every seventh value is the index modulo the limit, so index 7 with a limit of 4 gives 3. The
    // others skip the low eight bits of the seed, because the low bits of such a generator repeat
    // after a short cycle.
    v.push_back(i % 7 == 0 ? static_cast<uint32_t>(i) % limit : (seed >> 8) % limit);
  }
  return v;
}

// The depth of a pixel is the product of the two fields: 1 bit in 4 planes gives 16 colours, 8
// bits in 3 planes gives 24 bits.
struct Layout {
  int bits_per_pixel;
  int planes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Layout. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.bits_per_pixel << " bpp x " << l.planes << " planes"; }

class PcxLayoutTest : public ::testing::TestWithParam<Layout> {};

// Pixels come back as they were written, in every layout, coded or stored,
// with runs inside and across scan lines, on an odd width that leaves
// padding bits in the last byte of each line.
TEST_P(PcxLayoutTest, PixelsSurviveDecoding) {
  const Layout layout = GetParam();
  const int bits = layout.bits_per_pixel * layout.planes;
  // Variant 0 is run-length coded with the across-lines option off, variant 1 is stored without
  // runs, and variant 2 lets runs cross from one line into the next.
  for (int variant = 0; variant < 3; ++variant) {
    PcxDrawing drawing;
    drawing.bits_per_pixel = layout.bits_per_pixel;
    drawing.planes = layout.planes;
    drawing.width = 13;
    drawing.height = 5;
    drawing.run_length = variant != 1;
    drawing.runs_across_lines = variant == 2;
    // Up to 8 bits a value is one palette index below 1 << bits. Above that it is 0xRRGGBB, so 4
    // bits in 2 planes is still indexed while 4 bits in 3 planes is direct colour.
    if (bits > 8) {
      // Direct colour: channels of the depth's precision.
      auto raw = pattern(drawing.width, drawing.height, 0xFFFFFFu);
      for (uint32_t& p : raw) {
        // The shift binds tighter than the mask. With 4 bits per channel 0xFF << 4 is 0xFF0, which
        // the mask cuts to 0xF0, so only the bits that the file can store are kept.
        uint32_t keep = 0xFFu << (8 - layout.bits_per_pixel) & 0xFFu;
        p = (((p >> 16) & keep) << 16) | (((p >> 8) & keep) << 8) | (p & keep);
        if (layout.planes < 3) p &= 0xFFFF00u;  // no blue plane
      }
      drawing.pixels = raw;
    } else {
      drawing.pixels = pattern(drawing.width, drawing.height, 1u << bits);
    }
    // Long runs too: the first row all one value.
    for (int x = 0; x < drawing.width; ++x) drawing.pixels[static_cast<size_t>(x)] = drawing.pixels[0];
    const std::string file = write_pcx(drawing);
    auto decoded = pc::decode_pcx_pixels(bytes_of(file));
    ASSERT_TRUE(decoded) << "variant " << variant;
    ASSERT_EQ(decoded->width, 13);
    ASSERT_EQ(decoded->height, 5);
    EXPECT_EQ(decoded->direct_colour, bits > 8);
    // Values lie row by row with no gap for the padding of each line, so index 13 is the first
    // pixel of the second row.
    for (size_t i = 0; i < drawing.pixels.size(); ++i) {
      uint32_t want = drawing.pixels[i];
      if (bits > 8) {
        // The decoder widens each channel to 8 bits.
        uint32_t max = (1u << layout.bits_per_pixel) - 1;
        // Full scale must map to full scale: a 4-bit channel 0xF0 becomes 15 * 255 / 15 = 255, and
        // 0x80 becomes 8 * 255 / 15 = 136. With 8 bits the value is unchanged.
        auto widen = [&](uint32_t c) { return (c >> (8 - layout.bits_per_pixel)) * 255u / max; };
        want = (widen((want >> 16) & 0xFF) << 16) | (widen((want >> 8) & 0xFF) << 8) | widen(want & 0xFF);
      }
      ASSERT_EQ(decoded->values[i], want) << "variant " << variant << " pixel " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, PcxLayoutTest,
                         ::testing::Values(Layout{1, 1}, Layout{1, 2}, Layout{1, 3}, Layout{1, 4},
                                           Layout{2, 1}, Layout{2, 2}, Layout{2, 3}, Layout{2, 4},
                                           Layout{4, 1}, Layout{4, 2}, Layout{4, 3}, Layout{4, 4},
                                           Layout{8, 1}, Layout{8, 2}, Layout{8, 3}, Layout{8, 4}));

TEST(PcxPalette, SixteenColoursComeFromTheHeader) {
  PcxDrawing drawing;
  drawing.bits_per_pixel = 1;
  drawing.planes = 4;
  drawing.width = 2;
  drawing.pixels = {0, 15};
  // Each palette entry is three bytes, red first, so entry 0 starts at byte 0 and entry 15 at byte
  // 45. The expected 0x100000 also needs bytes 1 and 2 to be zero by default.
  drawing.header_palette[0] = 0x10;
  drawing.header_palette[45] = 0xAB;
  drawing.header_palette[46] = 0xCD;
  drawing.header_palette[47] = 0xEF;
  std::string file = write_pcx(drawing);
  auto palette = pc::pcx_palette(bytes_of(file));
  ASSERT_TRUE(palette);
  // Decoding yields bare indexes and the palette is read from the file separately. They meet only
  // in this call.
  auto picture = pc::colour_pcx_pixels(*pc::decode_pcx_pixels(bytes_of(file)), *palette);
  EXPECT_EQ(picture.at(0, 0), 0x100000u);
  EXPECT_EQ(picture.at(1, 0), 0xABCDEFu);
}

TEST(PcxPalette, TwoHundredFiftySixColoursComeFromTheEnd) {
  PcxDrawing drawing;
  drawing.width = 2;
  drawing.pixels = {0, 200};
  std::array<uint8_t, 768> end{};
  // Entry 200 starts at 200 * 3 = 600, so these three bytes make up the expected 0x010203.
  end[600] = 1;
  end[601] = 2;
  end[602] = 3;
  drawing.end_palette = end;
  std::string file = write_pcx(drawing);
  auto palette = pc::pcx_palette(bytes_of(file));
  ASSERT_TRUE(palette);
  EXPECT_EQ(pc::colour_pcx_pixels(*pc::decode_pcx_pixels(bytes_of(file)), *palette).at(1, 0), 0x010203u);
  // Without it a version 5 file has no colours to show.
  drawing.end_palette.reset();
  EXPECT_FALSE(pc::pcx_palette(bytes_of(write_pcx(drawing))));
}

TEST(PcxPalette, VersionThreeFilesTakeTheDefaultColours) {
  // The default colours depend on the depth as well as on the value: value 1 is white at one bit
  // but light cyan at two bits.
  struct Case {
    int bpp, planes;
    uint32_t value, rgb;
  } cases[] = {{1, 1, 1, 0xFFFFFF}, {2, 1, 1, 0x55FFFF}, {1, 4, 14, 0xFFFF55}, {4, 1, 4, 0xAA0000}};
  for (const Case& c : cases) {
    PcxDrawing drawing;
    drawing.version = 3;
    drawing.bits_per_pixel = c.bpp;
    drawing.planes = c.planes;
    drawing.pixels = {c.value};
    drawing.header_palette.fill(0x77);  // ignored: version 3 carries no palette
    std::string file = write_pcx(drawing);
    auto palette = pc::pcx_palette(bytes_of(file));
    ASSERT_TRUE(palette);
    EXPECT_EQ(pc::colour_pcx_pixels(*pc::decode_pcx_pixels(bytes_of(file)), *palette).at(0, 0), c.rgb)
        << c.bpp << "x" << c.planes;
  }
}

TEST(PcxDecoder, RefusesHeadersItCannotDecode) {
  PcxDrawing good;
  good.pixels = {1};
  std::string file = write_pcx(good);
  // The untouched file must decode first, so that each refusal below can be put down to the one
  // byte that was changed.
  ASSERT_TRUE(pc::decode_pcx_pixels(bytes_of(file)));
  // `at` is an offset into the 128-byte header: 3 is the bits per pixel, 4 the low byte of the
  // left edge, 65 the plane count and 66 the low byte of the line length.
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {{"not the PCX mark", 0, 0x0B}, {"unknown coding", 2, 2}, {"3 bits per pixel", 3, 3},
               {"no planes", 65, 0},         {"5 planes", 65, 5},      {"lines too short", 66, 0},
               {"x max below x min", 4, 9}};
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, otherwise the damage of earlier cases would add up.
    std::string bad = file;
    bad[c.at] = static_cast<char>(c.value);
    EXPECT_FALSE(pc::decode_pcx_pixels(bytes_of(bad))) << c.what;
  }
  // A width of 65535 pixels would be gigabytes of picture.
  std::string huge = file;
  huge[8] = huge[9] = static_cast<char>(0xFF);
  huge[66] = huge[67] = static_cast<char>(0xFF);
  EXPECT_FALSE(pc::decode_pcx_pixels(bytes_of(huge)));
  // The header alone takes 128 bytes, so this cut falls inside it.
  EXPECT_FALSE(pc::decode_pcx_pixels(bytes_of(file.substr(0, 100))));
}

TEST(PcxDecoder, DataThatEndsEarlyLeavesTheRestBlack) {
  PcxDrawing drawing;
  drawing.width = 4;
  drawing.height = 2;
  // Stored data uses one byte per pixel here, which is what lets the cut below be counted in
  // pixels.
  drawing.run_length = false;
  drawing.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  std::string file = write_pcx(drawing);
  file.resize(128 + 5);  // the first line and one byte of the second
  auto decoded = pc::decode_pcx_pixels(bytes_of(file));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->values, (std::vector<uint32_t>{1, 2, 3, 4, 5, 0, 0, 0}));
  // A run mark as the last byte, without its value, is dropped.
  drawing.run_length = true;
  std::string cut = write_pcx(drawing);
  cut.resize(128);
  // The top two bits of C5h mark a run and the low six give its length, 5. Only acceptance of the
  // file is checked, not the pixels.
  cut += '\xC5';
  EXPECT_TRUE(pc::decode_pcx_pixels(bytes_of(cut)));
}

TEST(KitDisplayType, FollowsTheResolutionFieldsAndTheColours) {
  // The first four numbers describe the picture itself, while field_w and field_h are what the
  // header claims as resolution. At 640x480 the colours alone decide: 1 bit gives type 6, 4 bits
  // type 7 and 8 bits type 11.
  struct Case {
    int width, height, bpp, planes, field_w, field_h, type;
  } cases[] = {
      {320, 200, 2, 1, 320, 200, 0},   {640, 200, 1, 1, 640, 200, 1},  {320, 200, 1, 4, 320, 200, 2},
      {640, 200, 1, 4, 640, 200, 3},   {640, 350, 1, 1, 640, 350, 4},  {640, 350, 1, 4, 640, 350, 5},
      {640, 480, 1, 1, 640, 480, 6},   {640, 480, 4, 1, 640, 480, 7},  {320, 200, 8, 1, 320, 200, 8},
      {720, 348, 1, 1, 720, 348, 9},   {640, 480, 8, 1, 640, 480, 11}, {800, 600, 8, 1, 800, 600, 13},
      {100, 50, 1, 1, 100, 50, 0},     {320, 200, 8, 3, 320, 200, 8},
      // Fields that say nothing: zero, or dots per inch below the picture's size.
      {320, 200, 2, 1, 0, 0, pc::kKitBadType}, {640, 480, 1, 4, 75, 75, pc::kKitBadType},
      // No display holds it.
      {2000, 1000, 1, 1, 2000, 1000, pc::kKitBadType},
  };
  for (const Case& c : cases) {
    pc::PcxHeader h;
    // The header stores the last pixel's position, not a size, so a picture 320 wide has an x_max
    // of 319.
    h.x_max = static_cast<uint16_t>(c.width - 1);
    h.y_max = static_cast<uint16_t>(c.height - 1);
    h.bits_per_pixel = static_cast<uint8_t>(c.bpp);
    h.planes = static_cast<uint8_t>(c.planes);
    // Rounds up to whole bytes: 100 pixels of 1 bit give 107 / 8 = 13 bytes.
    h.bytes_per_line = static_cast<uint16_t>((c.width * c.bpp + 7) / 8);
    h.horizontal_resolution = static_cast<uint16_t>(c.field_w);
    h.vertical_resolution = static_cast<uint16_t>(c.field_h);
    EXPECT_EQ(pc::kit_display_type_of_header(h), c.type)
        << c.width << "x" << c.height << " " << c.bpp << "x" << c.planes << " fields " << c.field_w
        << "x" << c.field_h;
  }
}

TEST(PcxHeader, EncodesWhatItParses) {
  PcxDrawing drawing;
  drawing.width = 7;
  drawing.height = 3;
  // 7 * 3 = 21 pixels, one value for each position in the picture.
  drawing.pixels.assign(21, 4);
  drawing.horizontal_resolution = 320;
  drawing.vertical_resolution = 200;
  drawing.header_palette[5] = 9;
  std::string file = write_pcx(drawing);
  auto header = pc::parse_pcx_header(bytes_of(file));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width(), 7);
  EXPECT_EQ(header->height(), 3);
  EXPECT_EQ(header->horizontal_resolution, 320);
  auto encoded = pc::encode_pcx_header(*header);
  // Comparing all 128 bytes also covers fields that have no check of their own above, such as the
  // palette byte set to 9.
  EXPECT_EQ(std::string(encoded.begin(), encoded.end()), file.substr(0, 128));
}

}  // namespace
