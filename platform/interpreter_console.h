#pragma once
// The terminal as the command interpreter uses it between programs: a
// line-oriented terminal in its normal mode, as a DOS prompt is. Text goes
// out as lines (code page 437, turned into UTF-8 at the terminal), lines
// come in as the terminal's line editing delivers them. Programs of the
// system take the terminal for themselves while they run; Linux commands
// find it in its normal mode.

#include <optional>
#include <string>
#include <string_view>

#include <termios.h>

namespace pc {

class InterpreterConsole {
 public:
  virtual ~InterpreterConsole() = default;
  // Shows code page 437 text; '\n' ends a line.
  virtual void write(std::string_view text) = 0;
  // The rest of a line typed at the terminal (after what `write` showed),
  // without its end; an empty line when the interrupt key cancelled it;
  // none when input has ended.
  virtual std::optional<std::string> read_line() = 0;
  // Waits for one key press; false when input has ended.
  virtual bool wait_key() = 0;
  virtual void clear_screen() = 0;
  // A host program is about to run in the terminal: leave it in its normal
  // mode (a program that ended badly may have left it raw).
  virtual void prepare_for_program() {}
  // The programs started since `prepare_for_program` have ended. When one
  // was ended by a signal (`by_signal`) it may have left the terminal raw,
  // its mouse reporting on and its cursor hidden: the terminal gets back
  // the settings it had before they started.
  virtual void program_ended(bool by_signal) { (void)by_signal; }
};

// The console on the process's standard input and output (a terminal, or
// files and pipes, where it reads and writes plain lines).
class TerminalLineConsole : public InterpreterConsole {
 public:
  TerminalLineConsole(int in_fd = 0, int out_fd = 1);
  void write(std::string_view text) override;
  std::optional<std::string> read_line() override;
  bool wait_key() override;
  void clear_screen() override;
  void prepare_for_program() override;
  void program_ended(bool by_signal) override;
  // The normal settings of the terminal on the input; null without one.
  const struct termios* normal_settings() const { return terminal_ ? &normal_ : nullptr; }

 private:
  int in_fd_, out_fd_;
  bool terminal_ = false;
  struct termios normal_ {};
  struct termios before_program_ {};
};

// Code page 437 text for the host (the terminal, the arguments of a Linux
// program): printable bytes as UTF-8, control bytes (line ends, tab, bell)
// as they are.
std::string host_text(std::string_view cp437);

// Makes the interrupt key (SIGINT) cancel a line being typed instead of
// ending the interpreter; a program started meanwhile gets its own.
void install_interpreter_interrupt();

}  // namespace pc
