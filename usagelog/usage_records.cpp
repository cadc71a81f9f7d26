#include "usagelog/usage_records.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/crt.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "usagelog/current_date_time.h"
#include "usagelog/day_numbers.h"
#include "usagelog/log_append.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_record.h"
#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {


std::string without_trailing_blanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

uint16_t flags() { return config().log_on_flags; }
bool project_log_on() { return (flags() & LOG_ON_PROJECT_ID) != 0; }
bool user_log_on() { return (flags() & LOG_ON_USER_NAME) != 0; }

int seconds_of(const TimeOfDay& t) { return t.hour * 3600 + t.minute * 60 + t.second; }

// The record is the signed-on user's: the names the log-on settings give
// now, and an activity that is not a log-on or log-off.
bool belongs_to_signed_on_user(const UsageRecord& record) {
  const UserRecord& u = user();
  const std::string project = project_log_on() ? text_of(u.project_id) : std::string(NO_NAME);
  const std::string name = user_log_on() ? text_of(u.user_name) : std::string(NO_NAME);
  const std::string activity = text_of(record.activity);
  return text_of(record.project_id) == project && text_of(record.user_name) == name &&
         !activity.starts_with(LOG_OFF_ACTIVITY) && !activity.starts_with(LOG_ON_ACTIVITY);
}

uint32_t elapsed_until(const UsageRecord& record, const DosDateTime& now) {
  int year = 0, month = 0, day = 0;
  unpack_dos_date(record.start_date, year, month, day);
  TimeOfDay start;
  unpack_dos_time(record.start_time, start.hour, start.minute, start.second);
  const int32_t days = days_between(year, month, day, now.year, now.month, now.day);
  return elapsed_seconds_between(days, seconds_of(start), seconds_of(now.time));
}

// The user's record that is still open: theirs, not ended yet, and of the
// activity the user record names (begin_usage_record names it there;
// without log-on every shell's records are None's, and the activity
// tells them apart).
bool is_open_record_of_user(const UsageRecord& record) {
  const std::string activity = text_of(user().activity);
  return belongs_to_signed_on_user(record) && record.elapsed_seconds == 0 &&
         (activity.empty() || text_of(record.activity) == activity);
}

// Reads record n into the current record; true when it is there whole and
// is the user's open record.
bool open_record_at(DataHandle& handle, uint32_t n) {
  return read_usage_record(handle, n) == static_cast<int>(USAGE_RECORD_SIZE) &&
         is_open_record_of_user(usage_log_state().current_record);
}

// The number of the user's open record, read into the current record; 0
// when there is none. The number kept since the record was begun is
// tried first. A deletion of usage records moves records only towards
// the start, so when the record is not there it is looked for below it,
// the nearest first (the latest begun of the user's records not ended).
uint32_t find_open_record(DataHandle& handle, uint32_t hint) {
  // A record that is not there whole (past the end, cut off) has nothing
  // to complete; writing it would make one up.
  if (open_record_at(handle, hint)) return hint;
  const long length = crt::filelength(handle);
  const long header = static_cast<long>(DATA_FILE_HEADER_SIZE);
  const uint32_t count =
      length > header ? static_cast<uint32_t>((length - header) / static_cast<long>(USAGE_RECORD_SIZE)) : 0;
  for (uint32_t n = std::min(hint - 1, count); n >= 1; --n) {
    if (open_record_at(handle, n)) return n;
  }
  return 0;
}

}  // namespace

bool is_denied_name(std::string_view field_text) {
  return same_text_ignoring_case(without_trailing_blanks(std::string(field_text)), DENIED_NAME);
}

int begin_usage_record(DataHandle& handle, std::string_view command, std::string_view activity,
                       uint32_t& record_number) {
  record_number = 0;
  UserRecord& u = user();
  UsageRecord& record = usage_log_state().current_record;
  record = UsageRecord{};
  const bool denied = is_denied_name(text_of(u.project_id));
  set_text(record.project_id, denied || !project_log_on() ? std::string(NO_NAME) : text_of(u.project_id));
  if (user_log_on()) {
    set_text(record.user_name, text_of(u.user_name));
  } else {
    set_text(record.user_name, NO_NAME);
    set_text(u.user_name, NO_NAME);
  }
  // The record says None; so must the user record when the record is
  // ended, or the two would not match. Settled also when the log takes
  // no record, so the user record does not depend on the log.
  if (denied) set_text(u.project_id, without_trailing_blanks(text_of(record.project_id)));

  UsageLogInUse log(handle);
  const std::string path = usage_log_path(configured_usage_log_name());
  if (log.open()) reopen_if_replaced(handle, path);
  if (!log.open() || !usage_log_is_current(handle)) return WRITE_FAILED;

  set_text(record.activity, activity);
  set_text(record.command, command);
  // The record is found again by it when it is ended.
  u.activity = {};
  set_text(u.activity, text_of(record.activity));
  const DosDateTime now = current_date_time();
  record.start_date = pack_dos_date(now.year, now.month, now.day);
  const int time = pack_dos_time(now.time.hour, now.time.minute, now.time.second);
  record.start_time = time < 0 ? 0 : static_cast<uint16_t>(time);
  record.idle_seconds = 0;
  record.elapsed_seconds = 0;

  std::array<uint8_t, USAGE_RECORD_SIZE> bytes{};
  encode(record, bytes);
  return append_log_record(handle, bytes, path, record_number);
}

int end_usage_record(DataHandle& handle, uint32_t record_number) {
  UsageLogInUse log(handle);
  const std::string path = usage_log_path(configured_usage_log_name());
  if (log.open()) reopen_if_replaced(handle, path);
  if (!log.open() || !usage_log_is_current(handle) || record_number == 0) {
    return USAGE_RECORD_UNCHANGED;
  }
  // The deletion of usage records takes the same lock: the record found
  // here stays where it is until it is written.
  SharedLogLock lock(handle, path);
  if (handle < 0 || !usage_log_is_current(handle)) return USAGE_RECORD_UNCHANGED;
  const uint32_t number = find_open_record(handle, record_number);
  if (number == 0) return USAGE_RECORD_UNCHANGED;
  UsageRecord& record = usage_log_state().current_record;
  record.elapsed_seconds = elapsed_until(record, current_date_time());
  record.idle_seconds = 0;
  switch (put_usage_record(handle, number)) {
    case WRITE_DONE: return USAGE_RECORD_ENDED;
    case WRITE_DISK_FULL: return USAGE_RECORD_NO_SPACE;
    default: return USAGE_RECORD_NOT_WRITTEN;
  }
}

bool withdraw_usage_record(DataHandle& handle, uint32_t record_number) {
  UsageLogInUse log(handle);
  return log.open() && usage_log_is_current(handle) && cut_last_log_record(handle, USAGE_RECORD_SIZE, record_number);
}

void trim_user_names() {
  UserRecord& u = user();
  set_text(u.user_name, without_trailing_blanks(text_of(u.user_name)));
  const std::string project = text_of(u.project_id);
  set_text(u.project_id, same_text_ignoring_case(project, NO_NAME) ? std::string(NO_NAME)
                                                                 : without_trailing_blanks(project));
}

}  // namespace kv
