// The command interpreter on batch files, with its terminal and the
// programs it starts played by fakes: what it reads, where it reads on,
// what it hands a program and what it takes back from one.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/command_interpreter.h"
#include "platform/dos.h"
#include "platform/headless_console.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/session.h"
#include "support/fake_interpreter_console.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

using FakeConsole = kvtest::FakeInterpreterConsole;

// Records what it is asked to start; `run` plays the program when the
// interpreter waits for it.
class FakeProcesses : public pc::ProcessHost {
 public:
  // Like a started process, the program keeps its own copies of the
  // descriptors it was given.
  int start(const pc::ChildProgram& program, int& error) override {
    error = 0;
    started.push_back(program);
    pc::ChildProgram& own = started.back();
    if (own.input_fd >= 0) own.input_fd = dup(own.input_fd);
    if (own.output_fd >= 0) own.output_fd = dup(own.output_fd);
    return static_cast<int>(started.size());
  }
  int wait(int id) override {
    pc::ChildProgram& program = started[static_cast<size_t>(id - 1)];
    int code = run ? run(program) : 0;
    for (int* fd : {&program.input_fd, &program.output_fd}) {
      if (*fd < 0) continue;
      ::close(*fd);
      *fd = -2;  // closed, but given
    }
    return code;
  }

  std::vector<pc::ChildProgram> started;
  std::function<int(const pc::ChildProgram&)> run;
};

std::string base_name(const pc::ChildProgram& p) { return p.argv.empty() ? "" : p.argv[0]; }

bool has_variable(const pc::ChildProgram& p, const std::string& entry) {
  return std::find(p.environment.begin(), p.environment.end(), entry) != p.environment.end();
}

bool has_variable_named(const pc::ChildProgram& p, const std::string& name) {
  return std::any_of(p.environment.begin(), p.environment.end(),
                     [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
}

class InterpreterTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The programs in C:\ are the system's own: the interpreter is there.
    dos::set_env("COMSPEC", "C:\\KVCMD.EXE");
    for (const char* name : {"kvshell", "prog", "prog2", "kvcmd"}) program(name);
  }

  // An executable host file: the DOS view shows it as NAME.EXE.
  void program(const std::string& name) {
    drive_c.write(name, "");
    chmod((drive_c / name).c_str(), 0755);
  }

  pc::CommandInterpreter& interpreter() {
    if (!interpreter_) {
      interpreter_ = std::make_unique<pc::CommandInterpreter>(*machine, fake_console, processes,
                                                              session.active ? &session : nullptr);
    }
    return *interpreter_;
  }

  // A session shared with the fake programs, as the interpreter's process
  // has it.
  void use_session() {
    session.file = pc::SessionFile(session_dir / "session");
    session.data = pc::Session{};
    session.active = true;
    session.interpreter = true;
  }

  // What a program of the system leaves in the session when it ends.
  void leave_in_session(const std::function<void(pc::Session&)>& change) {
    std::optional<pc::Session> s = pc::SessionFile(session.file.path()).read();
    ASSERT_TRUE(s);
    change(*s);
    s->writer_pid = s->writer_pid + 1;
    s->write_serial = 1;
    std::vector<uint8_t> bytes = pc::encode_session(*s);
    session_dir.write("session", std::string(bytes.begin(), bytes.end()));
  }

  std::vector<uint16_t> keys_of(const std::string& text) {
    std::vector<uint16_t> keys;
    for (char c : text) keys.push_back(pc::key_word_for_char(static_cast<uint8_t>(c)));
    return keys;
  }

  void type_ahead(const std::string& text) {
    for (uint16_t k : keys_of(text)) machine->push_key(k);
  }

  FakeConsole fake_console;
  FakeProcesses processes;
  pc::ProgramSession session;
  kvtest::TempDir session_dir;
  std::unique_ptr<pc::CommandInterpreter> interpreter_;
};

// The whole batch loop: a first MAIN.BAT of two lines, a shell that
// rewrites it (lines 1 and 2 keeping their length) to run an application
// and restart itself, and the exit batch at last.
TEST_F(InterpreterTest, TheBatchLoopReadsOnAtTheOffsetInTheRewrittenFile) {
  drive_c.write("MAIN.BAT", "@ECHO OFF\r\nKVSHELL 255 %1 %2 %3 %4 %5\r\nECHO stale line three\r\n");
  int runs = 0;
  processes.run = [&](const pc::ChildProgram&) {
    ++runs;
    if (runs == 1) {
      drive_c.write("MAIN.BAT",
                    "@ECHO OFF\r\nKVSHELL \xFF   %1 %2 %3 %4 %5\r\nECHO the application ran\r\nC:\r\nCD \\\r\n"
                    "MAIN /D4 /S2/1500/3/17\r\n\x1A");
    } else {
      drive_c.write("MAIN.BAT", "@ECHO OFF\r\nKVSHELL \xFF   %1 %2 %3 %4 %5\r\nECHO back at DOS\r\n");
    }
    return 0;
  };
  interpreter().run_line("C:MAIN.BAT");
  EXPECT_EQ(fake_console.output, "the application ran\nback at DOS\n");
  ASSERT_EQ(processes.started.size(), 2u);
  EXPECT_EQ(processes.started[0].argv, (std::vector<std::string>{"C:\\KVSHELL.EXE", "255"}));
  EXPECT_EQ(processes.started[1].argv,
            (std::vector<std::string>{"C:\\KVSHELL.EXE", "\xFF", "/D4", "/S2/1500/3/17"}));
  EXPECT_TRUE(interpreter().echo()) << "the echo state comes back when the batch loop ends";
}

TEST_F(InterpreterTest, ABatchFileNamedAsACommandChainsAndCallReturns) {
  drive_c.write("A.BAT", "@ECHO OFF\r\nECHO a %1\r\nB one two\r\nECHO not reached\r\n");
  drive_c.write("B.BAT", "ECHO b %0 %1 %2\r\n");
  drive_c.write("C.BAT", "@ECHO OFF\r\nCALL B x\r\nECHO back in c\r\nCall b.bat y\r\n");
  interpreter().run_line("A first");
  EXPECT_EQ(fake_console.output, "a first\nb B one two\n");
  fake_console.output.clear();
  interpreter().run_line("C");
  EXPECT_EQ(fake_console.output, "b B x \nback in c\nb b.bat y \n");
}

TEST_F(InterpreterTest, ParametersOneToNinePassTheMarkerByteAsItIs) {
  drive_c.write("X.BAT", "@PROG %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n");
  interpreter().run_line("X \xFF 2 3 4 5 6 7 8 9 10");
  ASSERT_EQ(processes.started.size(), 1u);
  EXPECT_EQ(processes.started[0].argv,
            (std::vector<std::string>{"C:\\PROG.EXE", "\xFF", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

// SET changes the environment every program started afterwards gets; the
// DOS PATH never takes the place of the host's.
TEST_F(InterpreterTest, ProgramsInheritWhatSetLeaves) {
  drive_c.write("E.BAT",
                "@ECHO OFF\r\nSET KVTEST=hello world\r\nset path=C:\\BIN\r\nPROG\r\nSET KVTEST=\r\nPROG\r\n");
  interpreter().run_line("E");
  ASSERT_EQ(processes.started.size(), 2u);
  EXPECT_TRUE(has_variable(processes.started[0], "KVTEST=hello world"));
  EXPECT_TRUE(has_variable(processes.started[0], "KV_DOS_PATH=C:\\BIN"));
  if (const char* host = std::getenv("PATH")) {
    EXPECT_TRUE(has_variable(processes.started[0], std::string("PATH=") + host));
  }
  EXPECT_TRUE(has_variable(processes.started[0], "KV_INTERPRETER=" + std::to_string(getpid())));
  EXPECT_FALSE(has_variable_named(processes.started[1], "KVTEST"));
}

TEST_F(InterpreterTest, PauseWaitsForAKeyUnlessOneIsTypedAhead) {
  interpreter().run_line("PAUSE");
  EXPECT_EQ(fake_console.output, "Press any key to continue . . .\n");
  EXPECT_EQ(fake_console.waits, 1);
  type_ahead("x");
  interpreter().run_line("PAUSE");
  EXPECT_EQ(fake_console.waits, 1) << "the key typed ahead answered";
  EXPECT_EQ(machine->keys_waiting(), 0u);
  fake_console.output.clear();
  interpreter().run_line("PAUSE > NUL");
  EXPECT_EQ(fake_console.output, "");
  EXPECT_EQ(fake_console.waits, 2);
}

TEST_F(InterpreterTest, DriveChangesAndCdWorkOnEveryDrive) {
  kvtest::TempDir drive_d;
  drive_c.mkdir("KV");
  drive_d.mkdir("DATA");
  dos::Settings settings;
  settings.drives['C'] = drive_c.path();
  settings.drives['D'] = drive_d.path();
  machine->set_dos_settings(settings);
  dos::set_env("COMSPEC", "C:\\KVCMD.EXE");
  struct Step {
    const char* line;
    const char* output;
    const char* prompt;
  };
  const Step steps[] = {
      {"CD", "C:\\\n", "C:\\>"},
      {"cd \\kv", "", "C:\\KV>"},
      {"CD..", "", "C:\\>"},
      {"CHDIR KV", "", "C:\\KV>"},
      {"D:", "", "D:\\>"},
      {"CD DATA", "", "D:\\DATA>"},
      {"CD C:", "C:\\KV\n", "D:\\DATA>"},
      {"CD C:\\", "", "D:\\DATA>"},
      {"c:", "", "C:\\>"},
      {"CD \\NOPE", "Invalid directory\n", "C:\\>"},
      {"Q:", "Invalid drive\n", "C:\\>"},
      {"CD Q:", "Invalid drive\n", "C:\\>"},
      {"CD Q:\\KV", "Invalid drive\n", "C:\\>"},
      {"A:", "Not ready reading drive A\n", "C:\\>"},
      {"D:", "", "D:\\DATA>"},
  };
  for (const Step& step : steps) {
    fake_console.output.clear();
    interpreter().run_line(step.line);
    EXPECT_EQ(fake_console.output, step.output) << step.line;
    EXPECT_EQ(interpreter().prompt(), step.prompt) << step.line;
  }
}

TEST_F(InterpreterTest, KeysTypedAheadAreReadAsTheNextLine) {
  type_ahead("ECHO typed\r");
  interpreter().run_typed_ahead();
  EXPECT_EQ(fake_console.output, "C:\\>ECHO typed\ntyped\n");
  // A line typed ahead without its Enter is finished at the terminal (whose
  // echo of the rest the fake does not show).
  fake_console.output.clear();
  type_ahead("ECHO par");
  fake_console.lines.push_back("tial");
  interpreter().run_typed_ahead();
  EXPECT_EQ(fake_console.output, "C:\\>ECHO par" "partial\n");
}

// A program's change of directory and the keys it typed into the BIOS
// buffer are what the interpreter has next, as on DOS.
TEST_F(InterpreterTest, WhatAProgramLeavesInTheSessionReachesTheInterpreter) {
  use_session();
  drive_c.mkdir("KV");
  processes.run = [&](const pc::ChildProgram&) {
    leave_in_session([&](pc::Session& s) {
      s.directories[2] = "KV";
      s.keys = keys_of("ECHO moved\r");
    });
    return 0;
  };
  interpreter().run_line("PROG");
  EXPECT_EQ(interpreter().prompt(), "C:\\KV>");
  EXPECT_EQ(machine->keys_waiting(), 11u);
  interpreter().run_typed_ahead();
  EXPECT_EQ(fake_console.output, "C:\\KV>ECHO moved\nmoved\n");
}

TEST_F(InterpreterTest, KeysTypedAheadGoToTheProgramStartedNext) {
  use_session();
  type_ahead("PROG\rN\r");
  std::vector<uint16_t> seen;
  processes.run = [&](const pc::ChildProgram&) {
    if (seen.empty()) seen = pc::SessionFile(session.file.path()).read()->keys;
    return 0;
  };
  interpreter().run_typed_ahead();
  EXPECT_EQ(seen, keys_of("N\r"));
}

TEST_F(InterpreterTest, ABreakLeftDisabledReachesTheCommandsAfterIt) {
  use_session();
  int runs = 0;
  processes.run = [&](const pc::ChildProgram& p) {
    ++runs;
    if (base_name(p) == "C:\\KVSHELL.EXE") leave_in_session([&](pc::Session& s) { s.break_disabled = runs == 1; });
    return 0;
  };
  drive_c.write("R.BAT", "@ECHO OFF\r\nKVSHELL\r\nPROG\r\nKVSHELL\r\nPROG\r\n");
  interpreter().run_line("R");
  ASSERT_EQ(processes.started.size(), 4u);
  EXPECT_FALSE(processes.started[0].ignore_interrupt);
  EXPECT_TRUE(processes.started[1].ignore_interrupt);
  EXPECT_TRUE(processes.started[2].ignore_interrupt);
  EXPECT_FALSE(processes.started[3].ignore_interrupt);
}

// The screen a program left is handed to the next one only while nothing
// else has written to the terminal.
TEST_F(InterpreterTest, TheLastScreenIsTrustedOnlyWhileNothingElseWrites) {
  use_session();
  std::vector<bool> valid_at_start;
  processes.run = [&](const pc::ChildProgram& p) {
    valid_at_start.push_back(pc::SessionFile(session.file.path()).read()->screen.valid);
    if (base_name(p) == "C:\\KVSHELL.EXE") {
      leave_in_session([](pc::Session& s) {
        s.screen.valid = true;
        s.screen.cells.assign(80 * 25, 0x0720);
      });
    }
    return 0;
  };
  drive_c.write("S.BAT", "@ECHO OFF\r\nKVSHELL\r\nKVSHELL\r\nECHO text\r\nKVSHELL\r\nvi-like\r\nKVSHELL\r\n");
  program("vi-like");
  interpreter().run_line("S");
  EXPECT_EQ(valid_at_start, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(InterpreterTest, OutputOfBuiltInsGoesToDosFiles) {
  interpreter().run_line("ECHO one > OUT.TXT");
  interpreter().run_line("ECHO two>>OUT.TXT");
  interpreter().run_line("ECHO gone > NUL");
  interpreter().run_line("CD > WHERE.TXT");
  EXPECT_EQ(drive_c.read("OUT.TXT"), "one \r\ntwo\r\n") << "the blank before > is ECHO's, as on DOS";
  EXPECT_EQ(drive_c.read("WHERE.TXT"), "C:\\\r\n");
  EXPECT_EQ(fake_console.output, "");
}

TEST_F(InterpreterTest, AProgramWritesIntoItsRedirectionAndReadsABuiltInsPipe) {
  std::string piped;
  processes.run = [&](const pc::ChildProgram& p) {
    if (p.output_fd >= 0) {
      EXPECT_EQ(::write(p.output_fd, "from prog\n", 10), 10);
    }
    if (p.input_fd >= 0) {
      char buffer[64];
      ssize_t n = ::read(p.input_fd, buffer, sizeof buffer);
      if (n > 0) piped.assign(buffer, static_cast<size_t>(n));
    }
    return 0;
  };
  interpreter().run_line("PROG > OUT.TXT");
  EXPECT_EQ(drive_c.read("OUT.TXT"), "from prog\n");
  interpreter().run_line("ECHO hello | PROG");
  EXPECT_EQ(piped, "hello \n");
}

// Nothing a value holds is syntax: no second program, no file made.
TEST_F(InterpreterTest, AValueWithAPipeOrRedirectionStaysAnArgument) {
  dos::set_env("X", "a|PROG2 > MADE.TXT");
  drive_c.write("V.BAT", "@ECHO OFF\r\nPROG %X% %1\r\n");
  interpreter().run_line("V \";$HOME`id`\"");
  ASSERT_EQ(processes.started.size(), 1u);
  EXPECT_EQ(processes.started[0].argv,
            (std::vector<std::string>{"C:\\PROG.EXE", "a|PROG2", ">", "MADE.TXT", ";$HOME`id`"}));
  EXPECT_EQ(processes.started[0].output_fd, -1) << "no redirection";
  EXPECT_FALSE(std::filesystem::exists(drive_c / "MADE.TXT"));
}

TEST_F(InterpreterTest, MessagesForWhatCannotRun) {
  struct Case {
    const char* line;
    const char* output;
  };
  const Case cases[] = {
      {"NOSUCHPROGRAM x", "Bad command or file name\n"},
      {"ECHO |", "Syntax error\n"},
      {"PROG < MISSING.TXT", "File not found\n"},
      {"SET NOEQUALS", "Syntax error\n"},
      {"README.TXT", "Bad command or file name\n"},
      {"Q:PROG x", "Invalid drive\n"},
      {"Q:\\KV\\PROG", "Invalid drive\n"},
  };
  for (const Case& c : cases) {
    fake_console.output.clear();
    interpreter().run_line(c.line);
    EXPECT_EQ(fake_console.output, c.output) << c.line;
  }
  EXPECT_TRUE(processes.started.empty());
}

TEST_F(InterpreterTest, ABatchFileRemovedWhileItRunsIsMissing) {
  drive_c.write("GONE.BAT", "@PROG\r\nECHO more\r\n");
  processes.run = [&](const pc::ChildProgram&) {
    std::filesystem::remove(drive_c / "GONE.BAT");
    return 0;
  };
  interpreter().run_line("GONE");
  EXPECT_EQ(fake_console.output, "Batch file missing\n");
}

TEST_F(InterpreterTest, EchoOnShowsEachLineAfterThePrompt) {
  drive_c.write("L.BAT", "REM a note | with a bar\r\n@ECHO quiet\r\n:LABEL\r\nECHO\r\nECHO OFF\r\nECHO\r\nECHO.\r\n");
  interpreter().run_line("L");
  EXPECT_EQ(fake_console.output,
            "C:\\>REM a note | with a bar\nquiet\nC:\\>ECHO\nECHO is on\nC:\\>ECHO OFF\nECHO is off\n\n");
  EXPECT_TRUE(interpreter().echo());
}

TEST_F(InterpreterTest, ExitEndsTheInterpreterAndItsBatchFiles) {
  drive_c.write("Q.BAT", "@ECHO OFF\r\nEXIT\r\nECHO not reached\r\n");
  interpreter().run_line("Q");
  EXPECT_TRUE(interpreter().exited());
  EXPECT_EQ(fake_console.output, "");
  fake_console.lines = {"ECHO one", "EXIT", "ECHO two"};
  InterpreterTest::interpreter_.reset();
  interpreter().run_prompt();
  EXPECT_EQ(fake_console.output, "C:\\>one\nC:\\>");
}

// The machine's primary interpreter runs the batch loop: EXIT in a batch
// file, or in one it calls, does not leave it. Typed at its prompt EXIT
// still ends it; a secondary interpreter obeys EXIT everywhere.
TEST_F(InterpreterTest, OnlyASecondaryInterpreterObeysExitInABatchFile) {
  drive_c.write("Q.BAT", "@ECHO OFF\r\nEXIT\r\nECHO after exit\r\n");
  drive_c.write("R.BAT", "@ECHO OFF\r\nCALL Q\r\nECHO back in r\r\n");
  struct Case {
    bool primary;
    const char* line;
    const char* output;
  };
  const Case cases[] = {
      {true, "Q", "after exit\n"},
      {true, "R", "after exit\nback in r\n"},
      {false, "Q", ""},
      {false, "R", ""},
  };
  for (const Case& c : cases) {
    interpreter_.reset();
    fake_console.output.clear();
    interpreter().set_primary(c.primary);
    interpreter().run_line(c.line);
    EXPECT_EQ(fake_console.output, c.output) << c.line << (c.primary ? " in the primary" : " in a secondary");
    EXPECT_EQ(interpreter().exited(), !c.primary) << c.line;
  }
  interpreter_.reset();
  fake_console.output.clear();
  fake_console.lines = {"EXIT", "ECHO not read"};
  interpreter().set_primary(true);
  interpreter().run_prompt();
  EXPECT_TRUE(interpreter().exited());
  EXPECT_EQ(fake_console.output, "C:\\>");
}

// The shell's line of MAIN.BAT hands the file to the shell, which rewrites
// it before it ends. A shell that ends without rewriting it has not
// started: the lines after its line are the last run's (the application),
// and the batch loop ends instead of running them again.
TEST_F(InterpreterTest, TheLinesAfterTheShellsLineRunOnlyWhenTheShellRewroteTheFile) {
  const std::string last_run =
      "@ECHO OFF\r\nKVSHELL \xFF   %1 %2 %3 %4 %5\r\nPROG\r\nC:\r\nCD \\\r\nMAIN /D1\r\n\x1A";
  struct Case {
    const char* what;
    std::optional<std::string> rewrite;  // what the shell's first run writes
    int code;
    std::vector<std::string> started;
    const char* output;
  };
  const Case cases[] = {
      {"ends at once with an error", std::nullopt, 1, {"C:\\KVSHELL.EXE"}, ""},
      {"is killed", std::nullopt, 128 + 9, {"C:\\KVSHELL.EXE"}, ""},
      {"cannot create the file", std::nullopt, 0, {"C:\\KVSHELL.EXE"}, ""},
      // The same application chosen again writes the same bytes; the run
      // after it does not rewrite.
      {"rewrites the same bytes", last_run, 0, {"C:\\KVSHELL.EXE", "C:\\PROG.EXE", "C:\\KVSHELL.EXE"}, ""},
      {"writes the exit batch", "@ECHO OFF\r\nKVSHELL \xFF   %1 %2 %3 %4 %5\r\nECHO bye\r\n", 0,
       {"C:\\KVSHELL.EXE"}, "bye\n"},
  };
  for (const Case& c : cases) {
    drive_c.write("MAIN.BAT", last_run);
    processes.started.clear();
    int shell_runs = 0;
    processes.run = [&](const pc::ChildProgram& p) {
      if (base_name(p) != "C:\\KVSHELL.EXE") return 0;
      ++shell_runs;
      if (shell_runs == 1 && c.rewrite) drive_c.write("MAIN.BAT", *c.rewrite);
      // A loop that runs away is stopped, to fail the test, not hang it.
      if (shell_runs == 5) drive_c.write("MAIN.BAT", "@ECHO OFF\r\nKVSHELL \xFF   %1 %2 %3 %4 %5\r\n");
      return shell_runs == 1 ? c.code : 1;
    };
    interpreter_.reset();
    fake_console.output.clear();
    interpreter().run_line("MAIN");
    std::vector<std::string> started;
    for (const pc::ChildProgram& p : processes.started) started.push_back(base_name(p));
    EXPECT_EQ(started, c.started) << "a shell that " << c.what;
    EXPECT_EQ(fake_console.output, c.output) << "a shell that " << c.what;
  }
}

// A program that the user left at once (Esc while it waited for a larger
// terminal) ends the whole batch loop, however deep. An interpreter
// started inside the loop ends too and leaves the word for the primary one,
// which takes it.
TEST_F(InterpreterTest, AProgramLeftWithEscEndsTheWholeBatchLoop) {
  drive_c.write("L.BAT", "@ECHO OFF\r\nCALL M\r\nECHO not reached in l\r\n");
  drive_c.write("M.BAT", "PROG\r\nECHO not reached in m\r\n");
  for (bool primary : {true, false}) {
    use_session();
    processes.run = [&](const pc::ChildProgram&) {
      leave_in_session([](pc::Session& s) { s.leave_batch_loop = true; });
      return 0;
    };
    interpreter_.reset();
    fake_console.output.clear();
    interpreter().set_primary(primary);
    interpreter().run_line("L");
    EXPECT_EQ(fake_console.output, "") << (primary ? "primary" : "secondary");
    EXPECT_EQ(interpreter().exited(), !primary);
    EXPECT_EQ(session.data.leave_batch_loop, !primary);
  }
}

// DOS runs a batch file without what would follow it in a pipe; the
// commands that pipe into it run first, their output going nowhere.
TEST_F(InterpreterTest, APipeIntoABatchFileRunsTheCommandsBeforeIt) {
  drive_c.write("B.BAT", "@ECHO in b %1\r\n");
  std::vector<bool> output_to_null;
  processes.run = [&](const pc::ChildProgram& p) {
    struct stat out{}, null{};
    output_to_null.push_back(p.output_fd >= 0 && fstat(p.output_fd, &out) == 0 && stat("/dev/null", &null) == 0 &&
                             out.st_rdev == null.st_rdev);
    return 0;
  };
  interpreter().run_line("PROG one | PROG2 | B x | PROG");
  ASSERT_EQ(processes.started.size(), 2u);
  EXPECT_EQ(base_name(processes.started[0]), "C:\\PROG.EXE");
  EXPECT_EQ(base_name(processes.started[1]), "C:\\PROG2.EXE");
  EXPECT_EQ(output_to_null, (std::vector<bool>{false, true}));
  EXPECT_EQ(fake_console.output, "in b x\n");
  fake_console.output.clear();
  interpreter().run_line("ECHO gone | B y");
  EXPECT_EQ(fake_console.output, "in b y\n");
}

// CON is the terminal; AUX (and COM1 to COM4) a serial port that is never
// ready: a command that would use it is not run.
TEST_F(InterpreterTest, ConIsTheTerminalAndAuxIsNeverReady) {
  struct Case {
    const char* line;
    const char* output;
    size_t started;
  };
  const Case cases[] = {
      {"ECHO to the screen > CON", "to the screen \n", 0},
      {"ECHO x > C:\\CON.TXT", "x \n", 0},
      {"PROG > CON", "", 1},
      {"ECHO x > AUX", "Not ready error writing device AUX\n", 0},
      {"PROG < C:\\AUX.TXT", "Not ready error reading device AUX\n", 0},
      {"PROG > COM1", "Not ready error writing device COM1\n", 0},
  };
  for (const Case& c : cases) {
    processes.started.clear();
    fake_console.output.clear();
    interpreter().run_line(c.line);
    EXPECT_EQ(fake_console.output, c.output) << c.line;
    ASSERT_EQ(processes.started.size(), c.started) << c.line;
    if (c.started > 0) {
      EXPECT_EQ(processes.started[0].output_fd, -1) << c.line << ": the program has the terminal";
    }
  }
  EXPECT_FALSE(std::filesystem::exists(drive_c / "CON.TXT"));
  EXPECT_FALSE(std::filesystem::exists(drive_c / "AUX"));
}

// A program ended by a signal (kill -9) cannot give the terminal back: the
// console is told, and puts back what the terminal had before.
TEST_F(InterpreterTest, AProgramEndedByASignalHasTheTerminalPutBack) {
  for (int code : {0, 1, 128 + 9, 128 + 15}) {
    processes.run = [code](const pc::ChildProgram&) { return code; };
    interpreter().run_line("PROG");
  }
  interpreter().run_line("ECHO no program");
  EXPECT_EQ(fake_console.ended_by_signal, (std::vector<bool>{false, false, true, true}));
}

}  // namespace
