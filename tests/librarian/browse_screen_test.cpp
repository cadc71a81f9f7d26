// The browse screen headless: its rows, header, status and key bar, the
// highlight on the column of the sort key, the page cache across pages of
// 100, the jumps, the deletions, the sort-key pop-up, adding and editing.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "librarian/browse_screen.h"
#include "librarian_fixture.h"
#include "support/screen_assert.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/video_state.h"

namespace {

using kvtest::Step;

// Each test fills a database, then runs the browse screen on a script of steps. A step's check
// looks at the screen before its own key is handed over, so it sees the result of the keys before
// it, and a last step with key 0 only looks at the final screen. The screen, the sort order and
// the loaded page are shared through kv::search_state() and the machine's video memory, which the
// checks read directly. Tests that change records also read the stored order or page afterwards,
// because a right picture alone does not prove the change was kept.
std::string repeated(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}
// The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
// count. Sizes are in bytes, so the padding is right for plain ASCII text.
std::string padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }
// A list row as the screen shows it (UTF-8).
std::string list_row(const std::string& program, const std::string& company, const std::string& category) {
  // The bars fall on columns 0, 25, 57 and 78, so the three texts begin at columns 1, 26 and 58.
  // The checks below use these numbers for the highlight and the category text.
  return "│" + padded(program, 24) + "│" + padded(company, 31) + "│" + padded(category, 20) + "│";
}
const std::string kBlankRow = list_row("", "", "");

// Call fill() before browse(): the screen works on the order and the page that fill() leaves
// behind. A test may call browse() several times on the same records.
class BrowseScreenTest : public kvtest::LibrarianTest {
 protected:
  // The database with these records, its sort order and first page, as
  // the start-up leaves them.
  void fill(const std::vector<kv::SearchRecord>& records) {
    open_database();
    for (const kv::SearchRecord& r : records) ASSERT_EQ(kv::add_search_record(r), 0);
    // The order must be built after the last record is added and before the page is loaded,
    // because a page holds records by their place in the sort order, not by when they were added.
    kv::build_sort_order();
    kv::load_record_page(0);
    kv::clear_screen(kv::config().colours.selection_colour, kv::config().colours.background_colour);
  }
  // n records "Program 000" ... in program order, company "Maker 999" ...
  // in the opposite order.
  static std::vector<kv::SearchRecord> numbered(int n) {
    std::vector<kv::SearchRecord> out;
    // Three digits with leading zeros make the text order the same as the number order. Record 2
    // is "Program 002" by "Maker 997" with P002.EXE; with up to 1000 records the maker's number
    // does not fall below zero.
    for (int i = 0; i < n; ++i) {
      char program[24], company[24], exe[16];
      std::snprintf(program, sizeof program, "Program %03d", i);
      std::snprintf(company, sizeof company, "Maker %03d", 999 - i);
      std::snprintf(exe, sizeof exe, "P%03d.EXE", i);
      out.push_back(record(exe, program, company));
    }
    return out;
  }
  kvtest::RunEnd browse(std::vector<Step> steps) {
    return run_steps(std::move(steps), [] { kv::browse_search_db(); });
  }

  uint8_t bar() const {
    // Taken from the configured colours, so the tests hold for whatever scheme the fixture sets
    // up.
    return kv::colour_attribute(kv::config().colours.bar_text_colour, kv::config().colours.bar_colour);
  }
  // The browse row (0-19) whose cell at `column` is highlighted, -1 for none.
  int highlighted_row(int column = 1) const {
    // The search goes on after a hit so that a highlight left behind on another row fails the
    // test. One cell per row is read, so the column must lie inside the sort key's column: 1, 26
    // or 58.
    int found = -1;
    for (int r = 0; r < 20; ++r) {
      // Screen rows 0 to 2 hold the status, the header and the top of the frame, so browse row 0
      // is screen row 3.
      if (pc::screen_attribute(*machine, column, 3 + r) == bar()) {
        EXPECT_EQ(found, -1) << "two highlights";
        found = r;
      }
    }
    return found;
  }
  std::string status() const {
    const std::string r = row(0);
    const size_t first = r.find_first_not_of(' ');
    return first == std::string::npos ? "" : r.substr(first, r.find_last_not_of(' ') + 1 - first);
  }
  // The program column of a browse row, without the padding.
  std::string program_at(int r) const {
    std::string t = text(1, 3 + r, 24);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  std::vector<std::string> programs_stored() {
    // The order is built anew so that the result does not rest on the one the screen left behind.
    kv::build_sort_order();
    return programs_in_order();
  }
};

TEST_F(BrowseScreenTest, TheScreenShowsItsHeaderStatusFrameAndKeyBar) {
  fill({record("A.EXE", "Alpha", "Zeta Corp", "GR"), record("B.EXE", "Bravo", "Yankee Ltd", "W"),
        record("C.EXE", "Charlie", "X-Ray Inc", "WIN")});
  const kv::ColourScheme& c = kv::config().colours;
  browse({{0, [&] {
    EXPECT_EQ(status(), "Record   1 of   3");
    // The status has 17 characters, each number being padded to three places, and (80 - 17) / 2
    // gives column 31.
    EXPECT_EQ(row(0).find('R'), 31u) << "centred on the screen";
    // The heading " Program sort key" takes 17 columns and 9 blanks follow, which puts "Company"
    // at column 26, above its texts; "Category" lands on 58 in the same way.
    EXPECT_TRUE(kvtest::row_reads(*machine, 1,
                                  " Program sort key" + std::string(9, ' ') + "Company" + std::string(25, ' ') + "Category"));
    EXPECT_TRUE(kvtest::span_attribute(*machine, 0, 1, 9, kv::colour_attribute(c.title_colour, c.selection_colour)));
    // The words "sort key" have a colour of their own, apart from the column's name before them.
    EXPECT_TRUE(kvtest::span_attribute(*machine, 9, 1, 8,
                                       kv::colour_attribute(c.background_colour, c.selection_colour)));
    // A line character takes several bytes in UTF-8, so the pieces are repeated as strings and not
    // as single chars.
    EXPECT_TRUE(kvtest::row_reads(*machine, 2, "┌" + repeated("─", 24) + "┬" + repeated("─", 31) + "┬" +
                                                   repeated("─", 20) + "┐"));
    EXPECT_TRUE(kvtest::row_reads(*machine, 3, list_row("Alpha", "Zeta Corp", "Graphics")));
    EXPECT_TRUE(kvtest::row_reads(*machine, 5, list_row("Charlie", "X-Ray Inc", "Windows Applications")));
    EXPECT_TRUE(kvtest::row_reads(*machine, 6, kBlankRow));
    EXPECT_TRUE(kvtest::row_reads(*machine, 23, "└" + repeated("─", 24) + "┴" + repeated("─", 31) + "┴" +
                                                    repeated("─", 20) + "┘"));
    // The key bar: five entries of 37 characters, a gap of 6 from column 8.
    EXPECT_TRUE(kvtest::row_reads(*machine, 24, "        F1 Add      F2 Delete      F3 Edit      F4 Sort      F10 Exit"));
    // A key's name and its label differ in colour: "F1" is on columns 8 and 9, "Add" on 11 to 13.
    EXPECT_TRUE(kvtest::span_attribute(*machine, 8, 24, 2, kv::colour_attribute(0x0F, c.selection_colour)));
    EXPECT_TRUE(kvtest::span_attribute(*machine, 11, 24, 3, kv::colour_attribute(c.title_colour, c.selection_colour)));
    // The highlight covers the program column of row 0 only.
    EXPECT_TRUE(kvtest::span_attribute(*machine, 1, 3, 24, bar()));
    // Column 26 is the first cell of the company on the same row, which keeps the list's normal
    // colours.
    EXPECT_EQ(pc::screen_attribute(*machine, 26, 3), kv::colour_attribute(c.selection_colour, c.background_colour));
  }}});
}

TEST_F(BrowseScreenTest, AnEmptyDatabaseShowsItsTextAndOnlyAddAndExitDoAnything) {
  fill({});
  const kv::ColourScheme& c = kv::config().colours;
  const auto empty = [&] {
    EXPECT_EQ(status(), "No Records in DataBase. Press F1 to add records.");
    // The text is 48 characters long, so on a row of 80 it covers column 40 wherever it starts.
    EXPECT_EQ(pc::screen_attribute(*machine, 40, 0), kv::colour_attribute(c.title_colour, c.background_colour));
    EXPECT_EQ(highlighted_row(), -1);
    for (int r = 0; r < 20; ++r) EXPECT_EQ(program_at(r), "") << r;
  };
  std::vector<Step> steps;
  // Each check shows that the key before it changed nothing, so F2, F3 and F4 must not open a
  // window here. The check on the F10 step covers F4.
  for (uint16_t key : {kvtest::kDown, kvtest::kUp, kvtest::kPgDn, kvtest::kPgUp, kvtest::kEnd, kvtest::kHome,
                       kvtest::key_of('a'), kvtest::kF2, kvtest::kF3, kvtest::kF4}) {
    steps.push_back({key, empty});
  }
  steps.push_back({kvtest::kF10, empty});
  // RETURNED proves that F10 left the screen, and not that the script merely ran out of keys.
  EXPECT_EQ(browse(steps), kvtest::RunEnd::RETURNED);
}

TEST_F(BrowseScreenTest, EndWith45RecordsShowsTheWindowAt40AndDownThereDoesNothing) {
  fill(numbered(45));
  // The last index is 44, which is row 4 of the window at 40. The same check runs after End and
  // again after Down.
  const auto at_end = [&] {
    EXPECT_EQ(status(), "Record  45 of  45");
    EXPECT_EQ(program_at(0), "Program 040");
    EXPECT_EQ(highlighted_row(), 4);
    EXPECT_EQ(program_at(5), "") << "no records past the last";
  };
  browse({{kvtest::kEnd}, {kvtest::kDown, at_end}, {0, at_end}});
}

TEST_F(BrowseScreenTest, DownFromIndex99LoadsThePageOf100AndShowsTheWindowWithItsOneRecord) {
  fill(numbered(101));
  // The first PgDn goes from row 0 to row 19 of the same window and the others go on by 20:
  // indexes 19, 39, 59, 79 and 99. Index 99 is the last one in the page that starts at 0.
  std::vector<Step> steps = {{kvtest::kPgDn}, {kvtest::kPgDn}, {kvtest::kPgDn}, {kvtest::kPgDn}, {kvtest::kPgDn}};
  steps.push_back({kvtest::kDown, [&] {
    EXPECT_EQ(status(), "Record 100 of 101");
    EXPECT_EQ(program_at(19), "Program 099");
    EXPECT_EQ(kv::search_state().page_start, 0);
  }});
  // Index 100 is outside the loaded page, so Down must load the next page as well as open the next
  // window.
  steps.push_back({kvtest::kUp, [&] {
    EXPECT_EQ(status(), "Record 101 of 101");
    EXPECT_EQ(program_at(0), "Program 100");
    EXPECT_EQ(highlighted_row(), 0);
    for (int r = 1; r < 20; ++r) EXPECT_EQ(program_at(r), "") << r;
    EXPECT_EQ(kv::search_state().page_start, 100);
  }});
  // And back up: the page of 0 again.
  steps.push_back({0, [&] {
    EXPECT_EQ(program_at(19), "Program 099");
    EXPECT_EQ(highlighted_row(), 19);
    EXPECT_EQ(kv::search_state().page_start, 0);
  }});
  browse(steps);
}

TEST_F(BrowseScreenTest, ALetterJumpsToTheFirstProgramWithItOrWithTheNextLetterUsed) {
  std::vector<kv::SearchRecord> records = numbered(30);  // "Program ..." under P
  records.push_back(record("H1.EXE", "hotel", "Maker"));
  records.push_back(record("H2.EXE", "Hotel Two", "Maker"));
  records.push_back(record("A1.EXE", "Alpha", "Maker"));
  // In program order these are Alpha at 0, hotel at 1, Hotel Two at 2 and Program 000 at 3.
  // Sorting ignores case, as the jump does.
  fill(records);
  const auto on = [&](const std::string& program, int highlight) {
    // The returned check runs after on() has ended, so it holds copies of the program and the row;
    // references to them would dangle.
    return [=, this] {
      EXPECT_EQ(program_at(highlight), program);
      EXPECT_EQ(highlighted_row(), highlight);
    };
  };
  browse({{kvtest::key_of('g')},
          {kvtest::key_of('p'), on("hotel", 1)},          // no G: the first H, whatever its case
          {kvtest::key_of('z'), on("Program 000", 3)},
          {kvtest::key_of('#'), on("Alpha", 0)},           // after the last letter used: the first record
          {0, on("Alpha", 0)}});                           // not a letter: no jump
}

TEST_F(BrowseScreenTest, DeletingTheRecordOnRow0OfTheWindowAt20ShowsTheWindowAt0WithRow19) {
  fill(numbered(25));
  browse({{kvtest::kPgDn},
          {kvtest::kDown},                                  // index 20, row 0 of the window at 20
          {kvtest::kF2, [&] { EXPECT_EQ(program_at(0), "Program 020"); }},
          {kvtest::key_of('y'), [&] { EXPECT_NE(row(13).find("Delete this record permanently"), std::string::npos); }},
          {0, [&] {
            EXPECT_EQ(status(), "Record  20 of  24");
            EXPECT_EQ(highlighted_row(), 19);
            EXPECT_EQ(program_at(0), "Program 000");
            EXPECT_EQ(program_at(19), "Program 019");
          }}});
  // The screen has shown the new count; this makes sure that the right record went and no other.
  const std::vector<std::string> programs = programs_stored();
  EXPECT_EQ(programs.size(), 24u);
  EXPECT_EQ(std::count(programs.begin(), programs.end(), "Program 020"), 0);
}

TEST_F(BrowseScreenTest, OnlyYesDeletes) {
  fill(numbered(3));
  // Each answer gets a fresh run on the same three records, so a wrong deletion would also show in
  // the count of the next round. Enter takes the question's default, which is No.
  for (uint16_t answer : {kvtest::key_of('n'), kvtest::kEnter, kvtest::kEsc}) {
    SCOPED_TRACE(answer);
    browse({{kvtest::kF2}, {answer}, {0, [&] {
      EXPECT_EQ(status(), "Record   1 of   3");
      // Row 13 is browse row 10, past the three records, so it is blank again once the question is
      // gone.
      EXPECT_TRUE(kvtest::row_reads(*machine, 13, kBlankRow)) << "the question's window is closed again";
    }}});
  }
  EXPECT_EQ(programs_stored().size(), 3u);
}

TEST_F(BrowseScreenTest, DeletingTheOnlyRecordLeavesTheEmptyScreen) {
  fill(numbered(1));
  // The capital Y must count as well; the deletion test above answers with a small one.
  browse({{kvtest::kF2}, {kvtest::key_of('Y')}, {0, [&] {
    EXPECT_EQ(status(), "No Records in DataBase. Press F1 to add records.");
    EXPECT_EQ(program_at(0), "");
    EXPECT_EQ(highlighted_row(), -1);
  }}});
  // The shared state must be empty too, or later moves would work on a position that no longer has
  // a record.
  EXPECT_EQ(kv::search_state().record_count, 0);
  EXPECT_TRUE(kv::search_state().sort_positions.empty());
}

TEST_F(BrowseScreenTest, ACategoryCodeOutsideTheTableShowsAnEmptyColumn) {
  fill({record("A.EXE", "A lower g", "M", "g"), record("B.EXE", "B unknown", "M", "XYZ"),
        record("C.EXE", "C empty", "M", ""), record("D.EXE", "D known", "M", "DTP")});
  browse({{0, [&] {
    // The records sort in the order listed, so rows 3 to 5 hold the small "g", the unknown code
    // and the empty one. All 20 cells must be blank: the code itself is not shown in place of a
    // name.
    EXPECT_EQ(text(58, 3, 20), std::string(20, ' '));
    EXPECT_EQ(text(58, 4, 20), std::string(20, ' '));
    EXPECT_EQ(text(58, 5, 20), std::string(20, ' '));
    EXPECT_EQ(text(58, 6, 20), "Desktop Publishing  ");
  }}});
}

TEST_F(BrowseScreenTest, SortingByCompanyKeepsTheHighlightOnTheSameRecord) {
  fill(numbered(45));
  const auto pop_up = [&] {
    EXPECT_TRUE(kvtest::text_at(*machine, 29, 9, "╔════════════════════╗"));
    EXPECT_TRUE(kvtest::text_at(*machine, 29, 10, "║  Sort Selections:  ║"));
    EXPECT_TRUE(kvtest::text_at(*machine, 29, 11, "║    By Program      ║"));
    EXPECT_TRUE(kvtest::text_at(*machine, 29, 14, "╚════════════════════╝"));
  };
  // The pop-up opens on By Program both times, even when the list is sorted by company. That is
  // why one Down chooses By Company in the first pop-up and one Up wraps round to By Category in
  // the second.
  browse({{kvtest::kDown},
          {kvtest::kDown},
          {kvtest::kF4},                                       // on Program 002
          {kvtest::kDown, [&] {
            pop_up();
            EXPECT_TRUE(kvtest::span_attribute(*machine, 32, 11, 15, bar())) << "the highlight starts on By Program";
          }},
          {kvtest::kEnter, [&] { EXPECT_TRUE(kvtest::span_attribute(*machine, 32, 12, 15, bar())); }},
          {kvtest::kF4, [&] {
            // Company order is the opposite of program order: 002 is at 42.
            EXPECT_EQ(kv::search_state().sort_key, kv::KEY_COMPANY);
            // Of the 45 companies, Maker 955 comes first and Maker 999 last. Maker 997 is
            // therefore at index 42, shown as record 43 on row 2 of the window at 40. Row 0 there
            // is index 40, which belongs to Program 004.
            EXPECT_EQ(status(), "Record  43 of  45");
            EXPECT_EQ(text(35, 1, 8), "sort key");
            // The mark must be wiped from the old heading as well as written beside the new one.
            EXPECT_EQ(text(9, 1, 8), "        ");
            EXPECT_EQ(highlighted_row(26), 2);
            EXPECT_EQ(text(26, 3 + 2, 9), "Maker 997");
            EXPECT_EQ(program_at(0), "Program 004");
          }},
          {kvtest::kUp},                                        // wraps to By Category
          {kvtest::kEnter},
          {0, [&] {
            EXPECT_EQ(text(67, 1, 8), "sort key");
            // The highlight moves to the new key's column. The categories are equal here, so the
            // record is back at index 2.
            EXPECT_EQ(highlighted_row(58), 2);
            EXPECT_EQ(status(), "Record   3 of  45") << "equal categories keep the order of their positions";
          }}});
}

TEST_F(BrowseScreenTest, EscInTheSortPopUpChangesNothing) {
  fill(numbered(5));
  browse({{kvtest::kF4}, {kvtest::kEsc}, {0, [&] {
    EXPECT_EQ(kv::search_state().sort_key, kv::KEY_PROGRAM);
    // Row 10 held the pop-up's title and lies past the five records, so a blank list row shows
    // that it was restored.
    EXPECT_TRUE(kvtest::row_reads(*machine, 10, kBlankRow))
        << "the screen under the pop-up is back";
  }}});
}

TEST_F(BrowseScreenTest, AnAddedRecordIsStoredWithFlag2AndTheHighlightKeepsItsPlace) {
  fill(numbered(3));
  std::vector<Step> steps = {{kvtest::kDown}, {kvtest::kF1}};
  // The editor's fields come in the order program, company, category and executable, with Down
  // leading to the next.
  steps = steps + kvtest::typing("Apex") + std::vector<Step>{{kvtest::kDown}} + kvtest::typing("Apex Corp") +
          std::vector<Step>{{kvtest::kDown}} + kvtest::typing("gr") + std::vector<Step>{{kvtest::kDown}} +
          kvtest::typing("apex.exe") + std::vector<Step>{{kvtest::kF10}};
  steps.push_back({0, [&] {
    // Apex sorts before the other programs and pushes them down by one, so index 1 is now Program
    // 000 instead of Program 001.
    EXPECT_EQ(status(), "Record   2 of   4");
    EXPECT_EQ(program_at(0), "Apex");
    EXPECT_EQ(highlighted_row(), 1) << "the same position, now another record";
  }});
  browse(steps);
  kv::SearchState& s = kv::search_state();
  // The page is loaded again so that the checks read the record as it was stored. Apex is first in
  // program order and so is page[0], although it was added last. Category and executable were
  // typed in small letters and are kept in capitals, while the company keeps its case.
  kv::load_record_page(0);
  EXPECT_EQ(s.page[0].flag, kv::SEARCH_FLAG_EDITED);
  EXPECT_STREQ(s.page[0].executable.data(), "APEX.EXE");
  EXPECT_STREQ(s.page[0].category.data(), "GR");
  EXPECT_STREQ(s.page[0].company.data(), "Apex Corp");
}

TEST_F(BrowseScreenTest, EscInTheEditorAddsNothingAndChangesNothing) {
  fill(numbered(2));
  // Both scripts have typed text when Esc comes, and the edit has already left its first field, so
  // leaving a field must not store anything by itself.
  std::vector<Step> add = std::vector<Step>{{kvtest::kF1}} + kvtest::typing("Lost") +
                          std::vector<Step>{{kvtest::kEsc}};
  std::vector<Step> edit = std::vector<Step>{{kvtest::kF3}} + kvtest::typing("XX") +
                           std::vector<Step>{{kvtest::kDown}} + kvtest::typing("YY") +
                           std::vector<Step>{{kvtest::kEsc}};
  browse(add + edit + std::vector<Step>{{0, [&] {
    EXPECT_EQ(status(), "Record   1 of   2");
    EXPECT_TRUE(kvtest::row_reads(*machine, 3, list_row("Program 000", "Maker 999", "Application")));
  }}});
  EXPECT_EQ(programs_stored(), (std::vector<std::string>{"Program 000", "Program 001"}));
}

TEST_F(BrowseScreenTest, AnEditedRecordIsStoredAndMovesToItsPlaceInTheOrder) {
  fill(numbered(3));
  std::vector<Step> steps = {{kvtest::kF3}};
  // "Program 000" has 11 characters and the cursor starts behind the last, so 11 backspaces empty
  // the field.
  for (int i = 0; i < 11; ++i) steps.push_back({kvtest::kBackspace});
  steps = steps + kvtest::typing("Zulu") + std::vector<Step>{{kvtest::kF10}};
  steps.push_back({0, [&] {
    // The edited record leaves index 0 for the end of the order, and the highlight stays at index
    // 0, now on another record.
    EXPECT_EQ(program_at(0), "Program 001");
    EXPECT_EQ(program_at(2), "Zulu");
    EXPECT_EQ(highlighted_row(), 0) << "the highlight keeps its position";
  }});
  browse(steps);
  EXPECT_EQ(programs_stored(), (std::vector<std::string>{"Program 001", "Program 002", "Zulu"}));
}

TEST_F(BrowseScreenTest, AnAddTheFilesRefuseIsReportedOverTheList) {
  fill(numbered(2));
  // This must come after fill(), which needs the open files; the list is then drawn from the page
  // already in memory.
  close_database();  // every change now fails, as on a full disk
  std::string message, list;
  std::vector<Step> steps = std::vector<Step>{{kvtest::kF1}} + kvtest::typing("Lost") +
                            std::vector<Step>{{kvtest::kDown}, {kvtest::kDown}} + kvtest::typing("u") +
                            std::vector<Step>{{kvtest::kDown}} + kvtest::typing("lost.exe") +
                            std::vector<Step>{{kvtest::kF10}};
  // The rows are copied while the message is still up, before Enter answers it, and are checked
  // after the run.
  steps.push_back({kvtest::kEnter, [&] {
    message = row(13);
    list = row(2);
  }});
  browse(steps);
  EXPECT_NE(message.find("Unable To Write To The File!"), std::string::npos) << message;
  // row() gives the screen's own code page 437 bytes, where 0xDA is the frame's top left corner;
  // row_reads() takes UTF-8 instead.
  EXPECT_EQ(list.substr(0, 1), "\xDA") << "shown over the list";
}

}  // namespace
