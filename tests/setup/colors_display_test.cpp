// The Colors & Display screen: drawn in the display's default colours with
// the running ones put back at the end, leaving without a change, "N",
// "Y" and F10 and where accepted settings go, the selection modes and the
// bar colour rows, the date and time formats, the mouse that follows the
// highlight bar, and a change in the Function Key Display alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/frame_state.h"
#include "setup/colors_display.h"
#include "setup/config_choices.h"
#include "setup_screen_fixture.h"
#include "toolkit/date_time.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"

namespace {

using kvtest::STILL_WAITING;
namespace key = kvtest::key;
namespace running = kvtest::running;

// Screen column where the row labels and the "Colors" and "Display" headings begin.
constexpr int LABEL_COL = 5;

// Three sets of settings are in play: the running configuration that the screen draws with, the
// caller's record that accepted settings go to, and the working record being edited. Each test
// starts with working equal to caller unless it changes them itself.
class ColorsDisplayTest : public kvtest::SetupScreenTest {
 protected:
  void SetUp() override {
    SetupScreenTest::SetUp();
    working = caller;
  }
  // Runs the screen on the scripted keys and returns what it ended with, or STILL_WAITING if the
  // keys run out while it is still open.
  int colours() {
    return run([&] { return kv::edit_colors_display(kv::config(), caller, working, "", preview, changed); });
  }
  std::string label_at(int row, size_t length) const { return row_text(row).substr(LABEL_COL, length); }

  kv::ConfigRecord working;
  kv::PreviewBox preview;
};

TEST_F(ColorsDisplayTest, TheScreenIsInTheDefaultColoursAndThePreviewInTheRecords) {
  std::vector<std::string> rows;
  uint8_t title = 0, preview_title = 0;
  kv::ColourScheme during;
  // The colours have to be sampled while the screen is still up, because the running ones are put
  // back when it ends. The callback runs once the scripted keys are used up, here at once since
  // there are none.
  when_keys_taken([&] {
    rows = screen();
    title = attribute(30, 2);
    preview_title = attribute(55, 7);
    during = kv::config().colours;
  });
  EXPECT_EQ(colours(), STILL_WAITING);
  EXPECT_NE(rows[2].find("C O L O R S   &   D I S P L A Y"), std::string::npos) << rows[2];
  EXPECT_EQ(rows[5].substr(LABEL_COL, 6), "Colors");
  EXPECT_EQ(rows[14].substr(LABEL_COL, 7), "Display");
  EXPECT_EQ(rows[6].substr(LABEL_COL, 36), "Titles & Subscripts ... [Lt Magenta]");
  EXPECT_EQ(rows[9].substr(LABEL_COL, 36), "Background ............ [Blue      ]");
  EXPECT_EQ(rows[17].substr(LABEL_COL, 36), "Selection Mode .. [Highlight Bar   ]");
  EXPECT_EQ(rows[19].substr(LABEL_COL, 36), "Date [Saturday  March 14, 2026     ]");
  EXPECT_NE(rows[22].find("F8 Function Key Display"), std::string::npos) << rows[22];
  EXPECT_EQ(during.title_colour, kv::COLOUR_DEFAULTS.title_colour);
  EXPECT_EQ(during.background_colour, kv::COLOUR_DEFAULTS.background_colour);
  EXPECT_EQ(title, attr(kv::COLOUR_DEFAULTS.title_colour, kv::COLOUR_DEFAULTS.background_colour));
  // The preview uses the record's colours although everything around it is drawn in the defaults,
  // so the two attributes come from different schemes.
  EXPECT_EQ(preview_title, attr(running::TITLE, running::BACKGROUND));
}

// Right and then Left brings the first colour back to where it was. A change is judged by the
// values at the end, not by whether a key was pressed. A negative seen_row means the watched text
// never appeared.
TEST_F(ColorsDisplayTest, LeavingWithoutAChangeAsksNothingAndPutsTheColoursBack) {
  const kv::ColourScheme before = kv::config().colours;
  keys({key::RIGHT, key::LEFT, key::ESC});
  watch_for("Save?");
  EXPECT_EQ(colours(), kv::KEY_ESC);
  EXPECT_LT(seen_row, 0);
  EXPECT_EQ(kv::config().colours, before);
  EXPECT_FALSE(changed);
}

// Esc after a change opens the question, and F10 accepts without one. In the third case the first
// Esc asks, the second goes back to the screen, the third asks again and Y accepts.
TEST_F(ColorsDisplayTest, WhatTheAnswersDo) {
  const kv::ConfigRecord start_caller = caller;
  const kv::ColourScheme running_colours = kv::config().colours;
  const struct {
    const char* name;
    std::vector<uint16_t> leave;
    int result;
    bool accepted;
  } cases[] = {
      {"No", {key::ESC, key::N}, 'N', false},
      {"Yes", {key::ESC, key::Y}, 'Y', true},
      {"Esc stays, then Yes", {key::ESC, key::ESC, key::ESC, key::Y}, 'Y', true},
      {"F10", {key::F10}, kv::KEY_F10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An accepted case writes to the caller's record and the running colours, so all of them are
    // reset before each case.
    caller = start_caller;
    kv::config().colours = running_colours;
    working = caller;
    // Cleared in working only, so it differs from caller when the screen opens. It has to survive
    // "N" as well: refusing puts this screen's own settings back without copying the caller's
    // whole record over working.
    working.display_flags &= static_cast<uint16_t>(~kv::DISPLAY_ERROR_BEEP);  // changed on the calling screen
    changed = false;
    // The highlight starts on the first colour, row 6, and three Downs reach Background on row 9.
    keys({key::DOWN, key::DOWN, key::DOWN, key::RIGHT});  // the background from blue to green
    for (uint16_t k : c.leave) keys({k});
    EXPECT_EQ(colours(), c.result);
    EXPECT_EQ(changed, c.accepted);
    // Colour 2 is the green chosen above. Caller, working and the running configuration have to
    // agree on the result in either outcome.
    const uint8_t background = c.accepted ? 2 : running::BACKGROUND;
    EXPECT_EQ(caller.colours.background_colour, background);
    EXPECT_EQ(working.colours.background_colour, background);
    EXPECT_EQ(kv::config().colours.background_colour, background);
    EXPECT_EQ(kv::config().colours.title_colour, running::TITLE) << "the running colours, not the defaults";
    EXPECT_EQ(working.display_flags & kv::DISPLAY_ERROR_BEEP, 0) << "not a switch of this screen";
    EXPECT_FALSE(config_file_exists()) << "the configuration screen writes MENU.CNF";
  }
}

TEST_F(ColorsDisplayTest, NoHighlightBarHidesTheBarRowsAndHighlightBarBringsThemBack) {
  // Flags 01CFh contain the bar bit 40h but not the mnemonics bit 10h, so the screen opens on
  // Highlight Bar with both bar rows visible.
  kv::config().display_flags = caller.display_flags = working.display_flags = 0x01CF;
  // To Selection Mode, "No Highlight Bar", then up: past the hidden rows.
  keys({key::END, key::UP, key::UP, key::LEFT});
  // With the bar rows visible the third Up would stop on row 12, Selections In Bar. Hidden, rows
  // 11 and 12 are skipped and it lands on Screen Border.
  keys({key::UP, key::UP, key::UP});
  std::vector<std::string> hidden_rows;
  std::string highlighted;
  when_keys_taken([&] {
    hidden_rows = screen();
    // Finds the highlighted row by colour: column 31 lies inside every value field, and only the
    // current row has the default bar colours there.
    for (int r = 6; r <= 19; ++r)
      if (attribute(31, r) == attr(kv::COLOUR_DEFAULTS.bar_text_colour, kv::COLOUR_DEFAULTS.bar_colour))
        highlighted = label_at(r, 13);
  });
  EXPECT_EQ(colours(), STILL_WAITING);
  EXPECT_EQ(hidden_rows[11].substr(LABEL_COL, 36), std::string(36, ' '));
  EXPECT_EQ(hidden_rows[12].substr(LABEL_COL, 36), std::string(36, ' '));
  EXPECT_EQ(highlighted, "Screen Border") << "up from Menu Border past the hidden rows";
  // Without a bar the preview's sample line is an ordinary selection; with one it reads "Text In
  // Bar".
  EXPECT_EQ(hidden_rows[11].substr(48, 21), "    A)  Selection 1  ");
}

TEST_F(ColorsDisplayTest, TheBarColoursComeBackWithTheBar) {
  kv::config().display_flags = caller.display_flags = working.display_flags = 0x01CF;
  keys({key::END, key::UP, key::UP, key::LEFT, key::RIGHT});  // no bar, then the bar again
  // The same three Ups as in the test above now end on a bar row, which shows that the rows can be
  // reached again and are not merely repainted.
  keys({key::UP, key::UP, key::UP});                          // up to Selections In Bar
  std::vector<std::string> rows;
  std::string highlighted;
  when_keys_taken([&] {
    rows = screen();
    for (int r = 6; r <= 19; ++r)
      if (attribute(31, r) == attr(kv::COLOUR_DEFAULTS.bar_text_colour, kv::COLOUR_DEFAULTS.bar_colour))
        highlighted = label_at(r, 17);
  });
  EXPECT_EQ(colours(), STILL_WAITING);
  EXPECT_EQ(rows[11].substr(LABEL_COL, 36), "Highlight Bar ......... [Brown     ]");
  EXPECT_EQ(rows[12].substr(LABEL_COL, 36), "Selections In Bar ..... [Lt Cyan   ]");
  EXPECT_EQ(highlighted, "Selections In Bar");
  EXPECT_EQ(rows[11].substr(48, 21), "    A)  Text In Bar  ");
  // The preview's bar line is in the record's own bar colours, not in the defaults used for the
  // screen's highlight.
  EXPECT_EQ(attribute(53, 11), attr(running::BAR_TEXT, running::BAR));
}

// The mnemonics bit decides by itself: 0010h opens as Mnemonics and shows the bar rows even though
// the bar bit is clear.
TEST_F(ColorsDisplayTest, TheSelectionModeARecordOpensWith) {
  const struct {
    uint16_t flags;
    const char* mode;
    bool bar_rows;
  } cases[] = {
      {0x0000, "No Highlight Bar", false},
      {0x0040, "Highlight Bar   ", true},
      {0x0050, "Mnemonics       ", true},
      {0x0010, "Mnemonics       ", true},  // the mnemonics bit alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    caller.display_flags = working.display_flags = c.flags;
    std::vector<std::string> rows;
    when_keys_taken([&] { rows = screen(); });
    EXPECT_EQ(colours(), STILL_WAITING);
    // "Selection Mode .. [" is 19 characters long, so the 16-character value starts right after
    // the bracket.
    EXPECT_EQ(rows[17].substr(LABEL_COL + 19, 16), c.mode);
    EXPECT_EQ(rows[11].substr(LABEL_COL, 13) == "Highlight Bar", c.bar_rows) << rows[11];
  }
}

// The lists wrap round. From date entry 1, two Lefts go to 0 and then to the last entry; from time
// entry 0, one Left is enough. Choosing "Not Displayed" also clears the matching display bit, so
// style and flag agree.
TEST_F(ColorsDisplayTest, MnemonicsSetsBothBitsAndNotDisplayedStoresItsIndex) {
  caller.date_style = 1;
  caller.time_style = 0;
  working = caller;
  keys({key::END, key::LEFT, key::LEFT});          // the date: "Not Displayed"
  keys({key::UP, key::LEFT});                      // the time: "Not Displayed"
  keys({key::UP, key::RIGHT, key::F10});           // Mnemonics
  EXPECT_EQ(colours(), kv::KEY_F10);
  EXPECT_EQ(caller.date_style, kv::CONFIG_NO_DATE);
  EXPECT_EQ(caller.time_style, kv::CONFIG_NO_TIME);
  EXPECT_EQ(caller.display_flags & (kv::DISPLAY_DATE | kv::DISPLAY_TIME), 0);
  EXPECT_EQ(caller.display_flags & 0x0050, 0x0050);
  EXPECT_EQ(working.date_style, kv::CONFIG_NO_DATE);
}

// Styles 40 and 9 lie beyond the thirteen date and five time entries. The screen has to show some
// entry for them, but accepting another change must not write that entry over the stored byte.
TEST_F(ColorsDisplayTest, ADamagedStyleIsKeptUnlessChanged) {
  caller.date_style = 40;
  caller.time_style = 9;
  working = caller;
  keys({key::RIGHT, key::F10});  // a colour changed, the styles not
  EXPECT_EQ(colours(), kv::KEY_F10);
  EXPECT_EQ(caller.date_style, 40);
  EXPECT_EQ(caller.time_style, 9);
}

// Left steps back through No Highlight Bar, Highlight Bar and Mnemonics, and wraps. From no bar,
// two steps pass Mnemonics and end on the bar. From the bar, two steps pass No Highlight Bar and
// end on Mnemonics, and the mouse is still on at the end.
TEST_F(ColorsDisplayTest, TheMouseFollowsTheHighlightBar) {
  pc::MachineProfile with_mouse;
  with_mouse.mouse = true;
  make_machine(with_mouse);
  kv::init_screen();
  const struct {
    uint16_t before;
    int steps;  // Left on Selection Mode
    int mouse_before;
    int mouse_after;
  } cases[] = {
      {0x0040, 1, 1, 0},  // the bar switched off: no mouse
      {0x0000, 2, 0, 1},  // switched on: the driver answers
      {0x0040, 2, 1, 1},  // bar to mnemonics: as it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    caller.display_flags = working.display_flags = c.before;
    // Both mouse switches are set by hand so that each case starts from a known state, whatever
    // the previous one left behind.
    kv::frame_state().mouse_present = kv::input_state().use_mouse = c.mouse_before;
    keys({key::END, key::UP, key::UP});
    repeat(key::LEFT, c.steps);
    keys({key::F10});
    EXPECT_EQ(colours(), kv::KEY_F10);
    EXPECT_EQ(kv::frame_state().mouse_present, c.mouse_after);
    EXPECT_EQ(kv::input_state().use_mouse, c.mouse_after);
  }
}

// Alt-H is the first row and has the top two bits, 8000h for active and 4000h for shown. Left
// takes it from shown to active only, so F33Fh becomes B33Fh. F2 returns to this screen, where Esc
// has to ask although no colour or format changed.
TEST_F(ColorsDisplayTest, AFunctionKeyChangeAloneIsAChange) {
  caller.function_key_flags = working.function_key_flags = 0xF33F;
  keys({key::F8, key::LEFT, key::F2, key::ESC, key::Y});
  watch_for("Save?");
  EXPECT_EQ(colours(), 'Y');
  EXPECT_GE(seen_row, 0);
  EXPECT_EQ(caller.function_key_flags, 0xB33F) << "Alt-H active, not shown";
  EXPECT_EQ(working.function_key_flags, 0xB33F);
}

// Right takes Alt-H from off to active but not shown, 8000h. The one F10 closes both the inner
// display and the screen behind it.
TEST_F(ColorsDisplayTest, F10InTheFunctionKeyDisplayEndsTheScreenAccepted) {
  caller.function_key_flags = working.function_key_flags = 0x0000;
  keys({key::F8, key::RIGHT, key::F10});
  EXPECT_EQ(colours(), kv::KEY_F10);
  EXPECT_EQ(caller.function_key_flags, 0x8000);
}

// Working differs from caller only in the log-on flags, which the preview reads but this screen
// does not edit. They must not count as a change, so Esc leaves without asking and caller keeps
// its 0.
TEST_F(ColorsDisplayTest, ThePreviewShowsTheNamesAsChosenButTheyAreNoChangeHere) {
  caller.log_on_flags = 0;
  working = caller;
  working.log_on_flags = kv::LOG_ON_SHOW_USER | kv::LOG_ON_USER_NAME;
  std::string top;
  keys({key::ESC});
  on_idle = [&](kv::InputEvent&) {
    // Keeps the first non-empty reading and ignores later idle calls.
    if (top.empty()) top = row_text(6, 44, 31);
  };
  EXPECT_EQ(colours(), kv::KEY_ESC) << "no question";
  EXPECT_NE(top.find(" User "), std::string::npos) << top;
  EXPECT_EQ(caller.log_on_flags, 0);
}

}  // namespace
