#pragma once
// A whole KVSHELL run on the test PC: an installation in C:\KV (MENU.CNF,
// MENU.DAT written by the system's writers), every program-wide state of
// the shell back to program start, and a start that runs the menu loop
// on the keys a test types until they run out or the program ends.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../common/frame_fixture.h"
#include "common/menu_page.h"
#include "support/program_run.h"
#include "toolkit/lowlevel/config_record.h"

namespace kvtest {

// One option of a test menu.
struct TestOption {
  TestOption(std::string d, std::string c = "", uint16_t w = 0, uint32_t t = 0, std::string p = "")
      : description(std::move(d)), command(std::move(c)), option_word(w), target(t), password(std::move(p)) {}
  std::string description;
  std::string command;
  uint16_t option_word = 0;
  uint32_t target = 0;
  std::string password;
};

// How a run of the shell ended: the program ended (a launch, an exit)
// with its code, or it was waiting for a key when the typed keys ran out.
using ShellRun = ProgramRun;

class ShellTest : public FrameTest {
 public:
  // Keeps the screen the run waits on (called at every wait).
  void note_screen();

 protected:
  void SetUp() override;
  void TearDown() override;

  // MENU.CNF of user 0 from the defaults, changed by the test.
  kv::ConfigRecord config_record;
  void write_config();
  // A menu page of MENU.DAT at `offset` owned by `owner`.
  void write_page(uint32_t offset, uint32_t owner, const std::vector<TestOption>& options);

  // Keys the next run types after its `keys`, two seconds apart: the
  // answers to the boxes its keys bring up.
  std::vector<uint16_t> box_answers;

  // Starts KVSHELL in C:\KV with the marker and `arguments`, types `keys`
  // and runs until the program ends or waits with nothing left to read.
  ShellRun run_shell(const std::vector<uint16_t>& keys, const std::vector<std::string>& arguments = {},
                     uint64_t first_key_after_us = 100'000);

  // Every screen the run showed while it waited, in order.
  std::vector<std::string> screens_seen;
  // True when a screen the run waited on held `text`.
  bool was_shown(const std::string& text) const;

  std::string row(int r) const;
  // The row of the screen that shows `text`, or -1.
  int row_of(const std::string& text) const;
  std::string screen() const;
  // True when the option field showing `text` is drawn in the bar colours.
  bool highlighted(const std::string& text) const;
  int tones() const;
  std::string main_batch() { return drive_c.read("KV/MAIN.BAT"); }

  static void reset_shell();
};

// Key words for the tests.
uint16_t key_of(char c);

}  // namespace kvtest
