// The shell's idle work on the fake clock: when the screen is blanked and
// how it comes back, the automatic log-off once per idle period and only
// where somebody can log on again, the clock line, and the adapter ports
// that switch a graphic logo off and on.

#include "shell/idle_timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/components.h"
#include "shell/screen_blanking.h"
#include "log_on_screen_fixture.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/bios_data_area.h"
#include "toolkit/lowlevel/cursor.h"

namespace {

// Gives a time of day as seconds since midnight, the unit compute_elapsed_seconds takes:
// SECONDS(10, 5, 0) is 36300.
constexpr int32_t SECONDS(int h, int m, int s) { return h * 3600 + m * 60 + s; }

TEST(DecodeTimeoutMinutes, TheHighCodesStandForLongerTimes) {
  // Codes up to 15 are minutes as they stand, 16 to 19 give 20, 25, 30 and 45, and from 20 on the
  // code is the number of minutes again. Codes 16 and 20 therefore both give 20.
  const struct {
    int code;
    int minutes;
  } cases[] = {{0, 0}, {1, 1}, {15, 15}, {16, 20}, {17, 25}, {18, 30}, {19, 45}, {20, 20}, {255, 255}};
  for (const auto& c : cases) {
    // No case expects -7, so a decode that leaves its output untouched fails, even for code 0.
    int minutes = -7;
    kv::decode_timeout_minutes(c.code, minutes);
    EXPECT_EQ(minutes, c.minutes) << "code " << c.code;
  }
}

TEST(ComputeElapsedSeconds, WrapsOnceAtMidnight) {
  // When now is smaller than earlier, one day of 86400 seconds is added: 00:04:00 is 240 and
  // 23:58:00 is 86280, so the result is 240 - 86280 + 86400 = 360. Equal times give 0, not a whole
  // day.
  const struct {
    int32_t now, earlier, elapsed;
  } cases[] = {{SECONDS(10, 5, 0), SECONDS(10, 0, 0), 300},
               {SECONDS(10, 0, 0), SECONDS(10, 0, 0), 0},
               {SECONDS(0, 4, 0), SECONDS(23, 58, 0), 360},
               {0, SECONDS(23, 59, 59), 1}};
  for (const auto& c : cases)
    EXPECT_EQ(kv::compute_elapsed_seconds(c.now, c.earlier), c.elapsed) << c.now << " after " << c.earlier;
}

// Every test starts at 10:00:00 with a filled screen and a new idle period. Time moves only when a
// test sets the clock, and the timers act only when a poll calls them, so each step is a clock
// setting followed by a poll. Tests that change the configuration mostly restart the period
// afterwards.
class IdleTest : public kvtest::LogOnScreenTest {
 protected:
  void SetUp() override {
    LogOnScreenTest::SetUp();
    // A colour other than 0 lets the tests tell a restored border from a blanked one, which is 0.
    kv::config().colours.screen_border_colour = 5;
    fill_screen();
    // The clock is set before the restart because the idle period is counted from the time the
    // restart finds.
    at(10, 0, 0);
    restart();
  }

  bool blank() const {
    for (int r = 0; r < 25; ++r)
      if (row_text(r) != std::string(80, ' ')) return false;
    return true;
  }
  // The date stays the same, so going from 23:55 to 0:04 moves the clock back within one day. Idle
  // times across midnight are thus tested on the time of day alone.
  void at(int h, int m, int s) { clock->set(2026, 3, 14, h, m, s); }
  // Splits seconds since midnight into a time: 36060 gives 10 hours, 60 / 60 = 1 minute and 0
  // seconds. The value has to stay below 86400, or the hour becomes 24.
  void at_second(int32_t s) { at(s / 3600, s % 3600 / 60, s % 60); }
  // The restart the log-on screen sends.
  void restart() {
    kv::InputEvent e;
    e.code = kv::KEY_RESTART_IDLE_TIMERS;
    EXPECT_EQ(kv::check_idle_timers(e), 0);
    // The timers use the restart up: the code is cleared, so nothing is left for a caller to
    // handle as a key.
    EXPECT_EQ(e.code, 0);
  }
  // A poll without an event; gives the event afterwards.
  kv::InputEvent idle_poll() {
    kv::InputEvent e;
    kv::check_idle_timers(e);
    return e;
  }
  // Fills all three fields a key press sets, because the wake-up test checks that each one is
  // cleared. The returned event shows whether the key went through or was swallowed.
  kv::InputEvent key_poll(uint16_t code) {
    kv::InputEvent e;
    e.code = code;
    e.raw_key = code;
    e.ready = 1;
    kv::check_idle_timers(e);
    return e;
  }
  void allow_auto_log_off(int code) {
    kv::config().auto_log_off_time = static_cast<uint8_t>(code);
    // Both flags are needed: the first puts the log-off in force, the second gives somebody a way
    // to log on again. With the first alone, and no logo file, the log-off never comes.
    kv::config().log_on_flags = kv::LOG_ON_LOGGED_ON | kv::LOG_ON_USER_NAME;
  }
};

struct BlankCase {
  int code;
  int minutes;  // 0: never
};

class BlankingTimes : public IdleTest, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(BlankingTimes, TheScreenIsBlankedAfterTheConfiguredIdleTime) {
  const BlankCase c = GetParam();
  kv::config().blanking_time = static_cast<uint8_t>(c.code);
  restart();
  const std::vector<std::string> before = screen();
  // Code 0 has no due time, so the test polls at the last second of every hour up to 23:59:59 and
  // expects an untouched screen throughout.
  if (c.minutes == 0) {
    for (int h = 10; h < 24; ++h) {
      at(h, 59, 59);
      idle_poll();
    }
    EXPECT_EQ(screen(), before);
    return;
  }
  // The limit is checked to the second: code 16 means 20 minutes, so due is 36000 + 1200 = 37200.
  // The poll at 10:19:59 must leave the screen alone and the one at 10:20:00 must blank it.
  const int32_t due = SECONDS(10, 0, 0) + c.minutes * 60;
  at_second(due - 1);
  idle_poll();
  EXPECT_EQ(screen(), before) << "one second early";
  at_second(due);
  idle_poll();
  EXPECT_TRUE(blank());
  EXPECT_EQ(kv::idle_state().screen_on, 0);
  EXPECT_EQ(machine->video_ports.border, 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, BlankingTimes,
                         ::testing::Values(BlankCase{1, 1}, BlankCase{15, 15}, BlankCase{16, 20},
                                           BlankCase{19, 45}, BlankCase{0, 0}));

TEST_F(IdleTest, AnIdlePeriodAcrossMidnightIsMeasuredWhole) {
  kv::config().blanking_time = 10;
  at(23, 55, 0);
  restart();
  const std::vector<std::string> before = screen();
  // From 23:55:00 to 0:04:59 is 599 seconds, one short of the ten minutes; the next second makes
  // it 600.
  at(0, 4, 59);
  idle_poll();
  EXPECT_EQ(screen(), before);
  at(0, 5, 0);
  idle_poll();
  EXPECT_TRUE(blank());
}

TEST_F(IdleTest, TheWakingKeyOnlyBringsTheScreenBack) {
  kv::config().blanking_time = 1;
  restart();
  // The cursor is put at a place of its own before the blanking, so that the check after the
  // wake-up shows it was restored.
  kv::set_cursor_position(17, 9);
  const std::vector<std::string> before = screen();
  at(10, 1, 0);
  idle_poll();
  ASSERT_TRUE(blank());
  // The key that wakes the screen must not reach the program as input, so its code, raw key and
  // ready mark all come back as 0.
  const kv::InputEvent woken = key_poll('x');
  EXPECT_EQ(woken.code, 0);
  EXPECT_EQ(woken.ready, 0);
  EXPECT_EQ(woken.raw_key, 0);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(machine->video_ports.border, 5);
  int x = 0, y = 0;
  kv::get_cursor_position(x, y);
  EXPECT_EQ(x, 17);
  EXPECT_EQ(y, 9);
  const kv::InputEvent next = key_poll('y');
  EXPECT_EQ(next.code, 'y') << "the next key goes through";
  EXPECT_EQ(next.ready, 1);
}

TEST_F(IdleTest, AKeyStartsANewIdlePeriod) {
  kv::config().blanking_time = 2;
  restart();
  at(10, 1, 30);
  // The key moves the due time from 10:02:00 to 10:03:30. At 10:03:00 the screen is still on,
  // although three minutes have passed since the restart.
  key_poll('a');
  at(10, 3, 0);
  idle_poll();
  EXPECT_FALSE(blank());
  at(10, 3, 30);
  idle_poll();
  EXPECT_TRUE(blank());
}

TEST_F(IdleTest, TheAutomaticLogOffComesOncePerIdlePeriod) {
  allow_auto_log_off(1);
  restart();
  at(10, 0, 59);
  EXPECT_EQ(idle_poll().code, 0);
  at(10, 1, 0);
  const kv::InputEvent fired = idle_poll();
  EXPECT_EQ(fired.code, kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(fired.ready, 1);
  // Four minutes after the log-off nothing more is sent. Only the key at 10:05:00 opens a new
  // period, which runs out at 10:06:00.
  at(10, 5, 0);
  EXPECT_EQ(idle_poll().code, 0) << "no second log-off in the same period";
  key_poll('q');
  at(10, 5, 59);
  EXPECT_EQ(idle_poll().code, 0);
  at(10, 6, 0);
  EXPECT_EQ(idle_poll().code, kv::KEY_IDLE_TIMEOUT);
}

TEST_F(IdleTest, TheRestartEventStartsANewPeriodWithTheConfigurationReadAgain) {
  allow_auto_log_off(1);
  restart();
  at(10, 1, 0);
  ASSERT_EQ(idle_poll().code, kv::KEY_IDLE_TIMEOUT);
  // The change comes in the middle of a period and has no effect there. After the restart at
  // 10:02:00 the two minutes count, so the next log-off is due at 10:04:00.
  kv::config().auto_log_off_time = 2;
  at(10, 2, 0);
  EXPECT_EQ(idle_poll().code, 0) << "the minutes are decoded once per period";
  restart();
  at(10, 3, 59);
  EXPECT_EQ(idle_poll().code, 0);
  at(10, 4, 0);
  EXPECT_EQ(idle_poll().code, kv::KEY_IDLE_TIMEOUT);
}

TEST_F(IdleTest, NoAutomaticLogOffWhereNobodyCouldLogOnAgain) {
  // The log-off needs LOG_ON_LOGGED_ON together with a logo file, a user log-on or a project
  // log-on. The last row has both a logo and a user name but lacks that flag, so it stays silent.
  const struct {
    uint16_t flags;
    uint8_t components;
    bool fires;
    const char* note;
  } cases[] = {
      {kv::LOG_ON_LOGGED_ON, 0, false, "neither logo nor log-on"},
      {kv::LOG_ON_LOGGED_ON, kv::COMPONENT_LOGO, true, "a logo file"},
      {kv::LOG_ON_LOGGED_ON | kv::LOG_ON_USER_NAME, 0, true, "user log-on"},
      {kv::LOG_ON_LOGGED_ON | kv::LOG_ON_PROJECT_ID, 0, true, "project log-on"},
      {kv::LOG_ON_USER_NAME, kv::COMPONENT_LOGO, false, "not in force"},
  };
  for (const auto& c : cases) {
    kv::config().auto_log_off_time = 1;
    kv::config().log_on_flags = c.flags;
    // The whole byte is assigned, so a logo set by one row does not carry over to the next.
    kv::component_flags().first = c.components;
    at(10, 0, 0);
    restart();
    at(11, 0, 0);
    EXPECT_EQ(idle_poll().code == kv::KEY_IDLE_TIMEOUT, c.fires) << c.note;
  }
}

TEST_F(IdleTest, TheLogOffSwitchesABlankedScreenOnFirst) {
  allow_auto_log_off(2);
  kv::config().blanking_time = 1;
  restart();
  const std::vector<std::string> before = screen();
  at(10, 1, 0);
  idle_poll();
  ASSERT_TRUE(blank());
  // The screen went blank after one minute and the log-off is due after two. The poll has to
  // restore the picture before it hands the time-out on.
  at(10, 2, 0);
  EXPECT_EQ(idle_poll().code, kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(kv::idle_state().screen_on, 1);
}

TEST_F(IdleTest, TheScreenIsNotBlankedInThePollThatLogsOff) {
  allow_auto_log_off(1);
  kv::config().blanking_time = 1;
  restart();
  const std::vector<std::string> before = screen();
  // Both times run out in the same second, and the log-off takes precedence over the blanking.
  at(10, 1, 0);
  EXPECT_EQ(idle_poll().code, kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(screen(), before);
}

TEST_F(IdleTest, WithoutAKnownAdapterNothingIsBlanked) {
  kv::video_state().adapter = kv::ADAPTER_NONE;
  kv::config().blanking_time = 1;
  restart();
  const std::vector<std::string> before = screen();
  at(10, 5, 0);
  idle_poll();
  EXPECT_EQ(screen(), before);
}

TEST_F(IdleTest, TheClockLineIsKeptOnlyWhileItsSwitchIsOn) {
  kv::config().display_flags |= kv::DISPLAY_TIME;
  kv::config().time_style = 2;  // HH:MM:SS, 24 hours
  kv::config().blanking_time = 1;
  const std::string bottom = row_text(24);
  kv::config().idle_timers_active = 0;
  // Half a minute is before the blanking time of one minute, so the bottom row can change here
  // only through the clock line.
  at(10, 0, 30);
  idle_poll();
  EXPECT_EQ(row_text(24), bottom);
  kv::config().idle_timers_active = kv::IDLE_TIMERS_ON;
  idle_poll();
  EXPECT_NE(row_text(24).find("10:00:30"), std::string::npos) << row_text(24);
  kv::config().idle_timers_active = 0;
  at(10, 1, 0);
  idle_poll();
  EXPECT_TRUE(blank()) << "the blanking runs with the clock line off";
  kv::config().idle_timers_active = kv::IDLE_TIMERS_ON;
  at(10, 1, 5);
  idle_poll();
  EXPECT_TRUE(blank()) << "a blanked screen gets no clock line";
}

// ---- Graphic logos: the video signal through the ports ----------------------------

struct PortCase {
  pc::Adapter adapter;
  int logo_code;
  const char* note;
};

// GoogleTest prints a parameter through this overload, so a failing case shows its note instead of
// raw bytes.
void PrintTo(const PortCase& c, std::ostream* os) { *os << c.note; }

class LogoBlanking : public IdleTest, public ::testing::WithParamInterface<PortCase> {
 protected:
  // GoogleTest constructs the fixture before it calls SetUp, so the adapter is already chosen when
  // the base SetUp runs.
  LogoBlanking() {
    pc::MachineProfile p;
    p.adapter = GetParam().adapter;
    custom_profile = p;
  }
};

TEST_P(LogoBlanking, ThePictureGoesOffAndComesBack) {
  const PortCase c = GetParam();
  kv::idle_state().logo_display_code = c.logo_code;
  kv::config().blanking_time = 1;
  restart();
  ASSERT_TRUE(machine->display_enabled());
  const std::vector<std::string> before = screen();
  at(10, 1, 0);
  idle_poll();
  // A picture is hidden by switching the video signal off while its contents stay. That is why the
  // test looks at the display enable and not at blank().
  EXPECT_FALSE(machine->display_enabled());
  EXPECT_EQ(screen(), before) << "the picture itself is left alone";
  key_poll('k');
  EXPECT_TRUE(machine->display_enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LogoBlanking,
    ::testing::Values(PortCase{pc::Adapter::CGA, 0, "CGA picture"},
                      PortCase{pc::Adapter::CGA, -2, "CGA, pending logo"},
                      PortCase{pc::Adapter::EGAColour, 1, "CGA picture on an EGA"},
                      PortCase{pc::Adapter::EGAColour, 5, "EGA picture"},
                      PortCase{pc::Adapter::VGAColour, 12, "VGA picture"},
                      PortCase{pc::Adapter::MDA, -2, "MDA, pending logo"}));

TEST_F(IdleTest, ABlankedPendingLogoIsInTextModeAfterwards) {
  kv::idle_state().logo_display_code = kv::LOGO_PENDING;
  kv::config().blanking_time = 1;
  restart();
  at(10, 1, 0);
  idle_poll();
  key_poll('k');
  EXPECT_EQ(kv::idle_state().logo_display_code, kv::LOGO_TEXT_MODE);
}

TEST_F(IdleTest, HighDisplayCodesAreNotSwitched) {
  kv::idle_state().logo_display_code = 22;
  kv::config().blanking_time = 1;
  restart();
  at(10, 1, 0);
  idle_poll();
  // With this code the screen counts as off for the timers, yet the video signal is left on.
  EXPECT_TRUE(machine->display_enabled());
  EXPECT_EQ(kv::idle_state().screen_on, 0);
}

TEST(PortRoutines, WriteTheModeControlRegisters) {
  kvtest::TempDir drive;
  pc::MachineProfile p;
  p.adapter = pc::Adapter::Hercules;
  auto m = std::make_unique<pc::Machine>(p, std::make_unique<pc::FakeClock>());
  pc::Machine& machine = pc::install_machine(std::move(m));
  // The on and off values differ in bit 08h alone: 0Ah and 02h for Hercules graphics, where 02h
  // stays set, and 08h and 00h for the mono display.
  kv::herc_graphics_display_on();
  EXPECT_EQ(machine.video_ports.mode_control_mono, 0x0A);
  kv::herc_graphics_display_off();
  EXPECT_EQ(machine.video_ports.mode_control_mono, 0x02);
  kv::mono_display_on();
  EXPECT_EQ(machine.video_ports.mode_control_mono, 0x08);
  kv::mono_display_off();
  EXPECT_EQ(machine.video_ports.mode_control_mono, 0x00);
}

TEST(PortRoutines, TheCgaSwitchKeepsTheBiosCopyOfTheModeRegister) {
  pc::MachineProfile p;
  p.adapter = pc::Adapter::CGA;
  auto m = std::make_unique<pc::Machine>(p, std::make_unique<pc::FakeClock>());
  pc::Machine& machine = pc::install_machine(std::move(m));
  // The CGA mode register can only be written, so the BIOS keeps a copy at offset 65h of its data
  // area. Switching off clears 08h in that copy (29h becomes 21h) and writes the result to the
  // port; switching on sets the bit again.
  kv::set_bda_byte(0x65, 0x29);
  kv::cga_display_off();
  EXPECT_EQ(kv::bda_byte(0x65), 0x21);
  EXPECT_EQ(machine.video_ports.mode_control_colour, 0x21);
  kv::cga_display_on();
  EXPECT_EQ(kv::bda_byte(0x65), 0x29);
  EXPECT_EQ(machine.video_ports.mode_control_colour, 0x29);
}

}  // namespace
