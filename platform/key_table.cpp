/*
 * Builds the lookup from terminal escape sequences to BIOS key words, and settles which byte
 * counts as Backspace. builtin() expands short lists of keys into the many forms terminals send,
 * taking the words from named_key_word() and storing them through add(). for_terminal() starts
 * from that table and adds the terminal's own strings second, so that they replace built-in
 * meanings. index_ holds positions in sequences_, so the two must change together: removing or
 * reordering entries would make find() return the wrong word.
 */
#include "platform/key_table.h"

#include <array>
#include <cctype>

#include "platform/headless_console.h"
#include "platform/terminal_caps.h"

namespace pc {

namespace {

// One row of kNamedKeys. The rows must stay in the order of NamedKey, because named_key_word()
// uses the enum value as the row number without a range check.
struct KeyWords {
  uint16_t plain, shift, ctrl, alt;
};

// The enhanced keyboard's words; Shift leaves the cursor keys as they are
// (the shift state tells them apart).
constexpr std::array<KeyWords, 22> kNamedKeys = {{
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // Del
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
}};

// Takes n from 1 to 12 and relies on F1 to F12 being consecutive in NamedKey.
NamedKey function_key(int n) { return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + n - 1); }

// "CSI n ~" keys of the VT220 family (xterm, rxvt, tmux, the Linux console).
struct TildeKey {
  int number;
  NamedKey key;
};
// The numbers have gaps (16 and 22 are absent), so a function key can't be computed from its
// number. Home and End appear twice because terminals differ: some send 1 and 4, others 7 and 8.
constexpr TildeKey kTildeKeys[] = {
    {1, NamedKey::Home}, {2, NamedKey::Ins},  {3, NamedKey::Del},  {4, NamedKey::End},
    {5, NamedKey::PgUp}, {6, NamedKey::PgDn}, {7, NamedKey::Home}, {8, NamedKey::End},
    {11, NamedKey::F1},  {12, NamedKey::F2},  {13, NamedKey::F3},  {14, NamedKey::F4},
    {15, NamedKey::F5},  {17, NamedKey::F6},  {18, NamedKey::F7},  {19, NamedKey::F8},
    {20, NamedKey::F9},  {21, NamedKey::F10}, {23, NamedKey::F11}, {24, NamedKey::F12},
};

// "CSI X" / "SS3 X" keys of xterm's PC-style keyboard.
struct LetterKey {
  char letter;
  NamedKey key;
};
// C is Right and D is Left, the reverse of their order in NamedKey, so the letter can't serve as
// an enum offset.
constexpr LetterKey kLetterKeys[] = {
    {'A', NamedKey::Up},   {'B', NamedKey::Down}, {'C', NamedKey::Right}, {'D', NamedKey::Left},
    {'H', NamedKey::Home}, {'F', NamedKey::End},  {'P', NamedKey::F1},    {'Q', NamedKey::F2},
    {'R', NamedKey::F3},   {'S', NamedKey::F4},
};

struct CapabilityKey {
  const char* name;
  uint16_t word;
};

uint16_t modified(NamedKey key, int modifiers) { return named_key_word(key, modifiers); }

const CapabilityKey* capability_keys() {
  // Filled on the first call, since modified() runs at run time, and kept until the program ends.
  // The digit in names such as kUP5 is xterm's m: 5 - 1 = 4 is Ctrl, 3 - 1 = 2 is Alt. The row
  // with a null name must stay last, as it stops the search in for_terminal().
  static const CapabilityKey table[] = {
      {"kcuu1", keys::kUp},
      {"kcud1", keys::kDown},
      {"kcub1", keys::kLeft},
      {"kcuf1", keys::kRight},
      {"khome", keys::kHome},
      {"kend", keys::kEnd},
      {"kpp", keys::kPgUp},
      {"knp", keys::kPgDn},
      {"kich1", keys::kIns},
      {"kdch1", keys::kDel},
      {"kcbt", keys::kShiftTab},
      {"kent", keys::kEnter},
      {"kf1", 0x3B00}, {"kf2", 0x3C00}, {"kf3", 0x3D00}, {"kf4", 0x3E00}, {"kf5", 0x3F00},
      {"kf6", 0x4000}, {"kf7", 0x4100}, {"kf8", 0x4200}, {"kf9", 0x4300}, {"kf10", 0x4400},
      {"kf11", 0x8500}, {"kf12", 0x8600},
      {"kUP5", modified(NamedKey::Up, kModCtrl)},
      {"kDN5", modified(NamedKey::Down, kModCtrl)},
      {"kLFT5", modified(NamedKey::Left, kModCtrl)},
      {"kRIT5", modified(NamedKey::Right, kModCtrl)},
      {"kHOM5", modified(NamedKey::Home, kModCtrl)},
      {"kEND5", modified(NamedKey::End, kModCtrl)},
      {"kPRV5", modified(NamedKey::PgUp, kModCtrl)},
      {"kNXT5", modified(NamedKey::PgDn, kModCtrl)},
      {"kIC5", modified(NamedKey::Ins, kModCtrl)},
      {"kDC5", modified(NamedKey::Del, kModCtrl)},
      {"kUP3", modified(NamedKey::Up, kModAlt)},
      {"kDN3", modified(NamedKey::Down, kModAlt)},
      {"kLFT3", modified(NamedKey::Left, kModAlt)},
      {"kRIT3", modified(NamedKey::Right, kModAlt)},
      {"kHOM3", modified(NamedKey::Home, kModAlt)},
      {"kEND3", modified(NamedKey::End, kModAlt)},
      {"kPRV3", modified(NamedKey::PgUp, kModAlt)},
      {"kNXT3", modified(NamedKey::PgDn, kModAlt)},
      {"kIC3", modified(NamedKey::Ins, kModAlt)},
      {"kDC3", modified(NamedKey::Del, kModAlt)},
      {nullptr, 0},
  };
  return table;
}

}  // namespace

uint16_t named_key_word(NamedKey key, int modifiers) {
  const KeyWords& w = kNamedKeys[static_cast<size_t>(key)];
  // The order of these tests sets the priority. F1 with modifiers 5 (Ctrl and Shift) gives 5E00h,
  // the Ctrl word, and the Shift bit is dropped.
  if ((modifiers & kModCtrl) != 0) return w.ctrl;
  if ((modifiers & kModAlt) != 0) return w.alt;
  if ((modifiers & kModShift) != 0) return w.shift;
  return w.plain;
}

uint16_t alt_key_word(uint8_t ch) {
  // Space keeps its character in the low byte; the other Alt words returned here have 0 there.
  if (ch == ' ') return 0x3920;
  if (ch < 0x21 || ch > 0x7E) return 0;
  // The high byte is the scan code. For one of 02h the digit-row rule below gives 02h + 76h = 78h,
  // so the word is 7800h.
  uint8_t scan = static_cast<uint8_t>(key_word_for_char(ch) >> 8);
  if (scan == 0) return 0;
  // Alt with the digit row gives 78h..83h, the rest the key's scan code.
  if (scan >= 0x02 && scan <= 0x0D) return static_cast<uint16_t>((scan + 0x76) << 8);
  return static_cast<uint16_t>(scan << 8);
}

void KeyTable::add(std::string_view sequence, uint16_t key_word) {
  // The size before the append is the position a new entry will get. For a known sequence
  // try_emplace changes nothing and yields the old position, so the entry keeps its place and only
  // its word changes.
  auto [at, added] = index_.try_emplace(std::string(sequence), sequences_.size());
  if (!added) {
    sequences_[at->second].second = key_word;
    return;
  }
  sequences_.emplace_back(std::string(sequence), key_word);
}

uint16_t KeyTable::find(std::string_view sequence) const {
  // Only a whole sequence matches; the beginning of a longer one gives 0, like an unknown one.
  auto at = index_.find(std::string(sequence));
  return at == index_.end() ? 0 : sequences_[at->second].second;
}

KeyTable KeyTable::builtin() {
  KeyTable t;
  // A hex escape takes in every hex digit after it. '[' and 'O' are not hex digits, so both
  // strings start with a plain ESC byte.
  const std::string csi = "\x1b[", ss3 = "\x1bO";
  for (const LetterKey& k : kLetterKeys) {
    // Cursor keys in normal and application mode, F1-F4 as SS3.
    t.add(ss3 + k.letter, named_key_word(k.key, 0));
    // Depends on the cursor and editing keys standing before F1 in NamedKey. F1 to F4 get no bare
    // CSI form, only the ones with a modifier.
    bool cursor = k.key < NamedKey::F1;
    if (cursor) t.add(csi + k.letter, named_key_word(k.key, 0));
    // m is the modifier bits plus 1, so 2 to 8 covers each combination. CSI 1 ; 5 A gives bits 4,
    // Ctrl, and so 8D00h for Up.
    for (int m = 2; m <= 8; ++m) {
      // xterm: CSI 1 ; m X; older xterm and PuTTY: SS3 m X.
      t.add(csi + "1;" + std::to_string(m) + k.letter, named_key_word(k.key, m - 1));
      t.add(ss3 + std::to_string(m) + k.letter, named_key_word(k.key, m - 1));
    }
  }
  for (const TildeKey& k : kTildeKeys) {
    std::string n = std::to_string(k.number);
    t.add(csi + n + "~", named_key_word(k.key, 0));
    for (int m = 2; m <= 8; ++m)
      t.add(csi + n + ";" + std::to_string(m) + "~", named_key_word(k.key, m - 1));
    // rxvt: ^ for Ctrl, $ for Shift, @ for Ctrl-Shift.
    t.add(csi + n + "^", named_key_word(k.key, kModCtrl));
    t.add(csi + n + "$", named_key_word(k.key, kModShift));
    // Ctrl wins over Shift, so this stores the same word as the ^ form.
    t.add(csi + n + "@", named_key_word(k.key, kModCtrl | kModShift));
  }
  // rxvt: Shift-arrows CSI a..d, Ctrl-arrows SS3 a..d.
  const NamedKey rxvt_arrows[] = {NamedKey::Up, NamedKey::Down, NamedKey::Right, NamedKey::Left};
  // The letters a to d follow the order of rxvt_arrows: CSI b is Shift-Down (5000h, as without
  // Shift) and SS3 b is Ctrl-Down (9100h).
  for (int i = 0; i < 4; ++i) {
    char letter = static_cast<char>('a' + i);
    t.add(csi + letter, named_key_word(rxvt_arrows[i], kModShift));
    t.add(ss3 + letter, named_key_word(rxvt_arrows[i], kModCtrl));
  }
  // The Linux console: F1-F5 as CSI [ A..E.
  for (int i = 0; i < 5; ++i) t.add(csi + "[" + static_cast<char>('A' + i), named_key_word(function_key(i + 1), 0));
  t.add(csi + "Z", keys::kShiftTab);
  // The numeric keypad in application mode sends SS3 forms of its keys.
  t.add(ss3 + "M", keys::kEnter);
  const char* keypad = "*+,-./0123456789";
  // The letters j to y run parallel to ASCII '*' to '9', so the distance from '*' picks the
  // letter: '5' is 11 past '*', which gives 'u'.
  for (const char* p = keypad; *p != '\0'; ++p)
    t.add(ss3 + static_cast<char>('j' + (*p - '*')), key_word_for_char(static_cast<uint8_t>(*p)));
  // '=' lies outside that run, so its letter can't be computed the same way.
  t.add(ss3 + "X", key_word_for_char('='));
  return t;
}

KeyTable KeyTable::for_terminal(const TerminalCaps& caps, uint8_t tty_erase) {
  KeyTable t = builtin();
  uint8_t kbs = 0;
  for (const auto& [name, sequence] : caps.keys) {
    // kbs is only noted for the choice of erase below and gets no table entry. A kbs longer than
    // one byte is ignored.
    if (name == "kbs") {
      if (sequence.size() == 1) kbs = static_cast<uint8_t>(sequence[0]);
      continue;
    }
    // Single bytes (Enter, Tab) are the decoder's own business.
    if (sequence.size() < 2 || sequence[0] != '\x1b') continue;
    for (const CapabilityKey* k = capability_keys(); k->name != nullptr; ++k) {
      if (name == k->name) {
        // Replaces the built-in word if the sequence is already known: a khome of ESC [ 4 ~ would
        // turn that form from End into Home.
        t.add(sequence, k->word);
        break;
      }
    }
  }
  // A tty value other than 08h or 7Fh counts as unknown. With tty_erase 15h and kbs 08h, erase
  // becomes 08h; if neither fits, the default 7Fh stays.
  if (tty_erase == 0x08 || tty_erase == 0x7F) {
    t.erase = tty_erase;
  } else if (kbs == 0x08 || kbs == 0x7F) {
    t.erase = kbs;
  }
  return t;
}

}  // namespace pc
