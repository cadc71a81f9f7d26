// The interpreter's own commands: ECHO, REM, SET, PAUSE, CLS, CD (CHDIR),
// a drive change and EXIT, with the messages DOS gives.

#include <algorithm>

#include "platform/ascii_text.h"
#include "platform/command_interpreter.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace pc {

// Clears last_code_ before the dispatch, so a handler touches it only to report a failure as 1.
// REM and the other empty cases therefore also leave 0 behind.
void CommandInterpreter::run_built_in(const CommandWord& command, CommandOutput& out) {
  last_code_ = 0;
  switch (command.built_in) {
    case BuiltIn::Echo: echo_command(command.tail, out); return;
    case BuiltIn::Set: set_command(command.tail, out); return;
    case BuiltIn::Pause: pause_command(out); return;
    case BuiltIn::Cls:
      console_.clear_screen();
      // The screen is cleared through console_ and not through `out`, so the flag is set here.
      terminal_written_ = true;
      return;
    case BuiltIn::Cd: cd_command(command.tail, out); return;
    case BuiltIn::DriveChange: drive_command(command.word); return;
    case BuiltIn::Exit:
      // In the primary interpreter EXIT does nothing while a batch runs. Otherwise the pending
      // batches are dropped together with the exit.
      if (primary_ && !batches_.empty()) return;
      exited_ = true;
      batches_.clear();
      return;
    case BuiltIn::Rem:
    case BuiltIn::Call:
    case BuiltIn::None:
      return;
  }
}

// The tail still holds the character after the word ECHO. The test for a blank tail comes first,
// so front() and substr(1) below have a character to work on.
void CommandInterpreter::echo_command(std::string_view tail, CommandOutput& out) {
  if (trim_blanks(tail).empty()) {
    out.write(echo_ ? "ECHO is on\n" : "ECHO is off\n");
    return;
  }
  // "ECHO." gives an empty line; after a blank, leading blanks are skipped.
  bool blank_separator = is_blank(tail.front());
  std::string_view text = tail.substr(1);
  if (blank_separator) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    // ON and OFF switch the state only after a blank: "ECHO on" switches it, while "ECHO.on"
    // prints "on". The upper-case copy serves the comparison alone, so printed text keeps its case
    // and trailing blanks.
    std::string word = upper_ascii(trim_blanks(text));
    if (word == "ON" || word == "OFF") {
      echo_ = word == "ON";
      return;
    }
  }
  out.write(std::string(text) + "\n");
}

void CommandInterpreter::set_command(std::string_view tail, CommandOutput& out) {
  std::string_view text = tail;
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  if (trim_blanks(text).empty()) {
    for (const auto& [name, value] : dos::environment()) out.write(name + "=" + value + "\n");
    return;
  }
  size_t equals = text.find('=');
  // A name without "=" and an empty name are both refused.
  if (equals == std::string_view::npos || equals == 0) {
    message("Syntax error");
    last_code_ = 1;
    return;
  }
  // Only the first "=" divides, and blanks beside it are kept: "SET a =b=c" sets "A " to "b=c".
  std::string name = upper_ascii(text.substr(0, equals));
  std::string_view value = text.substr(equals + 1);
  // "SET NAME=" removes the variable.
  if (value.empty()) {
    dos::unset_env(name);
  } else {
    dos::set_env(name, value);
  }
}

void CommandInterpreter::cd_command(std::string_view tail, CommandOutput& out) {
  std::string argument = trim_blanks(tail);
  if (argument.empty() || (argument.size() == 2 && argument[1] == ':')) {
    // Drive 0 asks for the current drive, others count from 1: "CD C:" gives 'C' - 'A' + 1 = 3.
    uint8_t drive = 0;
    char letter = static_cast<char>('A' + dos::current_drive());
    if (!argument.empty()) {
      letter = upper_ascii(argument.substr(0, 1))[0];
      drive = static_cast<uint8_t>(letter - 'A' + 1);
    }
    std::string directory;
    // The letter range is tested first, so the number computed from something like "1:" never
    // reaches current_directory.
    if (letter < 'A' || letter > 'Z' || dos::current_directory(drive, directory) != dos::kOk) {
      message(kInvalidDriveMessage);
      last_code_ = 1;
      return;
    }
    out.write(std::string(1, letter) + ":\\" + directory + "\n");
    return;
  }
  if (uint16_t error = dos::change_directory(argument); error != dos::kOk) {
    message(error == dos::kInvalidDrive ? kInvalidDriveMessage : "Invalid directory");
    last_code_ = 1;
  }
}

// select_drive counts drives from 0, but current_directory and free_space from 1, hence the + 1:
// for C: they get 2 and 3.
void CommandInterpreter::drive_command(std::string_view word) {
  char letter = upper_ascii(word.substr(0, 1))[0];
  uint8_t drive = static_cast<uint8_t>(letter - 'A');
  std::string directory;
  if (!dos::drive_exists(letter) || dos::current_directory(static_cast<uint8_t>(drive + 1), directory) != dos::kOk) {
    message(kInvalidDriveMessage);
    last_code_ = 1;
    return;
  }
  // A diskette drive without a diskette is refused as DOS refuses it after
  // the critical error, answered with Fail.
  dos::FreeSpace space;
  // The free space itself is not used; the call only shows whether the diskette can be read. It
  // precedes select_drive, so a refusal leaves the current drive as it was.
  if (dos::is_diskette_drive(letter) && dos::free_space(static_cast<uint8_t>(drive + 1), space) != dos::kOk) {
    message(std::string("Not ready reading drive ") + letter);
    last_code_ = 1;
    return;
  }
  dos::select_drive(drive);
}

void CommandInterpreter::pause_command(CommandOutput& out) {
  out.write("Press any key to continue . . .");
  // A key typed ahead answers at once, as DOS reads the BIOS buffer first.
  if (!machine_.pop_key()) {
    terminal_written_ = true;
    console_.wait_key();
  }
  // Ends the prompt's line, whether the key was typed ahead or waited for.
  out.write("\n");
}

}  // namespace pc
