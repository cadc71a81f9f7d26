#pragma once
// The time source of the emulated PC. DOS date and time, the BIOS tick count
// and every wait read it; tests install a fake one.

#include <cstdint>
#include <memory>

namespace pc {

struct ClockReading {
  uint16_t year;       // 1980..2107
  uint8_t month;       // 1..12
  uint8_t day;         // 1..31
  uint8_t weekday;     // 0 = Sunday
  uint8_t hour;        // 0..23
  uint8_t minute;
  uint8_t second;
  uint8_t hundredths;  // 0..99
  // Microseconds since an arbitrary start that never goes backwards; used
  // for timeouts of the host layer, never shown.
  uint64_t monotonic_us;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading now() = 0;
  // Waits about `ms` milliseconds (a fake clock just moves on).
  virtual void sleep_ms(int ms) = 0;
  // True for the real clock: the host may block in the terminal for input.
  virtual bool is_real() const = 0;
  // The monotonic microseconds of `now`, cheap to read and moving no fake
  // clock on: for the layer's own timing between services.
  virtual uint64_t elapsed_us() = 0;
};

// The host's local time.
std::unique_ptr<Clock> make_real_clock();

// A clock that only moves when told, for tests. Each reading also moves it
// on by `auto_advance_us` (10 us unless changed), so loops that wait for the
// tick count to change end.
class FakeClock : public Clock {
 public:
  FakeClock(int year = 2026, int month = 1, int day = 1, int hour = 12, int minute = 0,
            int second = 0, int hundredths = 0);
  ClockReading now() override;
  void sleep_ms(int ms) override { advance_us(static_cast<int64_t>(ms) * 1000); }
  bool is_real() const override { return false; }
  uint64_t elapsed_us() override { return monotonic_us_; }

  void set(int year, int month, int day, int hour, int minute, int second, int hundredths = 0);
  void advance_us(int64_t us);
  void advance_ms(int64_t ms) { advance_us(ms * 1000); }
  void set_auto_advance_us(int64_t us) { auto_advance_us_ = us; }
  uint64_t monotonic_us() const { return monotonic_us_; }

 private:
  int64_t local_us_ = 0;  // microseconds since 1970-01-01 00:00, local time
  uint64_t monotonic_us_ = 0;
  int64_t auto_advance_us_ = 10;
};

// Days since 1970-01-01 for a Gregorian date, and back.
int64_t days_from_civil(int y, unsigned m, unsigned d);
void civil_from_days(int64_t z, int& y, unsigned& m, unsigned& d);

}  // namespace pc
