/*
 * Builds usage events and appends them to the event logs. write_log_off_event checks the
 * configuration, has build_event_record stamp the user and the current time, and passes the record
 * to append_event_record, which opens the log, gives it a header if needed and closes it again.
 * The caller is not told whether the event was written.
 */
#include "usagelog/event_log.h"

#include <array>
#include <string>

#include "common/data_file.h"
#include "platform/crt.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "usagelog/current_date_time.h"
#include "usagelog/log_append.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_records.h"

namespace kv {

void build_event_record(EventRecord& out, const UserRecord& user, uint16_t event_code) {
  out = EventRecord{};
  const std::string project = text_of(user.project_id);
  const std::string name = text_of(user.user_name);
  set_text(out.project_id, project.empty() ? std::string(NO_NAME) : project);
  set_text(out.user_name, name.empty() ? std::string(NO_NAME) : name);
  out.event_code = event_code;
  const DosDateTime now = current_date_time();
  out.event_date = pack_dos_date(now.year, now.month, now.day);
  // An invalid time packs to -1, which would turn into 0xFFFF in the 16-bit field; it is stored as
  // 0, midnight, instead.
  const int time = pack_dos_time(now.time.hour, now.time.minute, now.time.second);
  out.event_time = time < 0 ? 0 : static_cast<uint16_t>(time);
}

void append_event_record(const EventRecord& record, std::string_view file_name) {
  DataHandle handle = CLOSED_HANDLE;
  const int opened =
      open_data_file(handle, data_file_path(file_name), DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, DATA_FILE_CREATE);
  // A file without a whole header holds nothing yet (another program may
  // be creating it this moment) and is given its header; a file with a
  // header of its own is someone else's and is left alone.
  const bool short_file = opened == DATA_FILE_WRONG_SIGNATURE &&
                          crt::filelength(handle) < static_cast<long>(DATA_FILE_HEADER_SIZE);
  // The order matters: complete_short_header runs only for a short file, so a full header with
  // another signature is never overwritten.
  const bool ours = opened == DATA_FILE_OPEN || (short_file && complete_short_header(handle));
  if (ours) {
    std::array<uint8_t, EVENT_RECORD_SIZE> bytes{};
    encode(record, bytes);
    uint32_t number = 0;
    // The size of `bytes` is also the record width used to find the end: a 70-byte log has (70 -
    // 6) / 26 = 2 whole records, so this one becomes number 3. The number is not needed here.
    append_log_record(handle, bytes, data_file_path(file_name), number);
  }
  close_handle(handle);
}

void write_log_off_event(UserRecord& user) {
  const uint16_t flags = config().log_on_flags;
  const bool tracking = (flags & LOG_ON_USAGE_TRACKING) != 0;
  const bool log_on = (flags & (LOG_ON_USER_NAME | LOG_ON_PROJECT_ID)) != 0;
  const bool log_times = (flags & LOG_ON_LOG_TIMES) != 0;
  if (tracking && log_on && log_times) {
    EventRecord record;
    build_event_record(record, user, EVENT_LOG_OFF);
    append_event_record(record, LOG_IN_OUT_LOG_NAME);
  }
  user.usage_record_number = 0;
}

}  // namespace kv
