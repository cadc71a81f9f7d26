// FRAMESHL: a program of the system built on the program frame, playing the
// shell in the end-to-end test of the batch loop (it is installed there as
// KVSHELL). Every start appends its arguments to C:\LOG.TXT, then runs the
// frame's start-up, which ends a start without the launch marker in the
// batch loop. With the marker it logs what start-up read and goes on by the
// "/D" value:
//   0  rewrites MAIN.BAT to run a Linux command with arguments and a
//      redirection, then restart with "/D1" and a return to sub-menu level
//      1, whose levels it writes to the level file;
//   1  hands over with chain_program to KVSETUP.EXE, which is not there, so
//      the shell itself is loaded in its place with "/D2";
//   2  writes the exit batch, which ends the loop.
// It draws a screen on every start with the marker and ends through the
// frame's shutdown.

#include <array>
#include <string>

#include "common/batch_files.h"
#include "common/break_handling.h"
#include "common/chain_program.h"
#include "common/critical_error.h"
#include "common/launch_arguments.h"
#include "common/menu_path.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "common/scrambler.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/host_console.h"
#include "platform/program.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

void append_log(const std::string& line) {
  crt::Stream* log = crt::fopen("C:\\LOG.TXT", "a");
  if (log == nullptr) return;
  crt::fprintf(log, "%s\n", line.c_str());
  crt::fclose(log);
}

std::string visible(const std::string& argument) {
  std::string out;
  for (char c : argument) out += c == '\xFF' ? std::string("<FF>") : std::string(1, c);
  return out;
}

// The main menu and one sub-menu, as the shell leaves them for a return.
bool write_levels() {
  const std::string name = kv::level_file_name(kv::program_path(kv::PATH_TEMP_DIRECTORY), kv::user());
  crt::Stream* file = crt::fopen(name, "wb");
  if (file == nullptr) return false;
  kv::MenuPathEntry main_menu;
  main_menu.position = 2;
  main_menu.selection = 12;
  kv::MenuPathEntry tools;
  tools.title = "Tools";
  tools.page_key = 1500;
  tools.position = 3;
  tools.selection = 17;
  for (const kv::MenuPathEntry& level : {main_menu, tools}) {
    kv::MenuLevelRecord record = kv::format_menu_level_record(level);
    kv::scramble_buffer(record, kv::SCRAMBLE_KEY_LEVEL);
    crt::fwrite(record.data(), 1, record.size(), file);
  }
  return crt::fclose(file) == 0;
}

// MAIN.BAT with the two lines every writer starts with, then `lines`.
void rewrite_main_batch(std::initializer_list<std::string> lines) {
  int handle = -1;
  std::string line, base;
  if (kv::write_return_batch(handle, kv::LAUNCH_MARKER_ARGUMENT, line, base, 0, kv::user()) != 0) return;
  for (const std::string& text : lines) kv::write_batch_line(handle, text);
  crt::close(handle);
}

int frame_shell_main(int argc, char** argv) {
  std::string arguments;
  for (int i = 1; i < argc; ++i) arguments += " " + visible(argv[i]);
  append_log("start" + arguments);

  kv::install_critical_error_handler();
  std::array<kv::MenuPathEntry, 6> path{};
  kv::startup(argc, argv, 1, path, kv::user());

  const int run = kv::launch_d_value();
  const int depth = kv::menu_depth();
  std::string read = "ready d=" + std::to_string(run) + " depth=" + std::to_string(depth);
  if (depth > 0) {
    read += " title=" + path[1].title.substr(0, path[1].title.find_last_not_of(' ') + 1) +
            " key=" + std::to_string(path[1].page_key) + " selection=" + std::to_string(path[1].selection);
  }
  append_log(read);
  kv::put_string(0, 0, 15, 1, "FRAMESHL run " + std::to_string(run));

  const std::string& folder = kv::program_path(kv::PATH_PROGRAM_FOLDER);
  if (run == 0) {
    write_levels();
    rewrite_main_batch({"printf %%s-%%s-%%s\\r\\n linux command ran >> C:\\LOG.TXT",
                        kv::program_path(kv::PATH_PROGRAM_DRIVE), "CD " + (folder.empty() ? "\\" : folder),
                        "MAIN /D1 /L /S1/1500/3/17"});
  } else if (run == 1) {
    append_log("hand-over");
    kv::chain_program(kv::user(), kv::mouse_in_use(), 2, kv::CALLER_SHELL, "KVSETUP.EXE");
  } else {
    rewrite_main_batch({"CD \\"});
  }
  append_log("end d=" + std::to_string(run));
  kv::shutdown_screen(kv::user(), kv::mouse_in_use());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  pc::ProgramOptions options;
  options.install_console = pc::install_host_console;
  return pc::run_program(argc, argv, frame_shell_main, options);
}
