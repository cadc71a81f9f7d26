#pragma once
// One keyboard or mouse event of an interactive loop. Every loop of the
// system waits for input by calling `poll_input` until the event is ready;
// the mouse part turns the driver's counters into presses, releases, double
// clicks, auto-repeats and drags measured in text cells and hundredths of a
// second.

#include <cstdint>

namespace kv {

// A DOS time of day (int 21h function 2Ch) as four bytes.
struct DosTimeStamp {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};

// Bits of `InputEvent::flags`.
constexpr uint16_t INPUT_MOUSE = 0x0001;          // the mouse is polled for this event
constexpr uint16_t INPUT_LEFT_HELD = 0x0002;      // state: the left button is down
constexpr uint16_t INPUT_RIGHT_HELD = 0x0004;     // state: the right button is down
constexpr uint16_t INPUT_LEFT_EVENT = 0x0008;     // this poll: press, release, repeat or drag
constexpr uint16_t INPUT_RIGHT_EVENT = 0x0010;
constexpr uint16_t INPUT_RIGHT_OFF = 0x0020;      // the right button is not looked at
constexpr uint16_t INPUT_AWAIT_RELEASE = 0x0040;  // a left button held at the start is ignored
constexpr uint16_t INPUT_LEFT_REPEAT = 0x0080;    // this poll's left event is an auto-repeat
constexpr uint16_t INPUT_RIGHT_REPEAT = 0x0100;
constexpr uint16_t INPUT_DRAG = 0x0200;           // a button is held and the pointer moved
constexpr uint16_t INPUT_NEW_PRESS = 0x0400;      // a button was pressed since the last poll

// The bits that survive from one mouse poll to the next.
constexpr uint16_t INPUT_PERSISTENT_FLAGS =
    INPUT_MOUSE | INPUT_LEFT_HELD | INPUT_RIGHT_HELD | INPUT_RIGHT_OFF | INPUT_AWAIT_RELEASE;

// The defaults of a fresh event.
constexpr int DOUBLE_CLICK_LIMIT = 100;  // hundredths

// Owned by the loop that polls (usually on its stack); the form engine
// keeps `current_item` and `previous_item` in it.
struct InputEvent {
  uint16_t code = 0;     // the key's character, or scan code * 256; or a code the engine set
  uint16_t raw_key = 0;  // the BIOS key word as read, 0 when no key
  int current_item = 0;  // form item with the highlight (from 0)
  int previous_item = 0;
  uint8_t ready = 0;     // 1: this poll produced something to look at
  int pointer_row = 0;   // text cell under the mouse pointer
  int pointer_col = 0;
  uint16_t flags = 0;    // INPUT_* bits
  uint8_t left_clicks = 0;  // 0, 1 or 2 (2: the last press completed a double click)
  uint8_t right_clicks = 0;
  DosTimeStamp left_ref_time;  // last press or auto-repeat, or last poll with the button up
  DosTimeStamp right_ref_time;
  DosTimeStamp left_click_time;  // the button's last press or release
  DosTimeStamp right_click_time;
  int left_hold = 0;  // hundredths since the reference time, as last measured
  int right_hold = 0;
  int left_interval = 0;  // hundredths between the last press and the press or release before
  int right_interval = 0;
  int double_click_limit = DOUBLE_CLICK_LIMIT;
  int repeat_delay = 0;  // hundredths until the next auto-repeat
};

// Zeroes the event and starts it: with `mouse` non-zero the mouse is polled,
// the right button is off and a left button already down is ignored until
// it is released or moved (so the click that closed the last screen does
// not act on this one), and the pointer cell is read from the driver. Call
// it before a loop starts, and again after a nested dialog used the event.
void init_input_event(InputEvent& event, int mouse);

// One poll: the key, the mouse, the idle hook, the lock indicators. Gives
// `ready`. When nothing came it lets the machine wait a little for input
// (the DOS idle call), so a loop of polls does not keep a processor busy.
int poll_input(InputEvent& event);

// The waiting BIOS key word, or 0 when none waits; never waits. Ctrl-C is
// dropped with an error beep (which empties the type-ahead buffer). In
// ASCII-only mode a key with a character comes as the character alone.
uint16_t read_key();
// What `read_key` makes of a key word read from the BIOS: 0 for Ctrl-C
// (after the error beep), the character alone in ASCII-only mode.
uint16_t key_of_word(uint16_t word);

// The button's click count and interval back to 0, so the next click
// starts a new count (after a click has activated something).
void reset_left_clicks(InputEvent& event);
void reset_right_clicks(InputEvent& event);

// The DOS time now.
DosTimeStamp current_time_stamp();

// Hundredths of a second from `stamp` to now. The whole span counts (hours,
// minutes, seconds and hundredths) with one wrap at midnight, so a press a
// minute after the last click is not taken for a double click.
int32_t elapsed_hundredths(const DosTimeStamp& stamp);
// The same between two stamps.
int32_t hundredths_between(const DosTimeStamp& from, const DosTimeStamp& to);

}  // namespace kv
