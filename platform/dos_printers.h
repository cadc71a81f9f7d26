#pragma once
// What stands behind a printer port: nothing (the port is not ready), a
// host file that printed bytes are appended to, or a command ("|lp") that
// reads them on its standard input. A command is started by the first byte
// of a job and ends with the job: when the device handle closes, when a
// program commits the printer, or when the machine goes away.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace dos {

class Printer {
 public:
  Printer() = default;
  ~Printer() { end_job(); }
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // "" (no printer), a host file, or "|command".
  void set_target(std::string target) {
    end_job();
    target_ = std::move(target);
  }
  bool configured() const { return !target_.empty(); }
  const std::string& target() const { return target_; }
  // Sends bytes; false when the port has no printer or the host refused
  // them (the file cannot be written, the command has gone).
  bool write(std::string_view bytes);
  // Ends the current job: closes the file, or closes the command's input
  // and waits for it. False when that failed or the command failed.
  bool end_job();

 private:
  bool start();
  bool is_command() const { return !target_.empty() && target_.front() == '|'; }

  std::string target_;
  int fd_ = -1;
  pid_t child_ = -1;
};

}  // namespace dos
