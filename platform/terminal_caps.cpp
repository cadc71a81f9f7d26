/*
 * Builds the record of what a terminal can do, either from its terminfo entry or from fixed xterm
 * strings that need no database. Reading an entry starts with setupterm, because the lookups that
 * follow ask the entry it loaded. Strings with parameters are stored raw and go through expand
 * when their numbers are known, while those without are expanded once on loading. Both builders
 * end with derive, which takes the bare SGR numbers out of the finished strings so that several
 * changes can share one sequence.
 */
#include "platform/terminal_caps.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

// term.h defines a macro for every capability's long name (columns, lines,
// ...), so it is included here only, after our own headers.
#include <term.h>

namespace pc {

namespace {

// The key capabilities the decoder knows, with the extended names ncurses
// gives the modified cursor keys (5 = Ctrl, 3 = Alt, 2 = Shift).
constexpr const char* kKeyCapabilities[] = {
    "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend",  "kpp",   "knp",   "kich1",
    "kdch1", "kcbt",  "kbs",   "kf1",   "kf2",   "kf3",   "kf4",   "kf5",   "kf6",
    "kf7",   "kf8",   "kf9",   "kf10",  "kf11",  "kf12",  "kent",  "kUP5",  "kDN5",
    "kLFT5", "kRIT5", "kHOM5", "kEND5", "kPRV5", "kNXT5", "kIC5",  "kDC5",  "kUP3",
    "kDN3",  "kLFT3", "kRIT3", "kHOM3", "kEND3", "kPRV3", "kNXT3", "kIC3",  "kDC3",
};

std::string string_capability(const char* name) {
  char* value = tigetstr(name);
  // tigetstr answers null for a capability the entry lacks and -1 for a name that is not a string
  // capability. Both become the empty string, which stands for "absent" throughout this record.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// A capability without parameters, with its padding marks dropped.
std::string plain_capability(const char* name) { return expand(string_capability(name)); }

bool starts_with(std::string_view text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix simply compares
  // unequal.
  return text.substr(0, prefix.size()) == prefix;
}

// Terminals that follow xterm in the mouse protocol and the cursor-style
// sequence even where their terminfo entry does not say so.
bool xterm_family(std::string_view term) {
  for (std::string_view prefix : {"xterm", "tmux", "rxvt", "alacritty", "kitty", "foot",
                                  "wezterm", "vte", "gnome", "konsole", "st-", "contour"}) {
    if (starts_with(term, prefix)) return true;
  }
  // tmux started with its default TERM=screen still speaks xterm's mouse.
  return starts_with(term, "screen") && std::getenv("TMUX") != nullptr;
}

// "ESC [ params m" -> "params"; empty for any other form.
std::string sgr_parameters(const std::string& sequence) {
  // The shortest form accepted has one parameter character, so a bare ESC [ m gives empty. For ESC
  // [ 38;5;9 m, nine bytes long, the substr below takes 9 - 3 = 6 characters from position 2:
  // "38;5;9".
  if (sequence.size() < 4 || !starts_with(sequence, "\x1b[") || sequence.back() != 'm') return {};
  std::string params = sequence.substr(2, sequence.size() - 3);
  for (char c : params) {
    if ((c < '0' || c > '9') && c != ';') return {};
  }
  return params;
}

}  // namespace

// tiparm hands back a buffer that its next call reuses, so the text is copied into a string of our
// own before anything else is expanded.
std::string expand(const std::string& capability, int p1, int p2) {
  if (capability.empty()) return {};
  const char* out = tiparm(capability.c_str(), p1, p2);
  if (out == nullptr) return {};
  // Drop padding marks ($<5>, $<2*/>): a terminal emulator needs no delays.
  std::string result;
  for (const char* p = out; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        // Stops on the '>' and lets the loop's ++p step past it. A "$<" with no '>' after it is
        // copied as ordinary text.
        p = end;
        continue;
      }
    }
    result += *p;
  }
  return result;
}

void TerminalCaps::derive() {
  // Colour 1 serves as a probe: both colour strings must come out as ESC [ digits m before
  // sequences may be merged. The loops below can only turn the flag off again.
  ansi_sgr = colours > 0 && sgr_parameters(expand(setaf, 1)) != "" &&
             sgr_parameters(expand(setab, 1)) != "";
  // 256 or 88 colours give 16 usable entries, 8 to 15 give 8, and fewer than 8 give none. Entries
  // past that count are set to empty, so a second call leaves nothing stale.
  int usable = colours >= 16 ? 16 : (colours >= 8 ? 8 : 0);
  for (int i = 0; i < 16; ++i) {
    fg_params[static_cast<size_t>(i)] = i < usable ? sgr_parameters(expand(setaf, i)) : "";
    bg_params[static_cast<size_t>(i)] = i < usable ? sgr_parameters(expand(setab, i)) : "";
    if (i < usable && (fg_params[static_cast<size_t>(i)].empty() ||
                       bg_params[static_cast<size_t>(i)].empty()))
      ansi_sgr = false;
  }
  for (const std::string* attribute : {&bold, &blink, &smul, &rev}) {
    // A missing attribute does no harm to merging, but one that is present in another form rules
    // it out.
    if (!attribute->empty() && sgr_parameters(*attribute).empty()) ansi_sgr = false;
  }
}

TerminalCaps TerminalCaps::xterm_like(int colour_count) {
  TerminalCaps c;
  c.name = "xterm-256color";
  // %i adds one to both parameters, since callers count from 0 and the terminal from 1: row 0,
  // column 0 becomes ESC [ 1;1 H.
  c.cup = "\x1b[%i%p1%d;%p2%dH";
  c.hpa = "\x1b[%i%p1%dG";
  c.vpa = "\x1b[%i%p1%dd";
  c.cuf = "\x1b[%p1%dC";
  c.cuf1 = "\x1b[C";
  c.cub = "\x1b[%p1%dD";
  c.cub1 = "\b";
  c.cuu = "\x1b[%p1%dA";
  c.cud = "\x1b[%p1%dB";
  c.el = "\x1b[K";
  c.ed = "\x1b[J";
  c.clear = "\x1b[H\x1b[2J";
  c.sgr0 = "\x1b[m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.smul = "\x1b[4m";
  c.rev = "\x1b[7m";
  if (colour_count >= 16) {
    // Three ranges in one string: colour 3 gives ESC [ 33 m, colour 9 gives ESC [ 91 m (9 - 8 = 1
    // after the 9), and colour 200 gives ESC [ 38;5;200 m. The background string does the same
    // with 4, 10 and 48.
    c.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    c.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  } else {
    c.setaf = "\x1b[3%p1%dm";
    c.setab = "\x1b[4%p1%dm";
  }
  c.civis = "\x1b[?25l";
  c.cnorm = "\x1b[?12l\x1b[?25h";
  c.ss = "\x1b[%p1%d q";
  c.se = "\x1b[2 q";
  c.colours = colour_count;
  c.mouse_reporting = true;
  c.cursor_style = true;
  c.keys = {{"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"}, {"kcub1", "\x1bOD"}, {"kcuf1", "\x1bOC"},
            {"khome", "\x1bOH"}, {"kend", "\x1bOF"},  {"kpp", "\x1b[5~"},  {"knp", "\x1b[6~"},
            {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"}, {"kcbt", "\x1b[Z"}, {"kbs", "\x7f"},
            {"kf1", "\x1bOP"},   {"kf2", "\x1bOQ"},   {"kf3", "\x1bOR"},   {"kf4", "\x1bOS"},
            {"kf5", "\x1b[15~"}, {"kf6", "\x1b[17~"}, {"kf7", "\x1b[18~"}, {"kf8", "\x1b[19~"},
            {"kf9", "\x1b[20~"}, {"kf10", "\x1b[21~"}};
  // Comes last, as it reads the colour count, the colour strings and the attributes set above.
  c.derive();
  return c;
}

std::optional<TerminalCaps> TerminalCaps::from_terminfo(const char* term, int fd,
                                                        std::string& error) {
  int status = 0;
  // With a status pointer given, setupterm returns an error instead of printing a message and
  // ending the program.
  if (setupterm(term, fd, &status) != 0) {
    const char* shown = term != nullptr ? term : std::getenv("TERM");
    error = std::string("The terminal type \"") + (shown != nullptr ? shown : "") +
            "\" is not known to terminfo.";
    return std::nullopt;
  }
  TerminalCaps c;
  const char* env_term = term != nullptr ? term : std::getenv("TERM");
  c.name = env_term != nullptr ? env_term : "";
  // Kept with its % codes and any padding; expand deals with both once the position is known.
  c.cup = string_capability("cup");
  c.hpa = string_capability("hpa");
  c.vpa = string_capability("vpa");
  c.cuf = string_capability("cuf");
  c.cuf1 = plain_capability("cuf1");
  c.cub = string_capability("cub");
  c.cub1 = plain_capability("cub1");
  c.cuu = string_capability("cuu");
  c.cud = string_capability("cud");
  // An entry without cr keeps the record's default "\r"; bel below works the same way.
  if (std::string cr_value = plain_capability("cr"); !cr_value.empty()) c.cr = cr_value;
  c.el = plain_capability("el");
  c.ed = plain_capability("ed");
  c.clear = plain_capability("clear");
  c.sgr0 = plain_capability("sgr0");
  c.bold = plain_capability("bold");
  c.blink = plain_capability("blink");
  c.smul = plain_capability("smul");
  c.rev = plain_capability("rev");
  c.setaf = string_capability("setaf");
  c.setab = string_capability("setab");
  c.civis = plain_capability("civis");
  c.cnorm = plain_capability("cnorm");
  c.ss = string_capability("Ss");
  c.se = plain_capability("Se");
  if (std::string bell_value = plain_capability("bel"); !bell_value.empty()) c.bel = bell_value;
  int count = tigetnum("colors");
  // Colours count only when both can be set. A negative count, tigetnum's answer for an absent
  // number, also ends as 0.
  c.colours = count > 0 && !c.setaf.empty() && !c.setab.empty() ? count : 0;
  // tigetflag gives -1 for a name that is not a flag, so only a positive answer counts as yes.
  c.auto_margins = tigetflag("am") > 0;
  c.delayed_wrap = tigetflag("xenl") > 0;
  bool xterm = xterm_family(c.name);
  std::string mouse_key = string_capability("kmous");
  c.mouse_reporting = xterm || mouse_key == "\x1b[<";
  // These three steps depend on their order: the xterm family gets a style string first, then any
  // terminal with a style string gets a way back, and cursor_style reports the outcome.
  if (c.ss.empty() && xterm) c.ss = "\x1b[%p1%d q";
  if (!c.ss.empty() && c.se.empty()) c.se = "\x1b[0 q";
  c.cursor_style = !c.ss.empty();
  if (c.clear.empty() && !c.ed.empty()) c.clear = expand(c.cup, 0, 0) + c.ed;
  for (const char* name : kKeyCapabilities) {
    std::string value = string_capability(name);
    // Keys the entry lacks are left out, so no key is ever stored with an empty sequence. Strings
    // go in unexpanded, in the order of the table.
    if (!value.empty()) c.keys.emplace_back(name, value);
  }
  c.derive();
  return c;
}

bool announces_direct_colour(const char* colorterm) {
  // Must come before the string_view, which cannot be built from null. The comparison is exact, so
  // "TrueColor" does not count.
  if (colorterm == nullptr) return false;
  std::string_view v(colorterm);
  return v == "truecolor" || v == "24bit";
}

}  // namespace pc
