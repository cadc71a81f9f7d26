#include "common/program_frame.h"

#include "common/break_handling.h"
#include "common/components.h"
#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/display_options.h"
#include "common/frame_state.h"
#include "common/launch_arguments.h"
#include "common/program_paths.h"
#include "common/scramble_keys.h"
#include "toolkit/help_viewer.h"
#include "common/user_file.h"
#include "toolkit/form_context.h"
#include "toolkit/input_state.h"
#include "toolkit/mouse_input.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "platform/crt.h"

namespace kv {

namespace {

constexpr uint8_t WHITE = 15;

void start_mouse(int shell, UserRecord& user) {
  FrameState& f = frame_state();
  f.mouse_present = 0;
  if ((config().display_flags & DISPLAY_HIGHLIGHT_BAR) != 0) {
    // KVSETUP and KVUSAGE let the driver try its software reset first;
    // KVSHELL only when `reset_mouse` says it may do, and otherwise asks for
    // the full reset (the mouse after an option that wants it reset).
    const int reset_mode = shell ? (user.reset_mouse != 0 ? 1 : 0) : 1;
    f.mouse_present = detect_mouse(reset_mode) ? 1 : 0;
    if (f.mouse_present) set_mouse_position(user.pointer_x, user.pointer_y);
  }
  // Without the highlight bar the mouse is not used at all.
  input_state().use_mouse = f.mouse_present;
}

// The user's exit colours: low four bits foreground, the bits above
// background; 0 is light grey on black.
void exit_colours_of(const UserRecord& user, int& fg, int& bg) {
  fg = 7;
  bg = 0;
  if (user.exit_colours == 0) return;
  fg = user.exit_colours & 0x0F;
  bg = (user.exit_colours >> 4) & 0x0F;
}

// A MENU.CNF this start could not read was kept under another name and a
// fresh one with the defaults took its place: the user hears of it once,
// here, so that settings and passwords are never lost without a word.
void tell_set_aside_config() {
  const std::optional<SetAsideFile> noted = take_set_aside_config();
  if (!noted) return;
  error_beep(1, 1);
  const std::string text =
      crt::format("%s\n%s\n%s\n%s\n%s", "The Configuration File", noted->file.c_str(),
                  "Could Not Be Read (Damaged, Or Other KV_SCRAMBLE_KEYS).",
                  ("It Was Kept As " + noted->kept_as + ".").c_str(), "The Default Settings Are In Use.");
  message_box(text, MB_OK, 0, 0, 0, nullptr);
}

}  // namespace

void startup(int argc, const char* const* argv, int shell, std::span<MenuPathEntry> menu_path, UserRecord& user) {
  init_screen();
  // A KV_SCRAMBLE_KEYS that does not parse ends the program here, before
  // any file is read or written with keys it was not meant for.
  scramble_keys();
  init_program_paths(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  // The help files are shipped beside the programs.
  set_help_directory(program_path(PATH_PROGRAM_DIRECTORY));
  set_main_batch_path();
  check_launch_marker(argc, argv, shell, user);
  init_data_paths();
  set_break_byte_hook(set_break_byte);
  load_user_record(program_path(PATH_PROGRAM_DRIVE), program_path(PATH_PROGRAM_FOLDER), user, user.user_number);
  set_config_name();
  set_menu_name();
  parse_display_options(argc, argv, shell, menu_path, user, config());
  detect_components(program_path(PATH_SHELL_DIRECTORY), program_path(PATH_DATA_DIRECTORY));
  set_break_handling(BREAK_MODE_DISABLE);

  ConfigRecord& c = config();
  if (read_config(program_path(PATH_CONFIG_FILE), c, user.user_number) != CONFIG_OK) default_config(c);
  c.colours.contrast_colour = c.colours.background_colour == WHITE ? 0 : WHITE;
  VideoState& v = video_state();
  if (c.display_options & DISPLAY_OPTION_SNOW) v.snow_writes = 1;
  if (c.display_options & DISPLAY_OPTION_BIOS) v.use_bios = 1;
  init_display();

  if (shell) {
    form_context().highlight_bar = (c.display_flags & DISPLAY_HIGHLIGHT_BAR) != 0 ? 1 : 0;
    c.idle_timers_active = 1;
  } else {
    form_context().highlight_bar = 1;
    c.idle_timers_active = 0;
  }
  start_mouse(shell, user);
  user.reset_mouse = 0;
  tell_set_aside_config();
}

void shutdown_screen(UserRecord& user, int mouse, std::string_view banner) {
  if (mouse) hide_mouse_cursor();
  set_cursor_position(0, 0);
  int fg = 7, bg = 0;
  exit_colours_of(user, fg, bg);
  clear_screen(fg, bg);
  set_border_colour(0);
  set_break_handling(break_restore_mode());
  if (!banner.empty()) show_exit_banner(banner);
  set_blink(1);
  const VideoState& v = video_state();
  set_cursor_lines(v.startup_cursor_start, v.startup_cursor_end);
  if (frame_state().paths_ready) {
    write_user_record(program_path(PATH_PROGRAM_DRIVE), program_path(PATH_PROGRAM_FOLDER), user);
  }
  free_paths();
}

int mouse_in_use() { return frame_state().mouse_present; }

}  // namespace kv
