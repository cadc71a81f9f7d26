// The operations on one menu line, called as the editors call them on an
// editor opened over MENU.DAT: insert, delete and move with their
// questions, the conversions to a sub-menu or custom application, giving
// a line its target and taking it back. After each, the menu is saved and
// MENU.DAT and its text files are checked whole.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "common/menu_page.h"
#include "common/menu_view.h"
#include "maint/line_conversion.h"
#include "maint/line_moves.h"
#include "maint/menu_edit_state.h"
#include "setup_fixture.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::custom_line;
using kvtest::key_of;
using kvtest::option_line;
using kvtest::sub_menu_line;
using kvtest::with_help;

// Each test builds its files in memory, opens the editor on them, runs an operation on one line
// and looks at the result twice: in the editor's lines and, after a save, in the files. Help and
// custom chains and sub-menu pages have to be added before open(), which writes the files the
// editor then reads.
class LineOperationTest : public kvtest::SetupTest {
 protected:
  // A main menu of the given lines, with the pages and chains they name,
  // opened in the main-menu editor.
  void open(const std::vector<kv::MenuLine>& lines) {
    menu.put_menu(0, 0, 1, lines);
    write_menu_files();
    open_editor(kv::EDITOR_MAIN_MENU);
  }
  // A sub-menu page at 1500 owned by the main menu, holding one line.
  void add_sub_menu_page() { menu.put_menu(1500, 0, 2, {option_line('A', "Inner")}); }

  // The letters and descriptions the saved main menu holds, "A=Games ...".
  std::string saved_letters() {
    // What a line let go of is released by this save, so tests look for freed pages and chains
    // after calling this. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_NE(kv::save_edited_menu(*editor), kv::SAVE_MENU_WRITE_FAILED);
    expect_valid();
    std::string out;
    const kvtest::MenuFileImage saved = menu_on_disk();
    // Reads the first page alone, so lines that went to a second page would not show up in the
    // text.
    for (const kv::MenuLine& l : saved.pages[0].lines) {
      if (l.letter_index == kv::EMPTY_LINE) continue;
      if (!out.empty()) out += ' ';
      out += std::string(1, static_cast<char>('A' + l.letter_index)) + "=" + kv::text_of(l.description);
    }
    return out;
  }
  // Runs an operation on the line of `letter` with `answers` typed for its
  // questions; false when it waited for more.
  // A call left waiting on a question leaves the box's form behind: the
  // editor's form is the current one again first.
  template <typename Operation>
  bool on_line(char letter, const std::vector<uint16_t>& answers, Operation&& operation) {
    // The keys have to be queued before the operation starts, since it reads them while it runs.
    // Each call starts the operation from its beginning; it does not go on from a question an
    // earlier call left open.
    resume_editor();
    point_at(letter);
    type_keys(answers);
    return returns(operation);
  }
};

// Insert, delete and move: where the lines end up, and whether a question
// came first.
struct MoveCase {
  const char* name;
  char at;
  // Typed for a fresh call, after a first call without keys has shown the question.
  std::vector<uint16_t> answers;
  int (*operation)(kv::MenuEditState&);
  // 0 when the lines were changed, 1 when the user declined or escaped.
  int result;
  const char* letters;
  const char* question;  // a text of the question, "" for none
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class LineMoves : public LineOperationTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(LineMoves, PutTheLinesOnTheirNewLetters) {
  const MoveCase& c = GetParam();
  open({option_line('A', "Games"), option_line('B', "Mail"), option_line('D', "Office")});
  std::string question_seen;
  int result = -1;
  // A case with a question runs twice. The first call gets no keys and must stop at the question,
  // so that the screen can be kept; the second gets the answers and must return. The saved letters
  // then also show that the abandoned first call moved nothing.
  if (*c.question != '\0') {
    // The question is read while it is up: the answer comes after a look.
    ASSERT_FALSE(on_line(c.at, {}, [&] { result = c.operation(*editor); }));
    question_seen = screen();
    ASSERT_TRUE(on_line(c.at, c.answers, [&] { result = c.operation(*editor); }));
    EXPECT_NE(question_seen.find(c.question), std::string::npos) << question_seen;
  } else {
    ASSERT_TRUE(on_line(c.at, c.answers, [&] { result = c.operation(*editor); })) << screen();
  }
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(saved_letters(), c.letters);
}

// Insert and delete shift every line from the letter on: inserting at B turns B and D into C and
// E, deleting the empty C brings D up to C. A move shifts nothing: A goes to Q and leaves its own
// letter empty. A letter in use, the line's own included, does not end the question, so those
// cases need Esc after it and return 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineMoves,
    ::testing::Values(
        MoveCase{"insert on B moves B and D down, no question while Z is empty", 'B', {}, kv::insert_menu_line, 0,
                 "A=Games C=Mail E=Office", ""},
        MoveCase{"delete of an empty line asks nothing", 'C', {}, kv::delete_menu_line, 0, "A=Games B=Mail C=Office",
                 ""},
        MoveCase{"delete of a used line: Yes", 'B', {key_of('y')}, kv::delete_menu_line, 0, "A=Games C=Office",
                 "To Delete Line 'B'?"},
        MoveCase{"delete of a used line: No", 'B', {key_of('n')}, kv::delete_menu_line, 1,
                 "A=Games B=Mail D=Office", "Are You Sure You Want"},
        MoveCase{"move to an empty letter", 'A', {key_of('q')}, kv::move_menu_line, 0, "B=Mail D=Office Q=Games",
                 "To Move Line 'A'To?"},
        MoveCase{"move to a used letter says so", 'A', {key_of('b'), kv::KEY_ESC}, kv::move_menu_line, 1,
                 "A=Games B=Mail D=Office", "To Move Line 'A'"},
        MoveCase{"move to its own letter says it is not empty", 'D', {key_of('d'), kv::KEY_ESC}, kv::move_menu_line,
                 1, "A=Games B=Mail D=Office", "(A-Z)"},
        MoveCase{"move: Esc", 'D', {kv::KEY_ESC}, kv::move_menu_line, 1, "A=Games B=Mail D=Office", "(A-Z)"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return "case" + std::to_string(info.index); });

// The same key as in the table but without the Esc, so the operation is still waiting and its
// message can be read from the screen.
TEST_F(LineOperationTest, MovingToAUsedLetterShowsThatItIsNotEmpty) {
  open({option_line('A', "Games"), option_line('B', "Mail")});
  ASSERT_FALSE(on_line('A', {key_of('b')}, [&] { kv::move_menu_line(*editor); }));
  EXPECT_NE(row_of("Line 'B' Is Not Empty."), -1) << screen();
}

// Tools goes from B to K by the move, then to L when the insert at A shifts all lines down by one.
// Whatever the line owns has to travel with it both times, or its sub-menu and help would be left
// without an owner.
TEST_F(LineOperationTest, MovingAndInsertingKeepALinesSubMenuHelpAndOptions) {
  help.add_chain({"Help"});
  add_sub_menu_page();
  kv::MenuLine tools = with_help(sub_menu_line('B', "Tools", 1500), 1);
  kv::set_text(tools.password, "secret");
  open({option_line('A', "Games"), tools});
  ASSERT_TRUE(on_line('B', {key_of('k')}, [&] { EXPECT_EQ(kv::move_menu_line(*editor), 0); }));
  ASSERT_TRUE(on_line('A', {}, [&] { EXPECT_EQ(kv::insert_menu_line(*editor), 0); }));
  EXPECT_EQ(saved_letters(), "B=Games L=Tools");
  // The index counts stored lines, not letters: the file holds B and L, so L is the second.
  const kv::MenuLine moved = menu_on_disk().pages[0].lines[1];
  EXPECT_EQ(moved.target, 1500u);
  EXPECT_EQ(moved.help_record, 1);
  EXPECT_EQ(kv::text_of(moved.password), "secret");
  // Compared whole, so a stray option bit picked up on the way fails as well as a lost one.
  EXPECT_EQ(moved.option_word, kv::OPTION_SUB_MENU | kv::OPTION_USER_HELP);
}

// Insert pushes the last line out of the alphabet. Answering No returns 1 and leaves both lines;
// Yes drops Z, and with it the sub-menu page and help chain that no other line names.
TEST_F(LineOperationTest, InsertingWhenZIsUsedAsksAndReleasesWhatZOwned) {
  help.add_chain({"Help of Z"});
  add_sub_menu_page();
  open({option_line('A', "Games"), with_help(sub_menu_line('Z', "Last", 1500), 1)});
  ASSERT_FALSE(on_line('A', {}, [&] { kv::insert_menu_line(*editor); }));
  EXPECT_NE(row_of("Cause Line 'Z' To Be Deleted."), -1) << screen();

  ASSERT_TRUE(on_line('A', {key_of('n')}, [&] { EXPECT_EQ(kv::insert_menu_line(*editor), 1); }));
  EXPECT_EQ(saved_letters(), "A=Games Z=Last");
  ASSERT_TRUE(on_line('A', {key_of('y')}, [&] { EXPECT_EQ(kv::insert_menu_line(*editor), 0); }));
  // This save has to come before the two checks below, which read the released page and chain from
  // disk.
  EXPECT_EQ(saved_letters(), "B=Games");
  EXPECT_EQ(menu_on_disk().pages[1].page_state, kv::PAGE_FREE) << "Z's sub-menu is released";
  EXPECT_TRUE(help_on_disk().is_free(1)) << "and its help screen";
}

// The question of a delete names what the line is.
struct DeleteQuestionCase {
  kv::MenuLine line;
  const char* question;
};

class DeleteQuestion : public LineOperationTest, public ::testing::WithParamInterface<DeleteQuestionCase> {};

TEST_P(DeleteQuestion, NamesWhatTheLineIs) {
  // The chain and the page are made for every kind of line, so that whichever target the case
  // names exists when the editor opens the menu.
  custom.add_chain({"CD \\APPS"});
  add_sub_menu_page();
  open({option_line('A', "Games"), GetParam().line});
  // No answer is given, so the question stays on the screen to be read.
  ASSERT_FALSE(on_line('B', {}, [&] { kv::delete_menu_line(*editor); }));
  EXPECT_NE(screen().find(GetParam().question), std::string::npos) << screen();
  EXPECT_NE(row_of("To Delete Line 'B'?"), -1) << screen();
}

// A plain program line gets no sentence about its kind, so its case looks for the general wording
// instead.
INSTANTIATE_TEST_SUITE_P(Kinds, DeleteQuestion,
                         ::testing::Values(
                             DeleteQuestionCase{sub_menu_line('B', "Tools", 1500), "Line 'B' Is A Sub-Menu."},
                             DeleteQuestionCase{custom_line('B', "Backup", 1), "Line 'B' Is A Custom Application."},
                             DeleteQuestionCase{option_line('B', "Editor", "VI"), "Are You Sure You Want"}));

TEST_F(LineOperationTest, DeletingASubMenuLineReleasesItsWholeTree) {
  custom.add_chain({"CD \\APPS"});
  help.add_chain({"Help"});
  // The custom text and the help screen are named by lines inside the sub-menu and not by line B.
  // They can be freed only if the delete follows the sub-menu's own lines.
  menu.put_menu(1500, 0, 2, {custom_line('A', "Inner custom", 1), with_help(option_line('B', "Inner"), 1)});
  open({option_line('A', "Games"), sub_menu_line('B', "Tools", 1500), option_line('C', "Office")});
  ASSERT_TRUE(on_line('B', {key_of('y')}, [&] { EXPECT_EQ(kv::delete_menu_line(*editor), 0); }));
  EXPECT_EQ(saved_letters(), "A=Games B=Office");
  EXPECT_EQ(menu_on_disk().pages[1].page_state, kv::PAGE_FREE);
  EXPECT_TRUE(custom_on_disk().is_free(1));
  EXPECT_TRUE(help_on_disk().is_free(1));
}

// Deleting B moves the later lines up and leaves Z empty. If the emptied line kept its old help
// record or command, a title typed there later would bring them back, and two lines could come to
// share one chain.
TEST_F(LineOperationTest, AnEmptiedLineTypedAgainOwnsNothingOfWhatItHad) {
  help.add_chain({"Help of B"});
  open({option_line('A', "Games"), with_help(option_line('B', "Mail", "MAIL"), 1)});
  ASSERT_TRUE(on_line('B', {key_of('y')}, [&] { EXPECT_EQ(kv::delete_menu_line(*editor), 0); }));
  // Line Z is now the emptied line: a new option typed there starts bare.
  kv::set_text(line('Z').description, "New");
  EXPECT_EQ(saved_letters(), "A=Games Z=New");
  // Z is the second stored line, after A.
  const kv::MenuLine z = menu_on_disk().pages[0].lines[1];
  EXPECT_EQ(z.help_record, 0);
  EXPECT_EQ(z.option_word, 0);
  EXPECT_EQ(kv::text_of(z.command), "");
}

// What offer_line_conversion accepts, asks and changes.
struct ConversionCase {
  const char* name;
  kv::MenuLine line;
  // A CONVERT_ value, with CONVERT_AUTO_TITLE added where an empty line is to be given a title.
  int kind;
  std::vector<uint16_t> answers;
  int accepted;
  bool asks;
  const char* description_after;
  // The editor's option word right after the offer. Accepting does not set the flag of the new
  // kind: a plain line stays at 0, and a line that had another kind goes back to 0.
  uint16_t option_word_after;
  // How many things the line let go of are queued in the editor's release list, before the save
  // that frees them.
  size_t released;
};

void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

class LineConversion : public LineOperationTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(LineConversion, AcceptsAsksAndMakesTheLineReady) {
  const ConversionCase& c = GetParam();
  // The line's own flags tell which target must exist in the files before the editor opens them.
  if (c.line.option_word & kv::OPTION_CUSTOM_APP) custom.add_chain({"CD \\APPS"});
  if (c.line.option_word & kv::OPTION_SUB_MENU) add_sub_menu_page();
  open({option_line('A', "Games"), c.line});
  // Counted first, so that tones from opening the editor do not pass for those of the offer.
  const int tones_before = beeps();
  int accepted = -1;
  // Differs from any item number and from the -1 of `accepted`, so an accepted offer must really
  // have set it.
  int first_item = -2;
  ASSERT_TRUE(on_line('B', c.answers, [&] { accepted = kv::offer_line_conversion(*editor, first_item, c.kind, true); }))
      << screen();
  EXPECT_EQ(accepted, c.accepted);
  // A No answer counts on both grounds, a refused empty line on the second; a silent offer must
  // have been accepted without a question.
  EXPECT_EQ(beeps() > tones_before, c.asks || c.accepted == 0) << "a question or a refusal beeps";
  if (c.accepted == 0) {
    // A refusal uses up the key, so the form does not act on it again.
    EXPECT_EQ(editor->event.code, 0);
  } else {
    // Row 1 is line B.
    EXPECT_EQ(first_item, kv::line_first_item(*editor, 1));
  }
  EXPECT_EQ(kv::text_of(line('B').description), c.description_after);
  EXPECT_EQ(line('B').option_word, c.option_word_after);
  // Checked before the save below, while the entries are still waiting.
  EXPECT_EQ(editor->release.entries.size(), c.released);
  // What the line let go of is released with the next save.
  ASSERT_NE(kv::save_edited_menu(*editor), kv::SAVE_MENU_WRITE_FAILED);
  expect_valid();
}

const kv::MenuLine EMPTY_B = [] {
  kv::MenuLine l;
  l.letter_index = 1;
  return l;
}();

// A question comes up when the line would lose something: a command, a custom text or a sub-menu.
// A bare title or a line already of the wanted kind passes silently. On Yes, a line with a target
// queues one release; on No, nothing changes. An empty line is refused for a plain conversion, but
// with CONVERT_AUTO_TITLE it is accepted and named after its letter.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LineConversion,
    ::testing::Values(
        ConversionCase{"a program line asks before it becomes a sub-menu: Yes", option_line('B', "Editor", "VI"),
                       kv::CONVERT_SUB_MENU, {key_of('y')}, 1, true, "Editor", 0, 0},
        ConversionCase{"a program line asks: No refuses", option_line('B', "Editor", "VI"), kv::CONVERT_SUB_MENU,
                       {key_of('n')}, 0, true, "Editor", 0, 0},
        ConversionCase{"a line without a command becomes a sub-menu without a question", option_line('B', "Tools"),
                       kv::CONVERT_SUB_MENU, {}, 1, false, "Tools", 0, 0},
        ConversionCase{"a sub-menu stays one without a question", sub_menu_line('B', "Tools", 1500),
                       kv::CONVERT_SUB_MENU, {}, 1, false, "Tools", kv::OPTION_SUB_MENU, 0},
        ConversionCase{"a custom application asks before it becomes a sub-menu and lets go of its text",
                       custom_line('B', "Backup", 1), kv::CONVERT_SUB_MENU, {key_of('y')}, 1, true, "Backup", 0, 1},
        ConversionCase{"a custom application answered No stays one with its text", custom_line('B', "Backup", 1),
                       kv::CONVERT_SUB_MENU, {key_of('n')}, 0, true, "Backup", kv::OPTION_CUSTOM_APP, 0},
        ConversionCase{"a sub-menu asks before it becomes a custom application and lets go of its pages",
                       sub_menu_line('B', "Tools", 1500), kv::CONVERT_CUSTOM_APP, {key_of('y')}, 1, true, "Tools", 0,
                       1},
        ConversionCase{"a sub-menu answered No stays one with its pages", sub_menu_line('B', "Tools", 1500),
                       kv::CONVERT_CUSTOM_APP, {key_of('n')}, 0, true, "Tools", kv::OPTION_SUB_MENU, 0},
        ConversionCase{"an empty line is refused", EMPTY_B, kv::CONVERT_SUB_MENU, {}, 0, false, "", 0, 0},
        ConversionCase{"an empty line for the grid's sub-menu gets the automatic title", EMPTY_B,
                       kv::CONVERT_SUB_MENU | kv::CONVERT_AUTO_TITLE, {}, 1, false, "Sub-Menu for Option 'B'", 0, 0},
        ConversionCase{"an empty line for a custom application gets its title", EMPTY_B,
                       kv::CONVERT_CUSTOM_APP | kv::CONVERT_AUTO_TITLE, {}, 1, false, "Custom for Option 'B'", 0, 0},
        ConversionCase{"the browser refuses a sub-menu line", sub_menu_line('B', "Tools", 1500), kv::CONVERT_BROWSE,
                       {}, 0, false, "Tools", kv::OPTION_SUB_MENU, 0},
        ConversionCase{"the browser takes an empty line", EMPTY_B, kv::CONVERT_BROWSE, {}, 1, false, "", 0, 0},
        ConversionCase{"kind 16 takes an empty line", EMPTY_B, kv::CONVERT_USE_EMPTY, {}, 1, false, "", 0, 0},
        ConversionCase{"kind 0 refuses an empty line", EMPTY_B, kv::CONVERT_USE, {}, 0, false, "", 0, 0}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(LineOperationTest, ANewSubMenuPageIsWrittenBeforeTheLineNamesIt) {
  open({option_line('A', "Games")});
  int first_item = -1;
  point_at('A');
  // The offer comes first because it fills first_item, which the allocation takes. Neither call
  // asks anything here, so they run without queued keys.
  ASSERT_EQ(kv::offer_line_conversion(*editor, first_item, kv::CONVERT_SUB_MENU, true), 1);
  ASSERT_EQ(kv::allocate_line_target(*editor, first_item, kv::TARGET_SUB_MENU), 1);
  // The editor now stands on the new page: the main menu fills bytes 0 to 1499, so the next page
  // starts at 1500, one level deeper and under the title of the line.
  EXPECT_EQ(editor->record, 1500u);
  EXPECT_EQ(editor->depth, 1);
  EXPECT_EQ(editor->title, "Games");
  EXPECT_EQ(path[1].page_key, 0);
  EXPECT_EQ(path[1].position, 0);
  // Read without a save by the test: the allocation itself must have written both the new page and
  // the line that points to it.
  const kvtest::MenuFileImage saved = menu_on_disk();
  ASSERT_EQ(saved.pages.size(), 2u);
  EXPECT_EQ(saved.pages[0].lines[0].target, 1500u);
  EXPECT_EQ(saved.pages[1].page_state, kv::PAGE_IN_USE);
  EXPECT_EQ(saved.pages[1].owner_page, 0u);
  EXPECT_EQ(saved.pages[1].page_level, 0) << "never saved with lines yet";
  expect_valid();
}

TEST_F(LineOperationTest, AFourteenthLineMadeASubMenuGetsAPageOfItsOwn) {
  // The save gives the main menu its second page; the sub-menu's page is
  // another one.
  std::vector<kv::MenuLine> lines;
  // Thirteen lines, A to M, fill the first page exactly.
  for (char letter = 'A'; letter <= 'M'; ++letter) {
    lines.push_back(option_line(letter, std::string("Option ") + letter));
  }
  open(lines);
  kv::set_text(line('N').description, "Fourteenth");
  // The text was set directly and not typed through the form, so the change has to be marked by
  // hand.
  editor->changed = true;
  int first_item = -1;
  point_at('N');
  ASSERT_EQ(kv::offer_line_conversion(*editor, first_item, kv::CONVERT_SUB_MENU, true), 1);
  ASSERT_EQ(kv::allocate_line_target(*editor, first_item, kv::TARGET_SUB_MENU), 1);
  kvtest::MenuFileImage saved = menu_on_disk();
  // Has to hold before the lookup below, since 0 stands for no second page.
  ASSERT_NE(saved.pages[0].second_page, 0u);
  EXPECT_NE(saved.pages[0].second_page, editor->record);
  // M is the last line of the first page, so N is the first of the second.
  EXPECT_EQ(saved.page(saved.pages[0].second_page).lines[0].target, editor->record);
  expect_valid();
}

// POSIX checks permissions when a file is opened, so the editor's handle is closed before the mode
// changes; a handle already open for writing would go on working. The first allocation stops at
// the error box, the second finds Enter waiting, dismisses the box and returns 0.
TEST_F(LineOperationTest, AFailedWriteIsReportedAndTheLineStaysAsItWas) {
  open({option_line('A', "Games")});
  // MENU.DAT becomes read-only under the open editor: DOS refuses every write.
  kv::close_handle(editor->handle);
  ::chmod((drive_c / "KV/MENU.DAT").c_str(), 0444);
  const auto before = host_bytes("KV/MENU.DAT");
  int first_item = -1;
  point_at('A');
  ASSERT_EQ(kv::offer_line_conversion(*editor, first_item, kv::CONVERT_SUB_MENU, true), 1);
  int result = -1;
  ASSERT_FALSE(returns([&] { result = kv::allocate_line_target(*editor, first_item, kv::TARGET_SUB_MENU); }));
  EXPECT_NE(row_of("Unable To Write To The File!"), -1) << screen();
  resume_editor();
  type_keys({kv::KEY_ENTER});
  ASSERT_TRUE(returns([&] { result = kv::allocate_line_target(*editor, first_item, kv::TARGET_SUB_MENU); }));
  EXPECT_EQ(result, 0);
  // The flag and the target are checked in the editor's memory: a line left marked as a sub-menu
  // there would reach the disk with a later save and point to a page that was not written.
  EXPECT_EQ(line('A').option_word & kv::OPTION_SUB_MENU, 0);
  EXPECT_EQ(line('A').target, 0u);
  EXPECT_EQ(editor->depth, 0) << "the excursion is refused";
  EXPECT_EQ(editor->title, "");
  EXPECT_EQ(host_bytes("KV/MENU.DAT"), before);
}

// A disk that fills up in the middle of the new page: the file keeps its
// whole pages and the line stays as it was.
TEST_F(LineOperationTest, AFullDiskLeavesTheFileItsWholePages) {
  open({option_line('A', "Games")});
  const auto before = host_bytes("KV/MENU.DAT");
  int first_item = -1;
  point_at('A');
  ASSERT_EQ(kv::offer_line_conversion(*editor, first_item, kv::CONVERT_SUB_MENU, true), 1);
  // Files of this process may grow by 700 bytes more: less than a page.
  std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of ending the
  // process. The old limit is kept to be put back.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // The limit is on the size of the file, not on the bytes written: one page of 1500 gives 2200,
  // while the new page would end at 3000. Lowering just the soft limit lets the process raise it
  // again afterwards.
  small.rlim_cur = static_cast<rlim_t>(before.size() + 700);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Queued ahead to dismiss the error message, so that the call can return while the limit is in
  // force.
  type_keys({kv::KEY_ENTER});
  int result = -1;
  // Kept in a variable because a failed ASSERT here would leave the test with the limit still
  // lowered for the tests that follow.
  const bool returned = returns([&] { result = kv::allocate_line_target(*editor, first_item, kv::TARGET_SUB_MENU); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_TRUE(returned);
  EXPECT_EQ(result, 0);
  // Equal bytes also mean that no part of the new page was left at the end of the file.
  EXPECT_EQ(host_bytes("KV/MENU.DAT"), before);
  EXPECT_EQ(line('A').option_word & kv::OPTION_SUB_MENU, 0);
  expect_valid();
}

// Turning a line back when what it was given came back empty.
struct RevertCase {
  const char* name;
  kv::MenuLine line;
  // An EMPTY_TARGET_ value, telling which kind of target came back empty.
  uint8_t state;
  const char* description_after;
  uint16_t option_word_after;
  uint16_t help_after;
  // Whether the help chain is free on disk afterwards; it goes together with a help_after of 0.
  bool help_released;
};

void PrintTo(const RevertCase& c, std::ostream* out) { *out << c.name; }

class RecordLineChange : public LineOperationTest, public ::testing::WithParamInterface<RevertCase> {};

TEST_P(RecordLineChange, TurnsTheLineBackAndSaves) {
  const RevertCase& c = GetParam();
  help.add_chain({"Help"});
  if (c.line.option_word & kv::OPTION_SUB_MENU) add_sub_menu_page();
  open({option_line('A', "Games"), c.line});
  // Set by hand in place of a visit to a sub-menu or help screen that ended with nothing in it.
  editor->empty_target = c.state;
  ASSERT_TRUE(returns([&] { kv::record_line_change(*editor, 1, 0, 1); }));
  // The state is used up, so a later change to another line is not turned back as well.
  EXPECT_EQ(editor->empty_target, kv::EMPTY_TARGET_NONE);
  EXPECT_EQ(kv::text_of(line('B').description), c.description_after);
  EXPECT_EQ(line('B').option_word, c.option_word_after);
  EXPECT_EQ(line('B').help_record, c.help_after);
  // The test saves nothing itself, so a freed chain on disk shows that record_line_change did the
  // save.
  EXPECT_EQ(help_on_disk().is_free(1), c.help_released);
  expect_valid();
}

// The two sub-menu cases share this line and differ in the title alone, so the title must be what
// decides whether the help stays.
kv::MenuLine sub_menu_with_command(const char* description) {
  kv::MenuLine l = with_help(sub_menu_line('B', description, 1500), 1);
  kv::set_text(l.command, "OLD");
  return l;
}

// "Sub-Menu for Option 'B'" is the title an empty line gets from the conversion, so it goes
// together with the help, and the line is empty again. "Tools" was typed by the user and stays
// with its help; just the sub-menu flag is taken off. An empty help screen clears the help record
// and its flag but leaves the description.
INSTANTIATE_TEST_SUITE_P(
    States, RecordLineChange,
    ::testing::Values(
        RevertCase{"a sub-menu of the user's title keeps it and its help", sub_menu_with_command("Tools"),
                   kv::EMPTY_TARGET_MENU, "Tools", kv::OPTION_USER_HELP, 1, false},
        RevertCase{"an automatic title goes with its help", sub_menu_with_command("Sub-Menu for Option 'B'"),
                   kv::EMPTY_TARGET_MENU, "", 0, 0, true},
        RevertCase{"a help screen left empty", with_help(option_line('B', "Editor", "VI"), 1), kv::EMPTY_TARGET_HELP,
                   "Editor", 0, 0, true}),
    [](const ::testing::TestParamInfo<RevertCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
