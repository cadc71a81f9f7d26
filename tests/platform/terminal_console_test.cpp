// The terminal console on a pseudo-terminal: raw mode taken and given back
// on every way out, a terminal too small refused, keys typed on it arriving
// as key words, the bell, suspend and resume, resizes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/bios_data.h"
#include "platform/terminal_console.h"
#include "support/machine_fixture.h"
#include "support/pseudo_terminal.h"

namespace {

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

TEST_F(TerminalConsoleTest, TerminalSmallerThanTheScreenIsRefusedAndLeftAlone) {
  winsize ws{};
  ws.ws_col = 60;
  ws.ws_row = 20;
  ioctl(master, TIOCSWINSZ, &ws);
  console = make();
  std::string message = console->attach(*machine);
  EXPECT_NE(message.find("at least 80 columns by 25 rows"), std::string::npos) << message;
  EXPECT_NE(message.find("60 by 20"), std::string::npos) << message;
  EXPECT_TRUE(same(settings(), cooked));
  EXPECT_EQ(output(), "");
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
