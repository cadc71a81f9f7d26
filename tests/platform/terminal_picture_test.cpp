// The graphics kit's picture on a pseudo-terminal: drawn in half blocks
// over the text screen, the text screen repainted whole when text mode
// comes back, black while the video signal is off, and the terminal left
// with its pen and cursor as a shell wants them.

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics_kit.h"
#include "platform/terminal_console.h"
#include "support/machine_fixture.h"
#include "support/pcx_writer.h"
#include "support/pseudo_terminal.h"

namespace {

class TerminalPictureTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    if (!pty.open()) GTEST_SKIP() << "no pseudo-terminals here";
    kvtest::PcxDrawing drawing;
    drawing.width = 2;
    drawing.pixels = {1, 2};
    std::array<uint8_t, 768> palette{};
    palette[3] = 255;    // 1 red
    palette[8] = 255;    // 2 blue
    drawing.end_palette = palette;
    drawing.horizontal_resolution = 320;
    drawing.vertical_resolution = 200;
    drive_c.write("LOGO.PCX", kvtest::write_pcx(drawing));
  }
  std::string output() { return pty.drain(); }
  kvtest::PseudoTerminal pty;
  int& master = pty.master;
  int& slave = pty.slave;
};

TEST_F(TerminalPictureTest, PictureThenTextAgain) {
  pc::TerminalCaps caps = pc::TerminalCaps::xterm_like(256);
  caps.direct_colour = true;
  pc::TerminalConsole console(slave, slave, caps);
  ASSERT_EQ(console.attach(*machine), "");
  output();

  pc::kit_set_display_type(8);
  pc::kit_set_mode(1);
  pc::kit_display_file("C:\\LOGO.PCX", 0, 0);
  console.present(*machine);
  std::string shown = output();
  EXPECT_NE(shown.find("\xE2\x96\x80"), std::string::npos);  // upper half block
  EXPECT_NE(shown.find("38;2;255;0;0"), std::string::npos);
  EXPECT_NE(shown.find("38;2;0;0;255"), std::string::npos);
  console.present(*machine);
  EXPECT_EQ(output(), "") << "an unchanged picture is not sent again";

  machine->out8(0x3C0, 0x00);  // the blanking: palette source off, picture blank
  console.present(*machine);
  shown = output();
  EXPECT_EQ(shown.find("38;2;255;0;0"), std::string::npos);
  EXPECT_NE(shown.find("\xE2\x96\x80"), std::string::npos);  // black half blocks

  pc::kit_set_mode(0);
  machine->memory.write8(0xB8000, 'K');
  machine->memory.write8(0xB8001, 0x07);
  console.present(*machine);
  shown = output();
  EXPECT_NE(shown.find("K"), std::string::npos);
  EXPECT_NE(shown.find(caps.clear), std::string::npos) << "the whole text screen is repainted";
  console.shutdown(*machine);
}

TEST_F(TerminalPictureTest, EndingDuringAPictureGivesTheCursorBack) {
  pc::TerminalConsole console(slave, slave, pc::TerminalCaps::xterm_like(16));
  ASSERT_EQ(console.attach(*machine), "");
  pc::kit_set_display_type(8);
  pc::kit_set_mode(1);
  pc::kit_display_file("C:\\LOGO.PCX", 0, 0);
  console.present(*machine);
  output();
  console.shutdown(*machine);
  const std::string last = output();
  EXPECT_NE(last.find(pc::TerminalCaps::xterm_like(16).cnorm), std::string::npos);
}

}  // namespace
