/*
 * Queues keys at times of the fake clock, which it does not advance, and searches the screen one
 * row at a time, so text broken over two rows is not found.
 */
#include "support/screen_text.h"

namespace kvtest {

namespace {

constexpr int SCREEN_ROWS = 25;
constexpr uint64_t KEY_INTERVAL_US = 100'000;

}  // namespace

void type_keys(pc::HeadlessConsole& console, pc::FakeClock& clock, const std::vector<uint16_t>& keys,
               uint64_t first_after_us) {
  // By default three keys fall 100, 200 and 300 ms after now.
  uint64_t at = clock.now().monotonic_us + first_after_us;
  for (uint16_t k : keys) {
    console.key(k, at);
    at += KEY_INTERVAL_US;
  }
}

int screen_row_of(pc::Machine& m, std::string_view text) {
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    if (pc::screen_row(m, r).find(text) != std::string::npos) return r;
  }
  return -1;
}

std::string screen_dump(pc::Machine& m) {
  std::string out;
  for (int r = 0; r < SCREEN_ROWS; ++r) out += pc::screen_row(m, r) + "\n";
  return out;
}

int attribute_of_text(pc::Machine& m, std::string_view text) {
  const int r = screen_row_of(m, text);
  if (r < 0) return -1;
  // The byte offset in the row serves as the column.
  const size_t at = pc::screen_row(m, r).find(text);
  return pc::screen_attribute(m, static_cast<int>(at), r);
}

}  // namespace kvtest
