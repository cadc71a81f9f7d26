#include "platform/command_interpreter.h"

#include "platform/ascii_text.h"
#include "platform/batch_file.h"
#include "platform/command_tail.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace pc {

namespace {

constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kEscape = 0x1B;

// "Q:\PROG" or "Q:PROG" with no drive Q:.
bool names_missing_drive(std::string_view word) {
  return word.size() >= 2 && is_ascii_letter(word[0]) && word[1] == ':' && !dos::drive_exists(word[0]);
}

CommandText rest_of(const CommandText& text, size_t from) {
  CommandText out;
  out.text = text.text.substr(from);
  out.plain.assign(text.plain.begin() + static_cast<std::ptrdiff_t>(from), text.plain.end());
  return out;
}

}  // namespace

CommandInterpreter::CommandInterpreter(Machine& machine, InterpreterConsole& console, ProcessHost& processes,
                                       ProgramSession* session)
    : machine_(machine), console_(console), processes_(processes), session_(session) {
  if (session_ != nullptr && !session_->active) session_ = nullptr;
}

bool CommandInterpreter::break_disabled() const {
  return session_ != nullptr ? session_->data.break_disabled : break_disabled_;
}

void CommandInterpreter::set_break_disabled(bool disabled) {
  if (session_ != nullptr) session_->data.break_disabled = disabled;
  break_disabled_ = disabled;
}

void CommandInterpreter::leave_session() {
  if (session_ != nullptr && terminal_written_) session_->data.screen.valid = false;
}

void CommandInterpreter::show(std::string_view text) {
  if (text.empty()) return;
  console_.write(text);
  terminal_written_ = true;
}

void CommandInterpreter::message(std::string_view text) {
  show(text);
  show("\n");
}

std::string CommandInterpreter::prompt() const {
  std::string directory;
  dos::current_directory(0, directory);
  return std::string(1, static_cast<char>('A' + dos::current_drive())) + ":\\" + directory + ">";
}

std::optional<std::string> CommandInterpreter::read_command_line() {
  // The keys typed ahead come first, shown as DOS shows them when it reads
  // them, up to the Enter that ends the line.
  std::string typed;
  while (std::optional<uint16_t> key = machine_.pop_key()) {
    auto c = static_cast<uint8_t>(*key & 0xFF);
    if (c == kEnter) {
      show(typed);
      show("\n");
      return typed;
    }
    if (c == kBackspace) {
      if (!typed.empty()) typed.pop_back();
      continue;
    }
    if (c == kEscape) {
      typed.clear();
      continue;
    }
    if (c == 0 || (c == 0xE0 && (*key >> 8) != 0)) continue;  // function and cursor keys
    typed += static_cast<char>(c);
  }
  show(typed);
  std::optional<std::string> rest = console_.read_line();
  terminal_written_ = true;  // the terminal echoed what was typed
  if (!rest) {
    if (typed.empty()) return std::nullopt;
    show("\n");
    return typed;
  }
  return typed + *rest;
}

int CommandInterpreter::run_line(std::string_view line) {
  execute(CommandText::literal(line), false);
  run_batches();
  return last_code_;
}

int CommandInterpreter::run_prompt() {
  while (!exited_) {
    if (echo_) show(prompt());
    std::optional<std::string> line = read_command_line();
    if (!line) break;
    run_line(*line);
  }
  return last_code_;
}

int CommandInterpreter::run_typed_ahead() {
  do {
    if (echo_) show(prompt());
    std::optional<std::string> line = read_command_line();
    if (!line) break;
    run_line(*line);
  } while (!exited_ && machine_.keys_waiting() > 0);
  return last_code_;
}

void CommandInterpreter::run_batches() {
  auto lookup = [](std::string_view name) { return dos::get_env(name); };
  while (!batches_.empty() && !exited_) {
    BatchContext& batch = batches_.back();
    DosBatchFile file(batch.path);
    BatchLine line;
    switch (read_batch_line(file, batch.offset, line)) {
      case BatchRead::Missing:
        message("Batch file missing");
        batches_.clear();
        break;
      case BatchRead::End:
        batches_.pop_back();
        break;
      case BatchRead::Line: {
        // The offset moves on before the line runs: the program it starts
        // may rewrite the file, and the next line is read where this one
        // ended.
        batch.offset = line.next_offset;
        execute(expand_batch_line(line.text, batch.parameters, lookup), true);
        break;
      }
    }
    if (batches_.empty()) echo_ = echo_before_batch_;
  }
}

void CommandInterpreter::execute(const CommandText& line, bool from_batch) {
  size_t i = 0;
  while (i < line.text.size() && is_blank(line.text[i])) ++i;
  bool quiet = false;
  if (i < line.text.size() && line.text[i] == '@' && !line.plain[i]) {
    quiet = true;
    ++i;
    while (i < line.text.size() && is_blank(line.text[i])) ++i;
  }
  if (i >= line.text.size()) return;
  CommandText text = rest_of(line, i);
  if (text.text.front() == ':' && from_batch) return;  // a label
  if (from_batch && echo_ && !quiet) {
    show(prompt() + text.text);
    show("\n");
  }
  if (split_command_word(text.text).built_in == BuiltIn::Rem) return;
  std::vector<CommandStage> stages;
  switch (parse_command_line(text, stages)) {
    case LineParse::Empty: return;
    case LineParse::SyntaxError: message("Syntax error"); return;
    case LineParse::Ok: break;
  }
  execute_stages(stages, false, from_batch);
}

bool CommandInterpreter::hands_batch_over(const CommandWord& command, const FoundProgram& found) const {
  if (!is_system_program(found)) return false;
  for (const std::string& argument : split_command_tail(command.tail)) {
    if (argument == "\xFF" || argument == "255") return true;
  }
  return false;
}

void CommandInterpreter::execute_stages(std::vector<CommandStage>& stages, bool called, bool from_batch) {
  std::vector<CommandWord> words;
  for (const CommandStage& stage : stages) words.push_back(split_command_word(stage.text));
  // CALL runs what follows it, and returns from a batch file it names.
  while (stages.size() == 1 && words[0].built_in == BuiltIn::Call) {
    std::string tail = trim_blanks(words[0].tail);
    if (tail.empty()) return;
    stages[0].text = tail;
    words[0] = split_command_word(tail);
    called = true;
  }
  std::vector<FoundProgram> found(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].built_in != BuiltIn::None) continue;
    found[i] = find_program(words[i].word);
    if (found[i].kind == ProgramKind::None) {
      message(names_missing_drive(words[i].word) ? kInvalidDriveMessage : "Bad command or file name");
      last_code_ = 1;
      return;
    }
    if (found[i].kind == ProgramKind::Batch) {
      // DOS runs a batch file without its redirections, and what would
      // follow it in a pipe not at all; the commands that pipe into it run
      // first. No command of the batch file reads what they write.
      if (i > 0) {
        stages.resize(i);
        words.resize(i);
        found.resize(i);
        if (stages.back().redirection.output.empty()) stages.back().redirection.output = "NUL";
        run_pipeline(stages, words, found);
        if (exited_) return;
      }
      start_batch(found[i], words[i], called);
      return;
    }
  }
  // A program of the system started with the launch marker (the shell's
  // line of MAIN.BAT) takes over the batch file: it rewrites it before it
  // ends, and the lines after this one are then its. One that ends without
  // rewriting it has not started (a terminal too small, a crash, a kill,
  // a batch file it could not create): the lines after this one are still
  // the last run's, and would start its application again. The batch loop
  // ends there instead.
  std::string handed;
  BatchFileVersion before;
  if (from_batch && !batches_.empty() && stages.size() == 1 && hands_batch_over(words[0], found[0])) {
    handed = batches_.back().path;
    before = batch_file_version(handed);
    wait_for_next_file_time(before);
  }
  run_pipeline(stages, words, found);
  if (!handed.empty() && !batches_.empty() && batch_file_version(handed) == before) batches_.clear();
}

void CommandInterpreter::start_batch(const FoundProgram& found, const CommandWord& command, bool call) {
  BatchContext context{found.dos_path, 0, batch_parameters(command)};
  if (batches_.empty()) echo_before_batch_ = echo_;
  if (call || batches_.empty()) {
    batches_.push_back(std::move(context));
  } else {
    // Named as a command, a batch file takes the place of the running one.
    batches_.back() = std::move(context);
  }
}

}  // namespace pc
