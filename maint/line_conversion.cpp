/*
 * Turns a menu line into the holder of a sub-menu, a custom application or a help text, and back
 * again. One step checks the line and queues what it gives up, the next finds or creates the page
 * or chain and enters it on the menu path, and a last one undoes the link when the target came
 * back empty. All of them work on the shared MenuEditState, whose record, title and depth say
 * which level is being edited. New pages and chains are written before a line names them, and old
 * ones are queued for release instead of being freed on the spot, so a saved menu does not name
 * space that was already given back.
 */
#include "maint/line_conversion.h"

#include <string>

#include "common/menu_file.h"
#include "common/menu_view.h"
#include "common/text_chain_file.h"
#include "maint/line_questions.h"
#include "platform/crt.h"
#include "toolkit/form_navigation.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr int WHOLE_PAGE = static_cast<int>(MENU_PAGE_SIZE);

constexpr std::string_view SUB_MENU_QUESTION = "Do you want to create a\nSub-Menu in place of this line?";
constexpr std::string_view CUSTOM_QUESTION = "Do you want to create\na Custom Application in place\nof this line?";

// Finds the menu line through the data pointer of the item's field, so `item` must be the first
// item of its line, the description. Null for an index outside the fields.
MenuLine* line_at_item(MenuEditState& s, int item) {
  if (item < 0 || static_cast<size_t>(item) >= s.fields.size()) return nullptr;
  return line_of_description(s.first, s.second, s.fields[static_cast<size_t>(item)].data);
}

// The complement is computed as an int, so the result is cast back to the 16-bit word.
void clear_bits(uint16_t& word, uint16_t bits) { word = static_cast<uint16_t>(word & ~bits); }

bool starts_with(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// A new sub-menu page for the line, written empty and in use (never yet
// saved with lines: level 0) before the line names it.
bool give_sub_menu_page(MenuEditState& s, MenuLine& line, uint32_t owner) {
  // Works in the order allocate, write the page, link the line, save the menu. On failure the
  // caller puts back s.record, which is changed here before the save.
  uint32_t offset = 0;
  uint32_t chain_head = 0;
  if (!alloc_block(s.handle, offset, chain_head)) return false;
  MenuPage page = empty_menu_page(offset);
  page.owner_page = owner;
  // Measured after the allocation and before the write, so that a file that grew by a partial page
  // can be cut back to exactly this length.
  const long length = menu_file_length(s.handle);
  if (write_menu_page(s.handle, page) != WHOLE_PAGE) {
    // A full disk takes part of a page at the end: the file goes back to
    // its whole pages. A page taken from the free chain goes back to it.
    if (length >= 0 && menu_file_length(s.handle) > length) crt::chsize(s.handle, length);
    free_menu_page(s.handle, offset);
    return false;
  }
  // The page at offset 0 carries the head of the free chain. When that page is the one being
  // edited, its copy in memory is out of date after the allocation, and the save below would write
  // the old head back over the new one.
  if (s.first.page_offset == 0 && s.first.free_link != chain_head) s.first.free_link = chain_head;
  line.option_word |= OPTION_SUB_MENU;
  line.target = offset;
  s.record = offset;
  if (save_edited_menu(s) == SAVE_MENU_WRITE_FAILED) {
    // The file may name the page already: it stays in use until a save
    // that no longer names it releases it.
    clear_bits(line.option_word, OPTION_SUB_MENU);
    line.target = 0;
    append_release(s.release, offset, RELEASE_PAGE_TREE);
    return false;
  }
  return true;
}

// A new chain in the text file at `path`, written as an empty text before
// the line names it: its number, or 0 when none could be written.
uint16_t new_empty_chain(std::string_view path) {
  // The handle starts closed and is closed on every way out, including a failed allocation.
  DataHandle handle = CLOSED_HANDLE;
  uint16_t number = 0;
  if (!alloc_record(path, handle, number)) {
    close_handle(handle);
    return 0;
  }
  TextChainRecord record;
  record.record_number = number;
  // An end mark in the first text position makes the record a valid text of no length.
  record.text[TEXT_PIECE_FIRST] = TEXT_END_MARK;
  const bool written = write_text_record(handle, number, record) != 0;
  close_handle(handle);
  if (!written) {
    free_record_chain(path, handle, number);
    return 0;
  }
  return number;
}

// Gives the line a custom-application or help chain (`bit` tells which)
// and saves the menu; false, with the line as before, when that fails.
bool give_text_chain(MenuEditState& s, MenuLine& line, uint16_t bit) {
  // Help has its own number field, while a custom application uses the same `target` field as a
  // sub-menu. A line can therefore have help beside either of them, but not a sub-menu and a
  // custom application together.
  const bool help = bit == OPTION_USER_HELP;
  const std::string& path = help ? s.paths.help : s.paths.custom;
  const uint16_t number = new_empty_chain(path);
  if (number == 0) return false;
  line.option_word |= bit;
  if (help) {
    line.help_record = number;
  } else {
    line.target = number;
  }
  s.record = number;
  if (save_edited_menu(s) == SAVE_MENU_WRITE_FAILED) {
    // Only this bit and its number are taken back; the line's other options stay. The chain is
    // queued and not freed, because the failed save may already have written its number to the
    // file.
    clear_bits(line.option_word, bit);
    if (help) {
      line.help_record = 0;
    } else {
      line.target = 0;
    }
    append_release(s.release, number, help ? RELEASE_HELP_TEXT : RELEASE_CUSTOM_TEXT);
    return false;
  }
  return true;
}

}  // namespace

void report_write_failure() {
  error_beep(1, 1);
  message_box(WRITE_FAILED_MESSAGE, MB_OK, 0, 0, 0, nullptr);
}

// The checks run from the cheapest to the question: a line must exist, then have a description
// where the kind needs one, then the user must agree to lose its contents. Only after that are the
// old target, drive and directory given up, so a refusal changes nothing in the line but the
// trimming of its description.
int offer_line_conversion(MenuEditState& s, int& first_item, int kind, bool beep) {
  const int per_line = s.items_per_line();
  int item = s.event.previous_item;
  // Steps back from whichever field the user was in to the line's first item. With line items from
  // 10 and four per line, item 16 gives (16 - 10) % 4 = 2 and so item 14.
  if (item >= s.first_line_item) item -= (item - s.first_line_item) % per_line;
  const int line = item >= s.first_line_item ? line_of_item(s, item) : -1;
  MenuLine* target = line >= 0 ? line_at_item(s, item) : nullptr;
  // The code is cleared so that the key which asked for the conversion is not acted on afterwards.
  auto refuse = [&] {
    move_highlight(s.event, s.event.previous_item, 0);
    error_beep(beep ? 1 : 0, 1);
    s.event.code = 0;
    return 0;
  };
  first_item = -1;
  if (target == nullptr) return refuse();
  first_item = item;
  s.line = line;
  MenuLine& ml = *target;

  bool auto_title = false;
  // The title bit is taken off so that the switch can match the plain kind: 3 becomes 2,
  // CONVERT_SUB_MENU, with a title wanted. A line that already has a description keeps it.
  if (kind & CONVERT_AUTO_TITLE) {
    auto_title = description_of(ml).empty();
    kind &= ~CONVERT_AUTO_TITLE;
  }
  std::string description = description_of(ml);
  filter_string(description, description, STRING_TRIM_END);
  set_text(ml.description, description);
  if (description.empty() && !auto_title && kind != CONVERT_BROWSE && kind != CONVERT_USE_EMPTY) return refuse();

  const bool has_command = !text_of(ml.command).empty();
  const std::string letter(1, letter_of(line));
  switch (kind) {
    case CONVERT_SUB_MENU:
      // A line that would lose its program, or its custom application, is
      // asked about first.
      if (!(ml.option_word & OPTION_SUB_MENU) && (has_command || (ml.option_word & OPTION_CUSTOM_APP)) &&
          ask_about_line(s, item, SUB_MENU_QUESTION, MB_YES_NO) != 'Y') {
        return refuse();
      }
      // Clearing the bit and the target together makes allocate_line_target see a line without a
      // page and create one. Left in `target`, the old chain number would be taken for a page
      // offset.
      if (ml.option_word & OPTION_CUSTOM_APP) {
        append_release(s.release, ml.target, RELEASE_CUSTOM_TEXT);
        clear_bits(ml.option_word, OPTION_CUSTOM_APP);
        ml.target = 0;
      }
      // The third line becomes "Sub-Menu for Option 'C'". record_line_change recognises the title
      // by its fixed beginning and removes it again.
      if (auto_title) set_text(ml.description, std::string(SUB_MENU_TITLE) + " '" + letter + "'");
      ml.drive = 0;
      ml.directory.fill(0);
      return 1;
    case CONVERT_CUSTOM_APP:
      // The same for a line that would lose its program or its sub-menu.
      if (!(ml.option_word & OPTION_CUSTOM_APP) && (has_command || (ml.option_word & OPTION_SUB_MENU)) &&
          ask_about_line(s, item, CUSTOM_QUESTION, MB_YES_NO) != 'Y') {
        return refuse();
      }
      if (ml.option_word & OPTION_SUB_MENU) {
        append_release(s.release, ml.target, RELEASE_PAGE_TREE);
        clear_bits(ml.option_word, OPTION_SUB_MENU);
        ml.target = 0;
      }
      if (auto_title) set_text(ml.description, std::string(CUSTOM_TITLE) + " '" + letter + "'");
      ml.drive = 0;
      ml.directory.fill(0);
      return 1;
    case CONVERT_BROWSE:
      if (ml.option_word & (OPTION_SUB_MENU | OPTION_CUSTOM_APP)) return refuse();
      return 1;
    // CONVERT_USE and CONVERT_USE_EMPTY end here: they differ only in the test for an empty
    // description above.
    default:
      return 1;
  }
}

// `first_item` must be the first item of a line, as offer_line_conversion sets it. The depth goes
// up only at the end, so a failure on the way leaves the user on the level where they were.
int allocate_line_target(MenuEditState& s, int first_item, int kind_bits) {
  MenuLine* target = line_at_item(s, first_item);
  const int line = line_of_item(s, first_item);
  if (target == nullptr || line < 0) return 0;
  // The new level is entered at depth + 1, which must still be an index into the path; at the
  // deepest level the call beeps and changes nothing.
  if (static_cast<size_t>(s.depth) + 1 >= s.path.size()) {
    error_beep(1, 1);
    return 0;
  }
  MenuLine& ml = *target;
  MenuPathEntry& entry = s.path[s.depth + 1u];
  const std::string title = s.title;
  const uint32_t remembered = s.record;
  auto fail = [&] {
    s.title = title;
    s.record = remembered;
    clear_menu_path_entry(entry);
    report_write_failure();
    return 0;
  };
  // The entry keeps the title of the menu being left, which the way back restores, before the
  // state takes the line's description as its title.
  entry.title = s.title;
  s.title = trimmed_description(ml);

  // A page other than the one at offset 0 that was never saved with lines is saved here even
  // without changes, so that the parent is stored before anything is hung below it.
  if (s.changed || (s.first.page_level == 0 && s.first.page_offset != 0)) {
    if (save_edited_menu(s) == SAVE_MENU_WRITE_FAILED) return fail();
    s.changed = false;
  }
  if (kind_bits & TARGET_SUB_MENU) {
    if (ml.option_word & OPTION_SUB_MENU) {
      s.record = ml.target;
    } else if (!give_sub_menu_page(s, ml, remembered)) {
      return fail();
    }
  }
  if (kind_bits & TARGET_CUSTOM_APP) {
    if (ml.option_word & OPTION_CUSTOM_APP) {
      s.record = ml.target;
    } else if (!give_text_chain(s, ml, OPTION_CUSTOM_APP)) {
      return fail();
    }
  }
  if (kind_bits & TARGET_HELP) {
    // A help bit with record number 0 counts as no help, and a new chain is made.
    if ((ml.option_word & OPTION_USER_HELP) && ml.help_record != 0) {
      s.record = ml.help_record;
    } else if (!give_text_chain(s, ml, OPTION_USER_HELP)) {
      return fail();
    }
  }
  ++s.depth;
  // Holds the parent's record as it was on entry, since s.record now names the new target.
  entry.page_key = static_cast<int32_t>(remembered);
  entry.position = static_cast<int8_t>(line);
  entry.selection = static_cast<int16_t>(first_item);
  s.changed = false;
  return 1;
}

// For help only the help link goes and the command stays. Otherwise the command and the target go,
// and the help as well when the title was automatic, because then nothing of the line is left to
// describe.
int record_line_change(MenuEditState& s, int line, uint32_t owner_record, int owner_line) {
  const bool help = s.empty_target == EMPTY_TARGET_HELP;
  MenuLine* target = menu_line_at(s, line);
  if (target != nullptr) {
    MenuLine& ml = *target;
    if (!help) ml.command.fill(0);
    const std::string description = description_of(ml);
    // Judged by the beginning alone, so a title the user typed with the same first words is
    // treated as automatic too.
    const bool automatic = starts_with(description, CUSTOM_TITLE) || starts_with(description, SUB_MENU_TITLE);
    if (automatic) ml.description.fill(0);
    const bool has_help = (ml.option_word & OPTION_USER_HELP) && ml.help_record != 0;
    if (!help) {
      if (ml.option_word & OPTION_SUB_MENU) {
        append_release(s.release, ml.target, RELEASE_PAGE_TREE);
      } else if (ml.option_word & OPTION_CUSTOM_APP) {
        append_release(s.release, ml.target, RELEASE_CUSTOM_TEXT);
      }
      if (automatic && has_help) append_release(s.release, ml.help_record, RELEASE_HELP_TEXT);
      clear_bits(ml.option_word, OPTION_SUB_MENU | OPTION_CUSTOM_APP);
      ml.target = 0;
      if (automatic) {
        clear_bits(ml.option_word, OPTION_USER_HELP);
        ml.help_record = 0;
      }
    } else {
      if (has_help) append_release(s.release, ml.help_record, RELEASE_HELP_TEXT);
      clear_bits(ml.option_word, OPTION_USER_HELP);
      ml.help_record = 0;
    }
  }
  // Reset before the save and whatever its result, so the same empty target is not handled a
  // second time.
  s.empty_target = EMPTY_TARGET_NONE;
  // The owner's line is passed counted from 1: line A, index 0, goes as 1 and line Z as 26.
  const int result = save_menu(s.paths.custom, s.paths.help, s.fields, s.grid, s.handle, s.first, s.second,
                               owner_record, static_cast<uint16_t>(owner_line + 1), s.release, 1);
  if (result == SAVE_MENU_WRITE_FAILED) report_write_failure();
  return result;
}

}  // namespace kv
