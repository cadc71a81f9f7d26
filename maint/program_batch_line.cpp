#include "maint/program_batch_line.h"

#include <array>
#include <string>

#include "common/data_file.h"
#include "common/text_chain_record.h"
#include "common/text_chain_store.h"

namespace kv {

uint16_t write_program_batch_line(std::string_view custom_path, char drive, std::string_view directory,
                                  std::string_view file_name) {
  const size_t dot = file_name.rfind('.');
  const bool batch = dot != std::string_view::npos && file_name.substr(dot + 1) == "BAT";
  std::array<std::string, 3> lines{std::string{drive, ':'}, "CD " + std::string(directory),
                                   (batch ? "BATCH " : "") + std::string(file_name)};
  // One record: every line with its separator, and the end mark.
  size_t bytes = 1;
  for (const std::string& line : lines) {
    if (line.size() > TEXT_LINE_LIMIT) return 0;
    bytes += line.size() + 1;
  }
  if (bytes > TEXT_PIECE_BYTES) return 0;
  DataHandle handle = CLOSED_HANDLE;
  uint16_t record = 0;
  if (store_custom_text(custom_path, handle, record, lines, static_cast<int>(lines.size())) != 1) return 0;
  return record;
}

}  // namespace kv
