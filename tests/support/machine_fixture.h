#pragma once
// A fresh emulated PC for every test: a fake clock, a headless console and
// drive C: mapped to a temporary folder.

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/machine.h"
#include "platform/profile.h"
#include "support/temp_dir.h"

namespace kvtest {

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { make_machine(pc::MachineProfile{}); }

  // Replaces the machine, e.g. with another profile.
  void make_machine(const pc::MachineProfile& profile);

  pc::Machine* machine = nullptr;
  pc::FakeClock* clock = nullptr;
  pc::HeadlessConsole* console = nullptr;
  TempDir drive_c;
};

}  // namespace kvtest
