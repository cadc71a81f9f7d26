// The commands that are programs: a pipeline of child processes with the
// redirections opened through the DOS layer, the built-in commands among
// them, and the session handed to the programs and taken back from them.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ascii_text.h"
#include "platform/command_interpreter.h"
#include "platform/command_tail.h"
#include "platform/dos.h"
#include "platform/dos_state.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/session.h"

namespace pc {

class ConsoleOutput : public CommandOutput {
 public:
  explicit ConsoleOutput(CommandInterpreter& interpreter) : interpreter_(interpreter) {}
  void write(std::string_view text) override { interpreter_.show(text); }

 private:
  CommandInterpreter& interpreter_;
};

namespace {

// Output into a DOS file or device: a line ends with CR LF, as DOS writes
// it.
class DosFileOutput : public CommandOutput {
 public:
  explicit DosFileOutput(dos::Handle handle) : handle_(handle) {}
  void write(std::string_view text) override {
    std::string bytes;
    for (char c : text) {
      if (c == '\n') bytes += '\r';
      bytes += c;
    }
    uint32_t done = 0;
    dos::write_file(handle_, bytes.data(), static_cast<uint32_t>(bytes.size()), done);
  }

 private:
  dos::Handle handle_;
};

// Output that the next command of a pipe reads.
class BufferOutput : public CommandOutput {
 public:
  void write(std::string_view text) override { text_ += text; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The exit code of a program ended by a signal: 128 plus the signal.
constexpr int kSignalledCode = 128;

int open_null() { return ::open("/dev/null", O_RDWR | O_CLOEXEC); }

// A file in memory that holds `text`, read from its start.
int memory_file(const std::string& text) {
  int fd = memfd_create("kv-pipe", MFD_CLOEXEC);
  if (fd < 0) return open_null();
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

uint16_t open_output(const std::string& name, bool append, dos::Handle& handle) {
  if (append && dos::open_file(name, dos::kOpenWrite, handle) == dos::kOk) {
    uint32_t position = 0;
    dos::seek_file(handle, 0, dos::kSeekEnd, position);
    return dos::kOk;
  }
  return dos::create_file(name, 0, handle);
}

dos::HandleKind kind_of(dos::Handle handle) {
  return dos::kernel_state().handles[static_cast<size_t>(handle)].kind;
}

int host_fd_of(dos::Handle handle) { return dos::kernel_state().handles[static_cast<size_t>(handle)].fd; }

bool is_system_folder(const std::string& folder) {
  std::optional<std::string> comspec = dos::get_env("COMSPEC");
  std::string canonical;
  if (!comspec || dos::canonical_path(*comspec, canonical) != dos::kOk) return false;
  return dos_folder_of(canonical) == folder;
}

// What DOS says of the serial port, which is never ready, before it fails
// the command.
std::string not_ready_message(const std::string& name, bool writing) {
  std::string device = upper_ascii(name.substr(name.find_last_of("\\:") + 1));
  device = device.substr(0, device.find('.'));
  return std::string("Not ready error ") + (writing ? "writing" : "reading") + " device " + device;
}

const char* start_failure(int error) {
  switch (error) {
    case ENOENT: return "Bad command or file name";
    case EACCES:
    case EPERM: return "Access denied";
    default: return "EXEC failure";
  }
}

}  // namespace

bool CommandInterpreter::is_system_program(const FoundProgram& found) const {
  // The system's own programs are installed beside the interpreter.
  return found.kind == ProgramKind::Program && is_system_folder(dos_folder_of(found.dos_path));
}

ChildProgram CommandInterpreter::child_for(const CommandWord& command, const FoundProgram& found) {
  ChildProgram child;
  child.host_path = found.host_path;
  // A program of the system gets what DOS gives: argv[0] in DOS form and
  // its bytes as they are. A Linux program gets its name as typed and its
  // arguments in UTF-8.
  bool system = is_system_program(found);
  child.argv.push_back(system ? found.dos_path : host_text(command.word));
  for (const std::string& argument : split_command_tail(command.tail)) {
    child.argv.push_back(system ? argument : host_text(argument));
  }
  std::string interpreter = "KV_INTERPRETER=" + std::to_string(getpid());
  for (std::string& variable : dos::host_environment()) {
    if (variable.starts_with("KV_INTERPRETER=")) continue;
    child.environment.push_back(std::move(variable));
  }
  child.environment.push_back(interpreter);
  std::string directory;
  dos::current_directory(0, directory);
  std::string current = std::string(1, static_cast<char>('A' + dos::current_drive())) + ":\\" + directory;
  child.working_directory = dos::host_path(current).value_or("");
  child.ignore_interrupt = break_disabled();
  return child;
}

void CommandInterpreter::save_session_for_child() {
  if (session_ == nullptr) return;
  capture_session(machine_, session_->data, SessionParts::Machine, false);
  if (terminal_written_) session_->data.screen.valid = false;
  terminal_written_ = false;
  session_->file.write(session_->data);
}

void CommandInterpreter::take_session_after_child() {
  if (session_ == nullptr) return;
  if (std::optional<Session> left = session_->file.read_if_changed()) {
    session_->data = *left;
    apply_session(machine_, *left, SessionParts::Machine);
    if (left->leave_batch_loop) {
      // The user left a program that could not start (Esc at its wait for
      // a larger terminal): the batch loop ends with it. An interpreter
      // started inside the loop ends too, and leaves the word for the one
      // that runs the loop.
      batches_.clear();
      if (primary_) {
        session_->data.leave_batch_loop = false;
      } else {
        exited_ = true;
      }
    }
  } else {
    // Not a program of the system: it may have written to the terminal.
    session_->data.screen.valid = false;
  }
}

void CommandInterpreter::run_pipeline(std::vector<CommandStage>& stages, std::vector<CommandWord>& words,
                                      std::vector<FoundProgram>& found) {
  struct Spool {
    int fd;
    dos::Handle handle;
  };
  std::vector<dos::Handle> dos_handles;
  std::vector<Spool> spools;
  std::vector<int> ids;
  bool programs = false;
  for (const CommandWord& w : words) programs = programs || w.built_in == BuiltIn::None;
  if (programs) {
    save_session_for_child();
    console_.prepare_for_program();
  }
  auto close_fd = [](int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  };

  int next_input = -1;  // owned here: the read end of a pipe or a memory file
  for (size_t i = 0; i < stages.size() && !exited_; ++i) {
    const Redirection& redirection = stages[i].redirection;
    bool last = i + 1 == stages.size();
    int input = next_input;  // owned
    next_input = -1;
    int inherited_input = -1;  // a DOS file's descriptor, owned by its handle
    if (!redirection.input.empty()) {
      close_fd(input);
      dos::Handle handle = -1;
      if (dos::open_file(redirection.input, dos::kOpenRead, handle) != dos::kOk) {
        message("File not found");
        last_code_ = 1;
        break;
      }
      dos_handles.push_back(handle);
      if (kind_of(handle) == dos::HandleKind::Aux) {
        message(not_ready_message(redirection.input, false));
        last_code_ = 1;
        break;
      }
      switch (kind_of(handle)) {
        case dos::HandleKind::File: inherited_input = host_fd_of(handle); break;
        case dos::HandleKind::Console: break;
        default: input = open_null(); break;
      }
    }
    dos::Handle output_handle = -1;
    if (!redirection.output.empty()) {
      if (open_output(redirection.output, redirection.append, output_handle) != dos::kOk) {
        close_fd(input);
        message("File creation error");
        last_code_ = 1;
        break;
      }
      dos_handles.push_back(output_handle);
      if (kind_of(output_handle) == dos::HandleKind::Aux) {
        close_fd(input);
        message(not_ready_message(redirection.output, true));
        last_code_ = 1;
        break;
      }
    }

    if (words[i].built_in != BuiltIn::None) {
      close_fd(input);
      // CON is the interpreter's own terminal.
      if (output_handle >= 0 && kind_of(output_handle) == dos::HandleKind::Console) {
        ConsoleOutput out(*this);
        run_built_in(words[i], out);
        if (!last) next_input = open_null();
      } else if (output_handle >= 0) {
        DosFileOutput out(output_handle);
        run_built_in(words[i], out);
        if (!last) next_input = open_null();
      } else if (last) {
        ConsoleOutput out(*this);
        run_built_in(words[i], out);
      } else {
        BufferOutput out;
        run_built_in(words[i], out);
        next_input = memory_file(out.text());
      }
      continue;
    }

    int output = -1;           // owned: a pipe's write end, a null device or a spool
    int inherited_output = -1; // a DOS file's descriptor
    if (output_handle >= 0) {
      switch (kind_of(output_handle)) {
        case dos::HandleKind::File: inherited_output = host_fd_of(output_handle); break;
        case dos::HandleKind::Console: break;
        case dos::HandleKind::Printer: {
          int fd = memfd_create("kv-spool", MFD_CLOEXEC);
          if (fd >= 0) {
            spools.push_back({fd, output_handle});
            inherited_output = fd;
          }
          break;
        }
        default: output = open_null(); break;
      }
      if (!last) next_input = open_null();
    } else if (!last) {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) == 0) {
        next_input = ends[0];
        output = ends[1];
      }
    }
    ChildProgram child = child_for(words[i], found[i]);
    child.input_fd = inherited_input >= 0 ? inherited_input : input;
    child.output_fd = inherited_output >= 0 ? inherited_output : output;
    int error = 0;
    int id = processes_.start(child, error);
    // The reader of a pipe sees its end only once every copy of the
    // writing end is closed.
    close_fd(output);
    close_fd(input);
    if (id == 0) {
      message(start_failure(error));
      last_code_ = 1;
      continue;
    }
    ids.push_back(id);
  }
  close_fd(next_input);
  bool signalled = false;
  for (int id : ids) {
    last_code_ = processes_.wait(id);
    signalled = signalled || last_code_ > kSignalledCode;
  }
  // A program ended by a signal (kill -9) had no chance to give the
  // terminal back: it gets the settings it had before the program started.
  if (programs) console_.program_ended(signalled);
  if (programs) take_session_after_child();
  for (Spool& spool : spools) {
    std::string bytes;
    char buffer[4096];
    lseek(spool.fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(spool.fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    uint32_t done = 0;
    dos::write_file(spool.handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done);
    ::close(spool.fd);
  }
  for (dos::Handle handle : dos_handles) dos::close_file(handle);
}

}  // namespace pc
