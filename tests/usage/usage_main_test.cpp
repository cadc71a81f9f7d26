// KVUSAGE's main menu: its three choices under the title, the message when
// the data directory holds no usage log, F1 and the highlight it gives
// back, the hand-back to KVSETUP or KVSHELL at the end, and the critical
// errors it passes on to the handler it found.

#include "usage/usage_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/frame_state.h"
#include "platform/machine.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/interrupt_vectors.h"
#include "usage_fixture.h"

namespace {

using kvtest::ESC;
using kvtest::F1;
using kvtest::F10;
using kvtest::key_of;

class UsageMain : public kvtest::UsageTest {};

// With no keys typed the run stops at the first wait, so the screen still shows the menu as it was
// first drawn.
TEST_F(UsageMain, TheMenuOffersTheThreeChoicesUnderItsTitle) {
  const kvtest::UsageRun run = run_usage({});
  ASSERT_TRUE(run.waiting) << screen();
  EXPECT_NE(row(3).find("U S A G E   T R A C K I N G"), std::string::npos) << screen();
  struct Entry {
    int row;
    std::string text;
  };
  for (const Entry& e :
       {Entry{10, "A) Print Reports"}, Entry{12, "B) Delete Data"}, Entry{14, "C) Usage Configuration"}}) {
    EXPECT_NE(row(e.row).find(e.text), std::string::npos) << e.text << "\n" << screen();
  }
  EXPECT_TRUE(highlighted("A) Print Reports")) << "the first choice starts highlighted";
  EXPECT_FALSE(highlighted("B) Delete Data"));
}

// NOTES.LOG has the extension of a usage log but not the contents, so the message also proves that
// the search looks inside the files.
TEST_F(UsageMain, WithoutUsageLogsReportsAndDeletionSaySoAndTheMenuStays) {
  drive_c.write(kv_file("NOTES.LOG"), "not a usage log\r\n");
  for (char choice : {'a', 'b'}) {
    const kvtest::UsageRun run = run_usage({key_of(choice)});
    ASSERT_TRUE(run.waiting) << choice;
    EXPECT_TRUE(shows("Could Not Find Any Usage Log Files")) << choice << "\n" << screen();
    // Cast to int so that the comparison with 0 below does not mix signed and unsigned.
    const int tones = static_cast<int>(console->tones_started().size());
    EXPECT_GT(tones, 0) << "an error beep first";
    // The same choice runs again from program start, this time with Esc typed after it: the first
    // run shows the message, the second shows that Esc leads back to the menu.
    restart();
    const kvtest::UsageRun back = run_usage({key_of(choice), ESC});
    ASSERT_TRUE(back.waiting);
    EXPECT_FALSE(shows("Could Not Find Any Usage Log Files")) << choice;
    EXPECT_TRUE(shows("U S A G E   T R A C K I N G")) << choice << "\n" << screen();
    restart();
  }
  // Needs no restart of its own, since the loop ends with one.
  const kvtest::UsageRun configuration = run_usage({key_of('c')});
  ASSERT_TRUE(configuration.waiting);
  EXPECT_TRUE(shows("U S A G E   C O N F I G U R A T I O N")) << "the configuration still opens\n" << screen();
}

TEST_F(UsageMain, HelpComesBackToTheChoiceThatWasHighlighted) {
  const kvtest::UsageRun run = run_usage({kvtest::DOWN, F1});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("THE USAGE TRACKING MENU")) << "page 4 of KVUSAGE.HLP\n" << screen();
  restart();
  // Down moves the highlight to B before help opens. A menu that merely started over after Esc
  // would highlight A, which the last two checks rule out.
  const kvtest::UsageRun back = run_usage({kvtest::DOWN, F1, ESC});
  ASSERT_TRUE(back.waiting);
  EXPECT_TRUE(highlighted("B) Delete Data")) << screen();
  EXPECT_FALSE(highlighted("A) Print Reports"));
}

// Asks the decision function directly, without a run. Esc names KVSETUP whether or not its
// component bit is set; F10 names KVSHELL only when the bit is set.
TEST_F(UsageMain, TheEndHandsBackToSetupOrTheShell) {
  struct Case {
    uint16_t key;
    uint8_t components;
    std::string_view target;
  };
  const std::vector<Case> cases = {
      {kv::KEY_ESC, kv::COMPONENT_SETUP | kv::COMPONENT_USAGE, "KVSETUP.EXE"},
      {kv::KEY_F10, kv::COMPONENT_SETUP | kv::COMPONENT_USAGE, "KVSHELL.EXE"},
      {kv::KEY_ESC, kv::COMPONENT_USAGE, "KVSETUP.EXE"},
      // Its load fails and the shell comes instead.
      {kv::KEY_F10, kv::COMPONENT_USAGE, "KVSETUP.EXE"},
  };
  for (const Case& c : cases) {
    kv::ComponentFlags flags;
    flags.first = c.components;
    // The component byte is cast to int because a uint8_t would be printed as a character.
    EXPECT_EQ(kv::hand_back_target(c.key, flags), c.target) << c.key << " " << int(c.components);
  }
}

// The same decision seen through a whole run: the installed components come from the files on the
// drive, and the target is read from the load error in the top row. The program still ends with
// code 0 although the load fails.
TEST_F(UsageMain, EscAndF10OnTheMenuLoadTheirProgramInItsPlace) {
  struct Case {
    uint16_t key;
    bool setup_installed;
    std::string loaded;
  };
  for (const Case& c :
       {Case{ESC, true, "KVSETUP.EXE"}, Case{F10, true, "KVSHELL.EXE"}, Case{ESC, false, "KVSETUP.EXE"}}) {
    restart();
    if (c.setup_installed) drive_c.write(kv_file("KVSETUP.EXE"), "program");
    const kvtest::UsageRun run = run_usage({c.key});
    ASSERT_TRUE(run.ended) << c.loaded;
    EXPECT_EQ(run.code, 0);
    // Neither program of the test can be loaded: the hand-over says which
    // one it tried.
    EXPECT_NE(row(0).find("Error loading program C:\\KV\\" + c.loaded), std::string::npos) << screen();
    // The drive outlives restart, so a KVSETUP.EXE left here would make the last case run with
    // setup installed. Removing a file that does not exist is no error, which covers the case that
    // never wrote one.
    std::filesystem::remove(drive_c / kv_file("KVSETUP.EXE"));
  }
}

TEST_F(UsageMain, WithoutKvusageInstalledTheProgramJustEnds) {
  // SetUp puts this file there for the other tests. The run is otherwise the Esc case above, so
  // the missing load error comes from this removal alone.
  std::filesystem::remove(drive_c / kv_file("KVUSAGE.EXE"));
  const kvtest::UsageRun run = run_usage({ESC});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(row(0).find("Error loading program"), std::string::npos) << "no hand-over was tried\n" << screen();
}

// The run has to stop while waiting, not end, so that the program's own handler is still in the
// vector when the error is raised.
TEST_F(UsageMain, CriticalErrorsGoOnToTheHandlerFoundAtStartUp) {
  int calls = 0;
  const pc::FarPtr found = machine->register_host_handler([&](pc::Registers& r) {
    ++calls;
    r.set_al(3);  // fail the call
  });
  // 24h is the DOS critical error vector. It must be set before the run, because the program takes
  // over the handler it finds there at its start.
  kv::set_interrupt_vector(0x24, found);
  ASSERT_TRUE(run_usage({}).waiting);
  // Without this check the count below would also be 1 if the program had left the vector alone
  // and the error had gone straight to the test's handler.
  EXPECT_NE(kv::get_interrupt_vector(0x24), found) << "KVUSAGE has its own handler";
  machine->raise_critical_error(0x00, 0, 0x02);
  EXPECT_EQ(calls, 1) << "and hands the error to the one it found";
}

}  // namespace
