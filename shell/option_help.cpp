/*
 * Shows the help text of one menu option in a popup and waits until the user leaves it. The text
 * is read completely before anything is drawn, so an option without readable help returns 0 with
 * the screen untouched. The popup runs its own small form, whose items are just the key legend,
 * and the caller's form context is saved before and restored after it.
 */
#include "shell/option_help.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/frame_state.h"
#include "common/text_chain_file.h"
#include "common/text_chain_reader.h"
#include "shell/shell_strings.h"
#include "toolkit/form_context.h"
#include "toolkit/form_item.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

constexpr size_t TITLE_DESCRIPTION_MAX = 23;
constexpr int MAX_POPUP_ROWS = 23;
constexpr int CELL_PIXELS = 8;

// The lines of the help text, or none when it cannot be read.
std::vector<std::string> read_help_lines(const UserRecord& user, const MenuLine& line) {
  const std::string path = text_file_path(frame_state().paths[PATH_DATA_DIRECTORY],
                                          text_of(user.menu_name), HELP_TEXT_EXTENSION);
  // The shell only reads: a missing file is not created.
  if (file_exists(path) == 0) return {};
  DataHandle handle = CLOSED_HANDLE;
  uint16_t head = 0;
  if (open_text_file(path, handle, head) == 0) return {};
  ChainText text = read_text_chain(handle, line.help_record, OPTION_HELP_MAX_LINES);
  // Closed before the text is judged, so a damaged chain does not leave the file open.
  close_handle(handle);
  // A damaged chain shows nothing of it: the menu then says the help
  // cannot be shown, rather than passing part of a text off as all of it.
  if (!text.whole()) return {};
  return std::move(text.lines);
}

void add_key(Form& form, uint16_t code, std::string_view label, std::string_view text, uint16_t flags) {
  FormItemSetup s;
  // The keys get no position here; layout_key_legend places them once the popup's edges are known.
  s.row = s.row2 = s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.hot_key1 = s.return_code = code;
  s.label = label;
  s.data = text;
  s.flags = flags;
  s.type = ITEM_TYPE_BUTTON;
  add_form_item(form, form.size() == 0, s);
}

}  // namespace

int show_option_help(const UserRecord& user, const MenuLine& line) {
  if ((line.option_word & OPTION_USER_HELP) == 0 || line.help_record == 0) return 0;
  const std::vector<std::string> lines = read_help_lines(user, line);
  if (lines.empty()) return 0;

  const ConfigRecord& cfg = config();
  const ColourScheme& c = cfg.colours;
  const SavedForm saved = save_form_context();
  Form form;
  add_key(form, KEY_ESC, "Esc", "Exit", ITEM_TITLE | ITEM_PAD);
  // This hidden item lets the idle timeout end the form while a user is logged on; the timeout is
  // not among EXIT_KEYS.
  if (cfg.log_on_flags & LOG_ON_LOGGED_ON) add_key(form, KEY_IDLE_TIMEOUT, "", "", ITEM_HIDDEN);
  const int legend_count = form.size();
  form_context().first_field = form_context().last_field = legend_count;

  std::string description = text_of(line.description);
  // A description cut to 23 characters makes a title of at most 10 + 23 + 1 = 34.
  if (description.size() > TITLE_DESCRIPTION_MAX) description.resize(TITLE_DESCRIPTION_MAX);
  const std::string title = trim_blanks("Help for '" + description + "'");
  size_t longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, l.size());
  // The longest line sets the width, up to 76: 40 characters give 44, then 48, while 69 give 73
  // and so the limit of 76.
  int width = std::max(static_cast<int>(title.size()), static_cast<int>(longest)) + 4;
  width = width < 73 ? width + 4 : 76;
  // Four rows go to frame, title and legend: 10 lines make a height of 14, and the cap of 23 rows
  // shows at most 19 lines. `shown` thus never exceeds the number of lines.
  const int height = std::min(static_cast<int>(lines.size()) + 4, MAX_POPUP_ROWS);
  const int shown = height - 4;

  PopupBox box;
  open_popup(height, width, POPUP_CENTRED, 11 - height / 2, 0, box, 0);
  // The frame stands one column inside the box's edges.
  center_text(box.top + 1, box.left + 2, box.right - 2, title, c.title_colour, c.background_colour);
  draw_hline(box.bottom - 2, box.left + 1, 0xC7, 0xC4, 0xB6, box.right - box.left - 3, c.border_colour,
             c.background_colour);
  layout_key_legend(0, legend_count, box.bottom - 1, box.left + 2, box.right - 1, 0, 0, 0, 0);
  for (int j = 0; j < shown; ++j)
    put_string(box.left + 5, box.top + 3 + j, c.selection_colour, c.background_colour,
               lines[static_cast<size_t>(j)]);

  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  static constexpr uint16_t EXIT_KEYS[] = {KEY_ESC, KEY_ENTER, 0};
  uint16_t key = 0;
  do {
    event.current_item = 0;
    int final_item = 0;
    key = run_form(form, final_item, 0, EXIT_KEYS, event);
    // Enter counts as Esc, so the caller sees only Esc or the idle timeout; another key starts the
    // form again.
    if (key == KEY_ENTER) key = KEY_ESC;
  } while (key != KEY_ESC && key != KEY_IDLE_TIMEOUT);

  close_popup(box, 1);
  free_form(form);
  restore_form_context(saved);
  if (input_state().use_mouse) {
    // Sets the mouse range to rows 1 to 23 and columns 2 to 77 in pixels: y runs from 8 to 23 * 8
    // + 7 = 191, x from 16 to 623.
    set_mouse_y_range(1 * CELL_PIXELS, 23 * CELL_PIXELS + CELL_PIXELS - 1);
    set_mouse_x_range(2 * CELL_PIXELS, 77 * CELL_PIXELS + CELL_PIXELS - 1);
  }
  return key;
}

}  // namespace kv
