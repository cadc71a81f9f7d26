// The valid-names editor: names kept unique in their first eight
// characters (a clash gives the entry back what it held), the delete guard
// of the signed-on user's name and project ID, sorting and saving, the
// masked password pop-up, paging, the scroll bar, and a save that fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/valid_names_file.h"
#include "setup/setup_screens.h"
#include "setup/valid_names_editor.h"
#include "setup/valid_names_grid.h"
#include "setup_screen_fixture.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"

namespace {

using kvtest::STILL_WAITING;
namespace key = kvtest::key;
// Drives the editor as a user would: scripted keys go in, then the list file is read back from
// drive C: or the screen is looked at. A test first writes the list and queues its keys, sets what
// to watch for, and then calls names(), which runs the editor on those keys. The result is the key
// that ended the editor, or STILL_WAITING when the keys ran out with it still open. Screen
// contents are gathered by callbacks during the run, while saved contents are compared afterwards.
constexpr uint16_t F3 = key::F3;
constexpr uint16_t PGDN = 0x5100;
// Above 7Fh, so comparing it with a character of a screen row needs a cast to char, which may be
// signed.
constexpr uint8_t SHADE = 0xB0;

class ValidNamesTest : public kvtest::SetupScreenTest {
 protected:
  // One entry at a chosen place in the table, which lets a test leave gaps. Index 100, for
  // example, is on the second page, at position 25, because a page holds 75.
  struct Entry {
    size_t index;
    std::string name;  // "" an empty entry
    std::string password;
  };
  // Entries not named stay as a new table has them. A failed ASSERT here returns from this helper
  // but not from the test, so the test goes on after a failed write.
  void write_entries(const std::vector<Entry>& entries, int kind = kv::VALID_USERS) {
    kv::ValidNamesTable table;
    for (const Entry& e : entries) kv::set_entry(table.entries[e.index], e.name, e.password);
    ASSERT_EQ(kv::write_valid_list("C:\\KV", table, kind), 1);
  }
  // Names and passwords from entry 0 on.
  void write_list(const std::vector<std::pair<std::string, std::string>>& entries, int kind = kv::VALID_USERS) {
    // The index comes from the place in the vector, so an empty pair keeps its slot: after {"",
    // ""} in third place the next name lands in entry 3.
    std::vector<Entry> numbered;
    for (size_t i = 0; i < entries.size(); ++i) numbered.push_back({i, entries[i].first, entries[i].second});
    write_entries(numbered, kind);
  }
  // Reads the file afresh, so it shows what was written and not what the editor held. EXPECT is
  // used because ASSERT cannot stand in a function that returns a value; after a failed read the
  // table is still returned.
  kv::ValidNamesTable saved(int kind = kv::VALID_USERS) {
    kv::ValidNamesTable table;
    uint16_t count = 0;
    EXPECT_EQ(kv::read_valid_list("C:\\KV", table, count, kind), kv::VALID_LIST_READ);
    return table;
  }
  // Gives the names in file order, empty entries as "". A save sorts the list, so callers that
  // compare by index must expect the sorted order.
  std::vector<std::string> saved_names(int kind = kv::VALID_USERS, size_t n = 4) {
    const kv::ValidNamesTable table = saved(kind);
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) names.push_back(kv::entry_name(table.entries[i]));
    return names;
  }
  // Takes the editor's kind (VALID_NAMES_...), while the helpers that read and write take the list
  // file's kind (VALID_...). Tests that cover both lists carry both values side by side.
  int names(int kind = kv::VALID_NAMES_USERS) {
    return run([&] { return kv::edit_valid_names(kind); });
  }
  // The text of the field at `position` of the page shown.
  std::string field(int position) const {
    // Ten columns are read, so a shorter name comes back padded: "beta" is "beta" and six blanks.
    return row_text(kv::names_field_row(position), kv::names_field_col(position), 10);
  }
  // Looks at the first cell of the field. Note the order: attribute() takes column then row,
  // row_text() row then column.
  bool highlighted(int position) const {
    return attribute(kv::names_field_col(position), kv::names_field_row(position)) ==
           attr(kvtest::running::BAR_TEXT, kvtest::running::BAR);
  }
  // Every text of `wanted` that stood on the screen at any poll.
  void watch_for_all(std::vector<std::string> wanted) {
    // The list is captured by value because the callback runs after this function has returned.
    // Each text enters `seen` once, in the order of first sighting, so a test can check both which
    // texts appeared and in what order.
    on_idle = [this, wanted](kv::InputEvent&) {
      for (const std::string& t : wanted)
        if (row_showing(t) >= 0 && std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
    };
  }
  // Ten is the width of the field, so a name of full length goes too. Surplus presses do no harm:
  // a seven-letter name is cleared this way before a new one is typed.
  void clear_field() { repeat(key::BACKSPACE, 10); }

  // Filled by watch_for_all(), which does not empty it. Tests that loop over cases clear it
  // themselves, or texts of an earlier case would count again.
  std::vector<std::string> seen;
};

// SMITHSON and smithsonia agree in eight characters when case is ignored. The clash is with an
// entry on another page, so the search must cover the whole list and not just the page shown.
TEST_F(ValidNamesTest, ANameWhoseFirstEightCharactersAreTakenIsRefusedAndTheEntryKeepsWhatItHeld) {
  const struct {
    int kind;
    int list;
    const char* texts[3];
  } cases[] = {
      {kv::VALID_NAMES_USERS, kv::VALID_USERS,
       {"The First Eight Characters Of", "The User Name Must Be Unique.", "User Name: 'SMITHSON'"}},
      {kv::VALID_NAMES_PROJECTS, kv::VALID_PROJECTS,
       {"The First Eight Characters Of", "The Project ID Must Be Unique.", "Project Id: 'SMITHSON'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    write_entries({{0, "JONES", "jpass"}, {100, "smithsonia", ""}}, c.list);  // on another page
    seen.clear();
    clear_field();
    type("SMITHSON");
    // The first Enter ends the field and brings up the message, the second answers the message,
    // and F10 leaves.
    keys({key::ENTER, key::ENTER, key::F10});
    watch_for_all({c.texts[0], c.texts[1], c.texts[2]});
    EXPECT_EQ(names(c.kind), kv::KEY_F10);
    // `seen` holds no text twice, so a size of three means that all three lines of the message
    // appeared.
    EXPECT_EQ(seen.size(), 3u);
    const kv::ValidNamesTable table = saved(c.list);
    EXPECT_EQ(kv::entry_name(table.entries[0]), "JONES");
    EXPECT_EQ(kv::entry_password(table.entries[0]), "jpass") << "the password stays with the name";
    // A save moves used entries to the front, which would put this name in entry 1. Finding it
    // still at 100 shows that the refused name left nothing to save.
    EXPECT_EQ(kv::entry_name(table.entries[100]), "smithsonia");
  }
}

// Here Down ends the field instead of Enter. If the refused field let the cursor go on, the
// highlight would be at position 2.
TEST_F(ValidNamesTest, TheCursorStaysOnARefusedFieldWhateverKeyEndedIt) {
  write_list({{"ALPHA", ""}, {"", ""}});
  keys({key::DOWN});
  type("alpha");
  keys({key::DOWN, key::ENTER});
  bool stayed = false;
  // Checked during the run, once the keys are used up and the editor waits. The entry held nothing
  // before, so what it gets back is ten blanks.
  when_keys_taken([&] { stayed = highlighted(1) && field(1) == "          "; });
  EXPECT_EQ(names(), STILL_WAITING);
  EXPECT_TRUE(stayed);
}

// The comparison takes in the first eight characters and ignores case. A difference in the eighth
// is enough (ABCDEFG1, ABCDEFG2), one in the ninth is not. A name that merely begins another is no
// clash: ABC may stand beside ABCD.
TEST_F(ValidNamesTest, OnlyTheFirstEightCharactersMustDiffer) {
  const struct {
    const char* existing;
    const char* typed;
    const char* second;  // what the second entry holds afterwards
  } cases[] = {
      {"ABCDEFG1", "ABCDEFG2", "ABCDEFG2"},
      {"ABCDEFGH1", "ABCDEFGH2", "OLD"},
      {"abcdefgh", "ABCDEFGH", "OLD"},
      {"ABC", "ABC  ", "OLD"},  // trailing blanks count as nothing
      {"ABCD", "ABC", "ABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    write_list({{c.existing, ""}, {"OLD", ""}});
    keys({key::DOWN});
    // Removes the three letters of OLD before the new name is typed.
    repeat(key::BACKSPACE, 3);
    type(c.typed);
    keys({key::ENTER});
    if (std::string(c.second) == "OLD") keys({key::ENTER});  // the message
    keys({key::F10});
    EXPECT_EQ(names(), kv::KEY_F10);
    // Searched instead of indexed, because saving sorts: ABC typed into entry 1 ends up ahead of
    // ABCD.
    const std::vector<std::string> kept = saved_names(kv::VALID_USERS, 2);
    EXPECT_NE(std::find(kept.begin(), kept.end(), c.second), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), c.existing), kept.end());
  }
}

// The record holds ANN and P100, the lists ann and p100, so the guard must ignore case. The
// message shows the name as the list spells it.
TEST_F(ValidNamesTest, TheSignedOnUsersNameAndProjectCannotBeDeleted) {
  kv::set_text(kv::user().user_name, "ANN");
  kv::set_text(kv::user().project_id, "P100");
  const struct {
    int kind;
    int list;
    const char* name;
    const char* texts[3];
  } cases[] = {
      {kv::VALID_NAMES_USERS, kv::VALID_USERS, "ann",
       {"You Are Logged On As 'ann'.", "You Can Not Delete The", "Current Active User."}},
      {kv::VALID_NAMES_PROJECTS, kv::VALID_PROJECTS, "p100",
       {"You Are Logged On With Project 'p100'.", "You Can Not Delete The", "Current Project ID."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_list({{c.name, ""}}, c.list);
    seen.clear();
    // F3 brings the refusal, Enter answers it, and Esc then leaves at once because nothing has
    // changed.
    keys({F3, key::ENTER, key::ESC});
    // "Are You Sure" is watched for so that its absence can be proved: the exact comparison of
    // `seen` below fails if the question ever appears.
    watch_for_all({c.texts[0], c.texts[1], c.texts[2], "Are You Sure"});
    // The beep counter runs on from case to case, so the difference is what counts.
    const int before = beeps();
    EXPECT_EQ(names(c.kind), kv::KEY_ESC);
    EXPECT_EQ(seen, (std::vector<std::string>{c.texts[0], c.texts[1], c.texts[2]}));
    EXPECT_EQ(beeps() - before, 1);
    EXPECT_EQ(kv::entry_name(saved(c.list).entries[0]), c.name);
  }
}

// The signed-on user is ANN, so BOBBYJONES in the second entry is not guarded. After either answer
// F10 ends the editor, and the file tells whether the entry went.
TEST_F(ValidNamesTest, ADeleteIsAskedAndOnlyYesDeletes) {
  kv::set_text(kv::user().user_name, "ANN");
  for (const uint16_t answer : {key::N, key::Y}) {
    SCOPED_TRACE(answer);
    write_list({{"ann", ""}, {"BOBBYJONES", "pw"}});
    seen.clear();
    keys({key::DOWN, F3, answer, key::F10});
    watch_for_all({"Are You Sure You Want To", "Delete User 'BOBBYJONES'?"});
    EXPECT_EQ(names(), kv::KEY_F10);
    EXPECT_EQ(seen.size(), 2u);
    const std::vector<std::string> kept = saved_names(kv::VALID_USERS, 2);
    // With N the name must still be there, with Y it must be gone; one comparison serves both
    // answers.
    EXPECT_EQ(std::find(kept.begin(), kept.end(), "BOBBYJONES") != kept.end(), answer == key::N);
  }
}

TEST_F(ValidNamesTest, ADeletedEntryIsBlanksWithZerosStartingNameAndPassword) {
  kv::ValidNameEntry entry;
  kv::set_entry(entry, "SOMEONE", "secret");
  kv::delete_valid_name(entry);
  std::array<char, 10> name;
  name.fill(' ');
  name[0] = '\0';
  std::array<char, 16> password;
  password.fill(' ');
  password[0] = '\0';
  // Whole arrays are compared, so the blanks after the leading zero are checked as well. A
  // comparison as text could stop at the zero and miss them.
  EXPECT_EQ(entry.name, name);
  EXPECT_EQ(entry.password, password);
  EXPECT_FALSE(kv::is_used_entry(entry));
}

TEST_F(ValidNamesTest, SortingAloneChangesNothingToSave) {
  write_list({{"beta", ""}, {"Alpha", ""}, {"", ""}, {"gamma", ""}});
  keys({key::F2});
  std::vector<std::string> shown;
  // Taken from the screen, where F2 has put the names in order and the empty entry last. This
  // first run ends without saving, so the next one starts from the same file.
  when_keys_taken([&] { shown = {field(0), field(1), field(2), field(3)}; });
  EXPECT_EQ(names(), STILL_WAITING);
  EXPECT_EQ(shown, (std::vector<std::string>{"Alpha     ", "beta      ", "gamma     ", "          "}));

  // Esc asks about saving when there are changes. That no question appears here shows that a sort
  // does not count as one.
  keys({key::F2, key::ESC});
  watch_for("Save?");
  EXPECT_EQ(names(), kv::KEY_ESC);
  EXPECT_EQ(seen_row, -1) << "no question";
  EXPECT_EQ(saved_names(), (std::vector<std::string>{"beta", "Alpha", "", "gamma"})) << "not written";
}

// Delta between beta and gamma shows that case is ignored in the order; by character code the
// capital would come before beta.
TEST_F(ValidNamesTest, SavingWritesTheUsedEntriesInOrderOfTheirNamesThenTheEmptyOnes) {
  write_list({{"beta", "b"}, {"Alpha", "a"}, {"", ""}, {"gamma", "g"}, {"", ""}, {"Delta", ""}});
  // End goes to entry 224, the last of the list, so zeta has to travel from there to index 4.
  keys({key::END});
  type("zeta");
  keys({key::F10});
  EXPECT_EQ(names(), kv::KEY_F10);
  const kv::ValidNamesTable table = saved();
  std::vector<std::string> order;
  for (int i = 0; i < 7; ++i) order.push_back(kv::entry_name(table.entries[i]));
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma", "zeta", "", ""}));
  EXPECT_EQ(kv::entry_password(table.entries[1]), "b") << "passwords move with their names";
  // Written as 10 bytes each, NUL-filled after the text.
  const std::array<char, 10> zeta = {'z', 'e', 't', 'a', 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(table.entries[4].name, zeta);
}

// Y saves and leaves, N leaves without saving, and Esc at the question returns to the editor,
// which then waits for more keys.
TEST_F(ValidNamesTest, EscWithChangesAsksWhetherToSave) {
  const struct {
    uint16_t answer;
    int result;
    const char* first;
  } cases[] = {
      {key::Y, kv::KEY_ESC, "NEWNAME"},
      {key::N, kv::KEY_ESC, "OLDNAME"},
      {key::ESC, STILL_WAITING, "OLDNAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Written anew for each case, because the Y case leaves NEWNAME in the file.
    write_list({{"OLDNAME", ""}});
    clear_field();
    type("NEWNAME");
    keys({key::ESC, c.answer});
    watch_for("Save?");
    EXPECT_EQ(names(), c.result);
    EXPECT_GE(seen_row, 0);
    EXPECT_EQ(saved_names(kv::VALID_USERS, 1)[0], c.first);
  }
}

TEST_F(ValidNamesTest, ThePasswordPopUpShowsTheWholeNameAndShadesOnly) {
  write_list({{"ABCDEFGHIJ", "topsecret"}});
  keys({key::F8});
  std::vector<std::string> rows;
  when_keys_taken([&] { rows = screen(); });
  EXPECT_EQ(names(), STILL_WAITING);
  int title_row = -1;
  for (int r = 0; r < 25; ++r) {
    if (rows[r].find("Password for 'ABCDEFGHIJ'") != std::string::npos) title_row = r;
    // The whole screen is searched, so the password may not show through anywhere, inside the
    // pop-up or outside it.
    EXPECT_EQ(rows[r].find("topsecret"), std::string::npos) << rows[r];
  }
  // Must stop the test on failure: with title_row at -1 the lines below would examine row 1.
  ASSERT_GE(title_row, 0);
  const std::string field_row = rows[title_row + 2].substr(20, 40);
  // Nine is the length of "topsecret"; the count covers columns 20 to 59 of the row two below the
  // title.
  EXPECT_EQ(std::count(field_row.begin(), field_row.end(), static_cast<char>(SHADE)), 9)
      << "one shade per character: " << field_row;
}

TEST_F(ValidNamesTest, ANewPasswordIsKeptWhenTypedTwiceAndEscKeepsTheOld) {
  const struct {
    const char* name;
    std::vector<uint16_t> after;  // after the first entry's Enter
    const char* again;
    const char* kept;
  } cases[] = {
      {"typed twice", {}, "newpw", "newpw"},
      {"mistyped", {}, "nwepw", "old"},
      {"Esc in the pop-up", {key::ESC}, nullptr, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_list({{"ANN", "old"}});
    keys({key::F8});
    repeat(key::BACKSPACE, 3);
    type("newpw");
    // A null `again` stands for leaving by Esc before the first entry is confirmed; otherwise
    // Enter confirms it and the password is typed a second time.
    if (c.again == nullptr) {
      keys({key::ESC});
    } else {
      keys({key::ENTER});
      type(c.again);
      keys({key::ENTER});
      // A mismatch brings a message that must be answered first, so that the F10 below reaches the
      // editor.
      if (std::string(c.again) != "newpw") keys({key::ENTER});  // the mismatch message
    }
    keys({key::F10});
    EXPECT_EQ(names(), kv::KEY_F10);
    EXPECT_EQ(kv::entry_password(saved().entries[0]), c.kept);
  }
}

// F10 takes the place of Enter after the first entry. The second entry is still asked for, and
// once it matches the editor saves and leaves without another F10.
TEST_F(ValidNamesTest, F10InThePasswordPopUpSavesAndLeaves) {
  write_list({{"ANN", ""}});
  keys({key::F8});
  type("pw");
  keys({key::F10});
  type("pw");
  keys({key::ENTER});
  EXPECT_EQ(names(), kv::KEY_F10);
  EXPECT_EQ(kv::entry_password(saved().entries[0]), "pw");
}

// F8 and F3 on the empty entry beep once each, which makes the two beeps. Esc then leaves without
// a question.
TEST_F(ValidNamesTest, AnEmptyEntryHasNoPasswordAndNothingToDelete) {
  write_list({{"", ""}});
  keys({key::F8, F3, key::ESC});
  watch_for_all({"Password for", "Are You Sure"});
  const int before = beeps();
  EXPECT_EQ(names(), kv::KEY_ESC);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(beeps() - before, 2);
}

TEST_F(ValidNamesTest, ThePagesShowEntriesOneToSeventyFiveAndOn) {
  write_entries({{0, "FIRST", ""}, {75, "SECOND", ""}, {224, "LAST", ""}});
  // The first PgDn goes to the last field of page 0, the second one page on. Page 1 begins with
  // entry 75, which is what field(0) shows.
  keys({PGDN, PGDN});
  std::string second;
  when_keys_taken([&] { second = field(0); });
  EXPECT_EQ(names(), STILL_WAITING);
  EXPECT_EQ(second, "SECOND    ");

  // End reaches entry 224, that is 2 * 75 + 74, without a beep. Down has nowhere to go from there
  // and gives the single beep counted.
  keys({key::END, key::DOWN});
  std::string last;
  bool on_last = false;
  int beeped = 0;
  const int before = beeps();
  when_keys_taken([&] {
    last = field(74);
    on_last = highlighted(74);
    beeped = beeps() - before;
  });
  EXPECT_EQ(names(), STILL_WAITING);
  EXPECT_EQ(last, "LAST      ");
  EXPECT_TRUE(on_last) << "Down on the last field stays";
  EXPECT_EQ(beeped, 1);
}

TEST_F(ValidNamesTest, AFailedSaveIsShownAndTheEditorStaysWithTheChanges) {
  // Without write permission on the directory the list file cannot be created, which makes the
  // save fail.
  std::filesystem::permissions(drive_c / "KV", std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  type("ANN");
  // F10 tries to save and Enter answers the error message. The editor must then be waiting again
  // instead of ending with KEY_F10.
  keys({key::F10, key::ENTER});
  watch_for("Cannot Save File To Disk.");
  EXPECT_EQ(names(), STILL_WAITING);
  EXPECT_GE(seen_row, 0);
  // Put back because files in a directory without write permission cannot be removed.
  std::filesystem::permissions(drive_c / "KV", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(ValidNamesTest, AListOfAnotherProgramIsNeverOverwritten) {
  // The header is made by the program's own function but with another identification, so it is
  // that which has to stop the save.
  const auto header = kv::make_data_file_header("XX99 ");
  const std::string foreign = std::string(header.begin(), header.end()) + std::string(11700, 'z');
  drive_c.write("KV/KV_VALID.LST", foreign);
  type("ANN");
  keys({key::F10, key::ENTER});
  watch_for("Cannot Save File To Disk.");
  EXPECT_EQ(names(), STILL_WAITING);
  EXPECT_GE(seen_row, 0);
  EXPECT_EQ(drive_c.read("KV/KV_VALID.LST"), foreign);
}

TEST_F(ValidNamesTest, AClickOnTheScrollBarArrowsPagesAndOnAFieldMovesThere) {
  pc::MachineProfile with_mouse;
  with_mouse.mouse = true;
  // The machine is built anew with a mouse, so the screen has to be set up again before the editor
  // can draw on it.
  make_machine(with_mouse);
  kv::init_screen();
  machine->set_mouse_present(true);
  kv::input_state().use_mouse = 1;
  write_entries({{0, "FIRST", ""}, {75, "SECOND", ""}});
  uint64_t at = clock->monotonic_us();
  // Times are in microseconds and must rise. Each click starts 400 ms after the one before, is
  // pressed 10 ms later and released 50 ms after that.
  const auto click = [&](int column, int row) {
    at += 400'000;
    console->mouse_move_cell(column, row, at);
    console->mouse_button(0, true, at + 10'000);
    console->mouse_button(0, false, at + 60'000);
  };
  // The arrows follow PgDn: the first click goes to position 74 of page 0, the second to position
  // 74 of page 1.
  click(77, 19);  // the down arrow: a page on, to the last field
  click(77, 19);  // again: the next page
  bool on_second_page = false;
  click(kv::names_field_col(0) + 2, kv::names_field_row(0));
  bool on_first_field = false;
  on_idle = [&](kv::InputEvent&) {
    // Looks only when the queued mouse events are used up. Each later poll overwrites both flags,
    // so they end with the final state of the screen.
    if (console->pending() == 0) {
      on_second_page = field(0) == "SECOND    ";
      on_first_field = highlighted(0);
    }
  };
  EXPECT_EQ(names(), STILL_WAITING);
  EXPECT_TRUE(on_second_page);
  EXPECT_TRUE(on_first_field);
}

TEST_F(ValidNamesTest, KvsetupsStartPutsTheEditorBehindTheConfigurationKeys) {
  write_list({{"ANN", ""}});
  kv::install_setup_screens();
  keys({key::ESC});
  watch_for("V A L I D   U S E R   N A M E");
  // Calls through the entry that install_setup_screens() filled, not the editor's function
  // directly, so a missing installation would show here.
  EXPECT_EQ(run([] { return kv::setup_state().edit_valid_names(kv::VALID_NAMES_USERS); }), kv::KEY_ESC);
  EXPECT_GE(seen_row, 0);
}

}  // namespace
