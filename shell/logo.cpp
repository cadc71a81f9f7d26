/*
 * Finds a logo file the display can show, puts it up on the main display and, where there is one,
 * on a second display, and later takes both back to text mode. show_logo has choose_logo_file try
 * file names in turn; try_logo_file accepts a picture whose type, read from its header, suits the
 * adapter, or else a .TXT file. The variable that brings the adapter number in carries the display
 * type out, and that type selects the drawing routine. restore_text_display needs the two states
 * show_logo returned, as they tell which display was changed.
 */
#include "shell/logo.h"

#include <algorithm>

#include "common/dos_version.h"
#include "platform/crt.h"
#include "platform/graphics_kit.h"
#include "shell/screen_clear.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/display_adapter.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

constexpr int HERCULES_TYPE = 9;
constexpr int ROW_WIDTH = 79;
constexpr int LAST_ROW = 24;
constexpr int READ_BLOCK = 100;

std::string join(std::string_view directory, std::string_view file) {
  std::string path(directory);
  path += '\\';
  path += file;
  return path;
}

bool has_text_extension(std::string_view file) {
  const size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return false;
  return same_text_ignoring_case(file.substr(dot), ".TXT");
}

// The cursor counts as shown again, so the next request to hide it acts.
void mark_cursor_shown() { video_state().saved_cursor_lines = 1; }

}  // namespace

// One buffer serves both displays. Checking the second display's file can overwrite the main one's
// palette, so show_pcx_logo reads the palette again before using it.
std::array<uint8_t, 768>& logo_palette() {
  static std::array<uint8_t, 768> palette{};
  return palette;
}

int is_display_compatible(int adapter, int t) {
  if (t < 0) return 0;
  switch (adapter) {
    case 2: return t <= 1 ? 1 : 0;
    case 3: return t <= 5 ? 1 : 0;
    case 4: return (t <= 1 || t == 6 || t == 8) ? 1 : 0;
    case 5:
    case 8:
    case 16:
    case 32:
    case 64: return 1;
    case 80:
    case 81:
    case 82: return t == HERCULES_TYPE ? 1 : 0;
    // Adapter 1 ends here too: no picture suits it, which leaves it the text logos.
    default: return 0;
  }
}

int adapter_switch_for(int display_type) {
  if (display_type == 1) return SWITCH_TO_COLOUR_80;
  if (display_type >= 2 && display_type <= 8) return SWITCH_TO_EGA;
  if (display_type == HERCULES_TYPE || display_type == LOGO_TEXT) return SWITCH_TO_MONO;
  return 0;
}

int get_pcx_display_type(std::string_view path) {
  int t = pc::kit_file_display_type(path);
  if (t < 0) {
    // The header leaves the type open: the picture's own size stands in
    // for the screen it was made for. The header is completed in memory
    // only; showing a logo never writes into its file.
    std::array<uint8_t, pc::kPcxHeaderSize> bytes{};
    if (pc::kit_read_header(path, bytes) != pc::kKitOk) return -1;
    std::optional<pc::PcxHeader> header = pc::parse_pcx_header(bytes);
    if (!header) return -1;
    header->horizontal_resolution = static_cast<uint16_t>(header->width());
    header->vertical_resolution = static_cast<uint16_t>(header->height());
    t = pc::kit_display_type_of_header(*header);
  }
  if (t < 0) return -1;
  std::array<uint8_t, pc::kPcxHeaderSize> bytes{};
  if (pc::kit_read_header(path, bytes) != pc::kKitOk) return -1;
  // Version 3 of the PCX format has no palette to read. For other versions a palette that cannot
  // be read turns the picture down here, while another logo file can still be chosen.
  if (bytes[1] != 3 && pc::kit_read_palette(t, path, logo_palette()) != pc::kKitOk) return -1;
  return t;
}

int try_logo_file(std::string& path, std::string_view directory, std::string_view file, std::string& name,
                  int& code) {
  path = join(directory, file);
  FindData found;
  if (find_first_file(path, 0x01, found) != 0) return LOGO_NO_FILE;
  int t = get_pcx_display_type(path);
  // The contents are judged before the extension: a suitable picture named .TXT is shown as a
  // picture, and only a file that fails as one is taken as text. On failure `code` and `name` keep
  // their values.
  if (is_display_compatible(code, t) == 0) {
    if (!has_text_extension(file)) return LOGO_NO_FILE;
    t = LOGO_TEXT;
  }
  code = t;
  name.assign(file);
  return t;
}

// The result is 1 for the remembered or the any-display file and 0 for an adapter's own file as
// well as for none, so success is read from `code`, which is LOGO_NO_FILE when nothing fitted.
int choose_logo_file(int& code, std::string& name, std::string_view directory, std::string& path) {
  const int adapter = code;
  auto attempt = [&](std::string_view file) {
    int c = adapter;
    std::string chosen;
    if (try_logo_file(path, directory, file, chosen, c) < LOGO_TEXT) return false;
    code = c;
    name = chosen;
    return true;
  };
  if (!name.empty()) {
    const std::string remembered = name;
    if (attempt(remembered)) return 1;
  }
  if (attempt(ANY_DISPLAY_LOGO)) return 1;
  std::array<std::string_view, 3> files{};
  size_t count = 0;
  switch (adapter) {
    case 3: case 4: case 5: case 8: case 16: case 32: case 64:
      // The order is the preference: the first file that fits wins, pictures before text.
      files = {EGA_LOGO, CGA_LOGO, TEXT_LOGO};
      count = 3;
      break;
    case 2:
      files = {CGA_LOGO, TEXT_LOGO};
      count = 2;
      break;
    case 80: case 81: case 82:
      files = {HERCULES_LOGO, TEXT_LOGO};
      count = 2;
      break;
    case 1:
      files = {TEXT_LOGO};
      count = 1;
      break;
    default:
      code = LOGO_NO_FILE;
      return 0;
  }
  for (size_t i = 0; i < count; ++i)
    if (attempt(files[i])) return 0;
  code = LOGO_NO_FILE;
  return 0;
}

int show_pcx_logo(std::string_view path, std::array<uint8_t, 768>& palette, int display_type) {
  std::array<uint8_t, pc::kPcxHeaderSize> header{};
  if (int error = pc::kit_read_header(path, header); error != pc::kKitOk) return error;
  bool load_palette = false;
  if (header[1] != 3) {
    if (int error = pc::kit_read_palette(display_type, path, palette); error != pc::kKitOk) return error;
    load_palette = true;
  } else if (display_type < 2) {
    display_type = 1;
  } else if (display_type == HERCULES_TYPE) {
    if (int error = pc::kit_hercules_config(1); error != pc::kKitOk) return error;
  } else {
    // Without a palette of its own the picture gets a fixed type: 0 and 1 become 1, 9 stays 9, and
    // 2 to 8, say 6, become 5.
    display_type = 5;
  }
  if (int error = pc::kit_set_display_type(display_type); error != pc::kKitOk) return error;
  if (int error = pc::kit_set_mode(1); error != pc::kKitOk) return error;
  // Follows the mode switch, since setting a video mode resets the palette.
  if (load_palette) {
    if (int error = pc::kit_set_palette(palette); error != pc::kKitOk) return error;
  }
  return pc::kit_display_file(path, 0, 0);
}

int close_dos_handle(int handle) {
  RegisterBlock r;
  r.ah = 0x3E;
  // DOS takes the handle in BX, filled here as two halves: handle 5 gives BH 0 and BL 5.
  r.bh = static_cast<uint16_t>((handle >> 8) & 0xFF);
  r.bl = static_cast<uint16_t>(handle & 0xFF);
  return call_interrupt(0x21, r, r);
}

int show_text_file(std::string_view path, int row, int foreground, int background) {
  const int flags = crt::OPEN_RDONLY | crt::OPEN_TEXT;
  const int handle = dos_at_least(3, 0) ? crt::sopen(path, flags, crt::SHARE_COMPAT) : crt::open(path, flags);
  if (handle < 0) return -1;
  // Writes one line from column 0, 79 characters to a row.
  auto write_line = [&](const std::string& line) {
    size_t at = 0;
    // The test comes last, so an empty line still takes a row. A line of 100 characters takes two,
    // with 79 and 21; one of exactly 79 takes one.
    do {
      if (row > LAST_ROW) return;
      std::string piece = line.substr(at, ROW_WIDTH);
      filter_string(piece, piece, STRING_TRIM_END);
      put_string(0, row, foreground, background, piece);
      ++row;
      at += ROW_WIDTH;
    } while (at < line.size());
  };
  // Holds a line begun in one block until its line end turns up in a later one. `row` is shared
  // with write_line, which moves it on.
  std::string pending;
  char block[READ_BLOCK];
  while (row <= LAST_ROW) {
    const int got = crt::read(handle, block, sizeof block);
    if (got <= 0) break;
    for (int i = 0; i < got && row <= LAST_ROW; ++i) {
      if (block[i] == '\n') {
        write_line(pending);
        pending.clear();
      } else {
        pending += block[i];
      }
    }
  }
  if (!pending.empty() && row <= LAST_ROW) write_line(pending);
  return close_dos_handle(handle);
}

void show_text_logo(std::string_view path, int code, int& state) {
  if (code != LOGO_TEXT) {
    state = LOGO_NO_FILE;
    return;
  }
  const uint16_t colours = user().exit_colours;
  // The low four bits are the text colour and the next four the background: 0x1E gives 14 on 1. A
  // word of 0 counts as not set and gives 7 on 0.
  int fg = colours & 0x0F;
  int bg = (colours >> 4) & 0x0F;
  if (colours == 0) {
    fg = 7;
    bg = 0;
  }
  clear_screen_plain(fg, bg);
  hide_cursor();
  if (video_state().blink_enabled == 0) set_blink(0);
  show_text_file(path, 0, fg, bg);
  state = LOGO_TEXT;
}

void show_logo(int adapter, int second_adapter, std::string& name, int& state, int& second_state,
               std::string_view directory) {
  state = LOGO_NOTHING_DONE;
  second_state = LOGO_NOTHING_DONE;
  int code = adapter;
  std::string path;
  choose_logo_file(code, name, directory, path);

  // The second display comes first, so that the main adapter is active again when its own logo is
  // drawn.
  if (second_adapter != 0) {
    int second_code = second_adapter;
    std::string second_name;
    std::string second_path;
    choose_logo_file(second_code, second_name, directory, second_path);
    // Without a usable file second_state stays -3, and the log-on screen then stops asking for the
    // second display.
    if (second_code != LOGO_NO_FILE) {
      if (second_code == LOGO_TEXT) {
        switch_adapter(SWITCH_TO_MONO);
        mark_cursor_shown();
        int ignored = 0;
        show_text_logo(second_path, LOGO_TEXT, ignored);
      } else {
        if (int bits = adapter_switch_for(second_code); bits != 0) {
          switch_adapter(bits);
          mark_cursor_shown();
        }
        if (second_code == HERCULES_TYPE) pc::kit_hercules_config(1);
        show_pcx_logo(second_path, logo_palette(), second_code);
      }
      restore_adapter();
      mark_cursor_shown();
      second_state = second_code;
    }
  }

  if (code == LOGO_NO_FILE || code == LOGO_TEXT) {
    show_text_logo(path, code, state);
  } else {
    if (code == HERCULES_TYPE) pc::kit_hercules_config(1);
    show_pcx_logo(path, logo_palette(), code);
    state = code;
  }
}

void restore_text_display(int state, int second_state) {
  // The kit is given the display type before the mode change, and the second display is finished
  // first so that the last mode change acts on the main one.
  if (second_state >= LOGO_TEXT) {
    if (int bits = adapter_switch_for(second_state); bits != 0) switch_adapter(bits);
    mark_cursor_shown();
    pc::kit_set_display_type(second_state);
    pc::kit_set_mode(0);
    restore_adapter();
    mark_cursor_shown();
    if (video_state().blink_enabled == 0) set_blink(0);
  }
  if (state >= LOGO_TEXT) pc::kit_set_display_type(state);
  pc::kit_set_mode(0);
}

}  // namespace kv
