#pragma once
// The Function Key Display pop-up of the Colors & Display screen (F8): for
// each of the shell's keys Alt-H, F1 to F5 and F10, whether KVSHELL takes
// it and whether its legend shows it, two bits a key of
// `function_key_flags`.

#include <array>
#include <cstdint>
#include <string_view>

#include "toolkit/form_item.h"
#include "toolkit/lowlevel/config_record.h"

namespace kv {

struct FunctionKeyRow {
  std::string_view label;
  uint16_t code;         // item code
  uint16_t show_bit;     // the shell shows it in its legend
  uint16_t active_bit;   // the shell takes the key
};

// In the order of the pop-up's rows. F6's bits are on no row and are never
// changed.
constexpr std::array<FunctionKeyRow, 7> FUNCTION_KEY_ROWS = {{
    {"Alt-H User-Defined Help", 0xDD00, FKEY_ALT_H_SHOWN, FKEY_ALT_H_ACTIVE},
    {"F1 Help", 0xE300, FKEY_F1_SHOWN, FKEY_F1_ACTIVE},
    {"F2 Maintenance", 0xE200, FKEY_F2_SHOWN, FKEY_F2_ACTIVE},
    {"F3 System Information", 0xE100, FKEY_F3_SHOWN, FKEY_F3_ACTIVE},
    {"F4 Project Id", 0xE000, FKEY_F4_SHOWN, FKEY_F4_ACTIVE},
    {"F5 Logoff/Logo", 0xDF00, FKEY_F5_SHOWN, FKEY_F5_ACTIVE},
    {"F10 Exit", 0xDE00, FKEY_F10_SHOWN, FKEY_F10_ACTIVE},
}};

// The choices of a key.
constexpr int FKEY_OFF = 0;                // neither bit
constexpr int FKEY_ACTIVE_NOT_SHOWN = 1;   // the active bit
constexpr int FKEY_ACTIVE_SHOWN = 2;       // both bits

// A key's choice in `flags`: a show bit without the active bit reads as off.
int function_key_value(uint16_t flags, const FunctionKeyRow& row);
// `flags` with the key's two bits set for `value`.
uint16_t with_function_key_value(uint16_t flags, const FunctionKeyRow& row, int value);

// The pop-up on `edited`: returns F2, Esc or F10; the word changes only on
// F2 and F10.
uint16_t function_key_display(ConfigRecord& edited);

// The legend and the seven choice items with the values of `edited`, as the
// current form.
void build_function_key_form(Form& form, const ConfigRecord& edited);

// The values of the current form's seven items into `function_key_flags`.
void store_function_keys(ConfigRecord& edited);

}  // namespace kv
