#pragma once
// Letter mode of the menu: options are chosen by the first letter of
// their description. A letter that only one option has runs it at once;
// a letter shared by several moves the highlight from one to the next at
// each press, and Enter (or a click) runs the highlighted option.

#include <cstdint>

#include "common/menu_path.h"
#include "shell/menu_page_layout.h"
#include "toolkit/form_item.h"
#include "toolkit/input_event.h"

namespace kv {

// What the menu loop keeps between presses.
struct HotLetterCycle {
  int last_item = -1;     // the option the last press remembered; -1 none yet
  uint16_t letter = 0;    // the letter being cycled
};

// Acts on the option the form loop ended on (the event's current item,
// reached by a hot letter, Enter or a click). 1 when the key only moved
// the highlight (wait for the next key), 0 when the highlighted option is
// to run; it is then the level's selection.
int cycle_hot_letter(InputEvent& event, MenuPathEntry& level, const HotLetterCounts& counts,
                     HotLetterCycle& cycle, Form& form, const MenuOptionFields& options);

}  // namespace kv
