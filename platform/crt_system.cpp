// The run-time's system(): a command line handed to the command
// interpreter, which runs it as a child while the program waits.

#include <optional>
#include <string>

#include "platform/crt.h"
#include "platform/crt_state.h"
#include "platform/dos.h"
#include "platform/dos_state.h"

namespace crt {

int system(std::string_view command) {
  const std::optional<std::string> interpreter = dos::get_env("COMSPEC");
  if (!interpreter || interpreter->empty()) {
    dos::kernel_state().runtime.last_error = dos::kFileNotFound;
    return -1;
  }
  int exit_code = 0;
  const uint16_t error = dos::run_child_program(*interpreter, {"/C", std::string(command)}, exit_code);
  if (error != dos::kOk) {
    dos::kernel_state().runtime.last_error = error;
    return -1;
  }
  return exit_code;
}

}  // namespace crt
