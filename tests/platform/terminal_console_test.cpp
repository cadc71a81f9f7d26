// The terminal console on a pseudo-terminal: raw mode taken and given back
// on every way out, a terminal too small waited on, keys typed on it arriving
// as key words, the bell, suspend and resume, resizes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/bios_data.h"
#include "platform/interpreter_console.h"
#include "platform/terminal_console.h"
#include "support/machine_fixture.h"
#include "support/pseudo_terminal.h"

namespace {

// The text of what was sent, its escape sequences (cursor moves between
// the lines of a wrapped message) read as blanks.
std::string words_of(const std::string& sent) {
  std::string text;
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] != '\x1b') {
      text += sent[i];
      continue;
    }
    size_t end = sent.find_first_of("ABCDHJKhlm", i + 1);
    if (end == std::string::npos) break;
    if (!text.empty() && text.back() != ' ') text += ' ';
    i = end;
  }
  return text;
}

class TerminalConsoleTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    if (!pty.open()) GTEST_SKIP() << "no pseudo-terminals here";
    tcgetattr(slave, &cooked);
  }
  void TearDown() override {
    console.reset();
    pty.close();
  }

  std::unique_ptr<pc::TerminalConsole> make(pc::TerminalSettings settings = {}) {
    return std::make_unique<pc::TerminalConsole>(slave, slave, pc::TerminalCaps::xterm_like(),
                                                 settings);
  }

  // Everything the program has sent to the terminal so far.
  std::string output() { return pty.drain(); }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void resize(int columns, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &ws);
  }
  termios settings() {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
  static bool same(const termios& a, const termios& b) {
    return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag;
  }
  void write_text(int column, int row, const char* text) {
    uint32_t at = pc::linear_address(pc::make_far(0xB800, 0)) + static_cast<uint32_t>((row * 80 + column) * 2);
    for (; *text; ++text, at += 2) machine->memory.write16(at, static_cast<uint16_t>(0x0700 | static_cast<uint8_t>(*text)));
  }

  kvtest::PseudoTerminal pty;
  int& master = pty.master;
  int& slave = pty.slave;
  termios cooked{};
  std::unique_ptr<pc::TerminalConsole> console;
};

TEST_F(TerminalConsoleTest, AttachTakesRawModeAndShutdownGivesItBack) {
  console = make();
  ASSERT_EQ(console->attach(*machine), "");
  termios raw = settings();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_TRUE(machine->mouse.installed) << "the driver is loaded where the terminal reports the mouse";
  EXPECT_NE(output().find("\x1b[?1006h"), std::string::npos);
  console->shutdown(*machine);
  EXPECT_TRUE(same(settings(), cooked));
  EXPECT_NE(output().find("\x1b[?1000l"), std::string::npos) << "mouse reporting off";
}

// The first start of the shell draws nothing and hands over to the
// interpreter: the terminal is not even switched to raw mode.
TEST_F(TerminalConsoleTest, AConsoleAttachedWhenUsedLeavesTheTerminalAloneUntilTheProgramDraws) {
  console = make();
  ASSERT_EQ(console->attach_when_used(*machine), "");
  EXPECT_TRUE(machine->mouse.installed) << "the program finds the driver from its start";
  console->present(*machine);
  EXPECT_TRUE(console->pump(*machine, 0));
  EXPECT_TRUE(same(settings(), cooked));
  EXPECT_EQ(output(), "") << "nothing sent for a program that drew nothing";
  write_text(5, 3, "Hello");
  console->present(*machine);
  EXPECT_EQ(settings().c_lflag & (ECHO | ICANON), 0u) << "taken once something was drawn";
  EXPECT_NE(output().find("Hello"), std::string::npos);
  console->shutdown(*machine);
  EXPECT_TRUE(same(settings(), cooked));

  console = make();
  ASSERT_EQ(console->attach_when_used(*machine), "");
  type("q");
  EXPECT_TRUE(console->pump(*machine, 200)) << "a wait for a key takes the terminal";
  EXPECT_EQ(settings().c_lflag & (ECHO | ICANON), 0u);
  console->shutdown(*machine);
  EXPECT_TRUE(same(settings(), cooked));
}

TEST_F(TerminalConsoleTest, DestroyingTheConsoleGivesTheTerminalBack) {
  console = make();
  ASSERT_EQ(console->attach(*machine), "");
  console.reset();  // an exception unwinding through the program's main
  EXPECT_TRUE(same(settings(), cooked));
}

// A terminal smaller than the screen is waited on, with a message: Esc
// gives up and leaves the terminal as it was (a program ending at once
// would let the batch loop run the last application again).
TEST_F(TerminalConsoleTest, ATerminalTooSmallWaitsAndEscLeavesItAsItWas) {
  resize(60, 20);
  type("\x1b");
  console = make();
  EXPECT_EQ(console->attach(*machine), "");
  EXPECT_TRUE(console->left());
  EXPECT_FALSE(console->attached());
  EXPECT_TRUE(same(settings(), cooked));
  std::string shown = output();
  std::string text = words_of(shown);
  for (const char* part : {"at least 80 columns by 25 rows", "60 by 20", "or press Esc to leave"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  ASSERT_GE(shown.size(), 7u);
  EXPECT_EQ(shown.substr(shown.size() - 7), "\x1b[H\x1b[2J") << "the message is cleared at the end";
}

// Keys of several bytes (an arrow) do not leave; once the terminal is large
// enough the program goes on and draws its whole screen.
TEST_F(TerminalConsoleTest, ATerminalTooSmallIsDrawnOnOnceLargeEnough) {
  resize(70, 24);
  type("\x1b[A");
  write_text(0, 0, "Menu");
  std::thread grow([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    resize(80, 25);
  });
  console = make();
  std::string problem = console->attach(*machine);
  grow.join();
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(console->left());
  ASSERT_TRUE(console->attached());
  EXPECT_EQ(settings().c_lflag & (ECHO | ICANON), 0u);
  EXPECT_NE(words_of(output()).find("this one has 70 by 24"), std::string::npos);
  console->present(*machine);
  std::string drawn = output();
  EXPECT_NE(drawn.find("\x1b[H\x1b[2J"), std::string::npos) << "the message is cleared";
  EXPECT_NE(drawn.find("Menu"), std::string::npos) << "and the screen drawn whole";
}

TEST_F(TerminalConsoleTest, KeysTypedOnTheTerminalReachTheBiosRing) {
  console = make();
  ASSERT_EQ(console->attach(*machine), "");
  type("\x1b[A" "q\x03");
  EXPECT_TRUE(console->pump(*machine, 200));
  EXPECT_EQ(machine->pop_key(), 0x4800);
  EXPECT_EQ(machine->pop_key(), 0x1071);
  EXPECT_EQ(machine->pop_key(), 0x2E03) << "Ctrl-C is a key, not a signal";
  type("\x1b");
  EXPECT_TRUE(console->pump(*machine, 200));
  EXPECT_EQ(machine->pop_key(), 0x011B) << "a lone Esc after the short wait";
}

TEST_F(TerminalConsoleTest, EndOfTerminalInputEndsThePump) {
  console = make();
  ASSERT_EQ(console->attach(*machine), "");
  close(master);
  master = -1;
  EXPECT_FALSE(console->pump(*machine, 200));
}

TEST_F(TerminalConsoleTest, PresentShowsWhatTheProgramWrote) {
  console = make();
  ASSERT_EQ(console->attach(*machine), "");
  output();
  console->present(*machine);
  EXPECT_EQ(output(), "") << "nothing written yet";
  write_text(5, 3, "Hello");
  console->present(*machine);
  EXPECT_NE(output().find("Hello"), std::string::npos);
}

TEST_F(TerminalConsoleTest, ProgramWaitingOnTheClockGetsItsScreenShown) {
  console = make();
  ASSERT_EQ(console->attach(*machine), "");
  machine->set_console(std::move(console));
  write_text(5, 3, "Please wait");
  usleep(15000);
  machine->memory.read8(pc::bda::kTicks);  // a delay loop watching the tick count
  EXPECT_NE(output().find("Please wait"), std::string::npos);
  machine->console().shutdown(*machine);
}

TEST_F(TerminalConsoleTest, ToneStartsRingTheBellAtMostOnceInAShortTime) {
  console = make();
  ASSERT_EQ(console->attach(*machine), "");
  output();
  console->speaker(*machine, true, 700);
  console->speaker(*machine, false, 0);
  console->speaker(*machine, true, 600);
  EXPECT_EQ(output(), "\a") << "the two tones of the error beep ring once";
}

TEST_F(TerminalConsoleTest, SpeakerSettingOffRingsNothing) {
  pc::TerminalSettings quiet;
  quiet.bell = false;
  console = make(quiet);
  ASSERT_EQ(console->attach(*machine), "");
  output();
  console->speaker(*machine, true, 700);
  EXPECT_EQ(output(), "");
}

TEST_F(TerminalConsoleTest, MouseSettingOffLeavesReportingAndTheDriverOff) {
  pc::TerminalSettings no_mouse;
  no_mouse.mouse = false;
  console = make(no_mouse);
  ASSERT_EQ(console->attach(*machine), "");
  EXPECT_FALSE(machine->mouse.installed);
  EXPECT_EQ(output().find("\x1b[?1000h"), std::string::npos);
}

TEST_F(TerminalConsoleTest, SuspendGivesTheTerminalToAHostProgramAndResumeTakesItBack) {
  console = make();
  ASSERT_EQ(console->attach(*machine), "");
  write_text(0, 0, "Menu");
  console->present(*machine);
  console->suspend(*machine);
  EXPECT_TRUE(same(settings(), cooked));
  output();
  console->resume(*machine);
  EXPECT_EQ(settings().c_lflag & (ECHO | ICANON), 0u);
  write_text(0, 1, "Back");
  console->present(*machine);
  std::string after = output();
  EXPECT_NE(after.find("\x1b[H\x1b[2J"), std::string::npos) << "what the host program left is cleared";
  EXPECT_NE(after.find("Menu"), std::string::npos) << "and the whole screen repainted";
}

TEST_F(TerminalConsoleTest, ResizeRepaintsTheScreen) {
  console = make();
  ASSERT_EQ(console->attach(*machine), "");
  write_text(0, 0, "Menu");
  console->present(*machine);
  output();
  winsize ws{};
  ws.ws_col = 100;
  ws.ws_row = 30;
  ioctl(master, TIOCSWINSZ, &ws);
  raise(SIGWINCH);  // the pty is not our controlling terminal: say it ourselves
  console->pump(*machine, 0);
  std::string after = output();
  EXPECT_NE(after.find("\x1b[H\x1b[2J"), std::string::npos);
  EXPECT_NE(after.find("Menu"), std::string::npos);
}

// The interpreter's own terminal: a program killed in raw mode (kill -9)
// left it raw with mouse reporting on; the interpreter puts back what the
// terminal had before the program started.
TEST_F(TerminalConsoleTest, TheInterpretersTerminalComesBackAfterAProgramKilledInRawMode) {
  const char* term = std::getenv("TERM");
  std::string saved_term = term != nullptr ? term : "";
  setenv("TERM", "xterm", 1);
  pc::TerminalLineConsole line(slave, slave);
  line.prepare_for_program();
  termios raw = settings();
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  line.program_ended(true);
  EXPECT_TRUE(same(settings(), cooked));
  EXPECT_NE(output().find("\x1b[?1000l"), std::string::npos) << "mouse reporting off";
  if (term != nullptr) {
    setenv("TERM", saved_term.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
}

// The ways out without shutdown, each in a child process that the test
// watches end.
class TerminalExitPathTest : public TerminalConsoleTest {
 protected:
  template <typename End>
  int run_child(End end) {
    pid_t pid = fork();
    if (pid == 0) {
      pc::TerminalConsole child(slave, slave, pc::TerminalCaps::xterm_like());
      if (!child.attach(*machine).empty()) _exit(3);
      end();
      _exit(4);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
};

TEST_F(TerminalExitPathTest, FatalSignalRestoresTheTerminalThenEndsTheProgram) {
  for (int sig : {SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
    int status = run_child([sig] { raise(sig); });
    // The signal goes on to whoever had it before: the default ends the
    // program by the signal; a sanitizer's handler reports and exits.
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), sig);
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 4)
          << "signal " << sig << " did not end the program";
    }
    EXPECT_TRUE(same(settings(), cooked)) << "signal " << sig;
    EXPECT_NE(output().find("\x1b[?1000l"), std::string::npos) << "signal " << sig;
  }
}

TEST_F(TerminalExitPathTest, ExitWithoutShutdownRestoresTheTerminal) {
  int status = run_child([] { std::exit(0); });
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(same(settings(), cooked));
}

}  // namespace
