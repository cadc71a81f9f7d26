#include "maint/program_batch_line.h"

#include "common/data_file.h"
#include "common/text_chain_file.h"
#include "common/text_chain_store.h"
#include "maint/line_conversion.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

bool is_batch_file_name(std::string_view file_name) {
  const size_t dot = file_name.rfind('.');
  return dot != std::string_view::npos && file_name.substr(dot + 1) == "BAT";
}

std::string program_run_line(std::string_view file_name) {
  return (is_batch_file_name(file_name) ? "BATCH " : "") + std::string(file_name);
}

std::array<std::string, 3> program_batch_lines(char drive, std::string_view directory, std::string_view file_name) {
  return {std::string{drive, ':'}, "CD " + std::string(directory),
          file_name.empty() ? std::string() : program_run_line(file_name)};
}

uint16_t write_program_batch_line(std::string_view custom_path, char drive, std::string_view directory,
                                  std::string_view file_name) {
  const std::array<std::string, 3> lines = program_batch_lines(drive, directory, file_name);
  for (const std::string& line : lines) {
    if (line.size() > TEXT_LINE_LIMIT) {
      // A line cut short would change into another directory.
      error_beep(1, 1);
      message_box(DIRECTORY_TOO_LONG_MESSAGE, MB_OK, 0, 0, 0, nullptr);
      return 0;
    }
  }
  const int count = lines[2].empty() ? 2 : 3;
  DataHandle handle = CLOSED_HANDLE;
  uint16_t first = 0;
  if (!alloc_record(custom_path, handle, first)) {
    close_handle(handle);
    report_write_failure();
    return 0;
  }
  // The store ends with the chain's last record; the first is kept here.
  uint16_t head = first;
  if (store_custom_text(custom_path, handle, head, lines, count) != 1) {
    // No custom application without its text: what was written goes back
    // to the free list.
    free_record_chain(custom_path, handle, first);
    report_write_failure();
    return 0;
  }
  return first;
}

}  // namespace kv
