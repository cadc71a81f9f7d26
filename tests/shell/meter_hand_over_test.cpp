// The hand-over to a resident usage meter against the layer's fake meter:
// no meter gives 0 at once, each of the shell's four forms writes its
// fields, the path and names land where the meter's area says, and the
// ready byte is set last.

#include "shell/meter_hand_over.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/fake_meter.h"
#include "shell/shell_hooks.h"
#include "support/machine_fixture.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/user_record.h"
#include "usagelog/usage_log_state.h"

namespace {

// The user and configuration records are local to the fixture and are passed to the hand-over
// directly, so a test can change them without touching shared settings.
class MeterTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    kv::usage_log_state().data_directory = "C:\\KV";
    kv::set_text(user.user_name, "ANN");
    kv::set_text(user.project_id, "P-1");
    kv::set_text(user.activity, "Word Processing Program");  // 23 characters
    config.log_on_flags = kv::LOG_ON_USAGE_TRACKING;
    config.blanking_time = 5;
    config.meter_idle_time = 17;  // 25 minutes
    kv::set_text(config.usage_log_name, "APRIL");
  }
  void TearDown() override {
    kv::reset_usage_log_state();
    kv::reset_shell_hooks();
  }

  // Reads a field up to its zero byte, or to its end when the text fills it completely.
  static std::string text_of(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t b : bytes) {
      if (b == 0) break;
      text.push_back(static_cast<char>(b));
    }
    return text;
  }

  kv::UserRecord user;
  kv::ConfigRecord config;
};

TEST_F(MeterTest, WithoutAMeterEveryFormGivesZeroAndWritesNothing) {
  for (const kv::MeterSwitches& form : {kv::start_up_hand_over(), kv::launch_hand_over(true),
                                        kv::ordinary_end_hand_over(), kv::log_off_hand_over()}) {
    // The hand-over may change the user record, so a copy is kept to show that without a meter it
    // does not.
    const kv::UserRecord before = user;
    EXPECT_EQ(kv::hand_over_to_meter(user, config, form), 0);
    EXPECT_EQ(user, before);
  }
  // The shell's default hook finds no meter either.
  EXPECT_EQ(kv::call_hand_over_to_meter(user, kv::METER_START_UP, false), 0);
}

// The expected fields of one form. Path and names tell whether those areas are filled or stay
// empty; the break mode is judged with a saved mode of 0x42.
struct FormCase {
  const char* name;
  kv::MeterSwitches switches;
  uint8_t flags;
  uint8_t break_mode;
  bool path;
  bool names;
  uint8_t start_up;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the structure.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class MeterForms : public MeterTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(MeterForms, WriteTheirFieldsAndSetTheReadyByte) {
  const FormCase& c = GetParam();
  pc::FakeMeter meter(*machine);
  // Sets the byte beforehand, because the check that it is cleared would otherwise pass without
  // any write.
  meter.set_signal_byte(kv::METER_READY, 1);
  user.meter_mode = 0x42;  // the saved mode

  EXPECT_EQ(kv::hand_over_to_meter(user, config, c.switches), 1);
  EXPECT_EQ(meter.data_byte(kv::METER_FLAGS), c.flags);
  EXPECT_EQ(meter.data_byte(kv::METER_BREAK_MODE), c.break_mode);
  // The meter gets its delays in seconds: 5 minutes become 300 and 25 minutes become 1500.
  EXPECT_EQ(meter.data_word(kv::METER_BLANKING_DELAY), 300);
  EXPECT_EQ(meter.data_word(kv::METER_IDLE_DELAY), 1500);
  EXPECT_EQ(meter.data_word(kv::METER_RESERVED_WORD), 0);
  EXPECT_EQ(meter.data_byte(kv::METER_START_UP_MARK), c.start_up);
  EXPECT_EQ(text_of(meter.path_buffer()), c.path ? "C:\\KV\\APRIL.LOG" : "");
  const std::vector<uint8_t> block = meter.user_block();
  if (c.names) {
    // The block holds the project in 10 bytes, the user in the next 10 and the activity in 23.
    EXPECT_EQ(text_of({block.begin(), block.begin() + 10}), "P-1");
    EXPECT_EQ(text_of({block.begin() + 10, block.begin() + 20}), "ANN");
    // The activity fills its 23 bytes with no zero at the end, so all of them are compared.
    EXPECT_EQ(std::string(block.begin() + 20, block.begin() + 43), "Word Processing Program");
  } else {
    EXPECT_EQ(block, std::vector<uint8_t>(block.size(), 0));
  }
  EXPECT_EQ(meter.data_byte(kv::METER_READY), 1);
  EXPECT_EQ(meter.signal_byte(kv::METER_READY), 0) << "the other ready byte is cleared";
}

// Usage tracking is on in each case, yet start-up and the log-off batch still give flags of 0. The
// launch form derives the break mode from its argument, 0x00 or 0xFF, while exit and log-off pass
// on the saved 0x42.
INSTANTIATE_TEST_SUITE_P(
    Forms, MeterForms,
    ::testing::Values(FormCase{"start-up", kv::start_up_hand_over(), 0, 0xFF, true, false, 1},
                      FormCase{"launch", kv::launch_hand_over(false), 1, 0x00, true, true, 0},
                      FormCase{"launch with Ctrl-Break off", kv::launch_hand_over(true), 1, 0xFF, true, true, 0},
                      FormCase{"exit to DOS", kv::ordinary_end_hand_over(), 1, 0x42, true, true, 0},
                      FormCase{"log-off batch", kv::log_off_hand_over(), 0, 0x42, false, false, 0}));

// Tracking off clears the flag but does not stop the hand-over, which still returns 1.
TEST_F(MeterTest, TheFlagsByteFollowsUsageTracking) {
  pc::FakeMeter meter(*machine);
  config.log_on_flags = 0;
  EXPECT_EQ(kv::hand_over_to_meter(user, config, kv::launch_hand_over(false)), 1);
  EXPECT_EQ(meter.data_byte(kv::METER_FLAGS), 0);
}

// The fake meter keeps a copy of its areas at each call, which lets the order of writes be read
// from the recorded calls.
TEST_F(MeterTest, TheReadyByteIsWrittenAfterEveryOtherField) {
  pc::FakeMeter meter(*machine);
  meter.set_signal_byte(kv::METER_READY, 1);
  ASSERT_EQ(kv::hand_over_to_meter(user, config, kv::launch_hand_over(false)), 1);
  const auto& calls = meter.calls();
  // Must stop the test on failure, as the lines below index the recorded calls.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].ax, kv::METER_INSTALL_CHECK);
  EXPECT_EQ(calls[1].ax, kv::METER_GET_AREA);
  EXPECT_EQ(calls[2].ax, kv::METER_GET_SIGNAL_AREA);
  EXPECT_EQ(calls[3].ax, kv::METER_GET_AREA);
  // At the last call every field is in place, the other ready byte has
  // been cleared and the own one is not yet set.
  const std::vector<uint8_t>& area = calls[3].data_area;
  EXPECT_EQ(area[kv::METER_FLAGS], 1);
  // The area is read bytewise here, so this is the low byte of the delay: 300 - 256 = 44.
  EXPECT_EQ(area[kv::METER_BLANKING_DELAY], 300 % 256);
  EXPECT_EQ(area[kv::METER_READY], 0);
  EXPECT_EQ(calls[3].signal_ready, 0);
  // The other ready byte is still set at the third call and clear at the fourth, so it is cleared
  // between them.
  EXPECT_EQ(calls[2].signal_ready, 1);
}

// A saved mode of 1 is not passed on as it is. The meter's present byte is first copied into the
// user record and then written back, so both end as 0x07.
TEST_F(MeterTest, MeterModeOneFirstTakesTheMetersBreakMode) {
  pc::FakeMeter meter(*machine);
  meter.set_data_byte(kv::METER_BREAK_MODE, 0x07);
  user.meter_mode = 1;
  ASSERT_EQ(kv::hand_over_to_meter(user, config, kv::ordinary_end_hand_over()), 1);
  EXPECT_EQ(user.meter_mode, 0x07);
  EXPECT_EQ(meter.data_byte(kv::METER_BREAK_MODE), 0x07);
}

TEST_F(MeterTest, ALongLogPathIsCutToSixtyFourCharactersAndItsTerminator) {
  pc::FakeMeter meter(*machine);
  // 60 characters of directory: "C:\" and 57 more.
  const std::string directory = "C:\\" + std::string(57, 'D');
  kv::usage_log_state().data_directory = directory;
  ASSERT_EQ(kv::hand_over_to_meter(user, config, kv::start_up_hand_over()), 1);
  const std::vector<uint8_t> buffer = meter.path_buffer();
  // The full path has 60 + 10 = 70 characters. The first 64 keep "\APR" of the file name, and the
  // last six are lost.
  const std::string full = directory + "\\APRIL.LOG";
  ASSERT_GT(full.size(), 64u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 64), full.substr(0, 64));
  EXPECT_EQ(buffer[64], 0) << "the terminator always fits the 65 bytes";
  EXPECT_EQ(buffer[65], 0) << "nothing written beyond them";
}

// An empty name is replaced by USAGE before the extension is added.
TEST_F(MeterTest, AnEmptyLogNameHandsOverUsageLog) {
  pc::FakeMeter meter(*machine);
  config.usage_log_name = {};
  ASSERT_EQ(kv::hand_over_to_meter(user, config, kv::start_up_hand_over()), 1);
  EXPECT_EQ(text_of(meter.path_buffer()), "C:\\KV\\USAGE.LOG");
}

TEST_F(MeterTest, AFailedCallGivesZero) {
  {
    // Each meter lives in its own block, so it is gone before the next one is set up and before
    // the last call, which runs without any.
    pc::FakeMeter meter(*machine);
    meter.fail_data_area = true;
    EXPECT_EQ(kv::hand_over_to_meter(user, config, kv::start_up_hand_over()), 0);
  }
  {
    pc::FakeMeter meter(*machine);
    meter.fail_signal_area = true;
    EXPECT_EQ(kv::hand_over_to_meter(user, config, kv::start_up_hand_over()), 0);
    EXPECT_EQ(meter.data_byte(kv::METER_READY), 0) << "no ready byte after a failed signal";
  }
  // Gone again: not installed.
  EXPECT_EQ(kv::hand_over_to_meter(user, config, kv::start_up_hand_over()), 0);
}

TEST_F(MeterTest, TheShellsHookHandsOverThroughTheseRoutines) {
  pc::FakeMeter meter(*machine);
  // Puts the real routine in place of the default hook, which gives 0. TearDown() resets the hooks
  // afterwards.
  kv::install_meter_hand_over();
  EXPECT_EQ(kv::call_hand_over_to_meter(user, kv::METER_LAUNCH, true), 1);
  // The second argument's form and the true for Ctrl-Break off must both get through the hook, as
  // a launch with false would give 0x00.
  EXPECT_EQ(meter.data_byte(kv::METER_BREAK_MODE), 0xFF);
}

}  // namespace
