#pragma once
// The Passwords pop-up of the Program Configuration screen (F8): the
// passwords asked before the exit to DOS, before maintenance and at the
// file-integrity prompts, typed into masked fields of the working copy.

#include <cstdint>
#include <string_view>

#include "toolkit/form_item.h"

#include "toolkit/lowlevel/config_record.h"

namespace kv {

// Edits the three passwords of `working` in place and returns the key that
// closed the pop-up: F2 (kept), Esc (every edit undone) or F10 (kept, and
// the caller saves and ends). The fields show shade characters, never the
// text; a password changed to a new one is typed a second time before it
// is kept, and when the two differ the old one stays, with a message.
uint16_t edit_passwords(ConfigRecord& working);

// A password field: 16 characters, any character, shown as shades.
constexpr int PASSWORD_LENGTH = 16;
constexpr int PASSWORD_FIELD_OPTIONS = 0x0040 | FIELD_MASKED;

// Asks for a new `password` of `what` a second time: true when the second
// entry matches it; false on Esc, or after the message that the two
// entries differ.
bool confirm_new_password(std::string_view what, std::string_view password);

// The texts of the second entry and of a mismatch.
constexpr const char* CONFIRM_PASSWORD_LINE = "Type The New Password Again For";
constexpr const char* PASSWORD_MISMATCH_LINE = "The Two Entries Differ.";
constexpr const char* PASSWORD_KEPT_LINE = "The Old Password Is Kept For";

}  // namespace kv
