/*
 * Edits a table of names in place through one page of text fields. The fields are bound to the
 * table's own name bytes, so turning a page only binds them anew, and typing changes the table at
 * once. A pass of the main loop sets the scroll bar, runs the form on the cursor's field, checks
 * the edited name against a copy taken before, and then offers the key first to names_step and, if
 * it is no move, to the command switch. The editor and the password pop-up both replace the shared
 * form context, so it is saved before and restored after each.
 */
#include "setup/valid_names_editor.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <string>

#include "common/frame_state.h"
#include "common/program_paths.h"
#include "common/valid_names_file.h"
#include "setup/passwords_screen.h"
#include "setup/setup_form_parts.h"
#include "setup/setup_state.h"
#include "setup/valid_names_grid.h"
#include "toolkit/field_popup.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/list_draw.h"
#include "toolkit/list_run.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"
#include "toolkit/popup_box.h"
#include "toolkit/scroll_list.h"

namespace kv {

namespace {

constexpr std::string_view HELP_FILE = "KVSETUP.HLP";
constexpr int NAMES_HELP_PAGE = 0;
constexpr int TITLE_ROW = 2;
constexpr int UNIQUE_LENGTH = 8;
// Any character; Left at the start and Right at the end leave the field.
constexpr int NAME_FIELD_OPTIONS = 0x0040 | 0x0400;
constexpr int NAMES_FORM_OPTIONS =
    FORM_EVERY_EVENT | FORM_NO_PAGE_BEEP | FORM_NO_FIRST_WAIT | FORM_ENTER_DOWN | FORM_FOLLOW_BUTTON;
// The scroll bar's window; it moves without drawing entries.
constexpr ListWindow SCROLL_BAR_WINDOW = {4, 75, 20, 79};
constexpr uint16_t SCROLL_BAR_FLAGS = LIST_NO_DISPLAY | LIST_SCAN_STOPS_UP;
constexpr int TOTAL_ENTRIES = NAMES_PER_PAGE * NAMES_PAGES;

constexpr std::string_view OUT_OF_MEMORY = "Not Enough Available Memory In Computer!";
constexpr std::string_view DUPLICATE_USER =
    "The First Eight Characters Of\nThe User Name Must Be Unique.\nUser Name";
constexpr std::string_view DUPLICATE_PROJECT =
    "The First Eight Characters Of\nThe Project ID Must Be Unique.\nProject Id";
constexpr std::string_view LOGGED_ON_AS = "You Are Logged On As";
constexpr std::string_view ACTIVE_USER = "You Can Not Delete The\nCurrent Active User.";
// The project list guards the project ID the user is signed on with.
constexpr std::string_view LOGGED_ON_WITH = "You Are Logged On With Project";
constexpr std::string_view ACTIVE_PROJECT = "You Can Not Delete The\nCurrent Project ID.";
constexpr std::string_view CONFIRM_DELETE = "Are You Sure You Want To\nDelete User";

// A name as the messages show it: its text within the entry's 10 bytes.
std::string shown_name(const ValidNameEntry& entry) { return entry_name(entry); }

// The name is cut before its trailing blanks are dropped, so with a length of 8 "ANNA    X"
// becomes "anna" and equals a plain "Anna". Only A-Z are folded; other characters compare as they
// are.
std::string lower_name(const ValidNameEntry& entry, size_t length) {
  std::string name = entry_name(entry).substr(0, length);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return name;
}

class ValidNamesEditor {
 public:
  ValidNamesEditor(int kind, ValidNamesTable& table, ScrollList& bar) : kind_(kind), table_(table), bar_(bar) {}
  uint16_t run();

 private:
  FormItem& item(int index) { return *form_.items[static_cast<size_t>(index)]; }
  int field_index() const { return first_field_ + cursor_.position; }
  ValidNameEntry& current_entry() { return table_.entries[static_cast<size_t>(cursor_.entry())]; }
  void build();
  void draw_placeholders();
  void layout_legend() {
    layout_key_legend(0, first_field_, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0, STANDARD_LEGEND_COUNT);
  }
  void show_names_page(int page);
  void go_to(NamesCursor to);
  void update_scroll_bar();
  void follow_scroll_bar();
  bool unique_after_edit(const ValidNameEntry& before);
  void delete_entry();
  bool is_signed_on_entry(const ValidNameEntry& entry) const;
  void edit_password();
  // Saving before leaving: true when the list was written (or had nothing
  // to write).
  bool save();

  int kind_;
  ValidNamesTable& table_;
  ScrollList& bar_;
  Form form_;
  InputEvent event_;
  NamesCursor cursor_;
  // Index of the page's first name field, behind the legend entries; build sets it, and
  // field_index is meaningful only after that.
  int first_field_ = 0;
  // Set by an accepted edit, a delete or a new password. It is not cleared again, because a
  // successful save ends the editor.
  bool changed_ = false;
};

// The order of adding fixes the indexes: legend entries and hidden keys first, then the 75 fields,
// then the scroll bar's area. The area stays behind last_field, so the context's field range
// covers names only.
void ValidNamesEditor::build() {
  add_standard_legend(form_, 1);
  add_form_item(form_, 0, legend_entry("F2", "Sort", KEY_F2));
  add_form_item(form_, 0, legend_entry("F3", "Delete", KEY_F3));
  add_form_item(form_, 0, legend_entry("F8", "Password", KEY_F8));
  for (uint16_t key : {KEY_PGUP, KEY_PGDN, KEY_HOME, KEY_END})
    add_form_item(form_, 0, legend_entry("", "", key, ITEM_HIDDEN));
  first_field_ = form_.size();
  for (int k = 0; k < NAMES_PER_PAGE; ++k) {
    FormItemSetup s;
    s.row = s.row2 = names_field_row(k);
    s.col = s.hit_left = names_field_col(k);
    s.col2 = s.hit_right = s.col + static_cast<int>(VALID_NAME_WIDTH) - 1;
    s.return_code = static_cast<uint16_t>(k);
    s.max_length = static_cast<int>(VALID_NAME_WIDTH);
    s.value = NAME_FIELD_OPTIONS;
    s.flags = ITEM_END_MARK_OUTSIDE | ITEM_NOTIFY | ITEM_SHARED_DATA;
    s.type = ITEM_TYPE_TEXT;
    // Up and down along the columns, left and right along the rows; the
    // editor itself moves on key codes, the links serve the mouse.
    const int up = k == 0 ? NAMES_LAST_POSITION : k - 1;
    const int down = k == NAMES_LAST_POSITION ? 0 : k + 1;
    // In the first column Left goes to the last column one row up: 1 becomes 1 + 75 - 15 - 1 = 60.
    // Elsewhere it goes back one column, 20 to 5. Unlike names_step, the ends wrap within the
    // page, 0 to 74.
    const int left = k == 0 ? NAMES_LAST_POSITION : (k < NAMES_ROWS ? k + NAMES_PER_PAGE - NAMES_ROWS - 1 : k - NAMES_ROWS);
    const int right =
        k == NAMES_LAST_POSITION ? 0 : (k >= NAMES_PER_PAGE - NAMES_ROWS ? k - (NAMES_PER_PAGE - NAMES_ROWS - 1) : k + NAMES_ROWS);
    // A link holds the target's item index plus one.
    s.link_up = first_field_ + up + 1;
    s.link_down = first_field_ + down + 1;
    s.link_left = first_field_ + left + 1;
    s.link_right = first_field_ + right + 1;
    add_form_item(form_, 0, s);
  }
  FormItemSetup area;
  area.row = area.row2 = area.col = area.col2 = area.hit_left = area.hit_right = UNPLACED;
  area.return_code = NAMES_SCROLL_BAR_CODE;
  area.flags = ITEM_HIDDEN | ITEM_NO_BAR;
  area.type = ITEM_TYPE_AREA;
  add_form_item(form_, 0, area);
  FormContext& ctx = form_context();
  ctx.first_field = first_field_;
  ctx.last_field = first_field_ + NAMES_LAST_POSITION;
}

// The brackets are the same on all pages, so run draws them once. A field at column 7 has " [" at
// 5 and 6 and, being 10 wide, "]" at 17.
void ValidNamesEditor::draw_placeholders() {
  const ColourScheme& c = config().colours;
  for (int k = 0; k < NAMES_PER_PAGE; ++k) {
    const int col = names_field_col(k);
    const int row = names_field_row(k);
    put_string(col - 2, row, c.selection_colour, c.background_colour, " [");
    put_string(col + static_cast<int>(VALID_NAME_WIDTH), row, c.selection_colour, c.background_colour, "]");
  }
}

// Binds field k to entry 75 * page + k, so field 3 of page 2 shows entry 153. Only the page of the
// cursor changes here; the position is left to the caller.
void ValidNamesEditor::show_names_page(int page) {
  cursor_.page = page;
  for (int k = 0; k < NAMES_PER_PAGE; ++k) {
    FormItem& field = item(first_field_ + k);
    field.data = ItemText::bound(table_.entries[static_cast<size_t>(NAMES_PER_PAGE * page + k)].name);
    draw_field(event_, first_field_ + k, 0);
  }
}

void ValidNamesEditor::go_to(NamesCursor to) {
  if (to.page != cursor_.page) show_names_page(to.page);
  cursor_.position = to.position;
  event_.current_item = field_index();
}

// Both indexes take the cursor's entry, which lets follow_scroll_bar read the difference after a
// click as the distance moved. The row counts from 1 within a column: position 20 gives 20 % 15 +
// 1 = 6.
void ValidNamesEditor::update_scroll_bar() {
  bar_.current_index = bar_.target_index = cursor_.entry();
  bar_.cursor_row = cursor_.position % NAMES_ROWS + 1;
  move_thumb(bar_, event_);
}

// A click on the scroll bar: the list runs one pass with the click; a
// step of one entry or of a window pages, any other move (the thumb
// dragged) goes to the entry it shows.
void ValidNamesEditor::follow_scroll_bar() {
  const int before = cursor_.entry();
  event_.code = 0;
  event_.ready = 1;
  run_scroll_list(bar_, event_, {});
  if (event_.code != KEY_LIST_MOVED) return;
  const int moved = bar_.current_index - before;
  // A small step acts as PgUp or PgDn and not as a move by one entry: from position 40, a step
  // forward goes to the page's last field, and from there to the next page.
  if (moved == 1 || moved == bar_.visible) {
    const NamesStep step = names_step(cursor_, KEY_PGDN);
    if (step.beep) error_beep(1, 1);
    go_to(step.to);
  } else if (moved == -1 || moved == -bar_.visible) {
    const NamesStep step = names_step(cursor_, KEY_PGUP);
    if (step.beep) error_beep(1, 1);
    go_to(step.to);
  } else {
    // A drag from entry 10 that moves the bar by 90 ends at entry 100, which is page 1, position
    // 25.
    go_to(names_cursor_of(std::clamp(before + moved, 0, TOTAL_ENTRIES - 1)));
  }
}

// After the field's text changed: a name whose first eight characters
// another entry of the list has already is refused, and the entry gets
// back what it held before.
bool ValidNamesEditor::unique_after_edit(const ValidNameEntry& before) {
  // The field writes straight into the table, so this entry already holds the new text and has to
  // be skipped by index in the search. All three pages are searched, and empty entries are passed
  // over, so there may be many of them. The message is built before the old entry is put back,
  // since it shows the refused name.
  ValidNameEntry& entry = current_entry();
  if (!is_used_entry(entry)) return true;
  for (int i = 0; i < TOTAL_ENTRIES; ++i) {
    const ValidNameEntry& other = table_.entries[static_cast<size_t>(i)];
    if (i == cursor_.entry() || !is_used_entry(other) || !same_first_eight(entry, other)) continue;
    error_beep(1, 1);
    const std::string_view text = kind_ == VALID_NAMES_PROJECTS ? DUPLICATE_PROJECT : DUPLICATE_USER;
    message_box(std::string(text) + ": '" + shown_name(entry) + "'", MB_OK, 1, 0, 0, nullptr);
    entry = before;
    draw_field(event_, field_index(), 0);
    return false;
  }
  return true;
}

bool ValidNamesEditor::is_signed_on_entry(const ValidNameEntry& entry) const {
  const std::string signed_on =
      kind_ == VALID_NAMES_PROJECTS ? text_of(user().project_id) : text_of(user().user_name);
  // With nobody signed on the text is empty and no entry is protected.
  return !signed_on.empty() && same_valid_name(entry, signed_on);
}

void ValidNamesEditor::delete_entry() {
  ValidNameEntry& entry = current_entry();
  if (!is_used_entry(entry)) {
    error_beep(1, 1);
    return;
  }
  // A copy of the text, as the messages need it and the entry is blanked further down.
  const std::string name = shown_name(entry);
  if (is_signed_on_entry(entry)) {
    error_beep(1, 1);
    const bool project = kind_ == VALID_NAMES_PROJECTS;
    message_box(std::string(project ? LOGGED_ON_WITH : LOGGED_ON_AS) + " '" + name + "'.\n" +
                    std::string(project ? ACTIVE_PROJECT : ACTIVE_USER),
                MB_OK, 1, 0, 0, nullptr);
    return;
  }
  error_beep(1, 1);
  if (message_box(std::string(CONFIRM_DELETE) + " '" + name + "'?", MB_YES_NO, 1, 0, 0, nullptr) != 'Y') return;
  delete_valid_name(entry);
  changed_ = true;
  draw_field(event_, field_index(), 0);
}

void ValidNamesEditor::edit_password() {
  if (!is_used_entry(current_entry())) {
    error_beep(1, 1);
    return;
  }
  draw_lower_frame(0, 0, 0, 0);
  const uint16_t key = password_dialog(current_entry(), changed_);
  // The pop-up ran on its own event, so the editor's is started afresh and aimed at the cursor's
  // field. The main loop takes its next code from this event, which is how F10 in the pop-up
  // becomes save and leave.
  init_input_event(event_, input_state().use_mouse);
  event_.current_item = field_index();
  if (key == KEY_F10) {
    event_.code = PASSWORD_SAVE_AND_LEAVE;
  } else {
    layout_legend();
  }
}

bool ValidNamesEditor::save() {
  if (!changed_) return true;
  // A copy is sorted, so after a failed write the names on the screen and the cursor are still
  // where the user left them.
  ValidNamesTable sorted = table_;
  sort_valid_names(sorted);
  const int list = kind_ == VALID_NAMES_PROJECTS ? VALID_PROJECTS : VALID_USERS;
  if (write_valid_list(program_path(PATH_DATA_DIRECTORY), sorted, list) == 1) return true;
  error_beep(1, 1);
  message_box(SAVE_FAILED_MESSAGE, MB_OK, 1, 0, 0, nullptr);
  return false;
}

uint16_t ValidNamesEditor::run() {
  const bool projects = kind_ == VALID_NAMES_PROJECTS;
  draw_screen_frame(projects ? PROJECT_IDS_TITLE : USER_NAMES_TITLE, SCREEN_LAYOUT_PANEL, TITLE_ROW);
  uint16_t count = 0;
  // The table is filled before show_names_page binds and draws the fields, and build must come
  // before both the legend and the fields are used.
  read_valid_list(program_path(PATH_DATA_DIRECTORY), table_, count, projects ? VALID_PROJECTS : VALID_USERS);
  build();
  layout_legend();
  draw_placeholders();
  init_input_event(event_, input_state().use_mouse);
  show_names_page(0);
  bar_.flags = SCROLL_BAR_FLAGS;
  bar_.window = SCROLL_BAR_WINDOW;
  bar_.count = TOTAL_ENTRIES;
  init_scroll_bar(bar_, 1, 0, 0);
  event_.current_item = field_index();

  // The 0 ends the list. Left and Right are missing because they move within the text; the field
  // options let them out at its ends.
  static constexpr uint16_t EXIT_KEYS[] = {KEY_F1,   KEY_F2,   KEY_F3, KEY_F8,   KEY_ESC,   KEY_F10,      KEY_PGUP, KEY_PGDN,
                                           KEY_UP,   KEY_DOWN, KEY_ENTER, KEY_TAB, KEY_SHIFT_TAB, KEY_HOME, KEY_END, 0};
  uint16_t code = 0;
  for (;;) {
    update_scroll_bar();
    // F10 in the password pop-up skips the form, so the switch saves without waiting for another
    // key.
    if (code != PASSWORD_SAVE_AND_LEAVE) {
      const int editing = field_index();
      const ValidNameEntry before = current_entry();
      // Cleared first, so that a nonzero value after the form marks an edit in this pass. The
      // comparison with the copy then decides whether the list changed: a name typed over with the
      // same text does not count.
      item(editing).choice_last = 0;
      event_.current_item = editing;
      draw_field(event_, editing, 1);
      int final_item = 0;
      code = run_form(form_, final_item, NAMES_FORM_OPTIONS, EXIT_KEYS, event_);
      draw_field(event_, editing, 0);
      // A legend entry the mouse highlighted goes back to normal.
      if (event_.current_item != editing && event_.current_item < first_field_) draw_field(event_, event_.current_item, 0);
      if (item(editing).choice_last != 0) {
        // A refused name keeps the cursor on its field, whatever key ended it.
        if (!unique_after_edit(before)) {
          code = 0;
          continue;
        }
        if (!(current_entry() == before)) changed_ = true;
      }
      // A click on another field moves the cursor there.
      const int clicked = event_.current_item;
      if (code == 0 && clicked >= first_field_ && clicked <= first_field_ + NAMES_LAST_POSITION) {
        cursor_.position = clicked - first_field_;
      }
    }
    const NamesStep step = names_step(cursor_, code);
    // A move blocked at the end of the list also counts as moved. Its target is the cursor itself,
    // so go_to changes nothing and the key does not reach the switch.
    if (step.moved) {
      if (step.beep) error_beep(1, 1);
      go_to(step.to);
      continue;
    }
    switch (code) {
      case NAMES_SCROLL_BAR_CODE:
        follow_scroll_bar();
        break;
      case KEY_F1:
        show_help(HELP_FILE, NAMES_HELP_PAGE, 0);
        layout_legend();
        break;
      case KEY_F2:
        // Sorting moves the contents between entries while the fields stay bound to the same
        // places, so the page must be drawn again. The order alone does not set changed_, as save
        // sorts its copy anyway.
        sort_valid_names(table_);
        show_names_page(cursor_.page);
        cursor_.position = 0;
        break;
      case KEY_F3:
        delete_entry();
        break;
      case KEY_F8:
        edit_password();
        code = event_.code;
        break;
      case KEY_ESC: {
        if (!changed_) return KEY_ESC;
        const int answer = ask_save_changes(field_index(), SAVE_BELOW_ITEM);
        if (answer == 'N') return KEY_ESC;
        // Leaves on Yes only once the list is written; a failed save or another answer goes on
        // editing.
        if (answer == 'Y' && save()) return KEY_ESC;
        break;
      }
      case KEY_F10:
      case PASSWORD_SAVE_AND_LEAVE:
        if (save()) return KEY_F10;
        // Without this a failed save after the pop-up's F10 would keep skipping the form and try
        // the save again without end.
        code = 0;
        break;
      default:
        break;
    }
  }
}

}  // namespace

bool compare_names_asc(const ValidNameEntry& a, const ValidNameEntry& b) {
  return lower_name(a, VALID_NAME_WIDTH) < lower_name(b, VALID_NAME_WIDTH);
}

// Swaps the arguments instead of negating the result, so equal names still give false both ways,
// as the sort requires.
bool compare_names_desc(const ValidNameEntry& a, const ValidNameEntry& b) { return compare_names_asc(b, a); }

// Sorts twice. The descending pass drives the empty entries to the end, since an empty name is the
// smallest; the ascending pass then covers only the used ones in front. "bob", empty, "Al" becomes
// "bob", "Al", empty and then "Al", "bob", empty. Whole entries move, so a password stays with its
// name, and names equal but for case keep their order.
void sort_valid_names(ValidNamesTable& table) {
  auto& e = table.entries;
  const auto used = static_cast<std::ptrdiff_t>(count_used_entries(table));
  std::stable_sort(e.begin(), e.end(), [](const ValidNameEntry& a, const ValidNameEntry& b) {
    // Empty entries compare as empty names: last in descending order.
    return compare_names_desc(is_used_entry(a) ? a : ValidNameEntry{}, is_used_entry(b) ? b : ValidNameEntry{});
  });
  std::stable_sort(e.begin(), e.begin() + used, compare_names_asc);
}

// "PROJECT-A1" and "project-b2" count as the same, because both give "project-".
bool same_first_eight(const ValidNameEntry& a, const ValidNameEntry& b) {
  return lower_name(a, UNIQUE_LENGTH) == lower_name(b, UNIQUE_LENGTH);
}

void delete_valid_name(ValidNameEntry& entry) {
  entry.name.fill(' ');
  entry.password.fill(' ');
  // Comes after the fill, which would otherwise overwrite the 0.
  entry.name[0] = '\0';
  entry.password[0] = '\0';
}

int store_password_field(ValidNameEntry& entry, std::string_view typed) {
  std::array<char, VALID_PASSWORD_WIDTH> field{};
  const std::string_view text = typed.substr(0, VALID_PASSWORD_WIDTH);
  std::copy(text.begin(), text.end(), field.begin());
  // Both sides go through entry_password, so the texts are compared and not the bytes that pad
  // them. A password of the full 16 characters has no 0 behind it.
  if (entry_password(entry) == entry_password(ValidNameEntry{{}, field})) return 0;
  entry.password = field;
  return 1;
}

uint16_t password_dialog(ValidNameEntry& entry, bool& changed) {
  const SavedForm saved_form = save_form_context();
  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  // The field edits this copy, so the entry keeps its old password until the checks after the form
  // have passed.
  std::string typed = entry_password(entry);

  Form form;
  add_form_item(form, 1, legend_entry("Esc", "Cancel", KEY_ESC));
  const int first = add_form_item(form, 0, legend_entry("", "", KEY_F10, ITEM_HIDDEN));
  FormItemSetup s;
  s.row = s.row2 = s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.return_code = PASSWORD_FIELD_CODE;
  s.max_length = PASSWORD_LENGTH;
  s.value = PASSWORD_FIELD_OPTIONS;
  s.flags = ITEM_END_MARK_OUTSIDE | ITEM_NOTIFY | ITEM_SHARED_DATA;
  s.type = ITEM_TYPE_TEXT;
  add_form_item(form, 0, s);
  form.items.back()->data = ItemText::bound(typed, VALID_PASSWORD_WIDTH);
  FormContext& ctx = form_context();
  ctx.first_field = ctx.last_field = first;

  std::string title;
  filter_string(title, "Password for '" + entry_name(entry) + "'",
                STRING_TRIM_START | STRING_TRIM_END | STRING_SINGLE_SPACES);
  const std::array<std::string_view, 1> labels{""};
  PopupBox box;
  layout_field_popup(labels, box, title, "", first, first + 1, first, 0);
  event.current_item = first;
  draw_form_item(form, first, 1, 0);

  static constexpr uint16_t EXIT_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_F10, 0};
  const uint16_t key = run_popup_form(form, EXIT_KEYS, event, FORM_RAW_FIELD_KEYS, {KEY_ENTER, KEY_ESC, KEY_F10});
  // The order of the tests matters: Esc and an unchanged password end here without a question, an
  // emptied one is stored without being typed twice, and only a new text asks for confirmation. A
  // refused confirmation leaves the entry alone, and `changed` is only ever set, so earlier
  // changes are not forgotten.
  if (key != KEY_ESC && typed != entry_password(entry) &&
      (typed.empty() || confirm_new_password(entry_name(entry), typed)) && store_password_field(entry, typed) == 1) {
    changed = true;
  }
  close_popup(box, 1);
  free_form(form);
  restore_form_context(saved_form);
  return key;
}

uint16_t edit_valid_names(int kind) {
  input_state().lock_indicators = LOCK_WATCH_ALL;
  std::unique_ptr<ValidNamesTable> table;
  std::unique_ptr<ScrollList> bar;
  try {
    table = std::make_unique<ValidNamesTable>();
    bar = std::make_unique<ScrollList>();
  } catch (const std::bad_alloc&) {
    // Nothing has been saved or drawn by then, so the caller just sees Esc.
    error_beep(1, 1);
    message_box(OUT_OF_MEMORY, MB_OK, 1, 0, 0, nullptr);
    return KEY_ESC;
  }
  const SavedForm saved = save_form_context();
  uint16_t code = KEY_ESC;
  {
    // The inner block ends the editor and its form before the caller's context is restored; the
    // table and the bar it refers to live longer.
    ValidNamesEditor editor(kind, *table, *bar);
    code = editor.run();
  }
  restore_form_context(saved);
  return code;
}

}  // namespace kv
