/*
 * Recognises the system's data files by reading the header at their start, and turns that test
 * into a yes or no for a path and into a refusal the user sees.
 */
#include "setup/system_files.h"

#include <array>
#include <string>

#include "platform/crt.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

bool has_system_header(DataHandle handle) {
  std::array<uint8_t, DATA_FILE_HEADER_SIZE> header{};
  if (handle < 0 || crt::lseek(handle, 0, 0) != 0) return false;
  const int got = crt::read(handle, header.data(), static_cast<unsigned>(header.size()));
  // A file shorter than the header gives a smaller count and fails here, before its signature is
  // looked at.
  return got == static_cast<int>(header.size()) &&
         check_data_file_header(header, DATA_FILE_SIGNATURE) == DATA_FILE_OPEN;
}

bool is_system_data_file(std::string_view path) {
  const int handle = crt::open(path, crt::OPEN_RDONLY | crt::OPEN_BINARY);
  if (handle < 0) return false;
  const bool ours = has_system_header(static_cast<DataHandle>(handle));
  crt::close(handle);
  return ours;
}

bool refuse_system_file(std::string_view path) {
  if (!is_system_data_file(path)) return false;
  error_beep(1, 1);
  message_box(std::string(path) + "\n" + std::string(SYSTEM_FILE_MESSAGE), MB_OK, 1, 0, 0, nullptr);
  return true;
}

}  // namespace kv
