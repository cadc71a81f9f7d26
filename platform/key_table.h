#pragma once
// The escape sequences terminals send for their keys, and the BIOS key
// words (scan code x 256 + character) the PC keyboard gives for the same
// keys. The table holds the forms of xterm, rxvt, the Linux console and
// tmux/screen, and takes the terminal's own terminfo key strings on top.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pc {

struct TerminalCaps;

// BIOS key words of the keys the system names.
namespace keys {
constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kBackspace = 0x0E08, kCtrlBackspace = 0x0E7F,
                   kTab = 0x0F09, kShiftTab = 0x0F00, kF1 = 0x3B00, kF10 = 0x4400,
                   kHome = 0x4700, kUp = 0x4800, kPgUp = 0x4900, kLeft = 0x4B00, kRight = 0x4D00,
                   kEnd = 0x4F00, kDown = 0x5000, kPgDn = 0x5100, kIns = 0x5200, kDel = 0x5300,
                   kCtrlLeft = 0x7300, kCtrlRight = 0x7400, kCtrlEnd = 0x7500, kCtrlPgDn = 0x7600,
                   kCtrlHome = 0x7700, kCtrlPgUp = 0x8400, kCtrlC = 0x2E03;
}  // namespace keys

// Modifier bits as xterm encodes them in "CSI 1 ; m X" (m - 1).
enum : int { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

// The keys that have their own escape sequence on a terminal.
enum class NamedKey : uint8_t {
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// The BIOS key word of a named key with modifiers (kMod* bits); Ctrl wins
// over Alt, Alt over Shift, as a PC keyboard reports one of them.
uint16_t named_key_word(NamedKey key, int modifiers);

// The BIOS key word for Alt with a printable ASCII character (Alt-H 2300h),
// or 0 when the PC keyboard has no such key.
uint16_t alt_key_word(uint8_t ch);

class KeyTable {
 public:
  // Escape sequences and their key words, in the order added.
  const std::vector<std::pair<std::string, uint16_t>>& sequences() const { return sequences_; }

  // Adds a sequence, or gives an existing one a new key word.
  void add(std::string_view sequence, uint16_t key_word);
  // The key word of a whole sequence, 0 when unknown.
  uint16_t find(std::string_view sequence) const;

  // The byte the terminal's Backspace key sends (08h or 7Fh); the other of
  // the two is Ctrl-Backspace.
  uint8_t erase = 0x7F;

  // The common forms of xterm, rxvt, the Linux console and tmux/screen.
  static KeyTable builtin();
  // The built-in forms, then the terminal's terminfo key strings (which
  // win where they differ), and the erase character of the tty when it is
  // 08h or 7Fh (0 when unknown: terminfo's kbs decides).
  static KeyTable for_terminal(const TerminalCaps& caps, uint8_t tty_erase);

 private:
  std::vector<std::pair<std::string, uint16_t>> sequences_;
  // Where each sequence is in `sequences_`: the table is built at every
  // program start, with hundreds of forms.
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace pc
