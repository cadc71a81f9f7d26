#pragma once
// The key codes every screen of the system speaks: the `code` of an input
// event. A key with a character comes as the character alone (Ctrl-letters
// as 01h..1Ah, Enter as 0Dh from either keypad); a key without one as its
// BIOS scan code times 256. The codes from DA00h up are not keys: the form
// engine, the scroll list, the idle hook and the screens put them into an
// event.

#include <cstdint>

namespace kv {

constexpr uint16_t KEY_BACKSPACE = 0x0008;
constexpr uint16_t KEY_TAB = 0x0009;
constexpr uint16_t KEY_ENTER = 0x000D;
constexpr uint16_t KEY_ESC = 0x001B;
constexpr uint16_t KEY_SPACE = 0x0020;
constexpr uint16_t KEY_SHIFT_TAB = 0x0F00;
constexpr uint16_t KEY_ALT_H = 0x2300;
constexpr uint16_t KEY_F1 = 0x3B00;
constexpr uint16_t KEY_F2 = 0x3C00;
constexpr uint16_t KEY_F3 = 0x3D00;
constexpr uint16_t KEY_F4 = 0x3E00;
constexpr uint16_t KEY_F5 = 0x3F00;
constexpr uint16_t KEY_F6 = 0x4000;
constexpr uint16_t KEY_F7 = 0x4100;
constexpr uint16_t KEY_F8 = 0x4200;
constexpr uint16_t KEY_F9 = 0x4300;
constexpr uint16_t KEY_F10 = 0x4400;
constexpr uint16_t KEY_HOME = 0x4700;
constexpr uint16_t KEY_UP = 0x4800;
constexpr uint16_t KEY_PGUP = 0x4900;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_END = 0x4F00;
constexpr uint16_t KEY_DOWN = 0x5000;
constexpr uint16_t KEY_PGDN = 0x5100;
constexpr uint16_t KEY_INS = 0x5200;
constexpr uint16_t KEY_DEL = 0x5300;
constexpr uint16_t KEY_CTRL_END = 0x7500;
constexpr uint16_t KEY_CTRL_HOME = 0x7700;

// The BIOS key words that matter as read, before they become codes.
constexpr uint16_t KEY_WORD_CTRL_C = 0x2E03;          // dropped by read_key
constexpr uint16_t KEY_WORD_CTRL_BACKSPACE = 0x0E7F;  // kept whole by the text editor

// Scroll list (tagging and its own moves).
constexpr uint16_t KEY_ENTRY_TAGGED = 0xF000;
constexpr uint16_t KEY_ENTRY_UNTAGGED = 0xF100;
// The return code of "Accept" items and some choice fields; every form
// passes it through unchanged.
constexpr uint16_t KEY_ACCEPT = 0xF900;
// The automatic log-off has fired (set by KVSHELL's idle hook); forms,
// boxes and the help viewer return it at once.
constexpr uint16_t KEY_IDLE_TIMEOUT = 0xFA00;
// Moves of a field editor's cursor towards the mouse pointer; they never
// leave the editors.
constexpr uint16_t KEY_CURSOR_LEFT_BY = 0xFB00;
constexpr uint16_t KEY_CURSOR_RIGHT_BY = 0xFC00;
// A mouse click that activated no form item.
constexpr uint16_t KEY_MOUSE_OUTSIDE = 0xFD00;
constexpr uint16_t KEY_LIST_MOVED = 0xDA00;
constexpr uint16_t KEY_LIST_DOUBLE_CLICK = 0xDB00;
// The codes the screens hand themselves. Typed characters reach a screen
// as 01h..FFh (80h..FFh are the accented letters and symbols of code page
// 437) and real keys as scan codes up to A3h times 256, so these stand
// above both: typing a or e with an accent is only ever a character.
// A code the scroll list takes without moving.
constexpr uint16_t KEY_LIST_SWALLOWED = 0xDC00;
// A click on an entry row of a list that draws no entries itself.
constexpr uint16_t KEY_LIST_ENTRY_CLICK = 0xDD00;
// A menu editor's pending end: the next form run ends the editor as F10.
constexpr uint16_t KEY_EDITOR_END = 0xDE00;
// The file browser's own steps: search backward, search forward, load the
// directory tree.
constexpr uint16_t KEY_BROWSER_SEARCH_BACK = 0xE100;
constexpr uint16_t KEY_BROWSER_SEARCH_FORWARD = 0xE200;
constexpr uint16_t KEY_BROWSER_LOAD = 0xE300;
// Handed to the idle hook by the log-on screen: restart the idle timers.
constexpr uint16_t KEY_RESTART_IDLE_TIMERS = 0xFFFF;

}  // namespace kv
