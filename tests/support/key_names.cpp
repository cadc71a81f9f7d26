/*
 * Turns a key word into a readable name followed by its hex code. The table is asked first, then
 * the low byte as a character, and the high byte is shown as a scan code only when the low byte is
 * 0.
 */
#include "support/key_names.h"

#include <cstdio>
#include <map>

namespace kvtest {

std::string key_name(uint16_t key_word) {
  static const std::map<uint16_t, const char*> names = {
      {0x1C0D, "Enter"},      {0x011B, "Esc"},       {0x0E08, "Backspace"},
      {0x0E7F, "Ctrl-Backspace"}, {0x0F09, "Tab"},   {0x0F00, "Shift-Tab"},
      {0x3B00, "F1"},  {0x3C00, "F2"},  {0x3D00, "F3"},  {0x3E00, "F4"},  {0x3F00, "F5"},
      {0x4000, "F6"},  {0x4100, "F7"},  {0x4200, "F8"},  {0x4300, "F9"},  {0x4400, "F10"},
      {0x8500, "F11"}, {0x8600, "F12"}, {0x4700, "Home"}, {0x4800, "Up"}, {0x4900, "PgUp"},
      {0x4B00, "Left"}, {0x4D00, "Right"}, {0x4F00, "End"}, {0x5000, "Down"}, {0x5100, "PgDn"},
      {0x5200, "Ins"}, {0x5300, "Del"}, {0x7300, "Ctrl-Left"}, {0x7400, "Ctrl-Right"},
      {0x7500, "Ctrl-End"}, {0x7600, "Ctrl-PgDn"}, {0x7700, "Ctrl-Home"}, {0x8400, "Ctrl-PgUp"},
      {0x8D00, "Ctrl-Up"}, {0x9100, "Ctrl-Down"}, {0x2E03, "Ctrl-C"}, {0x0300, "Ctrl-@"},
  };
  char code[16];
  std::snprintf(code, sizeof code, "%04Xh", key_word);
  auto it = names.find(key_word);
  std::string name;
  // The table goes first because Enter, 1C0Dh, would otherwise come out as Ctrl-M.
  if (it != names.end()) {
    name = it->second;
  } else if ((key_word & 0xFF) >= 0x20 && (key_word & 0xFF) < 0x7F) {
    name = std::string(1, static_cast<char>(key_word & 0xFF));
  } else if ((key_word & 0xFF) >= 1 && (key_word & 0xFF) <= 26) {
    // Low bytes 1 to 26 map to A to Z, so 1E01h gives Ctrl-A.
    name = std::string("Ctrl-") + static_cast<char>('A' + (key_word & 0xFF) - 1);
  } else if ((key_word & 0xFF) == 0 && key_word != 0) {
    // 1E00h gives "scan 30".
    name = "scan " + std::to_string(key_word >> 8);
  } else {
    // Left for 0000h and for low bytes such as 80h that no case above takes.
    name = "char";
  }
  return name + " (" + code + ")";
}

}  // namespace kvtest
