#pragma once
// How a PC attribute byte looks on the host terminal: colours in the
// terminal's numbering and the attributes bold, blink, underline and
// reverse. Colour modes follow the CGA/EGA/VGA rules (foreground bits 0-3,
// background bits 4-6, bit 7 blinking or a bright background); mode 7
// follows the monochrome adapter's rules.

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal_caps.h"

namespace pc {

struct Pen {
  int8_t fg = -1;  // terminal colour number; -1 the terminal's default
  int8_t bg = -1;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool operator==(const Pen&) const = default;
};

// What decides the look of an attribute besides the byte itself.
struct PenRules {
  int colours = 16;            // the terminal's colours: 16 or more, 8, or 0
  bool blink_enabled = false;  // attribute bit 7 blinks (else: bright background)
  bool mono = false;           // monochrome adapter rules (mode 7)
  bool operator==(const PenRules&) const = default;
};

// The terminal colour number of PC colour 0..15. The PC numbers blue 1 and
// red 4 the other way round from the terminal (and brown 6 is its yellow 3).
int terminal_colour(int pc_colour, int colours);

Pen pen_for_attribute(uint8_t attribute, const PenRules& rules);

// Whether a monochrome attribute shows nothing (00h, 08h, 80h, 88h).
bool mono_invisible(uint8_t attribute);

// The bytes that change the terminal's pen from `from` to `to`; with
// `from_known` false the terminal's pen is unknown and is reset first.
std::string pen_change(const Pen& from, bool from_known, const Pen& to, const TerminalCaps& caps);

// The pens of all 256 attributes under one set of rules.
class PenTable {
 public:
  void build(const PenRules& rules);
  const Pen& operator[](uint8_t attribute) const { return pens_[attribute]; }
  const PenRules& rules() const { return rules_; }

 private:
  PenRules rules_;
  std::array<Pen, 256> pens_{};
};

}  // namespace pc
