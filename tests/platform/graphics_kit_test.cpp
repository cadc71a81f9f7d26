// The graphics kit on the machine: reading headers without touching the
// file, switching into a graphics mode and back, drawing a picture in its
// palette, and how the picture is laid onto terminal cells.

#include <gtest/gtest.h>

#include "platform/graphics_kit.h"
#include "platform/picture_renderer.h"
#include "platform/screen_image.h"
#include "support/machine_fixture.h"
#include "support/pcx_writer.h"

namespace {

using kvtest::PcxDrawing;

// Drives the graphics kit through its own calls and checks the outcome in captured screens, BIOS
// memory and video ports. Pictures are first written to the temporary drive C, where the kit opens
// them by DOS path. The calls depend on order: a display type must be selected before graphics
// mode 1 can be entered, and that mode must be on before a file is shown; mode 0 goes back to
// text. The tests after the fixture need no machine and hand pictures straight to the scaling,
// colour and rendering functions.
class GraphicsKitTest : public kvtest::MachineTest {
 protected:
  // A 4 x 2 picture of 16 colours, fields of a 320 x 200 screen.
  std::string write_logo(const char* name, int version = 5) {
    PcxDrawing drawing;
    drawing.bits_per_pixel = 1;
    // Four planes of one bit each make a 4-bit index, hence 16 colours.
    drawing.planes = 4;
    drawing.width = 4;
    drawing.height = 2;
    drawing.version = version;
    drawing.pixels = {0, 1, 2, 3, 12, 13, 14, 15};
    drawing.horizontal_resolution = 320;
    drawing.vertical_resolution = 200;
    // Each entry gets its own red value, i * 16, so a pixel drawn with the wrong index shows. The
    // largest, 15 * 16 = 240, still fits a byte.
    for (int i = 0; i < 16; ++i) {
      drawing.header_palette[static_cast<size_t>(i * 3)] = static_cast<uint8_t>(i * 16);
      drawing.header_palette[static_cast<size_t>(i * 3 + 2)] = 1;
    }
    std::string file = kvtest::write_pcx(drawing);
    drive_c.write(name, file);
    return file;
  }
};

TEST_F(GraphicsKitTest, ShowsAPictureInItsPaletteAndGoesBackToText) {
  write_logo("LOGO.PCX");
  EXPECT_EQ(pc::kit_file_display_type("C:\\LOGO.PCX"), 2);
  std::array<uint8_t, pc::kPcxPaletteBytes> palette{};
  ASSERT_EQ(pc::kit_read_palette(2, "C:\\LOGO.PCX", palette), pc::kKitOk);
  ASSERT_EQ(pc::kit_set_display_type(2), pc::kKitOk);
  ASSERT_EQ(pc::kit_set_mode(1), pc::kKitOk);
  // The screen counts as graphics from the mode switch on, before any picture is drawn.
  EXPECT_FALSE(pc::capture_screen(*machine).text);
  ASSERT_EQ(pc::kit_set_palette(palette), pc::kKitOk);
  ASSERT_EQ(pc::kit_display_file("C:\\LOGO.PCX", 0, 0), pc::kKitOk);

  pc::ScreenImage image = pc::capture_screen(*machine);
  ASSERT_TRUE(image.picture);
  EXPECT_EQ(image.picture->width, 4);
  // Pixel (1, 0) has index 1: red 1 * 16 = 0x10 and blue 1. Pixel (3, 1) is the last, index 15,
  // with red 0xF0.
  EXPECT_EQ(image.picture->at(1, 0), 0x100001u);
  EXPECT_EQ(image.picture->at(3, 1), 0xF00001u);
  EXPECT_TRUE(image.display_on);

  ASSERT_EQ(pc::kit_set_mode(0), pc::kKitOk);
  EXPECT_TRUE(pc::capture_screen(*machine).text);
  // 0x449 is the BIOS data area's current video mode; 3 is colour text of 80 columns.
  EXPECT_EQ(machine->memory.read8(0x449), 3);
}

TEST_F(GraphicsKitTest, RefusesWhatItCannotDo) {
  EXPECT_EQ(pc::kit_set_display_type(26), pc::kKitBadType);
  EXPECT_EQ(pc::kit_set_mode(1), pc::kKitNoGraphics);  // no type selected
  // LOGO.PCX was not written in this test, yet the answer is the missing graphics mode: the mode
  // is checked before the file.
  EXPECT_EQ(pc::kit_display_file("C:\\LOGO.PCX", 0, 0), pc::kKitNoGraphics);
  EXPECT_EQ(pc::kit_set_display_type(25), pc::kKitOk);
  ASSERT_EQ(pc::kit_set_mode(1), pc::kKitOk);
  EXPECT_EQ(pc::kit_display_file("C:\\MISSING.PCX", 0, 0), pc::kKitFileError);
  drive_c.write("TEXT.PCX", "not a picture at all, just some text of more than a header's length "
                            "and then some more text to make it long enough for one");
  EXPECT_EQ(pc::kit_display_file("C:\\TEXT.PCX", 0, 0), pc::kKitNotPcx);
  EXPECT_EQ(pc::kit_file_display_type("C:\\TEXT.PCX"), pc::kKitNotPcx);
}

TEST_F(GraphicsKitTest, ReadingTheTypeLeavesTheFileAlone) {
  std::string file = write_logo("KV_LOGO.PCX");
  // Bytes 12 to 15 of a PCX header hold the two 16-bit resolutions. `file` is a local copy, so it
  // is written to the drive again below.
  file[12] = file[13] = file[14] = file[15] = 0;  // resolution fields open
  drive_c.write("KV_LOGO.PCX", file);
  EXPECT_LT(pc::kit_file_display_type("C:\\KV_LOGO.PCX"), 0);
  std::array<uint8_t, pc::kPcxHeaderSize> header{};
  EXPECT_EQ(pc::kit_read_header("C:\\KV_LOGO.PCX", header), pc::kKitOk);
  // The zeros must still be there: neither call may fill the open fields in on disk.
  EXPECT_EQ(drive_c.read("KV_LOGO.PCX"), file);
}

TEST_F(GraphicsKitTest, HerculesGraphicsGoThroughTheModePort) {
  pc::MachineProfile profile;
  profile.adapter = pc::Adapter::Hercules;
  // The new machine has to exist before the kit is called, since the adapter comes from its
  // profile.
  make_machine(profile);
  pc::kit_hercules_config(1);
  EXPECT_EQ(machine->video_ports.hercules_config, 1);
  pc::kit_set_display_type(9);
  pc::kit_set_mode(1);
  // 0x0A is graphics, 0x02, plus video on, 0x08. Writing 0x02 alone below drops the video bit, and
  // the display goes off while the mode stays.
  EXPECT_EQ(machine->video_ports.mode_control_mono, 0x0A);
  EXPECT_TRUE(pc::capture_screen(*machine).display_on);
  machine->out8(0x3B8, 0x02);  // the blanking: graphics, video off
  EXPECT_FALSE(pc::capture_screen(*machine).display_on);
  pc::kit_set_mode(0);
  EXPECT_TRUE(pc::capture_screen(*machine).text);
  // Text mode on this adapter is 7, monochrome, where the default machine returns to 3.
  EXPECT_EQ(machine->memory.read8(0x449), 7);
}

TEST(PictureCells, ScaleToFitKeepingTheShapeAndCentre) {
  // Two square pixels, red and blue: 80 x 40 half cells, 5 black rows above.
  pc::RgbPicture picture{2, 1, {0xFF0000, 0x0000FF}};
  // A cell holds two half cells, so 80 x 25 cells give 80 x 50. At full width the 2 x 1 picture is
  // 40 high, leaving (50 - 40) / 2 = 5 rows above and below: it fills rows 5 to 44.
  auto grid = pc::picture_half_cells(picture, 1.0, 80, 25);
  auto at = [&](int x, int y) { return grid[static_cast<size_t>(y * 80 + x)]; };
  EXPECT_EQ(at(0, 4), 0u);
  EXPECT_EQ(at(0, 5), 0xFF0000u);
  EXPECT_EQ(at(39, 44), 0xFF0000u);
  EXPECT_EQ(at(40, 5), 0x0000FFu);
  EXPECT_EQ(at(79, 45), 0u);
  // A 320 x 200 picture on a 4:3 display is 4:3: 67 of the 80 columns.
  pc::RgbPicture cga{320, 200, std::vector<uint32_t>(320 * 200, 0x00FF00)};
  // The pixel aspect is 800 / 960, about 0.833, which makes the picture 266.7 wide for 200 high.
  // Scaled to 50 half rows that is 66.7 columns, rounded to 67.
  auto wide = pc::picture_half_cells(cga, 4.0 * 200 / (3.0 * 320), 80, 25);
  int lit = 0;
  for (int x = 0; x < 80; ++x) lit += wide[static_cast<size_t>(10 * 80 + x)] != 0;
  EXPECT_EQ(lit, 67);
  // Averages: a checkerboard of black and white is grey.
  pc::RgbPicture checks{160, 100, {}};
  for (int i = 0; i < 160 * 100; ++i) checks.pixels.push_back(((i % 160) + (i / 160)) % 2 ? 0xFFFFFF : 0);
  auto grey = pc::picture_half_cells(checks, 1.0, 80, 25);
  // Each half cell covers 2 x 2 pixels, two of them white: 510 / 4 = 127.5, cut to 127, 0x7F.
  EXPECT_EQ(grey[0], 0x7F7F7Fu);
}

TEST(PictureColours, NearestColours) {
  EXPECT_EQ(pc::nearest_xterm_colour(0xFF0000), 196);
  // Black is 16, the first entry of the colour cube, not 0, which terminals let users redefine.
  EXPECT_EQ(pc::nearest_xterm_colour(0x000000), 16);
  EXPECT_EQ(pc::nearest_xterm_colour(0x808080), 244);
  EXPECT_EQ(pc::nearest_pc_colour(0xFFFF55, 16), 14);
  EXPECT_EQ(pc::nearest_pc_colour(0xA05000, 16), 6);
  // With only 8 colours allowed, white falls to light grey, 7, as 15 is out of reach.
  EXPECT_EQ(pc::nearest_pc_colour(0xFFFFFF, 8), 7);
}

TEST(PictureRendering, UsesTheTerminalsColours) {
  pc::RgbPicture red{1, 1, {0xFF0000}};
  pc::TerminalCaps caps = pc::TerminalCaps::xterm_like(256);
  std::string bytes = pc::render_picture(&red, 1.0, caps, 80, 25);
  EXPECT_NE(bytes.find("\x1b[38;5;196m"), std::string::npos);
  EXPECT_NE(bytes.find("\xE2\x96\x80"), std::string::npos);  // upper half block
  caps.direct_colour = true;
  bytes = pc::render_picture(&red, 1.0, caps, 80, 25);
  // One sequence sets both colours: the foreground paints the upper half of the cell, the
  // background the lower.
  EXPECT_NE(bytes.find("\x1b[38;2;255;0;0;48;2;255;0;0m"), std::string::npos);
  EXPECT_EQ(bytes.find("38;5;"), std::string::npos);
  pc::TerminalCaps sixteen = pc::TerminalCaps::xterm_like(16);
  // PC colours keep red in bit 2, terminals in bit 0, so 8 + 4 = 12 becomes 8 + 1 = 9.
  pc::RgbPicture light_red{1, 1, {0xFF5555}};
  bytes = pc::render_picture(&light_red, 1.0, sixteen, 80, 25);
  // PC colour 12, light red, is the terminal's bright red 9.
  EXPECT_NE(bytes.find(pc::expand(sixteen.setaf, 9) + pc::expand(sixteen.setab, 9)), std::string::npos);
  EXPECT_TRUE(pc::announces_direct_colour("truecolor"));
  EXPECT_TRUE(pc::announces_direct_colour("24bit"));
  EXPECT_FALSE(pc::announces_direct_colour("256"));
  // A null pointer, as getenv gives for an unset variable, counts as no announcement.
  EXPECT_FALSE(pc::announces_direct_colour(nullptr));
}

}  // namespace
