/*
 * Ends the running program and starts another one of the system in its place. chain_program builds
 * the argument text, then branches on the DOS version: a batch file below 3.0, a direct load from
 * 3.0 on. Both branches do what needs the user record or the program paths before shutdown_screen,
 * and end in dos::terminate when no other program has taken over.
 */
#include "common/chain_program.h"

#include <vector>

#include "common/batch_files.h"
#include "common/console_message.h"
#include "common/dos_version.h"
#include "common/launch_arguments.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/mouse_services.h"

namespace kv {

std::string format_hand_over_arguments(uint16_t user_number, uint16_t d_value, int caller) {
  // User 3, value 0 and caller 1 give "/u3  /p1": the empty text leaves two blanks.
  const std::string d_text = d_value != 0 ? crt::format("/D%d", static_cast<int>(d_value)) : std::string();
  return crt::format("/u%u %s /p%d", static_cast<unsigned>(user_number), d_text.c_str(), caller);
}

std::string dos2_hand_over_command(std::string_view batch_name, std::string_view target,
                                   std::string_view arguments) {
  const std::string args(arguments);
  if (!batch_name.empty()) return crt::format("%s %s 255", std::string(batch_name).c_str(), args.c_str());
  return crt::format("DOS_2 %s %s 255", std::string(target).c_str(), args.c_str());
}

void chain_program(UserRecord& user, int mouse, uint16_t d_value, int caller, std::string_view target,
                   std::string_view dos2_batch_name) {
  if (mouse) {
    int x = 0, y = 0, left = 0, right = 0;
    get_mouse_state(x, y, left, right);
    user.pointer_x = static_cast<uint16_t>(x);
    user.pointer_y = static_cast<uint16_t>(y);
  }
  const std::string arguments = format_hand_over_arguments(user.user_number, d_value, caller);

  if (!dos_at_least(3, 0)) {
    // The result is held until the shutdown is done, so the message is not printed on the screen
    // being closed.
    const int written = write_dos2_batch(dos2_hand_over_command(dos2_batch_name, target, arguments));
    shutdown_screen(user, mouse);
    if (written != 0) print_message(crt::format("%s %s.", "Error creating batch file", DOS2_BATCH_NAME.data()));
    dos::terminate(0);
  }

  // The paths are gone after the shutdown: take what the loads need first.
  const std::string target_path = join_path(program_path(PATH_SHELL_DIRECTORY), target);
  const std::string shell_path = program_path(PATH_SHELL);
  shutdown_screen(user, mouse);
  const std::vector<std::string> launch = {std::string(LAUNCH_MARKER_ARGUMENT), arguments};
  // A load that succeeds does not come back, so the message below means both failed; it names the
  // target, not the shell.
  if (dos::exec_program(target_path, launch) != dos::kOk) dos::exec_program(shell_path, launch);
  print_message(crt::format("%s %s.", "Error loading program", target_path.c_str()));
  dos::terminate(0);
}

}  // namespace kv
