// The renderer against a model terminal: what it sends for small and large
// changes, that the terminal then looks like the PC screen, and the cases
// where it must send nothing.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/screen_renderer.h"
#include "support/machine_fixture.h"
#include "support/terminal_model.h"

namespace {

using kvtest::TerminalModel;
using pc::ScreenImage;

// A menu screen: a double frame, a title, options, a key legend.
ScreenImage menu_screen(int bar_row = 6) {
  ScreenImage s;
  // A cell holds the attribute in its high byte and the character in its low byte: 1Fh is white on
  // blue and 20h a blank.
  std::fill(s.cells.begin(), s.cells.end(), static_cast<uint16_t>(0x1F20));
  // The low bytes are code page 437 characters for the double frame. Coordinates are column first,
  // then row, both from zero.
  s.at(0, 0) = 0x1FC9;
  s.at(79, 0) = 0x1FBB;
  s.at(0, 24) = 0x1FC8;
  s.at(79, 24) = 0x1FBC;
  for (int c = 1; c < 79; ++c) s.at(c, 0) = s.at(c, 24) = 0x1FCD;
  for (int r = 1; r < 24; ++r) s.at(0, r) = s.at(79, r) = 0x1FBA;
  s.put(30, 2, "Kelvara Main Menu", 0x1E);
  const char* options[] = {"A  Word processing", "B  Spreadsheet", "C  Accounts", "D  Mail",
                           "E  Utilities", "F  Games", "G  Log off"};
  // The options fill rows 5 to 11, so the default bar on row 6 lies on option B. Several tests
  // overwrite the start of row 11, the last option.
  for (int i = 0; i < 7; ++i) s.put(20, 5 + i, options[i], 0x17);
  for (int c = 20; c < 50; ++c) {
    uint16_t& cell = s.at(c, bar_row);
    // Keeps the character and swaps only the attribute for 70h. This has to follow the loop that
    // puts the options, since that writes attribute 17h into the same cells.
    cell = static_cast<uint16_t>((cell & 0xFF) | 0x7000);
  }
  s.put(2, 22, "F1 Help  Esc Exit  \x18\x19 Move", 0x30);
  s.cursor_visible = false;
  return s;
}

class RendererTest : public ::testing::Test {
 protected:
  // The colour count is a parameter so that RandomEditTest can run the same fixture for poorer
  // terminals.
  explicit RendererTest(int colours = 256) : caps(pc::TerminalCaps::xterm_like(colours)) {}

  // Attaches with the terminal believed to show `shown`, with the model in
  // that state too.
  void start(const ScreenImage& shown, int columns = 80, int rows = 25) {
    // Both objects are built from caps here, so a test that wants other capabilities must change
    // caps before it calls start.
    model = std::make_unique<TerminalModel>(columns, rows, caps.delayed_wrap);
    renderer = std::make_unique<pc::ScreenRenderer>(caps, *model);
    // The renderer under test is only told what the terminal shows. A second renderer does the
    // painting below, so this one still counts as never having drawn.
    renderer->attach(shown, columns, rows);
    // Bring the model to what the renderer believes, then forget the bytes.
    pc::ScreenRenderer painter(caps, *model);
    painter.invalidate(columns, rows);
    painter.present(shown);
    model->bytes_received = 0;
  }

  // Makes the program draw once, so that the renderer is no longer waiting
  // for a first change.
  ScreenImage activate(ScreenImage s) {
    // Callers must go on with the returned image. Presenting their old one would make the renderer
    // take the star away again.
    s.put(70, 23, "*", 0x4F);
    present(s);
    return s;
  }

  // Presents and then checks the outcome as well: the model met no sequence it rejects and now
  // looks like the target. Tests in which the terminal may rightly differ from the target call
  // renderer->present directly instead.
  size_t present(const ScreenImage& target) {
    size_t n = renderer->present(target);
    // The message after << is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(model->errors.empty()) << model->errors.front();
    EXPECT_EQ(model->differences(target, caps.colours), "");
    return n;
  }

  // Members are destroyed in reverse order, so the renderer goes before the model it writes to.
  pc::TerminalCaps caps;
  std::unique_ptr<TerminalModel> model;
  std::unique_ptr<pc::ScreenRenderer> renderer;
};

TEST_F(RendererTest, NothingIsSentWhenNothingChanged) {
  ScreenImage s = menu_screen();
  start(s);
  EXPECT_EQ(present(s), 0u) << "the terminal already shows the screen";
  ScreenImage changed = s;
  changed.put(20, 11, "Z", 0x17);
  EXPECT_GT(present(changed), 0u);
  EXPECT_EQ(present(changed), 0u) << "a second present of the same screen";
}

TEST_F(RendererTest, OneCellChangeSendsAMoveAPenAndTheGlyph) {
  ScreenImage s;
  s.cursor_visible = false;
  start(s);
  ScreenImage changed = s;
  changed.at(10, 5) = 0x0758;  // 'X', light grey on black
  present(changed);
  // Terminal positions count from one, so column 10, row 5 becomes 6;11. The pen starts with 0 to
  // reset older attributes, and 25l hides the cursor. The match is exact, so reordering the output
  // or adding a redundant sequence fails here.
  EXPECT_EQ(model->last_write, "\x1b[6;11H\x1b[0;37;40mX\x1b[?25l");
}

TEST_F(RendererTest, OneCellCostsLittleAndAFullRedrawStaysUnderTwentyKilobytes) {
  ScreenImage s = menu_screen();
  start(s);
  ScreenImage changed = s;
  changed.at(40, 12) = 0x1F41;
  size_t one_cell = present(changed);
  // The exact sequence in the test above is 24 bytes long, so this limit leaves no room for a
  // second changed cell with a move and pen of its own.
  EXPECT_LT(one_cell, 30u);

  renderer->invalidate(80, 25);
  // Filling the model with another glyph makes any cell that the redraw leaves out show up as a
  // difference.
  model->fill(U'#');
  size_t full = present(changed);
  // The screen has 80 * 25 = 2000 cells of at least one byte each, and the moves and pens come on
  // top.
  EXPECT_GT(full, 2000u) << "every cell is sent";
  EXPECT_LT(full, 20000u);
}

TEST_F(RendererTest, MovingTheHighlightBarRewritesTwoRowsOnly) {
  start(menu_screen(6));
  model->bytes_received = 0;
  // The bar leaves row 6 and enters row 7, so the attributes of both rows change while their
  // characters stay.
  size_t down = present(menu_screen(7));
  EXPECT_LT(down, 300u);
  // Only the 30 cells of each of the two bars were written: the rest of the
  // model still shows what it had.
  EXPECT_LT(down, 2u * 30u + 100u);
  size_t up = present(menu_screen(6));
  EXPECT_LT(up, 300u);
}

TEST_F(RendererTest, ControlRangeBytesAreSentAsTheirGlyphs) {
  ScreenImage s;
  s.cursor_visible = false;
  start(s);
  ScreenImage changed = s;
  // The position in this list is the column in which the byte is placed, which the glyph checks
  // below rely on.
  const uint8_t controls[] = {0x01, 0x07, 0x08, 0x09, 0x0A, 0x0D, 0x1A, 0x1B, 0x7F, 0x00, 0xFF};
  for (int i = 0; i < static_cast<int>(sizeof controls); ++i)
    changed.at(i, 3) = static_cast<uint16_t>(0x0700 | controls[i]);
  present(changed);
  // Unsigned bytes are needed, since the UTF-8 bytes from 80h up would be negative in a signed
  // char and fail the test. 7Fh would pass this loop even if sent raw, so its glyph is checked
  // separately.
  for (unsigned char b : model->last_write) {
    EXPECT_TRUE(b >= 0x20 || b == 0x1b) << "raw control byte " << int(b);
  }
  EXPECT_EQ(model->cell(3, 3).glyph, U'\u25CB');  // 09h, the tab byte
  EXPECT_EQ(model->cell(7, 3).glyph, U'\u2190');  // 1Bh, the escape byte
  EXPECT_EQ(model->cell(8, 3).glyph, U'\u2302');  // 7Fh
}

TEST_F(RendererTest, BoxAndShadeCharactersAreSentAsUnicode) {
  ScreenImage s;
  s.cursor_visible = false;
  start(s);
  ScreenImage changed = s;
  changed.put(0, 0, "\xC9\xCD\xBB\xB0\xB1\xB2\xDB", 0x07);
  present(changed);
  // The row text is UTF-8 and each of these seven glyphs takes three bytes, hence 21.
  EXPECT_EQ(model->row_text(0).substr(0, 21), "╔═╗░▒▓█");
}

// Bit 7 of the attribute means blink or a bright background, depending on blink_enabled. The PC
// has blue in bit 0 and red in bit 2, the terminal the other way round: 46h has foreground 6,
// which becomes 3, and background 4, which becomes 1.
struct ColourCase {
  uint8_t attribute;
  bool blink_enabled;
  int colours;
  pc::Pen pen;
};

class ColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourTest, AttributeGivesTerminalPen) {
  const ColourCase& c = GetParam();
  // The last rule is the monochrome switch, off here and on in MonoTest.
  pc::Pen pen = pc::pen_for_attribute(c.attribute, pc::PenRules{c.colours, c.blink_enabled, false});
  EXPECT_EQ(pen, c.pen) << "attribute " << std::hex << int(c.attribute) << " blink "
                        << c.blink_enabled << " colours " << std::dec << c.colours;
}

// Terminal colours: 1 red, 3 yellow (the PC's brown), 4 blue, 6 cyan.
INSTANTIATE_TEST_SUITE_P(
    PcColours, ColourTest,
    ::testing::Values(
        ColourCase{0x07, false, 256, {7, 0, false, false, false, false}},
        ColourCase{0x1E, false, 256, {11, 4, false, false, false, false}},   // yellow on blue
        ColourCase{0x46, false, 256, {3, 1, false, false, false, false}},    // brown on red
        ColourCase{0x3F, false, 16, {15, 6, false, false, false, false}},    // white on cyan
        ColourCase{0x9E, true, 256, {11, 4, false, true, false, false}},     // blinking
        ColourCase{0x9E, false, 256, {11, 12, false, false, false, false}},  // bright background
        ColourCase{0x1E, false, 8, {3, 4, true, false, false, false}},       // bold for bright
        ColourCase{0xCF, false, 8, {7, 1, true, false, false, false}}));     // bright bg dropped

// Monochrome attributes select bold, blink, underline and reverse instead of colours, so both
// colour numbers are -1 in the visible cases.
struct MonoCase {
  uint8_t attribute;
  pc::Pen pen;
  bool invisible;
};

class MonoTest : public ::testing::TestWithParam<MonoCase> {};

TEST_P(MonoTest, MonochromeRules) {
  const MonoCase& c = GetParam();
  // Blinking is enabled for all cases, so bit 7 gives blink: F0h is blinking reverse, not a bright
  // background.
  pc::Pen pen = pc::pen_for_attribute(c.attribute, pc::PenRules{256, true, true});
  EXPECT_EQ(pen, c.pen) << "attribute " << std::hex << int(c.attribute);
  EXPECT_EQ(pc::mono_invisible(c.attribute), c.invisible) << "attribute " << std::hex << int(c.attribute);
}

// Only the low three bits of 01h and 09h ask for underline, and bit 3 adds bold. 88h stays
// invisible although its blink and intensity bits are set.
INSTANTIATE_TEST_SUITE_P(
    Mda, MonoTest,
    ::testing::Values(MonoCase{0x07, {-1, -1, false, false, false, false}, false},
                      MonoCase{0x0F, {-1, -1, true, false, false, false}, false},
                      MonoCase{0x01, {-1, -1, false, false, true, false}, false},
                      MonoCase{0x09, {-1, -1, true, false, true, false}, false},
                      MonoCase{0x70, {-1, -1, false, false, false, true}, false},
                      MonoCase{0xF0, {-1, -1, false, true, false, true}, false},
                      MonoCase{0x87, {-1, -1, false, true, false, false}, false},
                      MonoCase{0x00, {}, true}, MonoCase{0x08, {}, true}, MonoCase{0x88, {}, true}));

TEST_F(RendererTest, MonochromeInvisibleTextIsSentAsBlanks) {
  ScreenImage s;
  s.mono = true;
  s.cursor_visible = false;
  start(s);
  ScreenImage changed = s;
  // The characters are in the PC's cells, but attribute 00h must keep them from being readable on
  // the terminal.
  changed.put(0, 1, "secret", 0x00);
  changed.put(0, 2, "under", 0x01);
  present(changed);
  EXPECT_EQ(model->row_text(1).substr(0, 6), "      ");
  EXPECT_TRUE(model->cell(0, 2).pen.underline);
}

TEST_F(RendererTest, SwitchingBlinkRepaintsCellsWithBitSeven) {
  ScreenImage s = menu_screen();
  s.put(5, 15, "Warning", 0xCE);
  s.blink_enabled = true;
  start(s);
  s = activate(s);
  EXPECT_TRUE(model->cell(5, 15).pen.blink);
  ScreenImage bright = s;
  // No cell value changes, only the meaning of bit 7. A renderer that compared nothing but raw
  // cells would miss this. The background of CEh turns from 4 into 12, which is terminal colour 9.
  bright.blink_enabled = false;
  size_t n = present(bright);
  EXPECT_FALSE(model->cell(5, 15).pen.blink);
  EXPECT_EQ(model->cell(5, 15).pen.bg, 9) << "light red background";
  EXPECT_LT(n, 40u) << "only the seven cells with bit 7 change";
}

TEST_F(RendererTest, ProgramThatNeverDrawsChangesNothingEvenOnALargerTerminal) {
  ScreenImage s = menu_screen();
  // Built by hand instead of through start, which would paint the model. Here the model must
  // differ from what the renderer is told, so that any output would be noticed.
  model = std::make_unique<TerminalModel>(100, 30);
  model->fill(U'#');
  renderer = std::make_unique<pc::ScreenRenderer>(caps, *model);
  renderer->attach(s, 100, 30);
  EXPECT_EQ(renderer->present(s), 0u);
  EXPECT_EQ(renderer->release(), 0u) << "nothing to reset either";
  EXPECT_EQ(model->bytes_received, 0u);
}

TEST_F(RendererTest, LargerTerminalIsClearedAroundTheScreenAtTheFirstDraw) {
  ScreenImage s = menu_screen();
  model = std::make_unique<TerminalModel>(100, 30);
  model->fill(U'#');
  renderer = std::make_unique<pc::ScreenRenderer>(caps, *model);
  renderer->attach(s, 100, 30);
  ScreenImage changed = s;
  changed.put(20, 11, "H  Help", 0x17);
  // Called directly, because the unchanged cells still hold '#' and the model cannot match the
  // whole target.
  renderer->present(changed);
  EXPECT_EQ(model->row_text(11).substr(20, 7), "H  Help") << "the screen stands at the top left";
  for (int r = 0; r < 30; ++r) {
    // Rows 0 to 24 are checked from column 80 on, and rows 25 to 29 across their full width.
    for (int c = (r < 25 ? 80 : 0); c < 100; ++c)
      ASSERT_EQ(model->cell(c, r).glyph, U' ') << "cell (" << c << "," << r << ")";
  }
  EXPECT_EQ(model->cell(0, 0).glyph, U'#') << "unchanged cells of the screen are not redrawn";
}

TEST_F(RendererTest, CellsNeverWrittenSincePowerOnAreDrawnWithTheFirstChange) {
  ScreenImage zero;
  // A zero cell and a blank in 07h can look alike, but the terminal still holds other text there.
  // The renderer may therefore not take a zero cell as already shown once drawing begins.
  std::fill(zero.cells.begin(), zero.cells.end(), static_cast<uint16_t>(0));
  model = std::make_unique<TerminalModel>(80, 25);
  model->fill(U'$');  // the shell's text
  renderer = std::make_unique<pc::ScreenRenderer>(caps, *model);
  renderer->attach(zero, 80, 25);
  EXPECT_EQ(renderer->present(zero), 0u);
  ScreenImage cleared;  // the mode set: blanks in 07h
  cleared.cursor_visible = false;
  present(cleared);
  EXPECT_EQ(model->cell(40, 12).glyph, U' ');
}

TEST_F(RendererTest, ResizeBeforeTheFirstDrawChangesNothing) {
  ScreenImage s = menu_screen();
  start(s);
  // The new size must not cause output by itself. As long as the program has drawn nothing, the
  // terminal keeps its contents.
  renderer->invalidate(100, 40);
  EXPECT_EQ(renderer->present(s), 0u);
}

TEST_F(RendererTest, ResizeRepaintsEverything) {
  ScreenImage s = menu_screen();
  start(s);
  // Needed before the resize, since a renderer that has not drawn yet stays silent after
  // invalidate, as the test above shows.
  s = activate(s);
  model->fill(U'?');  // the terminal reflowed its contents
  renderer->invalidate(80, 25);
  present(s);
}

TEST_F(RendererTest, TerminalSmallerThanTheScreenGetsAMessageInstead) {
  ScreenImage s = menu_screen();
  start(s);
  // Only the renderer is told of the smaller size. The model stays 80 columns wide, so text that
  // runs past column 60 can be seen below.
  renderer->invalidate(60, 20);
  ScreenImage changed = s;
  changed.put(20, 11, "X", 0x17);
  // The message replaces the screen, so the comparison in the fixture's present would fail here.
  renderer->present(changed);
  std::string text = model->row_text(0) + model->row_text(1) + model->row_text(2);
  EXPECT_NE(text.find("at least 80"), std::string::npos) << text;
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(model->row_text(r).find_first_not_of(' ', 60), std::string::npos)
        << "row " << r << " stays inside the 60 columns";
  EXPECT_EQ(renderer->present(changed), 0u) << "the message is shown once";
  // Back at full size the message must vanish completely, which the fixture's present checks cell
  // by cell.
  renderer->invalidate(80, 25);
  present(changed);
}

TEST_F(RendererTest, GraphicsModeLeavesTheTerminalAlone) {
  ScreenImage s = menu_screen();
  start(s);
  ScreenImage graphics;
  // The image is no longer text, so its cells must not be compared with the menu or drawn over it.
  graphics.text = false;
  EXPECT_EQ(renderer->present(graphics), 0u);
}

TEST_F(RendererTest, CursorPositionShapeAndVisibility) {
  ScreenImage s = menu_screen();
  start(s);
  ScreenImage t = activate(s);
  t.cursor_visible = true;
  t.cursor_column = 22;
  t.cursor_row = 7;
  t.cursor_block = false;
  present(t);
  EXPECT_TRUE(model->cursor_visible);
  EXPECT_EQ(model->cursor_column, 22);
  EXPECT_EQ(model->cursor_row, 7);
  // The numbers are those of the terminal's cursor style sequence: 3 is a blinking underline, 1 a
  // blinking block and 2 a steady block.
  EXPECT_EQ(model->cursor_style, 3) << "underline";
  t.cursor_block = true;
  present(t);
  EXPECT_EQ(model->cursor_style, 1) << "block";
  // The cursor moves while hidden, so its new place is not checked after this present. It has to
  // be in effect after release, which is when the shell takes over.
  t.cursor_visible = false;
  t.cursor_column = 0;
  t.cursor_row = 4;
  present(t);
  EXPECT_FALSE(model->cursor_visible);
  renderer->release();
  EXPECT_EQ(model->cursor_row, 4) << "the next prompt goes where the PC's cursor is";
  EXPECT_EQ(model->cursor_column, 0);
  EXPECT_TRUE(model->cursor_visible) << "a shell gets its cursor back";
  EXPECT_EQ(model->cursor_style, 2) << "and the terminal's own shape (Se)";
}

TEST_F(RendererTest, BottomRightCellIsLeftOutWhereWritingItWouldScroll) {
  // Set before start, which hands the value to both the model and the renderer. Without delayed
  // wrap a glyph in the last column moves the cursor on at once, and on the bottom row that
  // scrolls the screen.
  caps.delayed_wrap = false;
  ScreenImage s;
  s.cursor_visible = false;
  start(s);
  ScreenImage changed = s;
  changed.put(0, 0, "top", 0x07);
  changed.at(79, 24) = 0x0741;
  changed.at(78, 24) = 0x0742;
  // Called directly, because the cell at 79,24 is left out on purpose and so differs from the
  // target.
  renderer->present(changed);
  EXPECT_EQ(model->scrolls, 0);
  EXPECT_EQ(model->row_text(0).substr(0, 3), "top");
  EXPECT_EQ(model->cell(78, 24).glyph, U'B');
}

// Random edits, each followed by a present: the terminal always ends up
// looking like the screen, whatever cursor moves and pen changes the
// renderer chose.
class RandomEditTest : public RendererTest, public ::testing::WithParamInterface<int> {
 protected:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam can already be
  // used here.
  RandomEditTest() : RendererTest(GetParam()) {}
};

TEST_P(RandomEditTest, TerminalAlwaysMatchesTheScreen) {
  // The standard fixes the output of this generator for a given seed, and plain remainders are
  // used instead of library distributions, so the edits are the same on every platform.
  std::mt19937 random(1234);
  ScreenImage s = menu_screen();
  start(s);
  const uint8_t attributes[] = {0x07, 0x1F, 0x1E, 0x70, 0x4F, 0x9E, 0x30, 0x08};
  for (int round = 0; round < 200; ++round) {
    int edits = 1 + static_cast<int>(random() % 12);
    for (int e = 0; e < edits; ++e) {
      int row = static_cast<int>(random() % 25);
      int column = static_cast<int>(random() % 80);
      int length = 1 + static_cast<int>(random() % 10);
      uint8_t attribute = attributes[random() % sizeof attributes];
      // An edit stops at the right edge instead of running on into the next row.
      for (int i = 0; i < length && column + i < 80; ++i) {
        // Apart from the forced blanks any byte can occur, so control codes and 00h are mixed in
        // with ordinary text.
        uint8_t ch = (random() % 3 == 0) ? ' ' : static_cast<uint8_t>(random() % 256);
        s.at(column + i, row) = static_cast<uint16_t>(ch | (attribute << 8));
      }
    }
    s.cursor_visible = random() % 2 == 0;
    s.cursor_column = static_cast<int>(random() % 80);
    s.cursor_row = static_cast<int>(random() % 25);
    // The image and the terminal carry over from round to round without a repaint, so a wrong
    // guess about the cursor or pen in one round can still surface later.
    present(s);
    // The position counts only while the cursor can be seen. A hidden one may be left wherever the
    // last output ended.
    if (s.cursor_visible) {
      ASSERT_EQ(model->cursor_column, s.cursor_column) << "round " << round;
      ASSERT_EQ(model->cursor_row, s.cursor_row) << "round " << round;
    }
    // The checks inside present do not end the test, so this stops at the first bad round instead
    // of reporting up to 200.
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, RandomEditTest, ::testing::Values(256, 16, 8, 0));

// The same with the machine's own screen: a video-disable write through the
// ports blanks the terminal until the picture is switched on again.
class RendererMachineTest : public kvtest::MachineTest {};

TEST_F(RendererMachineTest, DisplayDisabledThroughThePortsShowsBlankCells) {
  pc::TerminalCaps caps = pc::TerminalCaps::xterm_like();
  TerminalModel model(80, 25);
  pc::ScreenRenderer renderer(caps, model);
  renderer.attach(pc::capture_screen(*machine), 80, 25);
  pc::Registers r;
  r.ax = 0x0003;
  // AH = 0 sets the video mode and AL = 3 picks 80x25 colour text, which uses the memory at
  // B800:0000.
  machine->interrupt(0x10, r);
  uint32_t text = pc::linear_address(pc::make_far(0xB800, 0));
  // Each cell is two bytes, hence the step of 2. The text goes straight into video memory, so it
  // reaches the terminal only through the next capture.
  for (int i = 0; i < 5; ++i) machine->memory.write16(text + 2 * i, static_cast<uint16_t>(0x1F00 | "HELLO"[i]));
  renderer.present(pc::capture_screen(*machine));
  EXPECT_EQ(model.row_text(0).substr(0, 5), "HELLO");

  machine->in8(0x3DA);        // attribute controller: next write is an index
  machine->out8(0x3C0, 0x00);  // palette address source off: picture blank
  ASSERT_FALSE(machine->display_enabled());
  // Video memory still holds HELLO. The capture has to report blanks because of the display state,
  // not because cells changed.
  renderer.present(pc::capture_screen(*machine));
  EXPECT_EQ(model.row_text(0).substr(0, 5), "     ");
  EXPECT_EQ(model.cell(0, 0).pen.bg, 0);
  EXPECT_FALSE(model.cursor_visible);

  // The port tells index writes from data writes by a toggle, and the index written above has
  // flipped it. Without this read the 20h would be taken as data and the picture would stay off.
  machine->in8(0x3DA);
  machine->out8(0x3C0, 0x20);  // picture on
  renderer.present(pc::capture_screen(*machine));
  // The text returns without being written again, which shows that blanking left the PC's memory
  // untouched.
  EXPECT_EQ(model.row_text(0).substr(0, 5), "HELLO");
  EXPECT_TRUE(model.errors.empty());
}

}  // namespace
