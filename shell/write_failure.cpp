/*
 * Beeps, joins the failure's message and the file name with a newline, and returns what the
 * message box returns.
 */
#include "shell/write_failure.h"

#include <string>

#include "common/data_file.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

int report_write_failure(int result, std::string_view file) {
  error_beep(1, 1);
  const std::string text = std::string(write_failure_message(result)) + "\n" + std::string(file);
  return message_box(text, MB_OK, 0, 0, 0, nullptr);
}

}  // namespace kv
