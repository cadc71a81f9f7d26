/*
 * Joins message and path with a line break, so one Ok box shows both after the beep.
 */
#include "shell/file_messages.h"

#include <string>

#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

int report_file_problem(std::string_view message, std::string_view path) {
  error_beep(1, 1);
  const std::string text = std::string(message) + "\n" + std::string(path);
  return message_box(text, MB_OK, 0, 0, 0, nullptr);
}

}  // namespace kv
