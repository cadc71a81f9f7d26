#pragma once
// What the host terminal can do, as its terminfo entry describes it: the
// strings that move the cursor, set colours and attributes, and the byte
// sequences its keys send. The renderer and the key decoder read only this
// record, so tests can hand them a fixed terminal.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pc {

struct TerminalCaps {
  std::string name;  // the terminal type (TERM)

  // Output capabilities in terminfo form (parameters as %p1..%p2).
  std::string cup;   // move to row %p1, column %p2
  std::string hpa;   // move to column %p1 on the same row
  std::string vpa;   // move to row %p1 in the same column
  std::string cuf;   // move %p1 columns right
  std::string cuf1;  // one column right
  std::string cub;   // move %p1 columns left
  std::string cub1;  // one column left
  std::string cuu;   // move %p1 rows up
  std::string cud;   // move %p1 rows down
  std::string cr = "\r";
  std::string el;     // erase to the end of the line
  std::string ed;     // erase to the end of the screen
  std::string clear;  // home the cursor and erase the screen
  std::string sgr0;   // every attribute off
  std::string bold, blink, smul, rev;
  std::string setaf, setab;  // foreground and background colour %p1
  std::string civis, cnorm;  // cursor hidden and normal
  std::string ss, se;        // cursor style %p1 (DECSCUSR) and back to the default
  std::string bel = "\a";
  int colours = 8;                 // 0 for a terminal without colours
  // The terminal takes 24-bit colours (SGR 38;2 and 48;2), as it announces
  // through COLORTERM.
  bool direct_colour = false;
  bool auto_margins = true;        // am: writing the last column wraps
  bool delayed_wrap = true;  // xenl: ... but only at the next character

  // Whether the terminal reports the mouse in the xterm SGR form and takes
  // the cursor-style sequence.
  bool mouse_reporting = false;
  bool cursor_style = false;

  // Key strings by terminfo capability name ("kcuu1", "kf1", ...).
  std::vector<std::pair<std::string, std::string>> keys;

  // A typical xterm with `colours` colours, independent of the host's
  // terminfo database.
  static TerminalCaps xterm_like(int colours = 256);

  // Reads the terminfo entry of `term` (the TERM value; null for the
  // environment's). Returns none and sets `error` when there is no entry.
  static std::optional<TerminalCaps> from_terminfo(const char* term, int fd, std::string& error);

  // SGR parameters derived from setaf/setab when they have the ANSI form
  // ESC [ n m, so that several changes fit into one sequence; empty when a
  // colour's string has another form.
  std::array<std::string, 16> fg_params, bg_params;
  bool ansi_sgr = false;
  // Fills the derived fields above from the capability strings.
  void derive();
};

// Whether a COLORTERM value announces 24-bit colour ("truecolor", "24bit").
bool announces_direct_colour(const char* colorterm);

// A capability with its parameters filled in (padding marks dropped);
// empty when the capability is empty or malformed.
std::string expand(const std::string& capability, int p1 = 0, int p2 = 0);

}  // namespace pc
