/*
 * Inserts, deletes and moves lines of the menu on the screen. Lines change places by swapping
 * which group of form items each letter's grid row points to, so the menu data itself is not
 * copied; only a line that is emptied has its contents changed. Each operation starts from the
 * line of the previous item, asks where something would be lost, and returns 0 when done or 1 when
 * nothing was changed. Targets of emptied lines are queued in the state's release list.
 */
#include "maint/line_moves.h"

#include <string>
#include <utility>

#include "maint/line_questions.h"
#include "toolkit/form_navigation.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr int LAST_LINE = static_cast<int>(MENU_OPTION_COUNT) - 1;

constexpr std::string_view INSERT_QUESTION = "Inserting This Line Will\nCause Line 'Z' To Be Deleted.\nAre You Sure?";
constexpr std::string_view DELETE_SUB_MENU = "Is A Sub-Menu.\n\nAre You Sure You Want\nTo Delete Line";
constexpr std::string_view DELETE_CUSTOM = "Is A Custom Application.\n\nAre You Sure You Want\nTo Delete Line";
constexpr std::string_view DELETE_LINE = "Are You Sure You Want\nTo Delete Line";
constexpr std::string_view MOVE_QUESTION = "Where Would You Like\nTo Move Line";
constexpr std::string_view MOVE_QUESTION_END = "To?\n(A-Z)";
constexpr std::string_view NOT_EMPTY = "Is Not Empty.";

// The leading blank is part of the result, so callers join it straight onto a word: "Line" and
// index 2 give "Line 'C'".
std::string quoted(int line) { return std::string(" '") + letter_of(line) + "'"; }

// The letter is shown in the label of the line's first item, so it has to be rewritten whenever a
// row gets another item group.
void relabel(MenuEditState& s, int line) {
  if (FormItem* item = get_form_item(s.form, line_first_item(s, line))) {
    item->label = std::string{letter_of(line), ')'};
  }
}

// The line of letter `a` takes letter `b` and the other way round.
void swap_lines(MenuEditState& s, int a, int b) {
  // Both rows must be exchanged before relabelling, because relabel finds the item through the
  // row.
  std::swap(s.grid.rows[static_cast<size_t>(a)].first_item, s.grid.rows[static_cast<size_t>(b)].first_item);
  relabel(s, a);
  relabel(s, b);
}

// Where an operation stands: the line of the previous item, made current,
// and the column within the line (the grid's four fields).
struct LineAt {
  int line = -1;
  int column = 0;
};

// An item before the first line item leaves the line at -1, which each operation tests before it
// goes on.
LineAt take_previous_line(MenuEditState& s) {
  move_highlight(s.event, s.event.previous_item, 0);
  LineAt at;
  const int item = s.event.current_item;
  if (item < s.first_line_item) return at;
  at.column = (item - s.first_line_item) % s.items_per_line();
  at.line = line_of_item(s, item - at.column);
  return at;
}

// Returns to the same letter and column, not to the same contents: after an insertion that is the
// new empty line, after a deletion the line that moved up. The item is looked up again because the
// swaps have changed it.
void land_on(MenuEditState& s, const LineAt& at) {
  const int item = line_first_item(s, at.line);
  if (item < 0) return;
  s.event.current_item = s.event.previous_item = item + at.column;
}

// A drive of zero or a space both count as none. The option bits are not looked at.
bool is_blank(const MenuLine& line) {
  return description_of(line).empty() && (line.drive == 0 || line.drive == ' ') && text_of(line.directory).empty() &&
         text_of(line.command).empty();
}

}  // namespace

// What the line points to must be queued before the line is overwritten, or its numbers would be
// lost. The letter index is kept, since it belongs to the line's place in the menu data and not to
// its contents.
void empty_menu_line(MenuEditState& s, int line) {
  MenuLine* ml = menu_line_at(s, line);
  if (ml == nullptr) return;
  if (ml->option_word & OPTION_SUB_MENU) {
    append_release(s.release, ml->target, RELEASE_PAGE_TREE);
  } else if (ml->option_word & OPTION_CUSTOM_APP) {
    append_release(s.release, ml->target, RELEASE_CUSTOM_TEXT);
  }
  if ((ml->option_word & OPTION_USER_HELP) && ml->help_record != 0) {
    append_release(s.release, ml->help_record, RELEASE_HELP_TEXT);
  }
  const uint8_t letter = ml->letter_index;
  *ml = MenuLine{};
  ml->letter_index = letter;
}

int insert_menu_line(MenuEditState& s) {
  const LineAt at = take_previous_line(s);
  if (at.line < 0) return 1;
  // Line Z is the one pushed out, so the question comes only when it has a description.
  const MenuLine* last = menu_line_at(s, LAST_LINE);
  if (last != nullptr && !description_of(*last).empty() &&
      ask_about_line(s, line_first_item(s, at.line), INSERT_QUESTION, MB_YES_NO) != 'Y') {
    return 1;
  }
  // Carries Z's item group up to the chosen place while the lines between move down one. Inserting
  // at C swaps 25 with 24 down to 3 with 2: old C is then D, and old Z stands at C, where it is
  // emptied for the new line. At Z itself nothing is swapped and Z is just emptied.
  for (int k = LAST_LINE; k > at.line; --k) swap_lines(s, k, k - 1);
  empty_menu_line(s, at.line);
  land_on(s, at);
  return 0;
}

int delete_menu_line(MenuEditState& s) {
  const LineAt at = take_previous_line(s);
  const MenuLine* ml = at.line >= 0 ? menu_line_at(s, at.line) : nullptr;
  if (ml == nullptr) return 1;
  // A blank line is deleted without a question.
  if (!is_blank(*ml)) {
    const std::string letter = quoted(at.line);
    std::string text;
    if (ml->option_word & OPTION_SUB_MENU) {
      text = "Line" + letter + " " + std::string(DELETE_SUB_MENU) + letter + "?";
    } else if (ml->option_word & OPTION_CUSTOM_APP) {
      text = "Line" + letter + " " + std::string(DELETE_CUSTOM) + letter + "?";
    } else {
      text = std::string(DELETE_LINE) + letter + "?";
    }
    if (ask_about_line(s, line_first_item(s, at.line), text, MB_YES_NO) != 'Y') return 1;
  }
  // The deleted line is carried down to Z and emptied there. Deleting C swaps 2 with 3 up to 24
  // with 25, so old D becomes C and the contents of old C end at Z. Emptying it before the swaps
  // would clear the same data, but emptying Z without them would remove the wrong line.
  for (int i = at.line; i < LAST_LINE; ++i) swap_lines(s, i, i + 1);
  empty_menu_line(s, LAST_LINE);
  land_on(s, at);
  return 0;
}

// The move is a swap with an empty line, so the lines between keep their letters. A line without a
// description cannot be moved.
int move_menu_line(MenuEditState& s) {
  const LineAt at = take_previous_line(s);
  const MenuLine* ml = at.line >= 0 ? menu_line_at(s, at.line) : nullptr;
  if (ml == nullptr || description_of(*ml).empty()) {
    error_beep(1, 1);
    return 1;
  }
  const std::string question = std::string(MOVE_QUESTION) + quoted(at.line) + std::string(MOVE_QUESTION_END);
  int answer = 0;
  do {
    answer = ask_about_line(s, line_first_item(s, at.line), question, MB_LETTER);
    // Lower case is folded to upper: 'c' is 99, less 32 gives 67, 'C'.
    if (answer >= 'a' && answer <= 'z') answer -= 'a' - 'A';
    if (answer > 0xFF) answer = KEY_ESC;  // the box ended otherwise: as Esc
  } while (answer != KEY_ESC && (answer < 'A' || answer > 'Z'));
  if (answer == KEY_ESC) return 1;

  const int target = answer - 'A';
  const MenuLine* there = menu_line_at(s, target);
  // The line's own letter is refused here as well, since its description is not empty.
  if (there != nullptr && description_of(*there).empty()) {
    swap_lines(s, at.line, target);
    // The highlight stays at the old letter, which now shows the empty line.
    land_on(s, at);
    return 0;
  }
  error_beep(1, 1);
  message_box("Line" + quoted(target) + " " + std::string(NOT_EMPTY), MB_CANCEL_ONLY, 0, 0, 0, nullptr);
  return 1;
}

}  // namespace kv
