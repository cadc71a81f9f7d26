#pragma once
// The shell's gate: the logo and log-on screen with its user name and
// project ID checked against KV_VALID.LST and their passwords, the
// project-ID dialog of F4 and of options that change the project, and the
// password prompt of option, exit and maintenance passwords. Refused
// log-ons are recorded in EXCPTION.LOG, log-ons in LOGINOUT.LOG.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/valid_names_table.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

// The kinds of entry of the log-on box.
constexpr int ENTRY_PROJECT_ID = 0;
constexpr int ENTRY_USER_NAME = 1;
constexpr int ENTRY_USER_PASSWORD = 2;
constexpr int ENTRY_PROJECT_PASSWORD = 3;

// Results of enter_log_on_item.
constexpr int ENTRY_ACCEPTED = 0;
constexpr int ENTRY_FAILED = 3;  // three counted tries failed
// (and 27 for Esc)

constexpr int NAME_LENGTH = 10;
constexpr int PASSWORD_LENGTH = 16;
constexpr int LOG_ON_TRIES = 3;

// A valid-names list as the log-on reads it from KV_VALID.LST.
struct ValidNameList {
  ValidNamesTable table;
  int count = 0;  // used entries
  // The list exists but could not be read: no name is taken, so a damaged
  // file never opens the gate.
  bool damaged = false;
};

// Reads the user (VALID_USERS) or project (VALID_PROJECTS) list of the
// data directory. A missing list leaves it empty: every name is taken.
void read_log_on_list(ValidNameList& list, int kind);

// 0 when `name` matches a used entry (ignoring case, over the entry's 10
// characters; the first in table order wins, `index` set), or when the
// list is empty and the name is not (index -1). 1 when not found, for an
// empty name and for a damaged list (index -1).
int find_valid_name(std::string_view name, const ValidNameList& list, int& index);

// 1 when every character of a typed user name or project ID is a DOS
// file-name character: the names go into batch-file lines.
bool is_log_on_name(std::string_view name);

// One entry of the log-on box: the name or password of `kind`, up to three
// counted tries, into `target`. With `first_box` set (it is then cleared)
// the box is drawn first. For the password kinds `index` names the entry
// whose password is asked; for names it receives the entry found (-1 when
// the name was not looked up). 0 accepted, 3 three failed tries, 27 Esc.
int enter_log_on_item(std::string& target, std::string_view item_name, int& first_box,
                      const ValidNameList& list, int kind, int& index);

// The user step and the project step as configured: 1 when accepted, 0
// after Esc or three failures (the caller shows the logo again).
int log_on(UserRecord& user);

// The logo and the log-on, round after round until a log-on succeeds, or
// once through when no log-on is configured; 1.
int show_logo_and_log_on(UserRecord& user);

// The project-ID dialog (`item` is "Project Id"): 1 when a project was
// accepted and stored in the user record, 0 when cancelled or refused,
// KEY_IDLE_TIMEOUT when the automatic log-off fired meanwhile.
int project_id_dialog(UserRecord& user, std::string_view item);

// A failed try of the project dialog on its message row `bottom_row`
// between `left` and `right`: error beep, the field cleared, and on the
// third failure (`tries` restarts at 0) the event goes to EXCPTION.LOG and
// the result is 1. Otherwise "Invalid <item> - Try Again" until a key; a
// printable key that the field takes starts the next try (into `field`).
// 1 also for Esc; KEY_IDLE_TIMEOUT when the log-off fired; else 0.
int show_invalid_entry(std::string& field, uint16_t event_code, std::string_view item, int& tries,
                       int bottom_row, int left, int right, UserRecord& user, bool name_field);

// The password prompt: 0 right or none stored, 1 wrong after the tries of
// the password box, 27 Esc, KEY_IDLE_TIMEOUT.
int ask_password(std::string_view stored, std::string_view item, int length);

// The logo display the log-on screen calls (show_logo and
// restore_text_display unless a test puts others). It fills the display
// codes of the main and the second display: -3 nothing done, -2 no usable
// logo, -1 the text logo, 0 and up a picture of that display type.
struct LogoHooks {
  std::function<void(uint8_t adapter, uint8_t second_adapter, std::string& name, int& state,
                     int& second_state, std::string_view directory)>
      show_logo;
  // Back to text mode after a logo was shown.
  std::function<void(int state, int second_state)> restore_text_display;
};

LogoHooks& logo_hooks();
void reset_logo_hooks();

}  // namespace kv
