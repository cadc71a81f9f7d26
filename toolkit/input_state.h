#pragma once
// The toolkit's input settings, one set per program: the idle hook, the
// lock indicators, the auto-repeat delays, the rectangle the mouse is held
// in, whether the mouse is used and the ASCII-only key mode.

#include <cstdint>
#include <functional>

namespace kv {

struct InputEvent;

// `lock_indicators`: which locks are watched, and which texts are shown.
constexpr uint8_t LOCK_WATCH_NUM = 0x01;
constexpr uint8_t LOCK_WATCH_CAPS = 0x02;
constexpr uint8_t LOCK_SHOWN_NUM = 0x04;
constexpr uint8_t LOCK_SHOWN_CAPS = 0x08;
constexpr uint8_t LOCK_WATCH_INSERT = 0x10;
constexpr uint8_t LOCK_SHOWN_INSERT = 0x20;
// What a screen sets when it opens: watch all three, none shown yet.
constexpr uint8_t LOCK_WATCH_ALL = LOCK_WATCH_NUM | LOCK_WATCH_CAPS | LOCK_WATCH_INSERT;

constexpr int DEFAULT_FIRST_REPEAT_DELAY = 100;  // hundredths
constexpr int DEFAULT_REPEAT_INTERVAL = 50;

// A rectangle of text cells, edges included.
struct ConfineRect {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
};

// Called by every poll after the key and the mouse were read; it may set
// the event's `code` (KEY_IDLE_TIMEOUT) and `ready`.
using IdleHook = std::function<void(InputEvent&)>;

struct InputState {
  IdleHook idle_hook;  // none by default; only KVSHELL installs one
  uint8_t lock_indicators = 0;
  int first_repeat_delay = DEFAULT_FIRST_REPEAT_DELAY;
  int repeat_interval = DEFAULT_REPEAT_INTERVAL;
  // Set by screens that let the user drag inside a grid; the screen owns
  // the rectangle and clears the pointer before it goes.
  const ConfineRect* confine_rect = nullptr;
  int pointer_confined = 0;  // 1 while the driver's range is limited to it
  int use_mouse = 0;         // set at start-up when a usable mouse was found
  // 1 at program start; the first poll switches it off for good.
  int ascii_only_keys = 1;
};

InputState& input_state();
// Back to the program-start values (for tests).
void reset_input_state();

}  // namespace kv
