#pragma once
// The editor of the valid user names and project IDs of KV_VALID.LST (F3
// and F4 of the Program Configuration screen): the 225 entries of a list
// on three pages of 75 fields, with a scroll bar; names are kept unique in
// their first eight characters, the signed-on user's entry cannot be
// deleted, passwords are typed into a masked pop-up, and the list is saved
// sorted with the empty entries last.

#include <cstdint>
#include <string_view>

#include "common/valid_names_table.h"

namespace kv {

constexpr std::string_view USER_NAMES_TITLE = "V A L I D   U S E R   N A M E";
constexpr std::string_view PROJECT_IDS_TITLE = "V A L I D   P R O J E C T   I D";
constexpr std::string_view SAVE_FAILED_MESSAGE = "ERROR:\nCannot Save File To Disk.";

// Item code of the pop-up's password field, and the code the editor takes
// for F10 in it (save and leave).
constexpr uint16_t PASSWORD_FIELD_CODE = 0xFF00;
constexpr uint16_t PASSWORD_SAVE_AND_LEAVE = 0xFC00;
// Item code of the click area over the scroll bar.
constexpr uint16_t NAMES_SCROLL_BAR_CODE = 0xFB00;

// Edits the list of `kind` (VALID_NAMES_USERS or VALID_NAMES_PROJECTS) and
// returns Esc or F10. Leaving with changes saves them (asked with Esc);
// a save that fails is shown and the editor stays, so nothing is lost.
uint16_t edit_valid_names(int kind);

// Sort orders of the names: their text within the first 10 characters,
// trailing blanks and NULs alike, A-Z as a-z. An empty name is the
// smallest. True when `a` goes before `b`.
bool compare_names_asc(const ValidNameEntry& a, const ValidNameEntry& b);
bool compare_names_desc(const ValidNameEntry& a, const ValidNameEntry& b);

// The list as it is saved: the used entries in ascending order of their
// names, then the empty ones.
void sort_valid_names(ValidNamesTable& table);

// Whether two names are the same in their first eight characters, as the
// uniqueness of a list asks (ignoring case; trailing blanks and NULs
// alike).
bool same_first_eight(const ValidNameEntry& a, const ValidNameEntry& b);

// The entry emptied as a delete leaves it: blanks, with 0 starting the
// name and the password.
void delete_valid_name(ValidNameEntry& entry);

// The password pop-up of `entry` ("Password for 'name'"), a masked field
// of 16 characters. Enter or F10 keep what was typed (a new password only
// when it was typed the same way twice), Esc the old one; `changed` is
// set when the password changed. Returns Enter, Esc or F10.
uint16_t password_dialog(ValidNameEntry& entry, bool& changed);

// Copies `typed` (cut to 16 characters, zero-filled) into the entry's
// password when it differs from it: 1 then, else 0.
int store_password_field(ValidNameEntry& entry, std::string_view typed);

}  // namespace kv
