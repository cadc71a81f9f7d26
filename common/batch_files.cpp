#include "common/batch_files.h"

#include "common/dos_version.h"
#include "common/program_paths.h"
#include "platform/crt.h"

namespace kv {

namespace {

// The file name of a DOS path without its directory and extension.
std::string base_name(std::string_view path) {
  const size_t slash = path.find_last_of("\\:");
  // A colon also ends the directory part, so "C:MAIN.BAT" gives "MAIN"; without a dot the whole
  // name stays.
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(name.substr(0, name.find('.')));
}

}  // namespace

void format_batch_line(std::string& line, std::string& batch_base, std::string_view marker) {
  // "%%1" comes out as "%1", and a marker "/D" is padded to " /D"; one over three characters would
  // lengthen the line.
  line = crt::format("%s %3s %%1 %%2 %%3 %%4 %%5", base_name(program_path(PATH_SHELL)).c_str(),
                     std::string(marker).c_str());
  batch_base = base_name(program_path(PATH_MAIN_BATCH));
}

int create_batch_file(int& handle) {
  handle = crt::open(program_path(PATH_MAIN_BATCH),
                     crt::OPEN_WRONLY | crt::OPEN_CREAT | crt::OPEN_TRUNC | crt::OPEN_TEXT);
  if (handle < 0) {
    handle = -1;
    return 1;
  }
  return 0;
}

int write_return_batch(int& handle, std::string_view marker, std::string& line, std::string& batch_base, int,
                       const UserRecord&) {
  format_batch_line(line, batch_base, marker);
  if (create_batch_file(handle) != 0) return 1;
  // A full disk must not pass for a MAIN.BAT that restarts the shell.
  if (!write_batch_line(handle, dos_at_least(3, 30) ? "@ECHO OFF" : "ECHO OFF") || !write_batch_line(handle, line)) {
    crt::close(handle);
    handle = -1;
    return 1;
  }
  return 0;
}

bool write_batch_line(int handle, std::string_view text) {
  std::string out(text);
  out += '\n';
  return crt::write(handle, out.data(), static_cast<unsigned>(out.size())) == static_cast<int>(out.size());
}

int write_dos2_batch(std::string_view command) {
  crt::Stream* batch = crt::fopen(DOS2_BATCH_NAME, "w");
  if (batch == nullptr) return 1;
  crt::fprintf(batch, "%%1 %%2 %%3 %%4 %%5\n\n");
  crt::fprintf(batch, "%s\n", std::string(command).c_str());
  const bool failed = crt::ferror(batch) != 0;
  // fclose comes first in the test, so the stream is closed even after a failed write, and a
  // failure while flushing counts too.
  return crt::fclose(batch) == 0 && !failed ? 0 : 1;
}

}  // namespace kv
