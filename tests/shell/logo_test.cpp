// The logo before the log-on: which file each adapter takes, pictures
// through the graphics kit (never written to), and the text logo's rows and
// colours.

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics_kit.h"
#include "platform/screen_image.h"
#include "shell/logo.h"
#include "shell_screen_fixture.h"
#include "support/pcx_writer.h"
#include "toolkit/lowlevel/program_records.h"

namespace {

using kvtest::PcxDrawing;

// A picture the kit gives display type `type` (0 CGA 4 colours, 1 CGA 2
// colours, 5 EGA 16 colours, 8 256 colours, 9 Hercules).
std::string picture_of_type(int type, int version = 5) {
  PcxDrawing drawing;
  drawing.version = version;
  drawing.width = 4;
  drawing.height = 2;
  drawing.pixels = {0, 1, 1, 0, 1, 0, 0, 1};
  switch (type) {
    case 0: drawing.bits_per_pixel = 2; drawing.horizontal_resolution = 320; drawing.vertical_resolution = 200; break;
    case 1: drawing.bits_per_pixel = 1; drawing.horizontal_resolution = 640; drawing.vertical_resolution = 200; break;
    case 2: drawing.bits_per_pixel = 1; drawing.planes = 4; drawing.horizontal_resolution = 320; drawing.vertical_resolution = 200; break;
    case 5: drawing.bits_per_pixel = 1; drawing.planes = 4; drawing.horizontal_resolution = 640; drawing.vertical_resolution = 350; break;
    case 8:
      drawing.bits_per_pixel = 8;
      drawing.horizontal_resolution = 320;
      drawing.vertical_resolution = 200;
      drawing.end_palette = std::array<uint8_t, 768>{};
      break;
    case 9: drawing.bits_per_pixel = 1; drawing.horizontal_resolution = 720; drawing.vertical_resolution = 348; break;
    default: break;
  }
  drawing.header_palette[3] = 0xFF;  // colour 1 red
  return kvtest::write_pcx(drawing);
}

class LogoTest : public kvtest::ShellScreenTest {
 protected:
  struct Choice {
    int code;
    std::string name;
    int result;
  };
  Choice choose(int adapter, std::string name = "") {
    int code = adapter;
    std::string path;
    int result = kv::choose_logo_file(code, name, "C:", path);
    return {code, name, result};
  }
};

TEST_F(LogoTest, AnEgaTakesACgaPictureOfEitherCgaType) {
  for (int type : {0, 1}) {
    drive_c.write("LOGO_CGA.PCX", picture_of_type(type));
    Choice c = choose(kv::ADAPTER_EGA);
    EXPECT_EQ(c.code, type);
    EXPECT_EQ(c.name, "LOGO_CGA.PCX");
    EXPECT_EQ(c.result, 0);
  }
}

TEST_F(LogoTest, AHerculesCardShowsNoEgaPictureButTheTextLogo) {
  drive_c.write("LOGO_EGA.PCX", picture_of_type(5));
  EXPECT_EQ(choose(kv::ADAPTER_HGC).code, kv::LOGO_NO_FILE);
  drive_c.write("LOGO.TXT", "Welcome\r\n");
  Choice c = choose(kv::ADAPTER_HGC);
  EXPECT_EQ(c.code, kv::LOGO_TEXT);
  EXPECT_EQ(c.name, "LOGO.TXT");
  drive_c.write("LOGO_HGC.PCX", picture_of_type(9));
  EXPECT_EQ(choose(kv::ADAPTER_HGC).code, 9);
}

TEST_F(LogoTest, AMonochromeAdapterShowsOnlyTheTextLogo) {
  drive_c.write("KV_LOGO.PCX", picture_of_type(1));
  EXPECT_EQ(choose(kv::ADAPTER_MDA).code, kv::LOGO_NO_FILE);
  drive_c.write("LOGO.TXT", "Welcome\r\n");
  Choice c = choose(kv::ADAPTER_MDA);
  EXPECT_EQ(c.code, kv::LOGO_TEXT);
  EXPECT_EQ(c.name, "LOGO.TXT");
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(choose(0).code, kv::LOGO_NO_FILE);  // no adapter at all
}

TEST_F(LogoTest, TheRememberedFileAndKvLogoComeFirst) {
  drive_c.write("LOGO_EGA.PCX", picture_of_type(5));
  drive_c.write("KV_LOGO.PCX", picture_of_type(2));
  Choice c = choose(kv::ADAPTER_VGA);
  EXPECT_EQ(c.name, "KV_LOGO.PCX");
  EXPECT_EQ(c.code, 2);
  EXPECT_EQ(c.result, 1);
  // A remembered text file the adapter cannot show as a picture, its
  // extension in any case, is taken as a text logo.
  drive_c.write("WELCOME.TXT", "Hello\r\n");
  c = choose(kv::ADAPTER_VGA, "Welcome.Txt");
  EXPECT_EQ(c.code, kv::LOGO_TEXT);
  EXPECT_EQ(c.name, "Welcome.Txt");
  EXPECT_EQ(c.result, 1);
  // A KV_LOGO.PCX the adapter cannot show is skipped.
  drive_c.write("KV_LOGO.PCX", picture_of_type(8));
  c = choose(kv::ADAPTER_EGA);
  EXPECT_EQ(c.name, "LOGO_EGA.PCX");
  EXPECT_EQ(c.result, 0);
}

TEST_F(LogoTest, APictureWithoutItsPaletteIsSkipped) {
  std::string broken = picture_of_type(8);
  broken.resize(broken.size() - 769);  // the 256-colour palette cut off
  drive_c.write("KV_LOGO.PCX", broken);
  drive_c.write("LOGO_EGA.PCX", picture_of_type(5));
  EXPECT_EQ(choose(kv::ADAPTER_VGA).name, "LOGO_EGA.PCX");
}

TEST_F(LogoTest, AHeaderThatLeavesTheTypeOpenIsCompletedInMemoryOnly) {
  std::string file = picture_of_type(1);
  file[12] = file[13] = file[14] = file[15] = 0;
  drive_c.write("KV_LOGO.PCX", file);
  // A 4 x 2 two-colour picture fits the 320 x 200 screen of type 0.
  EXPECT_EQ(kv::get_pcx_display_type("C:\\KV_LOGO.PCX"), 0);
  EXPECT_EQ(drive_c.read("KV_LOGO.PCX"), file);
  EXPECT_EQ(kv::get_pcx_display_type("C:\\MISSING.PCX"), -1);
}

TEST(LogoTables, DisplayTypesEachAdapterAccepts) {
  struct Case {
    int adapter;
    const char* accepted;  // types 0..12 as '1' or '0'
  } cases[] = {{2, "1100000000000"},  {3, "1111110000000"},  {4, "1100001010000"},
               {5, "1111111111111"},  {8, "1111111111111"},  {64, "1111111111111"},
               {80, "0000000001000"}, {82, "0000000001000"}, {1, "0000000000000"}};
  for (const Case& c : cases) {
    for (int t = 0; t <= 12; ++t)
      EXPECT_EQ(kv::is_display_compatible(c.adapter, t), c.accepted[t] - '0') << c.adapter << " type " << t;
    EXPECT_EQ(kv::is_display_compatible(c.adapter, -1), 0);
  }
  EXPECT_EQ(kv::adapter_switch_for(0), 0);
  EXPECT_EQ(kv::adapter_switch_for(1), 0x20);
  EXPECT_EQ(kv::adapter_switch_for(5), 0xCF);
  EXPECT_EQ(kv::adapter_switch_for(9), 0x30);
  EXPECT_EQ(kv::adapter_switch_for(-1), 0x30);
}

TEST_F(LogoTest, APictureIsShownUntilTextModeIsRestored) {
  drive_c.write("KV_LOGO.PCX", picture_of_type(2));
  std::string name;
  int state = 0, second = 0;
  kv::show_logo(kv::ADAPTER_VGA, 0, name, state, second, "C:");
  EXPECT_EQ(state, 2);
  EXPECT_EQ(second, kv::LOGO_NOTHING_DONE);
  EXPECT_EQ(name, "KV_LOGO.PCX");
  pc::ScreenImage image = pc::capture_screen(*machine);
  EXPECT_FALSE(image.text);
  ASSERT_TRUE(image.picture);
  EXPECT_EQ(image.picture->at(1, 0), 0xFF0000u);  // the header's colour 1
  kv::restore_text_display(state, second);
  EXPECT_TRUE(pc::capture_screen(*machine).text);
}

TEST_F(LogoTest, AVersionThreePictureTakesTheDefaultColoursOnAnEgaScreen) {
  drive_c.write("KV_LOGO.PCX", picture_of_type(2, 3));
  ASSERT_EQ(kv::show_pcx_logo("C:\\KV_LOGO.PCX", kv::logo_palette(), 2), 0);
  EXPECT_EQ(machine->graphics.display_type, 5);
  ASSERT_TRUE(machine->graphics.picture);
  EXPECT_EQ(machine->graphics.picture->at(1, 0), 0x0000AAu);  // EGA blue, not the header's red
  kv::restore_text_display(5, kv::LOGO_NOTHING_DONE);
}

TEST_F(LogoTest, NoLogoLeavesTheScreenAlone) {
  std::string name;
  int state = 0, second = 0;
  kv::show_logo(kv::ADAPTER_VGA, 0, name, state, second, "C:");
  EXPECT_EQ(state, kv::LOGO_NO_FILE);
  EXPECT_TRUE(pc::capture_screen(*machine).text);
}

class TextLogoTest : public LogoTest {
 protected:
  int show(const std::string& content, uint16_t exit_colours) {
    drive_c.write("LOGO.TXT", content);
    kv::user().exit_colours = exit_colours;
    int state = 0;
    kv::show_text_logo("C:\\LOGO.TXT", kv::LOGO_TEXT, state);
    return state;
  }
};

TEST_F(TextLogoTest, SeventyNineColumnsToARow) {
  const std::string line79(79, 'A');
  const std::string line80 = std::string(79, 'B') + "C";
  EXPECT_EQ(show(line79 + "\r\n" + line80 + "\r\nlast   \r\nend", 0x1E), kv::LOGO_TEXT);
  EXPECT_EQ(text(0, 0, 80), line79 + " ");
  EXPECT_EQ(text(0, 1, 79), std::string(79, 'B'));
  EXPECT_EQ(text(0, 2, 2), "C ");  // the 80th character on a row of its own
  EXPECT_EQ(text(0, 3, 8), "last    ");
  EXPECT_EQ(text(0, 4, 4), "end ");  // a last line without its line end
  EXPECT_EQ(attribute(0, 0), 0x1E);  // yellow on blue
  EXPECT_EQ(attribute(79, 24), 0x1E);
  EXPECT_FALSE(machine->cursor_visible());
}

TEST_F(TextLogoTest, GreyOnBlackWithoutExitColoursAndEveryByteAGlyph) {
  show("a\tb\x01\r\n", 0);
  EXPECT_EQ(attribute(0, 0), 0x07);
  EXPECT_EQ(ch(1, 0), 0x09);
  EXPECT_EQ(ch(3, 0), 0x01);
}

TEST_F(TextLogoTest, ALongFileIsCutAfterRowTwentyFour) {
  std::string content;
  for (int i = 0; i < 30; ++i) content += "line " + std::to_string(i) + "\r\n";
  show(content, 0);
  EXPECT_EQ(text(0, 24, 8), "line 24 ");
  EXPECT_EQ(text(0, 0, 7), "line 0 ");
  int state = 7;
  kv::show_text_logo("C:\\LOGO.TXT", kv::LOGO_NO_FILE, state);
  EXPECT_EQ(state, kv::LOGO_NO_FILE);
  EXPECT_EQ(kv::show_text_file("C:\\NONE.TXT", 0, 7, 0), -1);
}

}  // namespace

namespace {

class SecondDisplayLogoTest : public kvtest::ShellScreenTest {};

// A machine with a VGA and a monochrome adapter: the monochrome display
// gets the text logo (after a switch to it), the VGA its picture, and the
// main display is the active one again afterwards.
TEST_F(SecondDisplayLogoTest, EachDisplayGetsALogoOfItsOwn) {
  pc::MachineProfile p;
  p.second_adapter = pc::Adapter::MDA;
  make_machine(p);
  start();
  drive_c.write("KV_LOGO.PCX", picture_of_type(2));
  drive_c.write("LOGO.TXT", "Mono logo\r\n");
  std::string name;
  int state = 0, second = 0;
  kv::show_logo(kv::ADAPTER_VGA, kv::ADAPTER_MDA, name, state, second, "C:");
  EXPECT_EQ(second, kv::LOGO_TEXT);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(machine->active_adapter(), pc::Adapter::VGAColour);
  // The monochrome display's memory holds the text logo.
  EXPECT_EQ(machine->memory.read8(0xB0000), 'M');
  EXPECT_FALSE(pc::capture_screen(*machine).text);  // the VGA shows the picture
  kv::restore_text_display(state, second);
  EXPECT_TRUE(pc::capture_screen(*machine).text);
  EXPECT_EQ(machine->active_adapter(), pc::Adapter::VGAColour);
}

}  // namespace
