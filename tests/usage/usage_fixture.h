#pragma once
// A whole KVUSAGE run on the test PC: an installation in C:\KV (MENU.CNF
// from the defaults, the help file, KVUSAGE.EXE so that the program counts
// as installed), every program-wide state back to program start, and a
// start that runs the program on the keys a test types until they run out
// or the program ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../common/frame_fixture.h"
#include "support/program_run.h"
#include "toolkit/lowlevel/config_record.h"
#include "usage_log_fixture.h"

namespace kvtest {

// BIOS key words the tests type.
constexpr uint16_t ESC = 0x011B;
constexpr uint16_t ENTER = 0x1C0D;
constexpr uint16_t SPACE = 0x3920;
constexpr uint16_t BACKSPACE = 0x0E08;
constexpr uint16_t UP = 0x4800;
constexpr uint16_t DOWN = 0x5000;
constexpr uint16_t LEFT = 0x4B00;
constexpr uint16_t RIGHT = 0x4D00;
constexpr uint16_t HOME = 0x4700;
constexpr uint16_t END = 0x4F00;
constexpr uint16_t F1 = 0x3B00;
constexpr uint16_t F2 = 0x3C00;
constexpr uint16_t F10 = 0x4400;

uint16_t key_of(char c);
// The key words of a text typed.
std::vector<uint16_t> typed(const std::string& text);
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b);

// How a run ended: the program ended with its code, or it was waiting
// for a key when the typed keys ran out.
using UsageRun = ProgramRun;

class UsageTest : public FrameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // MENU.CNF of user 0 from the defaults, changed by the test.
  kv::ConfigRecord config_record;
  void write_config();
  // Record 0 of MENU.CNF as the file holds it now.
  kv::ConfigRecord stored_config();

  // A file of the program (and data) directory C:\KV.
  static std::string kv_file(const std::string& name) { return "KV/" + name; }
  // A usage log of the current format with `records` records.
  void write_current_log(const std::string& name, size_t records);

  // Starts KVUSAGE in C:\KV with the launch marker, types `keys` and runs
  // until the program ends or waits with nothing left to read. `late_keys`
  // come `late_after_us` after the start, for a key that must not be
  // typed ahead of a beep (which empties the keyboard buffer).
  UsageRun run_usage(const std::vector<uint16_t>& keys, const std::vector<uint16_t>& late_keys = {},
                     uint64_t late_after_us = 0);

  std::string row(int r) const;
  // The row of the screen that shows `text`, or -1.
  int row_of(const std::string& text) const;
  bool shows(const std::string& text) const { return row_of(text) >= 0; }
  std::string screen() const;
  // True when the text on the screen is drawn in the bar colours (the
  // highlight of the current item).
  bool highlighted(const std::string& text) const;

  // A fresh machine on the same drive, and every state as at program
  // start, for a second run in one test.
  void restart(const pc::MachineProfile& profile = pc::MachineProfile{});

  static void reset_usage();
};

}  // namespace kvtest
