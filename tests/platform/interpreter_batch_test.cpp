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
  interpreter().run_line("V ;$HOME`id`");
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

}  // namespace
