/*
 * Turns calendar dates into day counts and back, and supplies one clock that follows the host and
 * one that moves only by calls. Both work out local time as microseconds since 1970 and pass it to
 * reading_from_local_us, which splits it into fields. The monotonic count travels beside it, so
 * setting the fake clock's date leaves elapsed time alone.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace pc {

// Howard Hinnant's civil-date algorithms.
int64_t days_from_civil(int y, unsigned m, unsigned d) {
  // Years start in March here, so January and February count with the year before and a leap day
  // comes last.
  y -= m <= 2;
  // The 399 makes the division round down for negative years: year -1 falls in era -1, as its year
  // 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before the division; the last term keeps day 146096, the end of the
  // era, in year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yy + (m <= 2));
}

namespace {

ClockReading reading_from_local_us(int64_t local_us, uint64_t mono) {
  // Rounds down before 1970 too: -1 gives day -1 and a rest of 86399999999, the last microsecond
  // of that day.
  int64_t days = local_us >= 0 ? local_us / 86400000000LL : -((-local_us + 86399999999LL) / 86400000000LL);
  int64_t rest = local_us - days * 86400000000LL;
  int y;
  unsigned m, d;
  civil_from_days(days, y, m, d);
  ClockReading r{};
  r.year = static_cast<uint16_t>(y);
  r.month = static_cast<uint8_t>(m);
  r.day = static_cast<uint8_t>(d);
  // The remainder can be as low as -6, and adding 11 keeps the sum positive: day 0 gives 4, day -1
  // gives 3.
  r.weekday = static_cast<uint8_t>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  int64_t secs = rest / 1000000;
  r.hour = static_cast<uint8_t>(secs / 3600);
  r.minute = static_cast<uint8_t>(secs / 60 % 60);
  r.second = static_cast<uint8_t>(secs % 60);
  r.hundredths = static_cast<uint8_t>(rest % 1000000 / 10000);
  r.monotonic_us = mono;
  return r;
}

class RealClock : public Clock {
 public:
  ClockReading now() override {
    using namespace std::chrono;
    auto sys = system_clock::now();
    auto us = duration_cast<microseconds>(sys.time_since_epoch()).count();
    std::time_t t = static_cast<std::time_t>(us / 1000000);
    std::tm local{};
    localtime_r(&t, &local);
    int64_t local_us = us + static_cast<int64_t>(local.tm_gmtoff) * 1000000;
    auto mono = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    return reading_from_local_us(local_us, static_cast<uint64_t>(mono));
  }
  void sleep_ms(int ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  bool is_real() const override { return true; }
  uint64_t elapsed_us() override {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

}  // namespace

std::unique_ptr<Clock> make_real_clock() { return std::make_unique<RealClock>(); }

FakeClock::FakeClock(int year, int month, int day, int hour, int minute, int second,
                     int hundredths) {
  set(year, month, day, hour, minute, second, hundredths);
}

void FakeClock::set(int year, int month, int day, int hour, int minute, int second,
                    int hundredths) {
  int64_t days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  local_us_ = days * 86400000000LL +
              ((hour * 3600LL + minute * 60LL + second) * 100 + hundredths) * 10000LL;
}

void FakeClock::advance_us(int64_t us) {
  // A negative step would wrap to a huge value in the unsigned monotonic count.
  if (us <= 0) return;
  local_us_ += us;
  monotonic_us_ += static_cast<uint64_t>(us);
}

ClockReading FakeClock::now() {
  // Read before the step, so the first reading after set() gives exactly the time set.
  ClockReading r = reading_from_local_us(local_us_, monotonic_us_);
  advance_us(auto_advance_us_);
  return r;
}

}  // namespace pc
