#include "fuzz/readers.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "common/config_file.h"
#include "common/data_file.h"
#include "common/user_file.h"
#include "common/valid_names_file.h"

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

constexpr std::array kReaders = {
    FuzzReader{"data-file header", "C:\\INPUT.DAT", "KV51 ", header_check},
    FuzzReader{"MENU.CNF", "C:\\MENU.CNF", "KV51 ", config_records},
    FuzzReader{"MENU.CNF by offset", "C:\\MENU.CNF", nullptr, config_record_at},
    FuzzReader{"user file", "C:\\00000000.USR", "KV51 ", user_record},
    FuzzReader{"valid names", "C:\\KV_VALID.LST", "KV51 ", valid_lists},
};

}  // namespace

std::span<const FuzzReader> fuzz_readers() { return kReaders; }

void broken(const char* reader, const char* what) {
  std::fprintf(stderr, "%s: %s outside its interface\n", reader, what);
  std::abort();
}

}  // namespace kvfuzz
