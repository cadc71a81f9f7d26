// The preview of the Colors & Display screen: where each part stands and
// in which colours, the lines of each selection mode and of the status
// texts, the parts a change repaints (and those it leaves alone), and the
// colours a choice steps past.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/colors_display.h"
#include "setup/config_form.h"
#include "setup/display_preview.h"
#include "setup_screen_fixture.h"
#include "support/screen_assert.h"
#include "toolkit/form_context.h"
#include "toolkit/input_event.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

// The box the screen uses: rows 5-19, columns 43-75.
constexpr kv::PreviewBox BOX = kv::COLOURS_PREVIEW_BOX;

// The fixture gives the colour groups numbers of their own: titles 14, selections 7, borders 3,
// backgrounds 2, ring 9, bar 4, bar text 11. An attribute read back from the screen therefore
// tells which field painted the cell. Giving two groups the same number would let a part drawn
// from the wrong field pass.
class PreviewTest : public kvtest::SetupScreenTest {
 protected:
  // DisplayChangeTest calls this again in the middle of a test to start a table row afresh, so
  // whatever a row alters and a later row depends on has to be set here.
  void SetUp() override {
    SetupScreenTest::SetUp();
    kv::ColourScheme& c = edited.colours;
    c.title_colour = 14;
    c.selection_colour = c.greeting_text_colour = 7;
    c.border_colour = c.greeting_border_colour = 3;
    c.background_colour = c.menu_background_colour = c.greeting_background_colour = 2;
    c.screen_border_colour = 9;
    c.bar_colour = c.saved_bar_colour = 4;
    c.bar_text_colour = c.bar_letter_colour = c.saved_bar_text_colour = c.saved_bar_letter_colour = 11;
    // Turns on the bar (0x0040), border (0x0002), date (0x0100) and time (0x0004), as the tables
    // below use these bits. The bits of 0x0088 are on as well, so that a change that wrongly
    // clears them shows.
    edited.display_flags = 0x01CF;
    edited.log_on_flags = 0;
  }
  // Takes the column first, as the tables and drawing calls here do, and swaps the two for
  // row_text, which wants the row first.
  std::string at(int column, int row, int length) const { return row_text(row, column, length); }

  // Copied once, when the fixture is built and before SetUp runs. A repeated SetUp resets just the
  // fields it names, so a change to another field, such as contrast_colour, lasts until the test
  // ends.
  kv::ConfigRecord edited = kv::config();
};

// Samples one spot for a part, with the text found there and the attribute of its first cell. The
// 15 expected for the greeting, the version, the key and the status texts is none of the colours
// SetUp hands out. The bar starts at column 51, one cell left of the plain lines, because it has a
// blank on that side.
TEST_F(PreviewTest, ThePartsAndTheirColours) {
  kv::draw_preview(edited, BOX);
  // The ring stands on the background of the running program and not on the edited one, so its
  // attributes pair the edited 9 with this colour instead of with 2.
  const int running_bg = kvtest::running::BACKGROUND;
  const struct {
    const char* part;
    int column, row;
    const char* text;
    uint8_t attribute;
  } cases[] = {
      {"ring top", 43, 5, "▄▄▄", attr(9, running_bg)},
      {"ring bottom", 73, 19, "▀▀▀", attr(9, running_bg)},
      {"ring side", 43, 12, "█", attr(9, running_bg)},
      {"ring side", 75, 6, "█", attr(9, running_bg)},
      {"menu frame", 45, 6, "╔══", attr(3, 2)},
      {"menu frame", 72, 18, "═╝", attr(3, 2)},
      {"menu area", 44, 12, " ", attr(7, 2)},
      {"title", 55, 7, "Menu Title", attr(14, 2)},
      {"greeting", 50, 9, "Good Day...Greeting", attr(15, 2)},
      {"inner box", 47, 10, "╔═", attr(3, 2)},
      {"inner box", 70, 14, "═╝", attr(3, 2)},
      {"bar line", 51, 11, " A)  Text In Bar ", attr(11, 4)},
      {"second line", 52, 12, "B)  Selection 2 ", attr(7, 2)},
      {"third line", 52, 13, "C)  Selection 3 ", attr(7, 2)},
      {"version", 53, 15, " Kelvara 5.1 ", attr(15, 2)},
      {"legend key", 55, 17, "Esc", attr(15, 2)},
      {"legend text", 59, 17, "Exit", attr(14, 2)},
      {"date", 49, 18, " Date ", attr(15, 2)},
      {"time", 64, 18, " Time ", attr(15, 2)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(kvtest::text_at(*machine, c.column, c.row, c.text)) << c.part;
    EXPECT_EQ(attribute(c.column, c.row), c.attribute) << c.part;
  }
}

// The modes are painted one after another on the same screen. Comparing all 21 cells of a row
// shows that a mode also wipes what the last one left, such as the "A)" that the third mode does
// without.
TEST_F(PreviewTest, TheSelectionLinesOfEachMode) {
  const struct {
    uint16_t flags;
    std::vector<std::string> rows;  // rows 11-13, columns 48-68
    uint8_t first_attribute;        // at the first line's first letter
  } cases[] = {
      {0x0040, {"    A)  Text In Bar  ", "    B)  Selection 2  ", "    C)  Selection 3  "}, attr(11, 4)},
      {0x0000, {"    A)  Selection 1  ", "    B)  Selection 2  ", "    C)  Selection 3  "}, attr(7, 2)},
      {0x0050, {"      Text In Bar    ", "      Selection 2    ", "      Selection 3    "}, attr(11, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    edited.display_flags = c.flags;
    // Paints two parts without a full draw before it, so the selection lines must come out right
    // from these flags alone.
    kv::paint_preview(edited, BOX, kv::PREVIEW_INNER_BOX | kv::PREVIEW_SELECTIONS);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(at(48, 11 + i, 21), c.rows[static_cast<size_t>(i)]) << 11 + i;
    // Column 53 lies inside the bar in both modes that have one, so 11 on 4 tells a bar from the
    // plain line's 7 on 2.
    EXPECT_EQ(attribute(53, 11), c.first_attribute);
  }
}

// Two texts share a frame line, and one alone is centred. Of the 27 cells between the corners "
// Date " takes 6 and leaves 21, split 10 and 11 on the bottom line, while " User " on the top line
// splits them 11 and 10. " Project " takes 9 and leaves 9 on both sides.
TEST_F(PreviewTest, TheStatusTextsOnTheFrame) {
  const struct {
    uint16_t display;
    uint16_t log_on;
    std::string bottom;  // row 18, columns 45-73
    std::string top;     // row 6, columns 45-73
  } cases[] = {
      {0x0106, 0x0030, "╚═══ Date ═════════ Time ═══╝", "╔═══ User ══════ Project ═══╗"},
      {0x0102, 0x0010, "╚══════════ Date ═══════════╝", "╔═══════════ User ══════════╗"},
      {0x0006, 0x0020, "╚══════════ Time ═══════════╝", "╔═════════ Project ═════════╗"},
      {0x0002, 0x0000, "╚═══════════════════════════╝", "╔═══════════════════════════╗"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    edited.display_flags = c.display;
    edited.log_on_flags = c.log_on;
    kv::draw_preview(edited, BOX);
    EXPECT_TRUE(kvtest::text_at(*machine, 45, 18, c.bottom));
    EXPECT_TRUE(kvtest::text_at(*machine, 45, 6, c.top));
  }
}

// Columns 44 to 74 are the 31 cells between the sides of the ring. Row 6 must be blank across all
// of them, and the 8 letters of the greeting stand with 12 blanks before and 11 after.
TEST_F(PreviewTest, WithoutTheBorderThereIsNoFrameAndTheGreetingIsPlain) {
  edited.display_flags = 0x0040;
  kv::draw_preview(edited, BOX);
  EXPECT_EQ(at(44, 6, 31), std::string(31, ' '));
  EXPECT_EQ(at(44, 9, 31), "            Greeting           ");
}

// White texts on a white background could not be read. Drawing turns the contrast colour from 15
// to 0 and writes it back, so draw_preview changes the record it is given and a caller must expect
// that.
TEST_F(PreviewTest, OnAWhiteBackgroundTheStatusTextsAreBlack) {
  edited.colours.background_colour = 15;
  edited.colours.contrast_colour = 15;
  kv::draw_preview(edited, BOX);
  EXPECT_EQ(edited.colours.contrast_colour, 0) << "kept in the record";
  EXPECT_EQ(attribute(55, 17), attr(0, 15));
  EXPECT_EQ(attribute(49, 18), attr(0, 15));
}

// ---- One change at a time -------------------------------------------------------------

class DisplayChangeTest : public PreviewTest {
 protected:
  // The order matters: caller is copied once the colours are set, first_field is read after the
  // form is built, and the full draw comes last so that a test sees what a single change repaints
  // on a finished preview.
  void SetUp() override {
    PreviewTest::SetUp();
    // The record as it was on entering the screen. Its display flags decide how a bar that was off
    // comes back, which is why it is kept apart from edited.
    caller = edited;
    int first_legend = 0, unused = 0;
    kv::build_config_form(form, first_legend, edited, kv::CONFIG_FORM_COLOURS, unused);
    first = kv::form_context().first_field;
    kv::init_input_event(event, 0);
    kv::draw_preview(edited, BOX);
  }
  // Searches the items in order and gives -1 when none has the code. change and value_of use the
  // result as an index without a check, so the code must belong to a field of the colours form.
  int index_of(uint16_t code) const {
    for (int i = 0; i < form.size(); ++i)
      if (form.items[static_cast<size_t>(i)]->return_code == code) return i;
    return -1;
  }
  // The user stepped the field of `code` to `value`.
  void change(uint16_t code, int value) {
    // The new value goes into the form item while the record still holds the old one.
    // apply_display_change has both at that moment, and the two together give the direction of the
    // step: 6 to 7 is forward, 8 to 7 is back.
    const int index = index_of(code);
    event.current_item = index;
    form.items[static_cast<size_t>(index)]->value = value;
    kv::apply_display_change(event, index, edited, caller, BOX, first, first + 5, first + 6, hidden, just_chosen);
  }
  int value_of(uint16_t code) const { return form.items[static_cast<size_t>(index_of(code))]->value; }

  kv::Form form;
  int first = 0;
  kv::InputEvent event;
  // Lives on between changes: choosing the mode without a bar leaves it true, and choosing one
  // with a bar makes it false again.
  bool hidden = false;
  bool just_chosen = false;
};

// The rows build on each other, since nothing is reset between them: the border turned off in one
// row is still off when the date format changes in the next. A new row must hold in the state that
// the rows before it leave.
TEST_F(DisplayChangeTest, AChangeRepaintsOnlyThePartsItTouches) {
  // Marks in the parts; a repaint of a part wipes its mark.
  const struct {
    const char* part;
    int column, row;
  } marks[] = {
      {"ring", 43, 12},      {"title", 55, 7},      {"legend", 60, 17}, {"greeting", 52, 9},
      {"selections", 56, 12}, {"status line", 50, 18}, {"inner frame", 71, 12}, {"menu area", 44, 16},
  };
  const struct {
    uint16_t code;
    int value;
    std::vector<const char*> repainted;
  } cases[] = {
      {kv::CODE_SCREEN_BORDER_COLOUR, 12, {"ring"}},
      {kv::CODE_TITLES_COLOUR, 13, {"title", "legend", "greeting"}},
      {kv::CODE_SELECTIONS_COLOUR, 6, {"selections"}},
      {kv::CODE_BAR_COLOUR, 5, {"selections"}},
      {kv::CODE_BORDERS_COLOUR, 1, {"status line", "inner frame", "greeting"}},
      {kv::CODE_GREETING, 0, {"inner frame", "greeting"}},
      {kv::CODE_MENU_BORDER, 0, {"status line"}},
      {kv::CODE_DATE_FORMAT, 12, {"status line"}},
      {kv::CODE_BACKGROUND_COLOUR, 1,
       {"title", "legend", "greeting", "selections", "status line", "inner frame", "menu area"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // All marks are put back for a new row, because the change before it wiped some of them.
    for (const auto& m : marks) kv::put_string(m.column, m.row, 0, 0, "#");
    change(c.code, c.value);
    for (const auto& m : marks) {
      // The names are compared as strings, since two equal literals need not share one address.
      const bool wanted = std::find_if(c.repainted.begin(), c.repainted.end(),
                                       [&](const char* p) { return std::string(p) == m.part; }) != c.repainted.end();
      // Checks both ways: a listed part that kept its mark fails, and so does an unlisted part
      // that lost it.
      EXPECT_EQ(ch(m.column, m.row) != '#', wanted) << m.part;
    }
  }
}

// A clash moves the colour one further in the direction of the step. With selections at 7, a
// background going from 6 to 7 lands on 8, and one coming from 8 to 7 lands on 6. The bar counts
// just while it is on: background 4 becomes 5 with flags 0x0040 and stays 4 with 0x0000. The ring
// colour is not compared, so it may equal the background.
TEST_F(DisplayChangeTest, AColourThatWouldVanishIsSteppedPast) {
  // Background 2, titles 14, selections 7, bar 4 (bar on), bar text 11.
  const struct {
    const char* name;
    uint16_t code;
    int from, to;  // the user's step
    uint16_t display;
    int stored;
  } cases[] = {
      {"background onto the selections", kv::CODE_BACKGROUND_COLOUR, 6, 7, 0x0040, 8},
      {"background back onto the selections", kv::CODE_BACKGROUND_COLOUR, 8, 7, 0x0040, 6},
      {"background onto the titles", kv::CODE_BACKGROUND_COLOUR, 13, 14, 0x0040, 15},
      {"background onto the bar", kv::CODE_BACKGROUND_COLOUR, 3, 4, 0x0040, 5},
      {"background onto the bar, no bar", kv::CODE_BACKGROUND_COLOUR, 3, 4, 0x0000, 4},
      {"background wrapping back", kv::CODE_BACKGROUND_COLOUR, 0, 15, 0x0040, 15},
      {"titles onto the background", kv::CODE_TITLES_COLOUR, 1, 2, 0x0040, 3},
      {"titles back onto the background", kv::CODE_TITLES_COLOUR, 3, 2, 0x0040, 1},
      {"selections onto the background", kv::CODE_SELECTIONS_COLOUR, 3, 2, 0x0040, 1},
      {"bar onto the background", kv::CODE_BAR_COLOUR, 1, 2, 0x0040, 3},
      {"bar onto the bar text", kv::CODE_BAR_COLOUR, 10, 11, 0x0040, 12},
      {"bar text onto the bar", kv::CODE_BAR_TEXT_COLOUR, 5, 4, 0x0040, 3},
      {"screen border onto anything", kv::CODE_SCREEN_BORDER_COLOUR, 1, 2, 0x0040, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the row with a fresh record, form and caller. Without it the colour stored by one row
    // would be an obstacle for the next.
    SetUp();
    edited.display_flags = c.display;
    // Points into edited, so the same pointer sets the colour the step starts from and later reads
    // what was stored.
    uint8_t* field = nullptr;
    kv::ColourScheme& s = edited.colours;
    switch (c.code) {
      case kv::CODE_BACKGROUND_COLOUR: field = &s.background_colour; break;
      case kv::CODE_TITLES_COLOUR: field = &s.title_colour; break;
      case kv::CODE_SELECTIONS_COLOUR: field = &s.selection_colour; break;
      case kv::CODE_BAR_COLOUR: field = &s.bar_colour; break;
      case kv::CODE_BAR_TEXT_COLOUR: field = &s.bar_text_colour; break;
      default: field = &s.screen_border_colour; break;
    }
    *field = static_cast<uint8_t>(c.from);
    change(c.code, c.to);
    EXPECT_EQ(*field, c.stored);
    EXPECT_EQ(value_of(c.code), c.stored) << "the field shows it";
  }
}

// The values are chosen to keep clear of each other (background 1, selections 10, bar 6, bar text
// 13), so no colour is stepped past and the copies must equal exactly what was chosen.
TEST_F(DisplayChangeTest, TheDerivedColoursFollow) {
  change(kv::CODE_BACKGROUND_COLOUR, 1);
  change(kv::CODE_SELECTIONS_COLOUR, 10);
  change(kv::CODE_BORDERS_COLOUR, 5);
  change(kv::CODE_BAR_COLOUR, 6);
  change(kv::CODE_BAR_TEXT_COLOUR, 13);
  const kv::ColourScheme& c = edited.colours;
  EXPECT_EQ(c.menu_background_colour, 1);
  EXPECT_EQ(c.greeting_background_colour, 1);
  EXPECT_EQ(c.greeting_text_colour, 10);
  EXPECT_EQ(c.greeting_border_colour, 5);
  EXPECT_EQ(c.saved_bar_colour, 6);
  EXPECT_EQ(c.bar_letter_colour, 13);
  EXPECT_EQ(c.saved_bar_text_colour, 13);
  EXPECT_EQ(c.saved_bar_letter_colour, 13);
}

// The flags carry over from row to row. Date and time start switched on, so their first rows
// really clear a bit and the second rows really set it again.
TEST_F(DisplayChangeTest, TheSwitchesOfTheDisplayFields) {
  const struct {
    uint16_t code;
    int value;
    uint16_t set, cleared;
  } cases[] = {
      {kv::CODE_DATE_FORMAT, 12, 0, kv::DISPLAY_DATE},
      {kv::CODE_DATE_FORMAT, 0, kv::DISPLAY_DATE, 0},
      {kv::CODE_TIME_FORMAT, 4, 0, kv::DISPLAY_TIME},
      {kv::CODE_TIME_FORMAT, 3, kv::DISPLAY_TIME, 0},
      {kv::CODE_MENU_BORDER, 0, 0, kv::DISPLAY_BORDER},
      {kv::CODE_GREETING, 0, 0, kv::DISPLAY_GREETING},
      {kv::CODE_GREETING, 1, kv::DISPLAY_GREETING, 0},
      {kv::CODE_SELECTION_MODE, 2, kv::DISPLAY_HIGHLIGHT_BAR | kv::DISPLAY_MNEMONICS, 0},
      {kv::CODE_SELECTION_MODE, 1, kv::DISPLAY_HIGHLIGHT_BAR, kv::DISPLAY_MNEMONICS},
      {kv::CODE_SELECTION_MODE, 0, 0, kv::DISPLAY_HIGHLIGHT_BAR | kv::DISPLAY_MNEMONICS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.value));
    change(c.code, c.value);
    // A 0 in set or cleared makes its check hold by itself, so a row lists just the bits it is
    // about.
    EXPECT_EQ(edited.display_flags & c.set, c.set);
    EXPECT_EQ(edited.display_flags & c.cleared, 0);
    EXPECT_EQ(edited.display_flags & 0x0088, 0x0088) << "the beep and logo bits are not this screen's";
  }
}

// When the kept bar colour equals the background and the record came in without a bar, bar and
// text change places: 2 and 11 come back as 11 and 2, which keeps the bar visible. A record that
// came in with a bar gets its colours back as they were, even 2 on background 2.
TEST_F(DisplayChangeTest, TheBarComesBackInTheColoursKeptForIt) {
  // Background 2; the bar colours kept while the bar is off.
  const struct {
    const char* name;
    uint16_t caller_display;
    uint8_t kept_bar, kept_text;
    uint8_t bar, text;
  } cases[] = {
      {"as they were", 0x0040, 4, 11, 4, 11},
      {"a record without the bar", 0x0000, 4, 11, 4, 11},
      {"kept in the background's colour", 0x0000, 2, 11, 11, 2},
      {"the same, but the record had the bar", 0x0040, 2, 11, 2, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Set after SetUp, which would overwrite it with a copy of edited.
    caller.display_flags = c.caller_display;
    edited.colours.saved_bar_colour = c.kept_bar;
    edited.colours.saved_bar_text_colour = c.kept_text;
    // Turning the bar off overwrites bar_colour with the background's 2 but must leave the saved
    // colours alone, because the next change restores the bar from them.
    change(kv::CODE_SELECTION_MODE, 0);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(edited.colours.bar_colour, 2) << "no bar: the bar is the background";
    change(kv::CODE_SELECTION_MODE, 1);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(edited.colours.bar_colour, c.bar);
    EXPECT_EQ(edited.colours.bar_text_colour, c.text);
    EXPECT_EQ(edited.colours.bar_letter_colour, c.text);
    EXPECT_EQ(value_of(kv::CODE_BAR_COLOUR), c.bar) << "the field shows it";
    EXPECT_EQ(value_of(kv::CODE_BAR_TEXT_COLOUR), c.text);
  }
}

}  // namespace
