#pragma once
// The command interpreter of the DOS view (KVCMD.EXE, named by COMSPEC):
// it runs the batch loop of the system and offers a prompt. Batch files are
// read a line at a time at a saved offset (batch_file.h), lines are split
// into commands, pipes and redirections (command_line.h), its own commands
// run here (interpreter_builtins.cpp), and every other command is a program
// started as a child process and waited for (interpreter_programs.cpp).
//
// Around every program it starts, the interpreter writes the session (the
// drive and directories, the keys still typed ahead) and reads back what the
// program left in it, so a program's change of directory and the keys it
// typed into the BIOS buffer reach the interpreter's next read, as they do
// on DOS.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/host_process.h"
#include "platform/interpreter_console.h"
#include "platform/program_lookup.h"

namespace pc {

// What the interpreter says of a drive letter that names no drive.
inline constexpr const char* kInvalidDriveMessage = "Invalid drive";

class Machine;
struct ProgramSession;

// Where a command's output goes.
class CommandOutput {
 public:
  virtual ~CommandOutput() = default;
  // Code page 437 text; '\n' ends a line.
  virtual void write(std::string_view text) = 0;
};

class CommandInterpreter {
 public:
  // `session` may be null (no session: nothing is handed to programs).
  CommandInterpreter(Machine& machine, InterpreterConsole& console, ProcessHost& processes,
                     ProgramSession* session);

  // Runs one command line as if typed at the prompt, and the batch files it
  // starts, to their end. Returns the exit code of the last program.
  int run_line(std::string_view line);
  // The prompt: reads and runs lines until EXIT or the end of input.
  int run_prompt();
  // Runs what is typed ahead (a line, and what it leaves typed ahead in
  // turn); ends when nothing is typed ahead after a line has run.
  int run_typed_ahead();

  // Before the interpreter ends: when it wrote to the terminal, the screen
  // a program left in the session is no longer what the terminal shows.
  void leave_session();

  // The machine's primary interpreter (the one that runs the batch loop,
  // not one started by a program or with a command to run): like DOS's,
  // it ignores EXIT in a batch file, so that only the batch loop's own end
  // (the shell's exit, behind its password) leaves it. Typed at its prompt,
  // EXIT still ends it.
  void set_primary(bool primary) { primary_ = primary; }

  bool exited() const { return exited_; }
  bool echo() const { return echo_; }
  // The prompt: the current drive and directory, then ">" ("C:\KV>").
  std::string prompt() const;
  // Reads a command line: first the keys typed ahead in the BIOS buffer,
  // then, for the rest of the line, the terminal. None at the end of input.
  std::optional<std::string> read_command_line();

  // Ctrl-Break stays disabled for the programs started next (kept in the
  // session when there is one).
  bool break_disabled() const;
  void set_break_disabled(bool disabled);

 private:
  struct BatchContext {
    std::string path;  // canonical DOS path
    uint32_t offset = 0;
    std::vector<std::string> parameters;  // %0 to %9
  };

  void run_batches();
  void execute(const CommandText& line, bool from_batch);
  void execute_stages(std::vector<CommandStage>& stages, bool called, bool from_batch);
  bool hands_batch_over(const CommandWord& command, const FoundProgram& found) const;
  void start_batch(const FoundProgram& found, const CommandWord& command, bool call);

  // Built-in commands (interpreter_builtins.cpp).
  void run_built_in(const CommandWord& command, CommandOutput& out);
  void echo_command(std::string_view tail, CommandOutput& out);
  void set_command(std::string_view tail, CommandOutput& out);
  void cd_command(std::string_view tail, CommandOutput& out);
  void drive_command(std::string_view word);
  void pause_command(CommandOutput& out);

  // Programs (interpreter_programs.cpp).
  void run_pipeline(std::vector<CommandStage>& stages, std::vector<CommandWord>& words,
                    std::vector<FoundProgram>& found);
  ChildProgram child_for(const CommandWord& command, const FoundProgram& found);
  bool is_system_program(const FoundProgram& found) const;
  void save_session_for_child();
  void take_session_after_child();

  void show(std::string_view text);
  void message(std::string_view text);

  Machine& machine_;
  InterpreterConsole& console_;
  ProcessHost& processes_;
  ProgramSession* session_;
  std::vector<BatchContext> batches_;
  bool echo_ = true;
  bool echo_before_batch_ = true;
  bool primary_ = false;
  bool exited_ = false;
  bool break_disabled_ = false;
  // The interpreter wrote to the terminal since the session's screen was
  // taken: the screen a program left is not what the terminal shows.
  bool terminal_written_ = false;
  int last_code_ = 0;

  friend class ConsoleOutput;
};

}  // namespace pc
