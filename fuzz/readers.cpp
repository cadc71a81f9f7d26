#include "fuzz/readers.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/config_file.h"
#include "common/data_file.h"
#include "common/user_file.h"
#include "common/valid_names_file.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/program_records.h"
#include "usagelog/event_log.h"
#include "usagelog/legacy_usage_record.h"
#include "usagelog/usage_log_check.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_records.h"

namespace kvfuzz {

namespace {

void expect(bool condition, const char* reader, const char* what) {
  if (!condition) broken(reader, what);
}

void header_check(std::span<const uint8_t> input) {
  int checked = kv::check_data_file_header(input, kv::DATA_FILE_SIGNATURE);
  expect(checked == kv::DATA_FILE_OPEN || checked == kv::DATA_FILE_WRONG_SIGNATURE, "header", "check result");
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  int opened = kv::open_data_file(handle, "C:\\INPUT.DAT", kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE, 0);
  expect(opened >= 0 && opened <= 2, "header", "open result");
  expect((opened == kv::DATA_FILE_NOT_OPEN) == (handle == kv::CLOSED_HANDLE), "header", "handle");
  kv::close_handle(handle);
}

void config_records(std::span<const uint8_t> input) {
  // Records 0 to 2: inside, at the end and beyond short inputs.
  for (uint16_t n = 0; n < 3; ++n) {
    kv::ConfigRecord record;
    int result = kv::read_config("MENU.CNF", record, n);
    expect(result == kv::CONFIG_OK || result == kv::CONFIG_ERROR || result == kv::CONFIG_DISK_FULL, "read_config",
           "result");
  }
  if (input.size() >= kv::CONFIG_RECORD_SIZE) {
    kv::ConfigRecord record = kv::config_from_file_bytes(input.first<kv::CONFIG_RECORD_SIZE>());
    (void)record;
  }
}

void config_record_at(std::span<const uint8_t>) {
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  if (kv::open_data_file(handle, "MENU.CNF", kv::DATA_FILE_FLAGS, "", kv::DATA_FILE_NO_HEADER) != kv::DATA_FILE_OPEN) {
    return;
  }
  for (long offset : {0L, 6L, 6L + 1058L, 1L << 20}) {
    kv::ConfigRecord record;
    int result = kv::read_config_at(record, handle, offset);
    expect(result == kv::CONFIG_OK || result == kv::CONFIG_ERROR, "read_config_at", "result");
  }
  kv::close_handle(handle);
}

void user_record(std::span<const uint8_t>) {
  kv::UserRecord record;
  int result = kv::read_user_record("C:", "", record);
  expect(result == 0 || result == 1, "read_user_record", "result");
  kv::UserRecord loaded;
  kv::load_user_record("C:", "", loaded, 0);
}

void valid_lists(std::span<const uint8_t>) {
  for (int kind : {kv::VALID_USERS, kv::VALID_PROJECTS}) {
    kv::ValidNamesTable table;
    uint16_t count = 0;
    int result = kv::read_valid_list("C:", table, count, kind);
    expect(result == kv::VALID_LIST_NONE || result == kv::VALID_LIST_READ || result == kv::VALID_LIST_UNREADABLE,
           "read_valid_list", "result");
    expect(count <= kv::VALID_NAMES_COUNT, "read_valid_list", "count");
    expect(result == kv::VALID_LIST_READ || count == 0, "read_valid_list", "count without a list");
  }
}

// The usage log's state for a run on drive C: with every conversion
// question answered Yes.
void start_usage_log() {
  kv::reset_usage_log_state();
  kv::reset_program_records();
  kv::usage_log_state().data_directory = "C:\\";
  kv::usage_log_state().message_box = [](std::string_view, int) { return static_cast<int>('Y'); };
  kv::config().log_on_flags = kv::LOG_ON_USAGE_TRACKING;
}

void check_log(const char* reader, const std::string& name) {
  uint32_t count = 0;
  uint16_t version = 0;
  std::string text = name;
  int result = kv::check_usage_log(count, text, false, false, false, 23, true, version);
  expect(result == kv::USAGE_LOG_USABLE || result == kv::USAGE_LOG_UNUSABLE, reader, "check result");
  expect(result == kv::USAGE_LOG_USABLE || (count == 0 && version == 0), reader, "count of a refused log");
  text = name;
  result = kv::check_usage_log(count, text, true, false, false, 23, false, version);
  expect(result >= kv::USAGE_LOG_NOT_CONVERTED && result <= kv::USAGE_LOG_USABLE, reader, "conversion result");
  expect(version == 0 || version == 40 || version == 41 || version == 50 || version == 51, reader, "version");
}

void usage_log(std::span<const uint8_t>) {
  start_usage_log();
  check_log("usage log", "USAGE");
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  for (uint32_t n : {0u, 1u, 2u, 1000u}) {
    int got = kv::read_usage_record(handle, n);
    expect(got >= 0 && got <= static_cast<int>(kv::USAGE_RECORD_SIZE), "usage log", "read count");
    int ended = kv::end_usage_record(handle, n);
    expect(ended == kv::USAGE_RECORD_ENDED || ended == kv::USAGE_RECORD_UNCHANGED, "usage log", "end result");
  }
  uint32_t number = 0;
  kv::begin_usage_record(handle, "CMD", "Activity", number);
  expect(handle == kv::CLOSED_HANDLE, "usage log", "handle left open");
}

// The input behind the text header record of each older version, so the
// conversion runs over it.
void old_usage_logs(std::span<const uint8_t> input) {
  start_usage_log();
  for (uint16_t version : {kv::USAGE_LOG_VERSION_40, kv::USAGE_LOG_VERSION_41, kv::USAGE_LOG_VERSION_50}) {
    std::vector<uint8_t> bytes(kv::legacy_record_size(version), ' ');
    const std::string_view marker = version == kv::USAGE_LOG_VERSION_50 ? kv::LEGACY_MARKER_50 : kv::LEGACY_MARKER_4X;
    const size_t at = version == kv::USAGE_LOG_VERSION_40 ? kv::LEGACY_MARKER_OFFSET_40 : kv::LEGACY_MARKER_OFFSET_41;
    std::copy(marker.begin(), marker.end(), bytes.begin() + static_cast<long>(at));
    bytes.insert(bytes.end(), input.begin(), input.end());
    dos::Handle h = -1;
    if (dos::create_file("C:\\OLD.LOG", 0, h) != dos::kOk) return;
    uint32_t done = 0;
    dos::write_file(h, bytes.data(), static_cast<uint32_t>(bytes.size()), done);
    dos::close_file(h);
    check_log("old usage log", "OLD");
  }
}

void event_log(std::span<const uint8_t>) {
  start_usage_log();
  check_log("event log", "EXCPTION");
  kv::EventRecord record;
  kv::build_event_record(record, kv::user(), kv::EVENT_INVALID_USER);
  kv::append_event_record(record, kv::EXCEPTION_LOG_NAME);
}

constexpr std::array kReaders = {
    FuzzReader{"data-file header", "C:\\INPUT.DAT", "KV51 ", header_check},
    FuzzReader{"MENU.CNF", "C:\\MENU.CNF", "KV51 ", config_records},
    FuzzReader{"MENU.CNF by offset", "C:\\MENU.CNF", nullptr, config_record_at},
    FuzzReader{"user file", "C:\\00000000.USR", "KV51 ", user_record},
    FuzzReader{"valid names", "C:\\KV_VALID.LST", "KV51 ", valid_lists},
    FuzzReader{"usage log", "C:\\USAGE.LOG", "KV51 ", usage_log},
    FuzzReader{"old usage logs", "C:\\INPUT.DAT", nullptr, old_usage_logs},
    FuzzReader{"event log", "C:\\EXCPTION.LOG", "KV51 ", event_log},
};

}  // namespace

std::span<const FuzzReader> fuzz_readers() { return kReaders; }

void broken(const char* reader, const char* what) {
  std::fprintf(stderr, "%s: %s outside its interface\n", reader, what);
  std::abort();
}

}  // namespace kvfuzz
