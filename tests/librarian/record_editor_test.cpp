// The record editor: its screen, the category check, the three fields of
// a record from a merge file, the change flag, the required fields; and
// its one-line field editor's keys and refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "librarian/line_field_editor.h"
#include "librarian/record_editor.h"
#include "librarian_fixture.h"
#include "support/key_names.h"
#include "support/screen_assert.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/video_state.h"

namespace {

using kvtest::Step;
using kvtest::typing;

// Bit 7 of the BIOS keyboard flags at 0040:0017, the byte the tests write at address 417h: set
// while Insert is on.
constexpr uint8_t kInsertLock = 0x80;

// Drives edit_search_entry with prepared keys. The check of a step runs before its key is given,
// so it sees the result of the keys before it.
class RecordEditorTest : public kvtest::LibrarianTest {
 protected:
  // Program, company, category and executable are filled, so that F10 is accepted unless a test
  // empties one of the required fields.
  static kv::SearchPageEntry entry(const std::string& program, const std::string& category, uint8_t flag) {
    kv::SearchPageEntry e;
    e.flag = flag;
    put(e.program, program);
    put(e.company, "Maker");
    put(e.category, category);
    put(e.executable, "RUN.EXE");
    return e;
  }
  // Runs the editor on the entry as the browse screen's F3 does.
  int edit(kv::SearchPageEntry& e, std::vector<Step> steps) {
    // The entry is edited in place: what was typed is still in e after Esc, and taking it back is
    // left to the caller.
    int key = -1;
    run_steps(std::move(steps), [&] {
      // The labels and values are drawn before the editor starts, and the flag decides which
      // fields appear: a merged record shows three of the six.
      kv::draw_edit_labels(e.flag);
      kv::draw_edit_values(e, e.flag);
      key = kv::edit_search_entry(e, kv::EDIT_MODE_CHANGE, changed);
    });
    return key;
  }
  uint8_t editing() const {
    return kv::colour_attribute(kv::config().colours.bar_letter_colour, kv::config().colours.bar_colour);
  }
  // The field being edited: the screen row of the cell at column 15 in
  // the editing colours.
  int field_row() const {
    // Column 15 is the first cell of every value, so one cell in a row is enough to tell whether
    // its field is being edited. The result is -1 when no field has the editing colours.
    for (int r = 0; r < 25; ++r) {
      if (pc::screen_attribute(*machine, 15, r) == editing()) return r;
    }
    return -1;
  }
  std::function<void()> on_field(int want) {
    return [this, want] { EXPECT_EQ(field_row(), want); };
  }
  // Neither 0 nor 1 at the start, so a test that expects one of them also shows that the editor
  // has set it.
  int changed = -1;
};

TEST_F(RecordEditorTest, TheScreenShowsLabelsValuesCategoriesAndKeyBar) {
  kv::SearchPageEntry e = entry("WordPerfect", "W", kv::SEARCH_FLAG_EDITED);
  put(e.filename1, "WP.FIL");
  const kv::ColourScheme& c = kv::config().colours;
  edit(e, {{0, [&] {
    EXPECT_TRUE(kvtest::text_at(*machine, 24, 0, "   Editing displayed record    "));
    EXPECT_TRUE(kvtest::span_attribute(*machine, 24, 0, 31, kv::colour_attribute(c.background_colour, c.selection_colour)));
    EXPECT_TRUE(kvtest::span_attribute(*machine, 0, 0, 24, kv::colour_attribute(c.selection_colour, c.selection_colour)))
        << "the row filled";
    const char* labels[] = {"Program    :", "Company    :", "Category   :", "Executable :", "Filename1  :", "Filename2  :"};
    // The fields stand two rows apart: program 3, company 5, category 7, executable 9, and the
    // file names 11 and 13. These are the rows that field_row() and on_field() work with in the
    // other tests.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(kvtest::text_at(*machine, 1, 3 + 2 * i, labels[i]));
    EXPECT_TRUE(kvtest::text_at(*machine, 15, 11, "WP.FIL      "));
    // A field that is not being edited has the ordinary value colours, over the 12 columns of a
    // file name; the program below has 23 columns in the editing colours.
    EXPECT_TRUE(kvtest::span_attribute(*machine, 15, 11, 12, kv::colour_attribute(c.background_colour, c.selection_colour)));
    EXPECT_TRUE(kvtest::span_attribute(*machine, 15, 3, 23, editing())) << "the program is edited first";
    EXPECT_TRUE(kvtest::text_at(*machine, 54, 3, "  A Application         "));
    EXPECT_TRUE(kvtest::text_at(*machine, 54, 6, "DTP Desktop Publishing  "));
    EXPECT_TRUE(kvtest::text_at(*machine, 54, 18, "WIN Windows Applications"));
    // Two entries of 44 characters: a gap of 10 from column 12.
    EXPECT_TRUE(kvtest::row_reads(*machine, 24, "            F10 Save Edits and return          Esc Discard Changes"));
    EXPECT_TRUE(kvtest::span_attribute(*machine, 0, 24, 2, kv::colour_attribute(c.selection_colour, c.selection_colour)));
    EXPECT_EQ(text(2, 16, 20), std::string(20, ' ')) << "the help lines are for adding only";
  }}});
}

TEST_F(RecordEditorTest, TheCategoryMustBeACodeOfTheTable) {
  struct Case {
    std::string typed;
    std::string stored;  // after Down
    bool refused;
  };
  // The codes are typed in small letters and stored in capitals. An empty field is refused in the
  // same way as an unknown code, and the code from before the edit comes back.
  const Case cases[] = {
      {"wp", "G", true},    // WP is no code: message 9, the old code back
      {"gr", "GR", false},  // Graphics
      {"win", "WIN", false},
      {"", "G", true},      // empty
      {"a", "A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    kv::SearchPageEntry e = entry("Game", "G", kv::SEARCH_FLAG_EDITED);
    std::string message;
    // Two Downs pass the program and the company, and one Backspace removes the single letter G,
    // as the cursor starts after the text.
    std::vector<Step> steps = {{kvtest::kDown}, {kvtest::kDown}, {kvtest::kBackspace}};
    steps = steps + typing(c.typed) + std::vector<Step>{{kvtest::kDown}};
    if (c.refused) {
      // The message is on the screen when this step's check runs; Enter then closes it.
      steps.push_back({kvtest::kEnter, [&] { message = row(13); }});
      steps.push_back({kvtest::kEsc, [&] {
        EXPECT_EQ(field_row(), 7) << "the category is edited again";
        EXPECT_EQ(text(15, 7, 3), "G  ");
      }});
    } else {
      // An accepted code lets Down go on to the executable in row 9.
      steps.push_back({kvtest::kEsc, on_field(9)});
    }
    edit(e, steps);
    if (c.refused) {
      EXPECT_NE(message.find("That is not a valid category."), std::string::npos) << message;
    }
    EXPECT_EQ(e.category.data(), c.stored);
  }
}

TEST_F(RecordEditorTest, ARecordFromAMergeFileShowsAndEditsOnlyItsFirstThreeFields) {
  kv::SearchPageEntry e = entry("Lotus 1-2-3", "S", kv::SEARCH_FLAG_MERGED);
  // The rows run 3, 5, 7 with Down, then back to 3, and Up from there gives 7 again. The hidden
  // fields are left out of the round in both directions.
  edit(e, {{kvtest::kDown, [&] {
             EXPECT_EQ(text(1, 9, 14), std::string(14, ' ')) << "no executable label";
             EXPECT_EQ(text(15, 9, 12), std::string(12, ' ')) << "no executable value";
             EXPECT_TRUE(kvtest::text_at(*machine, 1, 7, "Category   :"));
           }},
           {kvtest::kDown, on_field(5)},
           {kvtest::kDown, on_field(7)},
           {kvtest::kUp, on_field(3)},   // back to the program after the category
           {kvtest::kF10, on_field(7)}}); // and up from the program to the category
  // Moving through the fields does not count as a change.
  EXPECT_EQ(changed, 0);
}

TEST_F(RecordEditorTest, TheChangeFlagStaysOnceAFieldChanged) {
  struct Case {
    const char* what;
    std::vector<Step> keys;
    int changed;
    std::string program;
  };
  // The flag tells whether a field was changed at some time, not whether the text differs at the
  // end: "Edit" becomes "Editx" and then "Edit" again, and the flag is still 1. Esc sets it to 0
  // although the entry keeps "Editx", so a caller must go by the flag and not by the text.
  const std::vector<Case> cases = {
      {"nothing typed", {{kvtest::kDown}, {kvtest::kF10}}, 0, "Edit"},
      {"changed and changed back",
       typing("x") + std::vector<Step>{{kvtest::kDown}, {kvtest::kUp}, {kvtest::kBackspace}, {kvtest::kF10}}, 1, "Edit"},
      {"changed, then Esc", typing("x") + std::vector<Step>{{kvtest::kDown}, {kvtest::kEsc}}, 0, "Editx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kv::SearchPageEntry e = entry("Edit", "A", kv::SEARCH_FLAG_EDITED);
    const int key = edit(e, c.keys);
    EXPECT_EQ(changed, c.changed);
    // Esc comes back as its ASCII code 1Bh. F10 has no ASCII code, so its scan code 44h stands in
    // the high byte with 0 below it.
    EXPECT_EQ(key, c.keys.back().key == kvtest::kEsc ? 0x1B : 0x4400);
    EXPECT_STREQ(e.program.data(), c.program.c_str());
  }
}

TEST_F(RecordEditorTest, TheFileNamesAreUpperCasedAndTheCompanyKeptAsTyped) {
  kv::SearchPageEntry e = entry("Zork", "G", kv::SEARCH_FLAG_EDITED);
  // The company is emptied so that the typed text is all it holds; the executable is cleared with
  // keys instead.
  put(e.company, "");
  std::vector<Step> steps = std::vector<Step>{{kvtest::kDown}} + typing("infocom") +
                            std::vector<Step>{{kvtest::kDown}, {kvtest::kDown}};
  // Seven Backspaces for the seven characters of RUN.EXE.
  for (int i = 0; i < 7; ++i) steps.push_back({kvtest::kBackspace});
  steps = steps + typing("zork.exe") + std::vector<Step>{{kvtest::kDown}} + typing("zork1.dat") +
          std::vector<Step>{{kvtest::kDown}} + typing("Zork2.Dat") + std::vector<Step>{{kvtest::kF10}};
  edit(e, steps);
  EXPECT_STREQ(e.company.data(), "infocom");
  EXPECT_STREQ(e.executable.data(), "ZORK.EXE");
  EXPECT_STREQ(e.filename1.data(), "ZORK1.DAT");
  EXPECT_STREQ(e.filename2.data(), "ZORK2.DAT");
  EXPECT_EQ(changed, 1);
}

TEST_F(RecordEditorTest, F10NeedsProgramExecutableAndCategoryButNotTheCompany) {
  struct Case {
    const char* what;
    std::string program, category, executable, company;
    bool saved;
  };
  const Case cases[] = {
      {"all four", "P", "A", "P.EXE", "M", true},
      {"no company", "P", "A", "P.EXE", "", true},
      {"no program", "", "A", "P.EXE", "M", false},
      {"no executable", "P", "A", "", "M", false},
      {"no category", "P", "", "P.EXE", "M", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kv::SearchPageEntry e = entry(c.program, c.category, kv::SEARCH_FLAG_EDITED);
    put(e.executable, c.executable);
    put(e.company, c.company);
    std::string message;
    std::vector<Step> steps = {{kvtest::kF10}};
    if (!c.saved) {
      // A refused F10 puts up the message and the edit goes on afterwards, so two more keys are
      // needed: Enter for the message and Esc to leave.
      steps.push_back({kvtest::kEnter, [&] { message = row(13); }});
      steps.push_back({kvtest::kEsc, on_field(3)});  // still on the program
    }
    const int key = edit(e, steps);
    EXPECT_EQ(key, c.saved ? 0x4400 : 0x1B);
    // In this message "Description" is the program and "Class" the category. When the record is
    // saved, message stays empty and the text is not found in it.
    EXPECT_EQ(message.find("Executable, Description and Class fields must be filled in.") != std::string::npos, !c.saved)
        << message;
  }
}

TEST_F(RecordEditorTest, AddingShowsTheHelpLinesAndMarksTheRecordAsTyped) {
  // The flag of a new entry is 0, which shows all six fields as for a typed record.
  kv::SearchPageEntry e{};
  int key = 0;
  run_steps(typing("New") + std::vector<Step>{{kvtest::kEsc, [&] {
              EXPECT_TRUE(kvtest::text_at(*machine, 2, 16, "Fill in the appropriate values.  The top four"));
              EXPECT_TRUE(kvtest::text_at(*machine, 2, 19, "to be in the same directory as the executable file."));
              EXPECT_TRUE(kvtest::text_at(*machine, 2, 21, "accurate disk searches. "));
              EXPECT_TRUE(kvtest::text_at(*machine, 1, 13, "Filename2  :"));
            }}},
            [&] {
              kv::draw_edit_labels(e.flag);
              kv::draw_edit_values(e, e.flag);
              key = kv::edit_search_entry(e, kv::EDIT_MODE_ADD, changed);
            });
  EXPECT_EQ(key, 0x1B);
  // The mark is set even though Esc ended the edit, so it says nothing about whether the record
  // was kept.
  EXPECT_EQ(e.flag, kv::SEARCH_FLAG_EDITED);
}

TEST_F(RecordEditorTest, EscLeavesThePageEntryAsItWas) {
  open_database();
  ASSERT_EQ(kv::add_search_record(record("OLD.EXE", "Old", "Old Maker")), 0);
  // The page is filled by way of the sort order, so the order must be built before the page is
  // loaded. With one record in the database, page[0] is that record.
  kv::build_sort_order();
  kv::load_record_page(0);
  // A copy, not a reference: the page entry itself is what the edits below work on.
  const kv::SearchPageEntry before = kv::search_state().page[0];
  // Two fields are changed before Esc, so an editor that gave back only the current field would be
  // noticed.
  run_steps(typing("XX") + std::vector<Step>{{kvtest::kDown}} + typing("YY") + std::vector<Step>{{kvtest::kEsc}},
            [&] { EXPECT_EQ(kv::edit_current_record(0, changed), 0x1B); });
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(kv::search_state().page[0], before);
  // The same entry is edited again, now with F10: the flag becomes 1 and the text reaches the
  // page.
  run_steps(typing("XX") + std::vector<Step>{{kvtest::kF10}},
            [&] { EXPECT_EQ(kv::edit_current_record(0, changed), 0x4400); });
  EXPECT_EQ(changed, 1);
  EXPECT_STREQ(kv::search_state().page[0].program.data(), "OldXX");
}

// The field editor alone, at column 10 of row 5.
class LineFieldTest : public kvtest::LibrarianTest {
 protected:
  struct Result {
    int key;
    std::string text;
    int beeps;
  };
  // Runs one edit and gives back the key that ended it, the text and the number of refusals. With
  // the default mask Enter and F10 end the edit, while Tab and F1 are refused.
  Result run(int width, const std::string& start, std::vector<uint16_t> keys, bool insert, uint32_t mask = 0x1E01,
             int flags = kv::CHARS_ALL, int auto_exit = 0) {
    // The editor takes insert or overwrite from the keyboard flags, so the byte is written in both
    // cases; otherwise the mode of the run before would stay.
    machine->memory.write8(0x417, insert ? kInsertLock : 0);
    // Tones of an earlier run in the same test would be counted again.
    machine->speaker.tones.clear();
    std::vector<Step> steps;
    for (uint16_t k : keys) steps.push_back({k});
    std::string text = start;
    int key = 0;
    run_steps(steps, [&] {
      kv::set_cursor_position(10, 5);
      key = kv::edit_line_field(width, mask, 1, text, auto_exit, flags, 0x0F, 0x04);
    });
    int beeps = 0;
    // A refusal is heard as a tone of 500 Hz; tones of another frequency are not counted.
    for (const pc::Tone& t : machine->speaker.tones) beeps += t.frequency_hz == 500 ? 1 : 0;
    return {key, text, beeps};
  }
};

TEST_F(LineFieldTest, KeysEditTheTextAndRefusedOnesBeep) {
  using kvtest::kBackspace, kvtest::kDel, kvtest::kEnd, kvtest::kEnter, kvtest::kHome, kvtest::kLeft, kvtest::kRight;
  const uint16_t a = kvtest::key_of('a'), x = kvtest::key_of('x');
  struct Case {
    const char* what;
    int width;
    std::string start;
    std::vector<uint16_t> keys;
    bool insert;
    Result want;
  };
  const std::string full23(23, 'p');
  // The cursor starts after the last character, so Home or Left comes first where a case needs it
  // elsewhere. At the end of a full field there is no cell left to overwrite, but after Home there
  // is. Insert would make 24 characters out of 23 wherever the cursor stands, so it is refused
  // even there. With the cursor at the end, the first Home moves without a beep; Left and the
  // second Home then give the two beeps.
  const Case cases[] = {
      {"typing at the end", 10, "ab", {x, kEnter}, false, {0x0D, "abx", 0}},
      {"overwrite replaces", 10, "abc", {kHome, x, kEnter}, false, {0x0D, "xbc", 0}},
      {"insert inserts", 10, "abc", {kHome, x, kEnter}, true, {0x0D, "xabc", 0}},
      {"overwrite after the 23rd character beeps", 23, full23, {x, kEnter}, false, {0x0D, full23, 1}},
      {"overwrite inside a full field", 23, full23, {kHome, x, kEnter}, false, {0x0D, "x" + full23.substr(1), 0}},
      {"insert into a full field beeps anywhere", 23, full23, {kHome, x, kEnter}, true, {0x0D, full23, 1}},
      {"Backspace removes before the cursor", 10, "abc", {kLeft, kBackspace, kEnter}, false, {0x0D, "ac", 0}},
      {"Backspace at the start beeps", 10, "abc", {kHome, kBackspace, kEnter}, false, {0x0D, "abc", 1}},
      {"Del removes at the cursor", 10, "abc", {kHome, kDel, kEnter}, false, {0x0D, "bc", 0}},
      {"Del at the end beeps", 10, "abc", {kDel, kEnter}, false, {0x0D, "abc", 1}},
      {"Left and Home at the start beep", 10, "ab", {kHome, kLeft, kHome, kEnter}, false, {0x0D, "ab", 2}},
      {"Right and End at the end beep", 10, "ab", {kRight, kEnd, kEnter}, false, {0x0D, "ab", 2}},
      {"a key outside the mask beeps", 10, "ab", {kvtest::kTab, kvtest::kF1, kEnter}, false, {0x0D, "ab", 2}},
      {"an exit key of the mask ends", 10, "ab", {kvtest::kF10}, false, {0x4400, "ab", 0}},
      {"a blank is a character", 10, "a", {kvtest::key_of(' '), a, kEnter}, false, {0x0D, "a a", 0}},
  };
  for (const Case& c : cases) {
    const Result got = run(c.width, c.start, c.keys, c.insert);
    EXPECT_EQ(got.key, c.want.key) << c.what;
    EXPECT_EQ(got.text, c.want.text) << c.what;
    EXPECT_EQ(got.beeps, c.want.beeps) << c.what;
  }
}

TEST_F(LineFieldTest, TheCharacterFlagsChooseWhatIsTakenAndTheCaseOfLetters) {
  struct Case {
    int flags;
    std::string typed;
    std::string kept;
  };
  // Letters, digits, blanks and other characters are chosen separately. With capitals only, "aB1
  // -" keeps "AB": the small a is converted, not refused, while the digit, the blank and the dash
  // are dropped.
  const Case cases[] = {
      {kv::CHARS_ALL, "aB1 -", "aB1 -"},
      {kv::CHARS_LETTERS_UPPER, "aB1 -", "AB"},
      {kv::CHARS_LETTERS_LOWER | kv::CHARS_DIGITS, "aB1 -", "ab1"},
      {kv::CHARS_DIGITS | kv::CHARS_BLANK, "aB1 -", "1 "},
      {kv::CHARS_OTHERS, "aB1 -", "-"},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> keys;
    for (char ch : c.typed) keys.push_back(kvtest::key_of(ch));
    keys.push_back(kvtest::kEnter);
    const Result got = run(10, "", keys, false, 0x1E01, c.flags);
    EXPECT_EQ(got.text, c.kept) << c.flags;
    // One beep for each character not taken: 5 typed and 2 kept make 3.
    EXPECT_EQ(got.beeps, static_cast<int>(c.typed.size() - c.kept.size())) << c.flags;
  }
}

TEST_F(LineFieldTest, BadArgumentsAndAFullFieldWithAutoExit) {
  EXPECT_EQ(run(0, "", {}, false).key, kv::FIELD_BAD_ARGUMENT);
  // The width may be 200 at most, so 201 is the first value too large.
  EXPECT_EQ(run(201, "", {}, false).key, kv::FIELD_BAD_ARGUMENT);
  // A starting text longer than the field is refused, not cut. No keys are given in these three
  // calls, as they return before waiting for one.
  EXPECT_EQ(run(3, "abcd", {}, false).key, kv::FIELD_BAD_ARGUMENT);
  // The third character fills the field of three, and the edit ends without Enter.
  EXPECT_EQ(run(3, "ab", {kvtest::key_of('c')}, false, 0x1E01, kv::CHARS_ALL, 1).key, kv::FIELD_FULL);
  EXPECT_EQ(run(3, "ab", {kvtest::key_of('c')}, true, 0x1E01, kv::CHARS_ALL, 1).key, kv::FIELD_FULL);
  // Overwrite: full when the cursor reaches the width, not the text.
  const Result middle = run(3, "abc", {kvtest::kHome, kvtest::key_of('x'), kvtest::kEnter}, false, 0x1E01,
                            kv::CHARS_ALL, 1);
  // Home and x leave the cursor on the second cell, so the edit goes on although all three cells
  // hold a character, and Enter has to end it.
  EXPECT_EQ(middle.key, 0x0D);
  EXPECT_EQ(middle.text, "xbc");
}

TEST_F(LineFieldTest, TheFieldIsDrawnAtTheCursorAndTheCursorFollowsTheInsertLock) {
  std::vector<int> shapes;
  // Called before the key of its step: first with Insert off, then after the first Ins has
  // switched it on, and last after the second has switched it off again.
  const auto shape = [&] { shapes.push_back(kv::get_cursor_lines()); };
  machine->memory.write8(0x417, 0);
  std::string text = "ab";
  run_steps({{kvtest::kIns, [&] {
               shape();
               // The field is filled with blanks to its full width of five.
               EXPECT_TRUE(kvtest::text_at(*machine, 10, 5, "ab   "));
               // Foreground 0Fh on background 04h gives 4Fh.
               EXPECT_TRUE(kvtest::span_attribute(*machine, 10, 5, 5, 0x4F));
               int x = 0, y = 0;
               kv::get_cursor_position(x, y);
               // The field starts at column 10 and the text has two characters.
               EXPECT_EQ(x, 12) << "after the text";
             }},
             {kvtest::kIns, shape},
             {kvtest::kEnter, shape}},
            [&] {
              kv::set_cursor_position(10, 5);
              kv::edit_line_field(5, 0x1E01, 1, text, 0, kv::CHARS_ALL, 0x0F, 0x04);
            });
  const kv::VideoState& v = kv::video_state();
  // The start line in the high byte and the end line in the low one, the form in which
  // get_cursor_lines() gives the shape.
  const int normal = v.startup_cursor_start * 256 + v.startup_cursor_end;
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0], normal);
  EXPECT_EQ(shapes[1] >> 8, 0) << "a block from line 0 with the Insert lock on";
  EXPECT_NE(shapes[1], normal);
  EXPECT_EQ(shapes[2], normal);
  EXPECT_EQ(kv::get_cursor_lines(), normal) << "the normal shape after the edit";
}

}  // namespace
