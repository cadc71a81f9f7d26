// The command interpreter starting real programs: Linux commands with
// their arguments, redirections and pipes, the break state, the working
// folder, and programs of the system that share the session with it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/command_interpreter.h"
#include "platform/dos.h"
#include "platform/host_process.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "support/fake_interpreter_console.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

// One record of ARGVPROB's log, as "name=value" lines.
std::vector<std::string> probe_records(const std::string& log) {
  std::vector<std::string> records;
  std::istringstream in(log);
  std::string line, record;
  while (std::getline(in, line)) {
    if (line == "end") {
      records.push_back(record);
      record.clear();
    } else {
      record += line + "\n";
    }
  }
  return records;
}

// Waits up to a few seconds for `done`.
bool wait_for(const std::function<bool()>& done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

// A process that has ended but is not yet reaped (its parent is gone) no
// longer runs.
bool running(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

class ProgramsTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    std::filesystem::create_symlink(KV_ARGV_PROBE, drive_c / "argvprob");
    std::filesystem::create_symlink(KV_EXEC_PROBE, drive_c / "execprob");
    std::filesystem::create_symlink(KV_INTERPRETER_PROGRAM, drive_c / "kvcmd");
    dos::set_env("COMSPEC", "C:\\KVCMD.EXE");
    dos::set_env("KV_PROBE_OUT", drive_c / "probe.log");
  }
  void TearDown() override {
    if (saved_session_) {
      setenv("KV_SESSION", saved_session_->c_str(), 1);
    } else {
      unsetenv("KV_SESSION");
    }
  }

  pc::CommandInterpreter& interpreter() {
    if (!interpreter_) {
      interpreter_ = std::make_unique<pc::CommandInterpreter>(*machine, console_, processes_,
                                                              session_.active ? &session_ : nullptr);
    }
    return *interpreter_;
  }

  // The session of the interpreter's process, named in its environment so
  // that the programs it starts share it.
  void use_session() {
    if (const char* s = std::getenv("KV_SESSION")) saved_session_ = s;
    session_.file = pc::SessionFile(session_dir_ / "session");
    session_.active = true;
    session_.interpreter = true;
    setenv("KV_SESSION", session_.file.path().c_str(), 1);
  }

  std::vector<std::string> records() { return probe_records(drive_c.read("probe.log")); }

  // Starts the interpreter as a Linux shell would, with no session above
  // it (it makes its own in `temporary`), reading `input` and writing into
  // OUT.TXT of drive C:. Returns its process id.
  int start_interpreter_from_linux(const std::vector<std::string>& arguments, const std::string& input,
                                   const kvtest::TempDir& temporary) {
    drive_c.write("in.txt", input);
    pc::ChildProgram child;
    child.host_path = drive_c / "kvcmd";
    child.argv = {child.host_path};
    child.argv.insert(child.argv.end(), arguments.begin(), arguments.end());
    for (std::string& e : dos::host_environment()) {
      if (e.starts_with("KV_SESSION=") || e.starts_with("KV_INTERPRETER=") || e.starts_with("TMPDIR=")) continue;
      child.environment.push_back(e);
    }
    child.environment.push_back("TMPDIR=" + temporary.path());
    child.working_directory = drive_c.path();
    child.input_fd = ::open((drive_c / "in.txt").c_str(), O_RDONLY | O_CLOEXEC);
    child.output_fd = ::open((drive_c / "OUT.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int error = 0;
    int id = processes_.start(child, error);
    ::close(child.input_fd);
    ::close(child.output_fd);
    EXPECT_NE(id, 0) << error;
    return id;
  }

  kvtest::FakeInterpreterConsole console_;
  pc::HostProcesses processes_;
  pc::ProgramSession session_;
  kvtest::TempDir session_dir_;
  std::optional<std::string> saved_session_;
  std::unique_ptr<pc::CommandInterpreter> interpreter_;
};

TEST_F(ProgramsTest, ALinuxCommandRunsWithItsArgumentsAndRedirections) {
  struct Step {
    const char* line;
    const char* file;
    const char* content;
  };
  // ECHO is the interpreter's own, as on DOS; printf, tr and cat are
  // Linux commands found on the host's PATH.
  const Step steps[] = {
      {"printf %s-%s\\n hello   world > OUT.TXT", "OUT.TXT", "hello-world\n"},
      {"printf again\\n >> OUT.TXT", "OUT.TXT", "hello-world\nagain\n"},
      {"tr a-z A-Z < OUT.TXT > C:\\UP.TXT", "UP.TXT", "HELLO-WORLD\nAGAIN\n"},
      {"printf one-two | tr o 0 | tr t T > PIPED.TXT", "PIPED.TXT", "0ne-Tw0"},
      {"ECHO from echo| tr a-z A-Z > MIXED.TXT", "MIXED.TXT", "FROM ECHO\n"},
      {"printf \x82t\xE9 > CP437.TXT", "CP437.TXT", "\xC3\xA9t\xCE\x98"},
      {"/bin/cat CP437.TXT > CAT.TXT", "CAT.TXT", "\xC3\xA9t\xCE\x98"},
  };
  for (const Step& step : steps) {
    interpreter().run_line(step.line);
    EXPECT_EQ(drive_c.read(step.file), step.content) << step.line;
  }
  EXPECT_EQ(console_.output, "");
}

// No line ever goes through a shell: ;, $, a backquote or && are text of
// the arguments, typed or passed in a batch parameter or a variable.
TEST_F(ProgramsTest, ShellCharactersReachTheProgramAsPlainText) {
  drive_c.write("P.BAT", "@ARGVPROB %1 %ANSWER%\r\n");
  dos::set_env("ANSWER", "$(touch MADE)|x");
  interpreter().run_line("ARGVPROB x;touch MADE `touch MADE` $HOME &&b > NUL");
  interpreter().run_line("P \";touch${IFS}MADE\"");
  std::vector<std::string> r = records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NE(r[0].find("argc=7\nargv[0]=C:\\x5CARGVPROB.EXE\nargv[1]=x;touch\nargv[2]=MADE\n"
                      "argv[3]=`touch\nargv[4]=MADE`\nargv[5]=$HOME\nargv[6]=&&b\n"),
            std::string::npos)
      << r[0];
  EXPECT_NE(r[1].find("argv[1]=;touch${IFS}MADE\nargv[2]=$(touch\nargv[3]=MADE)|x\n"), std::string::npos) << r[1];
  EXPECT_FALSE(std::filesystem::exists(drive_c / "MADE"));
  EXPECT_FALSE(std::filesystem::exists(drive_c / "made"));
}

TEST_F(ProgramsTest, ABreakLeftDisabledStartsTheProgramWithTheInterruptIgnored) {
  interpreter().set_break_disabled(true);
  interpreter().run_line("ARGVPROB > NUL");
  interpreter().set_break_disabled(false);
  interpreter().run_line("ARGVPROB > NUL");
  std::vector<std::string> r = records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NE(r[0].find("sigint=ignored"), std::string::npos) << r[0];
  EXPECT_NE(r[1].find("sigint=default"), std::string::npos) << r[1];
}

// The whole way of the break state: a program of the system ends with
// Ctrl-Break still disabled, and the commands after it run with the
// interrupt ignored until a program ends with it enabled again.
TEST_F(ProgramsTest, ABreakAProgramLeavesDisabledReachesTheNextPrograms) {
  use_session();
  for (const char* line : {"EXECPROB break off", "ARGVPROB > NUL", "ARGVPROB > NUL", "EXECPROB break on",
                           "ARGVPROB > NUL"}) {
    interpreter().run_line(line);
  }
  std::vector<std::string> r = records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NE(r[0].find("sigint=ignored"), std::string::npos) << r[0];
  EXPECT_NE(r[1].find("sigint=ignored"), std::string::npos) << r[1];
  EXPECT_NE(r[2].find("sigint=default"), std::string::npos) << r[2];
}

TEST_F(ProgramsTest, AProgramRunsInTheHostFolderOfTheCurrentDirectory) {
  drive_c.mkdir("SUB");
  interpreter().run_line("CD \\SUB");
  interpreter().run_line("\\ARGVPROB stdin < NUL > NUL");
  std::vector<std::string> r = records();
  ASSERT_EQ(r.size(), 1u);
  std::string expected = std::filesystem::canonical(drive_c / "SUB").string();
  EXPECT_NE(r[0].find("cwd=" + expected + "\n"), std::string::npos) << r[0];
  EXPECT_NE(r[0].find("stdin=\n"), std::string::npos) << r[0];
}

// A program of the system that changes directory or types keys leaves
// them in the session, and the interpreter goes on from there.
TEST_F(ProgramsTest, AProgramOfTheSystemHandsBackItsDirectoryAndTypedKeys) {
  use_session();
  drive_c.mkdir("SUB");
  interpreter().run_line("EXECPROB cd C:\\SUB > NUL");
  EXPECT_EQ(interpreter().prompt(), "C:\\SUB>");
  interpreter().run_line("\\EXECPROB type \"ECHO typed by a program\\r\"");
  EXPECT_GT(machine->keys_waiting(), 0u);
  interpreter().run_typed_ahead();
  EXPECT_EQ(console_.output, "C:\\SUB>ECHO typed by a\ntyped by a\n") << "the BIOS buffer holds 15 keys";
}

// Loading a program in place of another: argv[0] is the DOS path, and the
// tail is split again (the marker and its blanks are one argument FFh).
TEST_F(ProgramsTest, AProgramLoadedInPlaceGetsItsDosPathAndTheTailSplitAgain) {
  use_session();
  interpreter().run_line("EXECPROB exec C:\\ARGVPROB.EXE \"\xFF  \" \"/u0 /D3 /p2\" > NUL");
  std::vector<std::string> r = records();
  ASSERT_EQ(r.size(), 1u) << drive_c.read("probe.log");
  EXPECT_NE(r[0].find("argc=5\nargv[0]=C:\\x5CARGVPROB.EXE\nargv[1]=\\xFF\nargv[2]=/u0\nargv[3]=/D3\nargv[4]=/p2\n"),
            std::string::npos)
      << r[0];
}

// Started from a Linux shell (no interpreter above it, no session) a
// program that ends with keys typed ahead hands over to the interpreter,
// which runs the typed line and then ends, removing the session it made.
TEST_F(ProgramsTest, AProgramStartedFromALinuxShellHandsItsTypedLineToTheInterpreter) {
  kvtest::TempDir temporary;
  pc::ChildProgram child;
  child.host_path = drive_c / "execprob";
  child.argv = {child.host_path, "type", "ARGVPROB hi ho\\r"};
  for (std::string& e : dos::host_environment()) {
    if (e.starts_with("KV_SESSION=") || e.starts_with("KV_INTERPRETER=") || e.starts_with("TMPDIR=")) continue;
    child.environment.push_back(e);
  }
  child.environment.push_back("TMPDIR=" + temporary.path());
  int output = ::open((drive_c / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  child.output_fd = output;
  int error = 0;
  int id = processes_.start(child, error);
  ::close(output);
  ASSERT_NE(id, 0) << error;
  EXPECT_EQ(processes_.wait(id), 0);
  std::vector<std::string> r = records();
  ASSERT_EQ(r.size(), 1u) << drive_c.read("console.txt");
  EXPECT_NE(r[0].find("argv[1]=hi\nargv[2]=ho\n"), std::string::npos) << r[0];
  EXPECT_NE(drive_c.read("console.txt").find("C:\\>ARGVPROB hi ho\n"), std::string::npos)
      << drive_c.read("console.txt");
  EXPECT_TRUE(std::filesystem::is_empty(temporary.path())) << "the session is removed at the end";
}

// A program whose folder no drive shows (outside every drive, or with a
// folder on the way that has no 8.3 name) gets a drive of its own for it,
// so that it and the programs beside it are in the DOS view.
TEST_F(ProgramsTest, AProgramOutsideEveryDriveGetsADriveForItsFolder) {
  kvtest::TempDir temporary;
  std::string probe_folder = std::filesystem::path(KV_EXEC_PROBE).parent_path().string();
  ASSERT_EQ(probe_folder, std::filesystem::path(KV_ARGV_PROBE).parent_path().string());
  pc::ChildProgram child;
  child.host_path = KV_EXEC_PROBE;
  child.argv = {KV_EXEC_PROBE, "exec", "Z:\\ARGVPROB.EXE", "from", "z"};
  for (const char* e : {"PATH", "HOME"}) {
    if (const char* v = std::getenv(e)) child.environment.push_back(std::string(e) + "=" + v);
  }
  child.environment.push_back("KV_DRIVES=C=" + drive_c.path());
  child.environment.push_back("KV_PROBE_OUT=" + (drive_c / "probe.log"));
  child.environment.push_back("TMPDIR=" + temporary.path());
  child.output_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  int id = processes_.start(child, error);
  ::close(child.output_fd);
  ASSERT_NE(id, 0) << error;
  processes_.wait(id);
  std::vector<std::string> r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(r[0].find("argv[0]=Z:\\x5CARGVPROB.EXE\nargv[1]=from\nargv[2]=z\n"), std::string::npos) << r[0];
  EXPECT_NE(r[0].find("cwd="), std::string::npos);
}

// "kvcmd /C" runs its first argument as a command line, blanks and
// redirections included; later arguments arrive as they were given.
TEST_F(ProgramsTest, TheCommandAfterSlashCIsACommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    const char* output;
  };
  const Case cases[] = {
      {{"/C", "ECHO hi there"}, "hi there\n"},
      {{"/c", "ECHO two words", "a b"}, "two words \"a b\"\n"},
      {{"ECHO", "one", "two"}, "one two\n"},
      {{"/C", "ECHO into a file> C:\\FILE.TXT"}, ""},
  };
  for (const Case& c : cases) {
    kvtest::TempDir temporary;
    int id = start_interpreter_from_linux(c.arguments, "", temporary);
    EXPECT_EQ(processes_.wait(id), 0);
    EXPECT_EQ(drive_c.read("OUT.TXT"), c.output) << c.arguments[1];
  }
  EXPECT_EQ(drive_c.read("FILE.TXT"), "into a file\r\n");
}

// An interpreter started with a command is a secondary one: EXIT in a
// batch file ends it. The one a Linux shell starts for a prompt is the
// machine's primary one, which runs the batch loop: EXIT in a batch file
// does not end it; typed at its prompt, it does.
TEST_F(ProgramsTest, OnlyThePrimaryInterpreterIgnoresExitInABatchFile) {
  drive_c.write("Q.BAT", "@ECHO OFF\r\nEXIT\r\nECHO after exit\r\n");
  kvtest::TempDir temporary;
  int id = start_interpreter_from_linux({"/C", "Q"}, "", temporary);
  EXPECT_EQ(processes_.wait(id), 0);
  EXPECT_EQ(drive_c.read("OUT.TXT"), "");
  id = start_interpreter_from_linux({}, "Q\nECHO still here\nEXIT\nECHO not read\n", temporary);
  EXPECT_EQ(processes_.wait(id), 0);
  EXPECT_EQ(drive_c.read("OUT.TXT"), "C:\\>after exit\nC:\\>still here\nC:\\>");
}

// Ended by SIGTERM or SIGHUP, the interpreter ends the program it waits
// for and removes the session file it made.
TEST_F(ProgramsTest, AnInterpreterEndedByASignalTakesItsProgramAndSessionWithIt) {
  for (int sig : {SIGTERM, SIGHUP}) {
    kvtest::TempDir temporary;
    std::filesystem::remove(drive_c / "probe.log");
    drive_c.write("W.BAT", "@ECHO OFF\r\nARGVPROB wait\r\n");
    int id = start_interpreter_from_linux({"/C", "W"}, "", temporary);
    ASSERT_TRUE(wait_for([&] { return drive_c.read("probe.log").find("end\n") != std::string::npos; }))
        << "signal " << sig;
    EXPECT_FALSE(std::filesystem::is_empty(temporary.path())) << "the session is there while it runs";
    ASSERT_EQ(kill(id, sig), 0);
    EXPECT_EQ(processes_.wait(id), 128 + sig);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path())) << "signal " << sig << " left the session";
    std::string log = drive_c.read("probe.log");
    size_t at = log.find("pid=");
    ASSERT_NE(at, std::string::npos) << log;
    int probe = std::atoi(log.c_str() + at + 4);
    ASSERT_GT(probe, 0);
    EXPECT_TRUE(wait_for([&] { return !running(probe); })) << "the program still runs after signal " << sig;
    if (running(probe)) kill(probe, SIGKILL);
  }
}

}  // namespace
