/*
 * Drives the speaker routines on an emulated PC and reads back what reached the hardware: the
 * recorded tones with their start and end times, the timer's command and divisor, and port 61h.
 * Waits are measured on the fixture's clock. Tests that loop over cases call SetUp() again on each
 * pass, because the exact tone lists they expect leave no room for tones from an earlier pass.
 */
#include "toolkit/lowlevel/speaker.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen_fixture.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"

namespace {

using kvtest::ScreenTest;

// One tick of the PC timer in microseconds: 65536 counts at 1193180 Hz last about 54.925 ms.
constexpr uint64_t kTickUs = 54925;

std::vector<uint32_t> frequencies(const pc::Machine& m) {
  std::vector<uint32_t> out;
  for (const pc::Tone& t : m.speaker.tones) out.push_back(t.frequency_hz);
  return out;
}

struct BeepCase {
  int beep, obey_setting;
  bool beep_on_error;  // the configuration's "beep on error"
  bool sounds;
};

// Whether the two tones sound, and that the keys typed ahead are always
// dropped.
TEST_F(ScreenTest, ErrorBeepObeysTheSettingAndAlwaysEmptiesTheKeyboard) {
  // A beep of 0 is silent whatever the setting. With beep 1, obey 1 leaves the choice to the
  // setting, while obey 0 sounds even with the setting off.
  const BeepCase cases[] = {
      {1, 1, true, true},  {1, 1, false, false}, {1, 0, false, true},
      {0, 0, true, false}, {0, 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "beep " << c.beep << " obey " << c.obey_setting
                                      << " setting " << c.beep_on_error);
    SetUp();
    kv::config().display_flags = c.beep_on_error ? kv::DISPLAY_ERROR_BEEP : 0;
    machine->push_key(0x1E61);
    machine->push_key(0x3B00);
    kv::error_beep(c.beep, c.obey_setting);
    EXPECT_EQ(machine->keys_waiting(), 0u);
    const std::vector<uint32_t> expected =
        c.sounds ? std::vector<uint32_t>{700, 600} : std::vector<uint32_t>{};
    EXPECT_EQ(frequencies(*machine), expected);
    EXPECT_FALSE(machine->speaker.sounding);
  }
}

TEST_F(ScreenTest, ErrorBeepTonesLastATickEach) {
  kv::config().display_flags = kv::DISPLAY_ERROR_BEEP;
  kv::sound_error_beep(1, 1);
  ASSERT_EQ(machine->speaker.tones.size(), 2u);
  for (const pc::Tone& t : machine->speaker.tones) {
    ASSERT_NE(t.end_us, 0u);
    EXPECT_LE(t.end_us - t.start_us, kTickUs + 10000) << t.frequency_hz;
  }
  EXPECT_GE(machine->speaker.tones[1].start_us, machine->speaker.tones[0].end_us);
}

// Below 19 Hz the divisor would not fit 16 bits: no sound, only the wait.
TEST_F(ScreenTest, ToneBelow19HzOnlyWaits) {
  for (int frequency : {0, 1, 18, -5, -1000}) {
    SCOPED_TRACE(frequency);
    SetUp();
    const uint64_t start = clock->monotonic_us();
    kv::tone(frequency, 2);
    EXPECT_TRUE(machine->speaker.tones.empty());
    // A wait can begin just before a tick change, so two changes promise little more than one
    // whole tick: at least 54925 - 10000 = 44925 us.
    EXPECT_GE(clock->monotonic_us() - start, kTickUs - 10000) << "two tick changes";
    EXPECT_EQ(machine->speaker.port61 & 3, 0);
  }
}

TEST_F(ScreenTest, ToneAt19HzIsTheLowestThatSounds) {
  kv::tone(19, 1);
  EXPECT_EQ(frequencies(*machine), std::vector<uint32_t>{19});
  // 1193180 / 19 is 62798, which fits 16 bits; 18 Hz would need 66287.
  EXPECT_EQ(machine->speaker.divisor, 1193180 / 19);
}

TEST_F(ScreenTest, SpeakerIsProgrammedThroughTimerChannel2) {
  machine->speaker.port61 = 0x4C;  // other bits of port 61h stay as they are
  kv::set_speaker(1193);
  EXPECT_EQ(machine->speaker.timer_command, 0xB6);
  EXPECT_EQ(machine->speaker.divisor, 1193);
  // Starting sets bits 0 and 1, so 4Ch becomes 4Fh; stopping clears just those two.
  EXPECT_EQ(machine->speaker.port61, 0x4F);
  EXPECT_TRUE(machine->speaker.sounding);
  kv::set_speaker(0);
  EXPECT_EQ(machine->speaker.port61, 0x4C);
  EXPECT_FALSE(machine->speaker.sounding);
  EXPECT_EQ(frequencies(*machine), std::vector<uint32_t>{1000});
}

}  // namespace
