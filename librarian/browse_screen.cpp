/*
 * Runs the browse loop and carries out the changes it offers. One `BrowsePosition` holds the
 * highlight; the cursor keys and jumps replace it, and deleting or re-sorting moves it. After a
 * change to the files or the sort key, the sort order is built again first, then the record page
 * is loaded through it, and only then is the list drawn. A refused write is reported last, over a
 * list that already shows what the files hold.
 */
#include "librarian/browse_screen.h"

#include <algorithm>

#include "librarian/browse_draw.h"
#include "librarian/browse_moves.h"
#include "librarian/librarian_messages.h"
#include "librarian/librarian_screen.h"
#include "librarian/record_editor.h"
#include "librarian/search_db.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

// Indices into the `MESSAGES` table of the librarian's messages, so they must follow its order.
constexpr int MESSAGE_DELETE_QUESTION = 0;
constexpr int MESSAGE_REINDEXING = 3;
constexpr int MESSAGE_DELETING = 4;
constexpr int MESSAGE_UPDATING = 5;

void draw_window(const BrowsePosition& p) {
  draw_browse_screen(p.top);
  draw_browse_row(p.row, 1, p.index);
}

void redraw_all(const BrowsePosition& p) {
  const ColourScheme& c = config().colours;
  clear_screen(c.selection_colour, c.background_colour);
  draw_window(p);
}

// The page of the index from the files again, after they changed.
void reload_page(int32_t index) {
  SearchState& s = search_state();
  // Rounds down to a page boundary: with pages of 100 entries, index 137 loads from 100.
  s.page_start = std::max(index, int32_t{0}) / PAGE_ENTRIES * PAGE_ENTRIES;
  load_record_page(s.page_start);
}

void close_message() { close_popup_window(librarian_state().message_window); }

// A change the files refused (a full disk) is not passed over in silence;
// the list shows what they hold.
void report_write(int result) {
  if (result != 0) librarian_message(MESSAGE_WRITE_FAILED, MESSAGE_WAIT);
}

// Copies at most N characters and leaves the rest of the target untouched. A text that fills the
// field gets no terminating zero.
template <size_t N, size_t M>
void copy_text(std::array<char, N>& to, const std::array<char, M>& from) {
  const std::string_view text = field_text(from);
  std::copy_n(text.begin(), std::min(text.size(), N), to.begin());
}

// A record of zeros with the six fields of an entry, each cut to its width.
SearchRecord record_of(const SearchPageEntry& e) {
  SearchRecord r;
  copy_text(r.company, e.company);
  copy_text(r.executable, e.executable);
  copy_text(r.filename1, e.filename1);
  copy_text(r.filename2, e.filename2);
  copy_text(r.category, e.category);
  copy_text(r.program, e.program);
  r.flag = e.flag;
  return r;
}

// Esc writes nothing. Otherwise the highlight and the page start keep their numbers, so after the
// rebuild the same index may show another record.
void add_record(const BrowsePosition& p) {
  SearchPageEntry entry{};
  draw_edit_labels(entry.flag);
  draw_edit_values(entry, entry.flag);
  int changed = 0;
  int result = 0;
  if (edit_search_entry(entry, EDIT_MODE_ADD, changed) != KEY_ESC) {
    SearchRecord record = record_of(entry);
    // Set after `record_of`, which copies the flag of the entry and would overwrite it.
    record.flag = SEARCH_FLAG_EDITED;
    result = add_search_record(record);
    // The message stays open during the rebuild and has to be closed before the redraw below.
    librarian_message(MESSAGE_REINDEXING, MESSAGE_STAYS);
    build_sort_order();
    load_record_page(search_state().page_start);
    close_message();
  }
  redraw_all(p);
  report_write(result);
}

// Any answer but Y cancels, Enter and Esc included.
void delete_record(BrowsePosition& p) {
  if (librarian_message(MESSAGE_DELETE_QUESTION, MESSAGE_YES_NO) != ANSWER_YES) return;
  librarian_message(MESSAGE_DELETING, MESSAGE_STAYS);
  // `p.index` counts in the present sort order, so the record is deleted before the highlight
  // moves and the order is rebuilt.
  const int result = delete_search_record(p.index);
  close_message();
  // A refused deletion leaves the highlight on the record, which is still there.
  if (result == 0) p = browse_after_delete(p);
  build_sort_order();
  reload_page(p.index);
  draw_window(p);
  report_write(result);
}

void edit_record(const BrowsePosition& p) {
  int changed = 0;
  int result = 0;
  edit_current_record(p.index, changed);
  if (changed != 0) {
    librarian_message(MESSAGE_UPDATING, MESSAGE_STAYS);
    const SearchState& s = search_state();
    // The edited entry is read from the cached page, at its offset from the page start, and
    // written under its old index. This has to come before the rebuild and the reload, which
    // change the order and the page.
    result = update_search_record(record_of(s.page[static_cast<size_t>(p.index - s.page_start)]), p.index);
    build_sort_order();
    reload_page(p.index);
    close_message();
  }
  redraw_all(p);
  report_write(result);
}

void change_sort_order(BrowsePosition& p) {
  if (choose_sort_key() == KEY_ESC) return;
  librarian_message(MESSAGE_REINDEXING, MESSAGE_STAYS);
  SearchState& s = search_state();
  const size_t at = static_cast<size_t>(p.index);
  // The index changes with the order but the stored position identifies the record, so it is
  // remembered here and searched for after the rebuild.
  const int32_t position = at < s.sort_positions.size() ? s.sort_positions[at] : 0;
  build_sort_order();
  // The same record in the new order; the first when it is not there.
  const auto found = std::find(s.sort_positions.begin(), s.sort_positions.end(), position);
  p = browse_position_of(found == s.sort_positions.end() ? 0 : static_cast<int32_t>(found - s.sort_positions.begin()));
  reload_page(p.index);
  close_message();
  draw_window(p);
}

}  // namespace

void browse_search_db() {
  BrowsePosition p{};
  draw_window(p);
  for (;;) {
    draw_record_status(p.index);
    const uint16_t key = wait_key();
    const bool records = search_state().record_count > 0;
    if (is_browse_move_key(key)) {
      const BrowseStep step = browse_move(p, search_state().record_count, key);
      if (step.redraw == BrowseRedraw::ROW) {
        // The old row loses its highlight while `p` still points to it; `p` is replaced just
        // below.
        draw_browse_row(p.row, 0, p.index);
        draw_browse_row(step.to.row, 1, step.to.index);
      }
      p = step.to;
      if (step.redraw == BrowseRedraw::WINDOW) draw_window(p);
      continue;
    }
    // Function keys get past this test because `browse_jump` answers none for keys above 7Fh. A
    // digit or letter is used up here even when the database is empty.
    if (const std::optional<BrowsePosition> jump = browse_jump(search_state().sort_buckets, key)) {
      if (records) {
        p = *jump;
        draw_window(p);
      }
      continue;
    }
    switch (key) {
      case KEY_F1: add_record(p); break;
      case KEY_F2: if (records) delete_record(p); break;
      case KEY_F3: if (records) edit_record(p); break;
      case KEY_F4: if (records) change_sort_order(p); break;
      case KEY_F10: return;
      default: break;
    }
  }
}

}  // namespace kv
