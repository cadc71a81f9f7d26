#pragma once
// Typing into a program under test and reading its screen back as text:
// the keys a test types, a tenth of a second apart as a person types them
// (a beep empties the keyboard buffer of what was typed ahead), and the
// rows of the headless screen.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/machine.h"

namespace kvtest {

// Schedules `keys` on the console, the first `first_after_us` after the
// clock's now.
void type_keys(pc::HeadlessConsole& console, pc::FakeClock& clock, const std::vector<uint16_t>& keys,
               uint64_t first_after_us = 100'000);

// The first row of the screen that shows `text`, or -1.
int screen_row_of(pc::Machine& m, std::string_view text);
// The 25 rows, one a line.
std::string screen_dump(pc::Machine& m);
// The attribute of the cell where `text` first shows, or -1 when it does
// not show.
int attribute_of_text(pc::Machine& m, std::string_view text);

}  // namespace kvtest
