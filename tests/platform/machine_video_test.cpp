// The video BIOS (int 10h) on the adapters the layer emulates: start-up
// state and equipment word per adapter, mode sets and what they clear, the
// adapter identification calls, scrolling, teletype output, cell writes,
// cursor, pages and blinking.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_test_support.h"
#include "platform/bios_data.h"
#include "support/machine_fixture.h"
#include "support/screen_assert.h"

namespace {

using kvtest::AdapterPair;
using kvtest::call;
using kvtest::MachineTest;
using kvtest::with_ax;
using pc::Adapter;

// Calls the video BIOS through int 10h and compares the returned registers, the BIOS data area and
// video memory with what each adapter should give. Tests that keep the fixture's machine start
// from the mode 3 screen set in SetUp, while those that call use() start from the chosen adapter's
// own start-up state. The helpers come in two kinds: put and letter_rows write video memory
// directly to prepare a screen, and set_cursor, teletype and set_mode go through the interrupt.
// Addresses are worked out from the current segment and column count, so they follow a change of
// mode or adapter.
class VideoTest : public MachineTest {
 protected:
  // Video memory is zero until a program first sets a mode (the terminal
  // leaves such a screen alone); these tests start from a cleared screen.
  void SetUp() override {
    // The base set-up must run first, as set_mode needs a machine to call.
    MachineTest::SetUp();
    set_mode(3);
  }
  void use(const AdapterPair& p) { make_machine(kvtest::adapters(p.active, p.second)); }

  // Address of a cell's character byte on page 0; the attribute is the byte after it. On a colour
  // text screen column 78 of row 3 is (3 * 80 + 78) * 2 = 27Ch, so B827Ch. The row is not checked,
  // and tests use row 25 on purpose to look just below the visible screen.
  uint32_t cell(int column, int row) const {
    return pc::linear_address(pc::make_far(machine->video_segment(), 0)) +
           static_cast<uint32_t>((row * machine->columns() + column) * 2);
  }
  void put(int column, int row, char ch, uint8_t attribute) {
    machine->memory.write8(cell(column, row), static_cast<uint8_t>(ch));
    machine->memory.write8(cell(column, row) + 1, attribute);
  }
  // Every row of the screen filled with its own letter: row 0 A, row 1 B...
  void letter_rows() {
    // Fixed at 80 by 25, so it needs an 80-column text mode. The last row, 24, holds Y.
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) put(col, row, static_cast<char>('A' + row), 0x07);
  }
  std::string text(int column, int row, int length) {
    // screen_text takes the row before the column, the reverse of the helpers here.
    return pc::screen_text(*machine, row, column, length);
  }
  // The page goes in BH, the row in DH and the column in DL: column 78, row 3 makes DX 034Eh.
  // Setting a page's cursor does not display that page.
  void set_cursor(int column, int row, int page = 0) {
    pc::Registers r = with_ax(0x0200);
    r.bx = static_cast<uint16_t>(page << 8);
    r.dx = static_cast<uint16_t>((row << 8) | column);
    call(*machine, 0x10, r);
  }
  void teletype(const std::string& s) {
    // The cast to uint8_t keeps a character above 7Fh from being sign-extended, which would
    // overwrite the 0Eh in AH.
    for (char c : s) call(*machine, 0x10, with_ax(static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(c))));
  }
  // A mode number below 100h leaves AH at 0, the set-mode function. Bit 7 of the number passes
  // through to the BIOS.
  void set_mode(uint8_t mode) { call(*machine, 0x10, with_ax(mode)); }
  uint8_t mode() const { return machine->memory.bytes()[pc::bda::kVideoMode]; }
};

struct StartCase {
  AdapterPair adapters;
  uint8_t mode;
  uint16_t segment;
  uint16_t crtc;
  uint8_t cursor_start, cursor_end;
  uint16_t equipment;  // printer, coprocessor and the initial video bits
  int ega_info;        // 0040:0087, -1 not checked
};

TEST_F(VideoTest, EachAdapterStartsInItsTextModeWithItsEquipmentBits) {
  // The equipment words differ only in bits 4 and 5: both clear for the colour EGA and VGA and for
  // the MCGA, 20h for the CGA, and 30h for the rows that start in mode 7.
  const StartCase cases[] = {
      {{Adapter::VGAColour}, 3, 0xB800, 0x3D4, 6, 7, 0x4002, 0x60},
      {{Adapter::VGAMono}, 7, 0xB000, 0x3B4, 11, 12, 0x4032, 0x62},
      {{Adapter::EGAColour}, 3, 0xB800, 0x3D4, 6, 7, 0x4002, 0x60},
      {{Adapter::EGAMono}, 7, 0xB000, 0x3B4, 11, 12, 0x4032, 0x62},
      {{Adapter::MCGAColour}, 3, 0xB800, 0x3D4, 6, 7, 0x4002, -1},
      {{Adapter::MCGAMono}, 3, 0xB800, 0x3D4, 6, 7, 0x4002, -1},  // grey shades, no mode 7
      {{Adapter::CGA}, 3, 0xB800, 0x3D4, 6, 7, 0x4022, 0x00},
      {{Adapter::MDA}, 7, 0xB000, 0x3B4, 11, 12, 0x4032, 0x00},
      {{Adapter::Hercules}, 7, 0xB000, 0x3B4, 11, 12, 0x4032, 0x00},
      {{Adapter::Hercules, Adapter::CGA}, 7, 0xB000, 0x3B4, 11, 12, 0x4032, 0x00},
      {{Adapter::VGAColour, Adapter::MDA}, 3, 0xB800, 0x3D4, 6, 7, 0x4002, 0x60},
  };
  for (const auto& c : cases) {
    use(c.adapters);
    SCOPED_TRACE(::testing::Message() << c.adapters);
    // Taken inside the loop, after use(), so that it refers to the machine of this row.
    const auto& m = machine->memory;
    EXPECT_EQ(mode(), c.mode);
    EXPECT_EQ(machine->video_segment(), c.segment);
    EXPECT_EQ(m.read16(pc::bda::kCrtcBase), c.crtc);
    EXPECT_EQ(m.read16(pc::bda::kColumns), 80);
    EXPECT_EQ(m.read16(pc::bda::kPageBytes), 4096);
    EXPECT_EQ(m.read8(pc::bda::kCursorStartLine), c.cursor_start);
    EXPECT_EQ(m.read8(pc::bda::kCursorEndLine), c.cursor_end);
    EXPECT_EQ(call(*machine, 0x11, {}).ax, c.equipment);
    // The MCGA rows carry -1 and skip this check.
    if (c.ega_info >= 0) {
      EXPECT_EQ(m.read8(pc::bda::kEgaInfo), c.ega_info);
    }
  }
}

struct ModeSetCase {
  AdapterPair adapters;
  // Wider than the register so that the trace prints it as a number; a uint8_t would be printed as
  // a character.
  uint16_t al;
  uint8_t mode_after;
  uint16_t columns, page_bytes;
  // A size of 0 stands for a mode set that must leave the whole range alone.
  uint32_t cleared_from, cleared_bytes;  // linear range
  uint16_t cleared_to;                   // the word every cell of it holds
};

TEST_F(VideoTest, AModeSetClearsTheMemoryOfTheAdapterItSelectsAndNothingElse) {
  // Text modes clear to 0720h, a space with attribute 07h, and graphics modes to 0. In the
  // two-adapter rows the mode decides which card's memory is cleared: mode 3 the colour card at
  // B8000h, mode 7 the monochrome one at B0000h.
  const ModeSetCase cases[] = {
      {{Adapter::VGAColour}, 0x03, 3, 80, 0x1000, 0xB8000, 0x8000, 0x0720},
      {{Adapter::VGAColour}, 0x01, 1, 40, 0x0800, 0xB8000, 0x8000, 0x0720},
      {{Adapter::VGAColour}, 0x13, 0x13, 40, 0xFA00, 0xA0000, 0x10000, 0x0000},
      {{Adapter::VGAColour}, 0x12, 0x12, 80, 0xA000, 0xA0000, 0x10000, 0x0000},
      {{Adapter::CGA}, 0x04, 4, 40, 0x4000, 0xB8000, 0x4000, 0x0000},
      {{Adapter::CGA}, 0x06, 6, 80, 0x4000, 0xB8000, 0x4000, 0x0000},
      {{Adapter::MDA}, 0x07, 7, 80, 0x1000, 0xB0000, 0x8000, 0x0720},
      {{Adapter::EGAMono}, 0x07, 7, 80, 0x1000, 0xB0000, 0x8000, 0x0720},
      {{Adapter::Hercules, Adapter::CGA}, 0x03, 3, 80, 0x1000, 0xB8000, 0x8000, 0x0720},
      {{Adapter::VGAColour, Adapter::MDA}, 0x07, 7, 80, 0x1000, 0xB0000, 0x8000, 0x0720},
      // Modes the adapter lacks are ignored, and bit 7 keeps the memory.
      {{Adapter::VGAColour}, 0x07, 3, 80, 0x1000, 0, 0, 0},
      {{Adapter::MDA}, 0x03, 7, 80, 0x1000, 0, 0, 0},
      {{Adapter::CGA}, 0x0D, 3, 80, 0x1000, 0, 0, 0},
      {{Adapter::VGAColour}, 0x83, 3, 80, 0x1000, 0, 0, 0},
  };
  for (const auto& c : cases) {
    use(c.adapters);
    SCOPED_TRACE(::testing::Message() << c.adapters << ", AL " << std::hex << c.al);
    // 5A5Ah is neither of the two clearing values, so a word that was cleared and one left alone
    // can be told apart.
    for (uint32_t a = 0xA0000; a < 0xC0000; a += 2) machine->memory.write16(a, 0x5A5A);
    set_mode(static_cast<uint8_t>(c.al));
    EXPECT_EQ(mode(), c.mode_after);
    EXPECT_EQ(machine->memory.read16(pc::bda::kColumns), c.columns);
    EXPECT_EQ(machine->memory.read16(pc::bda::kPageBytes), c.page_bytes);
    int wrong = 0;
    for (uint32_t a = 0xA0000; a < 0xC0000; a += 2) {
      // The end is exclusive: B8000h plus 8000h stops just before C0000h. With a size of 0 no
      // address is inside, so each word must still hold 5A5Ah.
      bool inside = a >= c.cleared_from && a < c.cleared_from + c.cleared_bytes;
      // Adds 1 for each wrong word, which gives one failure per row of the table instead of up to
      // 65536.
      wrong += machine->memory.read16(a) != (inside ? c.cleared_to : 0x5A5A);
    }
    EXPECT_EQ(wrong, 0) << "words outside what the mode set should clear, or not cleared";
  }
}

struct CombinationCase {
  AdapterPair adapters;
  bool supported;
  // Expected in BL and BH; the zeros in unsupported rows are not compared.
  uint8_t active, alternate;
};

// Function 1Ah (read display combination) exists only in a VGA or MCGA
// BIOS; elsewhere the registers come back as they went in.
TEST_F(VideoTest, DisplayCombinationAnswersFromAVgaOrMcgaBiosOnly) {
  const CombinationCase cases[] = {
      {{Adapter::VGAColour}, true, 0x08, 0x00},
      {{Adapter::VGAMono}, true, 0x07, 0x00},
      {{Adapter::MCGAColour}, true, 0x0C, 0x00},
      {{Adapter::MCGAMono}, true, 0x0B, 0x00},
      {{Adapter::VGAColour, Adapter::MDA}, true, 0x08, 0x01},
      {{Adapter::VGAColour, Adapter::Hercules}, true, 0x08, 0x01},
      {{Adapter::EGAColour}, false, 0, 0},
      {{Adapter::EGAMono}, false, 0, 0},
      {{Adapter::CGA}, false, 0, 0},
      {{Adapter::MDA}, false, 0, 0},
      {{Adapter::Hercules}, false, 0, 0},
      {{Adapter::Hercules, Adapter::CGA}, false, 0, 0},
  };
  for (const auto& c : cases) {
    use(c.adapters);
    SCOPED_TRACE(::testing::Message() << c.adapters);
    pc::Registers in = with_ax(0x1A00);
    // A recognisable value, so the unsupported rows can show that BX came back untouched.
    in.bx = 0x1234;
    pc::Registers r = call(*machine, 0x10, in);
    // AL goes in as 0, so 1Ah there can only come from a BIOS that knows the function.
    EXPECT_EQ(r.al() == 0x1A, c.supported);
    if (c.supported) {
      EXPECT_EQ(r.bl(), c.active);
      EXPECT_EQ(r.bh(), c.alternate);
    } else {
      EXPECT_EQ(r.ax, 0x1A00);
      EXPECT_EQ(r.bx, 0x1234);
    }
  }
}

struct EgaCase {
  AdapterPair adapters;
  bool answered;
  uint8_t bh;  // 0 colour mode in effect, 1 monochrome
};

TEST_F(VideoTest, EgaInformationAnswersFromAnEgaOrVgaBiosOnly) {
  const EgaCase cases[] = {
      {{Adapter::VGAColour}, true, 0},      {{Adapter::VGAMono}, true, 1},
      {{Adapter::EGAColour}, true, 0},      {{Adapter::EGAMono}, true, 1},
      {{Adapter::VGAColour, Adapter::MDA}, true, 0},
      {{Adapter::MCGAColour}, false, 0},    {{Adapter::CGA}, false, 0},
      {{Adapter::MDA}, false, 0},           {{Adapter::Hercules, Adapter::CGA}, false, 0},
  };
  for (const auto& c : cases) {
    use(c.adapters);
    SCOPED_TRACE(::testing::Message() << c.adapters);
    pc::Registers in = with_ax(0x1200);
    // BL 10h selects the call. BH starts as FFh, neither of the valid answers, so a correct BH
    // must have been written by the BIOS.
    in.bx = 0xFF10;
    pc::Registers r = call(*machine, 0x10, in);
    EXPECT_EQ(r.bl() != 0x10, c.answered) << "BL unchanged means no EGA";
    if (c.answered) {
      EXPECT_EQ(r.bh(), c.bh);
      EXPECT_EQ(r.bl(), 3) << "256 KB";
    }
  }
}

TEST_F(VideoTest, EgaInformationByteSaysWhetherTheEgaIsTheActiveDisplay) {
  use({Adapter::VGAColour, Adapter::MDA});
  // Bit 3 of the information byte is clear while the VGA is the active display and set while the
  // other card is.
  EXPECT_EQ(machine->memory.read8(pc::bda::kEgaInfo) & 0x08, 0);
  set_mode(7);  // the monochrome card takes over
  EXPECT_EQ(machine->active_adapter(), Adapter::MDA);
  EXPECT_EQ(machine->memory.read8(pc::bda::kEgaInfo) & 0x08, 0x08);
  EXPECT_EQ(machine->video_segment(), 0xB000);
  pc::Registers r = call(*machine, 0x10, with_ax(0x1A00));
  EXPECT_EQ(r.bl(), 0x01) << "the MDA is the active display now";
  // The two codes have changed places: with the VGA active the same pair gives 08h in BL and 01h
  // in BH.
  EXPECT_EQ(r.bh(), 0x08);
  set_mode(3);
  EXPECT_EQ(machine->active_adapter(), Adapter::VGAColour);
  EXPECT_EQ(machine->memory.read8(pc::bda::kEgaInfo) & 0x08, 0);
}

TEST_F(VideoTest, RowsAndCharacterHeightFromAnEnhancedBiosOnly) {
  // A height of -1 marks a BIOS without the call.
  const std::pair<Adapter, int> cases[] = {
      {Adapter::VGAColour, 16}, {Adapter::EGAColour, 14}, {Adapter::CGA, -1}, {Adapter::MDA, -1}};
  for (auto [adapter, height] : cases) {
    use({adapter});
    pc::Registers in = with_ax(0x1130);
    in.dx = 0x0018;  // DL preset to 24: 25 rows where the call is missing
    in.cx = 0xABCD;
    pc::Registers r = call(*machine, 0x10, in);
    // Holds for each adapter, either as the answer of the BIOS or as the preset left in place, so
    // a program can use DL without asking which it was.
    EXPECT_EQ(r.dl(), 24) << kvtest::adapter_name(adapter);
    // CX tells the two apart: the character height where the call exists, the preset ABCDh where
    // it doesn't.
    EXPECT_EQ(r.cx, height < 0 ? 0xABCD : height) << kvtest::adapter_name(adapter);
  }
}

struct ScrollCase {
  const char* what;
  // AH is 06h for up or 07h for down, and AL is the number of lines, where 0 clears the window.
  uint16_t ax;
  uint8_t top, left, bottom, right;
  // Rows 4..10, columns 9..15, around the window rows 5..9, columns 10..14.
  std::vector<std::string> rows;
};

TEST_F(VideoTest, ScrollUpAndDownMoveTheWindowAndBlankTheNewLines) {
  const ScrollCase cases[] = {
      {"up 1", 0x0601, 5, 10, 9, 14,
       {"EEEEEEE", "FGGGGGF", "GHHHHHG", "HIIIIIH", "IJJJJJI", "J     J", "KKKKKKK"}},
      {"down 1", 0x0701, 5, 10, 9, 14,
       {"EEEEEEE", "F     F", "GFFFFFG", "HGGGGGH", "IHHHHHI", "JIIIIIJ", "KKKKKKK"}},
      {"up 3", 0x0603, 5, 10, 9, 14,
       {"EEEEEEE", "FIIIIIF", "GJJJJJG", "H     H", "I     I", "J     J", "KKKKKKK"}},
      {"down 4", 0x0704, 5, 10, 9, 14,
       {"EEEEEEE", "F     F", "G     G", "H     H", "I     I", "JFFFFFJ", "KKKKKKK"}},
      {"0 lines clear", 0x0600, 5, 10, 9, 14,
       {"EEEEEEE", "F     F", "G     G", "H     H", "I     I", "J     J", "KKKKKKK"}},
      {"the height clears", 0x0705, 5, 10, 9, 14,
       {"EEEEEEE", "F     F", "G     G", "H     H", "I     I", "J     J", "KKKKKKK"}},
      {"more than the height clears", 0x0609, 5, 10, 9, 14,
       {"EEEEEEE", "F     F", "G     G", "H     H", "I     I", "J     J", "KKKKKKK"}},
      {"one row", 0x0601, 7, 10, 7, 14,
       {"EEEEEEE", "FFFFFFF", "GGGGGGG", "H     H", "IIIIIII", "JJJJJJJ", "KKKKKKK"}},
      {"top below bottom changes nothing", 0x0601, 9, 10, 5, 14,
       {"EEEEEEE", "FFFFFFF", "GGGGGGG", "HHHHHHH", "IIIIIII", "JJJJJJJ", "KKKKKKK"}},
  };
  for (const auto& c : cases) {
    // The rows of the table share one machine, so the letters are written anew to remove the last
    // scroll.
    letter_rows();
    pc::Registers r = with_ax(c.ax);
    r.bx = 0x1E00;  // the new lines: yellow on blue
    // Rows go in the high bytes and columns in the low ones, both corners inclusive: 050Ah and
    // 090Eh for the usual window.
    r.cx = static_cast<uint16_t>((c.top << 8) | c.left);
    r.dx = static_cast<uint16_t>((c.bottom << 8) | c.right);
    call(*machine, 0x10, r);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(text(9, 4 + i, 7), c.rows[static_cast<size_t>(i)]) << c.what << ", row " << 4 + i;
      for (int col = 9; col < 16; ++col) {
        // letter_rows writes no spaces, so a space can only be a new line and must have the
        // attribute from BH. A letter that moved must have brought its 07h along.
        bool blank = pc::screen_char(*machine, col, 4 + i) == ' ';
        EXPECT_EQ(pc::screen_attribute(*machine, col, 4 + i), blank ? 0x1E : 0x07)
            << c.what << ", cell " << col << "," << 4 + i;
      }
    }
  }
}

TEST_F(VideoTest, ScrollWindowIsClippedToTheScreen) {
  letter_rows();
  pc::Registers r = with_ax(0x0601);
  r.bx = 0x0700;
  r.cx = 0x0046;  // row 0, column 70
  r.dx = 0xFFFF;  // row and column far beyond the screen
  call(*machine, 0x10, r);
  // Column 69 lies just left of the window and keeps its A, while the ten columns 70 to 79 take
  // the B of row 1.
  EXPECT_EQ(text(69, 0, 11), "ABBBBBBBBBB");
  EXPECT_EQ(text(69, 23, 11), "XYYYYYYYYYY");
  EXPECT_EQ(text(69, 24, 11), "Y          ");
  // Row 25 is below the visible screen but still within the 4096 bytes of page 0. It must hold the
  // blank that the mode set in SetUp left there.
  EXPECT_EQ(machine->memory.read16(cell(0, 25)), 0x0720) << "nothing written past the page";
}

TEST_F(VideoTest, TeletypeWritesCharactersAndObeysControlCodes) {
  put(78, 3, '.', 0x4F);
  set_cursor(78, 3);
  // A and B fill columns 78 and 79, and C goes to the start of row 4.
  teletype("ABC");
  EXPECT_EQ(text(78, 3, 2), "AB");
  EXPECT_TRUE(kvtest::attribute_at(*machine, 78, 3, 0x4F)) << "the cell keeps its attribute";
  EXPECT_EQ(text(0, 4, 1), "C") << "wrapped after the last column";
  EXPECT_EQ(machine->cursor_column(), 1);
  EXPECT_EQ(machine->cursor_row(), 4);
  teletype("\r");
  EXPECT_EQ(machine->cursor_column(), 0);
  // The line feed moves down one row and leaves the column alone, so the column is still 0 only if
  // the backspace stopped there.
  teletype("\b\a\n");
  EXPECT_EQ(machine->cursor_column(), 0) << "no backspace before column 0";
  EXPECT_EQ(machine->cursor_row(), 5);
  EXPECT_EQ(text(0, 5, 1), " ") << "the bell writes nothing";
  teletype("xy\b");
  EXPECT_EQ(machine->cursor_column(), 1);
  EXPECT_EQ(text(0, 5, 2), "xy") << "backspace only moves";
}

TEST_F(VideoTest, TeletypeScrollsAtTheBottomWithTheAttributeUnderTheCursor) {
  letter_rows();
  put(5, 24, 'Y', 0x1F);
  set_cursor(5, 24);
  teletype("\n");
  // The old bottom row has moved up whole; it reads Y throughout because the marked cell kept that
  // letter.
  EXPECT_EQ(text(0, 23, 3), "YYY");
  EXPECT_EQ(text(0, 24, 80), std::string(80, ' '));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 0, 24, 80, 0x1F));
  EXPECT_EQ(text(0, 0, 1), "B");
  EXPECT_EQ(machine->cursor_row(), 24);
  EXPECT_EQ(machine->cursor_column(), 5);

  // A character in the last cell wraps onto a new line as well.
  put(0, 24, ' ', 0x70);
  // Row 24 has attribute 1Fh except in column 0, which was just given 70h, so the two possible
  // sources of the fill attribute differ.
  set_cursor(79, 24);
  teletype("Z");
  EXPECT_EQ(text(79, 23, 1), "Z");
  // The new line has 70h, the attribute at column 0, and not the 1Fh of column 79: the cursor
  // wraps before the scroll picks its attribute.
  EXPECT_TRUE(kvtest::span_attribute(*machine, 0, 24, 80, 0x70));
  EXPECT_EQ(machine->cursor_column(), 0);
  EXPECT_EQ(machine->cursor_row(), 24);
}

TEST_F(VideoTest, CellWritesRepeatAtTheCursorWithoutMovingIt) {
  set_cursor(78, 0);
  pc::Registers w = with_ax(0x0978);  // 'x'
  w.bx = 0x004F;
  // Two cells remain on row 0 from column 78, so the other two fall on columns 0 and 1 of row 1.
  // The fifth character read below must still be a space.
  w.cx = 4;
  call(*machine, 0x10, w);
  EXPECT_EQ(text(78, 0, 2) + text(0, 1, 3), "xxxx ") << "runs on into the next row";
  EXPECT_TRUE(kvtest::attribute_at(*machine, 1, 1, 0x4F));
  EXPECT_EQ(machine->cursor_column(), 78);
  EXPECT_EQ(machine->cursor_row(), 0);

  pc::Registers keep = with_ax(0x0A79);  // 'y', attribute kept
  keep.cx = 1;
  call(*machine, 0x10, keep);
  EXPECT_EQ(text(78, 0, 1), "y");
  EXPECT_TRUE(kvtest::attribute_at(*machine, 78, 0, 0x4F));
  // Function 08h reads at the cursor, so this also depends on the writes not having moved it. The
  // attribute 4Fh is in AH and the y, 79h, in AL.
  EXPECT_EQ(call(*machine, 0x10, with_ax(0x0800)).ax, 0x4F79) << "read back attribute and character";

  set_cursor(79, 24);
  // One cell is left on the screen, so four of the five repeats have nowhere to go.
  w.cx = 5;
  call(*machine, 0x10, w);
  EXPECT_EQ(text(79, 24, 1), "x");
  EXPECT_EQ(machine->memory.read16(cell(0, 25)), 0x0720) << "stops at the end of the page";
}

TEST_F(VideoTest, CursorPerPageShapeAndDisplayedPage) {
  set_cursor(10, 5, 0);
  set_cursor(20, 7, 1);
  pc::Registers q = with_ax(0x0300);
  q.bx = 0x0100;
  pc::Registers r = call(*machine, 0x10, q);
  // 0714h is row 7, column 14h, which is 20. Page 0 still gives 050Ah, row 5 and column 10.
  EXPECT_EQ(r.dx, 0x0714) << "page 1 keeps its own cursor";
  EXPECT_EQ(call(*machine, 0x10, with_ax(0x0300)).dx, 0x050A);

  pc::Registers shape = with_ax(0x0100);
  // CH holds the start line and CL the end line.
  shape.cx = 0x0407;
  call(*machine, 0x10, shape);
  EXPECT_EQ(machine->memory.read8(pc::bda::kCursorStartLine), 4) << "start line at 0040:0060";
  EXPECT_EQ(machine->memory.read8(pc::bda::kCursorEndLine), 7) << "end line at 0040:0061";
  EXPECT_EQ(call(*machine, 0x10, with_ax(0x0300)).cx, 0x0407);
  EXPECT_TRUE(machine->cursor_visible());
  shape.cx = 0x2000;
  call(*machine, 0x10, shape);
  EXPECT_FALSE(machine->cursor_visible()) << "start line bit 5 hides it";

  call(*machine, 0x10, with_ax(0x0502));
  // Page 2 begins at twice the page size of 1000h.
  EXPECT_EQ(machine->memory.read16(pc::bda::kPageStart), 0x2000);
  EXPECT_EQ(call(*machine, 0x10, with_ax(0x0F00)).bx >> 8, 2);
  pc::Registers mode_info = call(*machine, 0x10, with_ax(0x0F00));
  EXPECT_EQ(mode_info.al(), 3);
  EXPECT_EQ(mode_info.ah(), 80);
}

TEST_F(VideoTest, BlinkThroughTheBiosOnEnhancedAdaptersOnly) {
  EXPECT_TRUE(machine->blink_enabled());
  pc::Registers r = with_ax(0x1003);
  // BL 0 turns blinking off, which frees the top attribute bit for the background colour.
  r.bx = 0x0000;  // bright backgrounds
  call(*machine, 0x10, r);
  EXPECT_FALSE(machine->blink_enabled());
  set_mode(3);
  EXPECT_TRUE(machine->blink_enabled()) << "a mode set turns blinking back on";

  use({Adapter::CGA});
  // call() takes the registers by value, so r still holds the same request to turn blinking off.
  call(*machine, 0x10, r);
  EXPECT_TRUE(machine->blink_enabled()) << "a CGA BIOS has no function 10h";
}

TEST_F(VideoTest, BorderColourThroughFunction0Bh) {
  pc::Registers r = with_ax(0x0B00);
  r.bx = 0x0004;
  call(*machine, 0x10, r);
  EXPECT_EQ(machine->video_ports.border, 4);
  r.bx = 0x0102;  // BH 1 selects a CGA palette, not the border
  call(*machine, 0x10, r);
  // Still 4; had BH been ignored, the border would now be 2.
  EXPECT_EQ(machine->video_ports.border, 4);
}

}  // namespace
