/*
 * Queries DOS for one drive at a time and shows the result in a box, while a strip of letters
 * underneath takes the input. show_disk_information builds the form, shows the first listed drive
 * and then loops: a chosen letter goes through get_drive_space into the caller's record and from
 * there to draw_drive_information. One record serves all drives, so after a failed query it still
 * holds older figures, and the failure result has to be passed along with it. The loop ends on
 * Esc, F10 or the idle timeout, and that code is returned.
 */
#include "shell/disk_info.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "shell/hardware_info.h"
#include "shell/system_info.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/form_options.h"
#include "toolkit/frames.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"

namespace kv {

namespace {

constexpr std::array<uint16_t, 4> EXIT_KEYS = {KEY_ENTER, KEY_ESC, KEY_F10, 0};
constexpr int LEGEND_RIGHT_GROUP = 3;
constexpr int BOX_TOP = 6, BOX_BOTTOM = 16, BOX_LEFT = 15, BOX_RIGHT = 63;
// One row below BOX_BOTTOM, between the lines of the strip's frame on rows 16 and 18.
constexpr int STRIP_ROW = 17;
// Equals BOX_RIGHT - BOX_LEFT, so a short strip lines up with the sides of the box above it.
constexpr int MIN_STRIP_WIDTH = 48;

// Without a help hook the result is 0, which the input loop treats like help that was closed in
// the normal way.
uint16_t help() {
  const auto& hook = system_info_hooks().show_help;
  return hook ? hook(SYSTEM_INFO_HELP_FILE, SYSTEM_INFO_HELP_PAGE) : 0;
}

// DOS function 19h counts drives from 0 in AL, so 2 becomes 'C'.
char current_dos_drive() {
  RegisterBlock r;
  r.ah = 0x19;
  call_interrupt(0x21, r, r);
  return static_cast<char>('A' + r.al);
}

// Capitals are enough: the loop passes in an item's return code, which is a capital letter even
// though the item also has a lower-case hot key.
bool is_drive_letter(uint16_t code) { return code >= 'A' && code <= 'Z'; }

}  // namespace

// Each letter takes three columns. Three drives need 3*3+3 = 12, so the minimum of 48 applies:
// columns 15 to 63, first letter at (15+63-9)/2+1 = 35. With 26 drives the width is 81, so left is
// held at 0 and right at 79, and the letters fill columns 1 to 78.
DriveStrip drive_strip_geometry(int drives) {
  const int n = std::clamp(drives, 0, MAX_STRIP_DRIVES);
  DriveStrip s{};
  s.width = std::max(3 * n + 3, MIN_STRIP_WIDTH);
  s.left = std::max(39 - s.width / 2, 0);
  s.right = std::min(s.left + s.width, 79);
  s.first_column = (s.left + s.right - 3 * n) / 2 + 1;
  return s;
}

// This DOS function counts drives from 1, unlike 19h, so 'C' is passed as 3.
int get_drive_space(char letter, DriveSpaceRecord& record) {
  RegisterBlock r;
  r.ah = 0x36;
  r.dl = static_cast<uint16_t>(letter - 'A' + 1);
  call_interrupt(0x21, r, r);
  const uint32_t sectors_per_cluster = static_cast<uint32_t>((r.ah << 8) | r.al);
  // DOS answers 0xFFFF for an invalid drive. The test stands before the first write to the record,
  // so a failure cannot leave it half filled.
  if (sectors_per_cluster == 0xFFFF || sectors_per_cluster > 128) return 1;
  const uint32_t available = static_cast<uint32_t>((r.bh << 8) | r.bl);
  const uint32_t bytes_per_sector = static_cast<uint32_t>((r.ch << 8) | r.cl);
  const uint32_t clusters = static_cast<uint32_t>((r.dh << 8) | r.dl);
  // Formed in 64 bits because the product can pass 32: 65535 clusters of 128 sectors of 1024 bytes
  // come to about 8.6 GB.
  const uint64_t total = uint64_t{bytes_per_sector} * clusters * sectors_per_cluster;
  // Free clusters are capped at the total, which keeps the percentage below within 0 to 100.
  const uint64_t free = uint64_t{bytes_per_sector} * sectors_per_cluster * std::min(available, clusters);
  // The record holds 32 bits; a drive beyond 4 GB shows as 4 GB.
  record.total_bytes = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
  record.free_bytes = static_cast<uint32_t>(std::min<uint64_t>(free, UINT32_MAX));
  // Works on the uncapped 64-bit figures, so the share stays right above 4 GB. The division drops
  // the fraction, and a total of 0 gives -1 instead of a division by zero.
  record.percent_free = total == 0 ? -1 : static_cast<int16_t>(free * 100 / total);
  record.bytes_per_sector = static_cast<uint16_t>(bytes_per_sector);
  record.sectors_per_cluster = static_cast<uint16_t>(sectors_per_cluster);
  record.total_clusters = static_cast<uint16_t>(clusters);
  return 0;
}

void draw_drive_information(const DriveSpaceRecord& record, char letter, int top, int left, int right,
                            int invalid) {
  const ColourScheme& c = config().colours;
  const int label = c.contrast_colour, value = c.selection_colour, heading = c.title_colour;
  const int bg = c.background_colour;
  const int inner_left = left + 2, inner_right = right - 2;
  char text[96];

  clear_row_span(inner_left, inner_right, top + 1, value, bg);
  if (invalid != 0) {
    std::snprintf(text, sizeof text, "%s %c: %s (%s)", "Drive", letter, "Information", "Invalid");
  } else {
    std::snprintf(text, sizeof text, "%s %c: %s", "Drive", letter, "Information");
  }
  center_text(top + 1, inner_left, inner_right, text, heading, bg);

  const int value_col = left + 15, dimension_col = left + 25;
  put_string(left + 4, top + 3, heading, bg, "Storage Capacity");
  put_string(left + 7, top + 4, label, bg, "Total:");
  put_string(left + 7, top + 5, label, bg, "Free:");
  put_string(left + 4, top + 6, heading, bg, "Dimensions");
  put_string(left + 7, top + 7, label, bg, "Bytes/Sector:");
  put_string(left + 7, top + 8, label, bg, "Sectors/Cluster:");
  put_string(left + 7, top + 9, label, bg, "# Clusters:");
  // The old values are wiped first, since a shorter number would leave digits of the previous
  // drive on the screen.
  for (int row = top + 4; row <= top + 5; ++row) clear_row_span(value_col, inner_right, row, value, bg);
  for (int row = top + 7; row <= top + 9; ++row) clear_row_span(dimension_col, inner_right, row, value, bg);
  // A drive that cannot be read has no figures: the record holds another
  // drive's, or nothing.
  if (invalid != 0) return;

  std::string total, free, number;
  format_thousands(total, record.total_bytes);
  format_thousands(free, record.free_bytes);
  // Both byte counts are padded to the length of the larger one so that their last digits line up:
  // with a total of 1,000,000 and 50,000 free, w is 9 and the second number gets three leading
  // blanks.
  const int w = static_cast<int>(std::max(record.total_bytes, record.free_bytes) == record.total_bytes
                                     ? total.size()
                                     : free.size());
  char format[40];
  std::snprintf(format, sizeof format, "%%%ds %s", w, "bytes");
  std::snprintf(text, sizeof text, format, total.c_str());
  put_string(value_col, top + 4, value, bg, text);
  if (record.percent_free >= 0) {
    // The text is formatted in two passes. This one turns each %% into %, so w = 9 yields a format
    // with %9s and %d; the next one fills in the number and the percentage.
    std::snprintf(format, sizeof format, "%%%ds %s   (%%d%%%%)", w, "bytes");
    std::snprintf(text, sizeof text, format, free.c_str(), record.percent_free);
  } else {
    std::snprintf(format, sizeof format, "%%%ds %s  ", w, "bytes");
    std::snprintf(text, sizeof text, format, free.c_str());
  }
  put_string(value_col, top + 5, value, bg, text);
  put_string(dimension_col, top + 7, value, bg, format_thousands(number, record.bytes_per_sector));
  std::snprintf(text, sizeof text, "%d", record.sectors_per_cluster);
  put_string(dimension_col, top + 8, value, bg, text);
  put_string(dimension_col, top + 9, value, bg, format_thousands(number, record.total_clusters));
}

uint16_t show_disk_information(DriveSpaceRecord& record) {
  draw_screen_frame("", 0, 3);
  Form form;
  add_standard_legend(form, 1);
  // The items added so far belong to the legend, so drive i gets the zero-based index first + i.
  const int first = form.size();
  const std::string& list = usable_drive_list();
  const std::string drives = list.substr(0, MAX_STRIP_DRIVES);
  const int n = static_cast<int>(drives.size());
  draw_screen_frame("", SCREEN_LAYOUT_LOWER, 3);

  const ColourScheme& c = config().colours;
  draw_frame(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 'd', 'd', c.greeting_border_colour,
             c.greeting_background_colour);
  const DriveStrip strip = drive_strip_geometry(n);
  draw_frame(strip.left, BOX_BOTTOM, strip.right, BOX_BOTTOM + 2, 'd', 'd', c.greeting_border_colour,
             c.greeting_background_colour);
  const int span = BOX_RIGHT - BOX_LEFT - 1;
  draw_hline(BOX_TOP + 2, BOX_LEFT, 0xCC, 0xCD, 0xB9, span, c.border_colour, c.background_colour);
  // From 16 drives on (3*16+3 = 51) the strip sticks out past both sides of the box, so the shared
  // line needs other end characters than when the two frames have the same side columns.
  if (strip.width > MIN_STRIP_WIDTH) {
    draw_hline(BOX_BOTTOM, BOX_LEFT, 0xCA, 0xCD, 0xCA, span, c.border_colour, c.background_colour);
  } else {
    draw_hline(BOX_BOTTOM, BOX_LEFT, 0xCC, 0xCD, 0xB9, span, c.border_colour, c.background_colour);
  }

  const char dos_drive = current_dos_drive();
  int current = n > 0 ? first : 1;  // without drives: Esc Exit
  for (int i = 0; i < n; ++i) {
    const char letter = drives[static_cast<size_t>(i)];
    const int x = strip.first_column + 3 * i;
    FormItemSetup s;
    s.row = s.row2 = STRIP_ROW;
    s.col = s.hit_left = x;
    s.col2 = s.hit_right = x + 2;
    const char data[2] = {letter, '\0'};
    s.data = data;
    s.flags = ITEM_PAD | ITEM_WINDOW | ITEM_NOTIFY;
    // The box-button type marks the drive whose figures are on display, at first drives[0]. The
    // highlight may start on another letter, that of the current DOS drive.
    s.type = i == 0 ? ITEM_TYPE_BOX_BUTTON : ITEM_TYPE_ACTION;
    s.hot_key1 = static_cast<uint16_t>(letter);
    s.hot_key2 = static_cast<uint16_t>(letter - 'A' + 'a');
    s.return_code = static_cast<uint16_t>(letter);
    // Links count items from 1, one more than the index draw_form_item takes. With first = 5 and
    // two drives, the items at 5 and 6 have the links 6 and 7: left from the first leads to 7 and
    // right from the last to 6, so the strip wraps around, while up and down stay on the item.
    const int self = first + i + 1;
    s.link_up = s.link_down = self;
    s.link_left = i == 0 ? first + n : self - 1;
    s.link_right = i == n - 1 ? first + 1 : self + 1;
    add_form_item(form, 0, s);
    if (letter == dos_drive) current = first + i;
  }
  FormContext& ctx = form_context();
  // Without drives both bounds equal form.size(), an index that no item has.
  ctx.first_field = n > 0 ? first : form.size();
  ctx.last_field = n > 0 ? first + n - 1 : form.size();
  layout_key_legend(0, first, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0, LEGEND_RIGHT_GROUP);
  for (int i = 0; i < n; ++i) draw_form_item(form, first + i, 0, 0);

  if (n > 0) {
    const char shown = drives[0];
    const int invalid = get_drive_space(shown, record);
    draw_drive_information(record, shown, BOX_TOP, BOX_LEFT, BOX_RIGHT, invalid);
  }
  draw_form_item(form, current, 1, 0);

  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  const int options = (config().display_flags & DISPLAY_HIGHLIGHT_BAR) == 0 ? FORM_NO_NAVIGATION : 0;
  uint16_t code = 0;
  for (;;) {
    if (code != KEY_F10 && code != KEY_IDLE_TIMEOUT) {
      event.current_item = current;
      int final_item = current;
      const uint16_t r = run_form(form, final_item, options, EXIT_KEYS, event);
      current = final_item;
      // Except for the timeout, the key itself is dropped and the return code of the item the form
      // stopped on decides, so Enter on a letter gives that letter.
      code = r == KEY_IDLE_TIMEOUT ? r : get_form_item(form, current)->return_code;
    }
    if (code == KEY_ESC || code == KEY_F10 || code == KEY_IDLE_TIMEOUT) break;
    if (code == KEY_F1) {
      draw_form_item(form, current, 0, 0);
      if (help() == KEY_IDLE_TIMEOUT) {
        code = KEY_IDLE_TIMEOUT;
        break;
      }
      // The highlight goes back to the item the event recorded as the previous one.
      current = event.previous_item;
      layout_key_legend(0, first, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0, LEGEND_RIGHT_GROUP);
      draw_form_item(form, current, 1, 0);
      code = 0;
      continue;
    }
    if (is_drive_letter(code) && n > 0) {
      // The range check leaves legend items alone; just a letter of the strip is redrawn without
      // its highlight.
      if (event.previous_item >= first && event.previous_item < first + n)
        draw_form_item(form, event.previous_item, 0, 0);
      const char letter = static_cast<char>(code);
      const int invalid = get_drive_space(letter, record);
      draw_drive_information(record, letter, BOX_TOP, BOX_LEFT, BOX_RIGHT, invalid);
      // All letters lose the box-button type before the chosen one gets it, so no more than one
      // can carry the mark.
      for (int i = 0; i < n; ++i) get_form_item(form, first + i)->type = ITEM_TYPE_ACTION;
      if (current >= first && current < first + n) get_form_item(form, current)->type = ITEM_TYPE_BOX_BUTTON;
      draw_form_item(form, current, 1, 0);
      code = 0;
      continue;
    }
    // Reached by other return codes, and by a drive letter when n is 0; the loop then waits for
    // new input.
    sound_error_beep(1, 1);
    code = 0;
  }
  free_form(form);
  return code;
}

}  // namespace kv
