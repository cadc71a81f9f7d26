/*
 * Joins the text and its CR LF in one buffer, so a single write carries both.
 */
#include "common/console_message.h"

#include <string>

#include "platform/dos.h"

namespace kv {

void print_message(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  uint32_t done = 0;
  dos::write_file(1, line.data(), static_cast<uint32_t>(line.size()), done);
}

}  // namespace kv
