#include "common/user_file.h"

#include <array>

#include "common/data_file.h"
#include "common/scrambler.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/file_services.h"

namespace kv {

namespace {

constexpr int kNormalAttributes = 0;

bool exists(std::string_view path) { return crt::access(path, crt::ACCESS_EXISTS) == 0; }

std::string file_name_with(std::string_view drive, std::string_view directory, const UserRecord& record,
                           const char* extension) {
  return std::string(drive) + std::string(directory) +
         crt::format("\\%05u%03u.%s", static_cast<unsigned>(record.user_number),
                     static_cast<unsigned>(record.name_suffix), extension);
}

// 1 with `record` replaced when `path` holds a user record.
int read_from(const std::string& path, UserRecord& record) {
  DataHandle handle = CLOSED_HANDLE;
  int opened = open_data_file(handle, path, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, 0);
  if (opened != DATA_FILE_OPEN) {
    // Another signature: the bytes are not a user record of this system.
    close_handle(handle);
    return 0;
  }
  std::array<uint8_t, USER_RECORD_SIZE> bytes{};
  int got = read_record(handle, bytes, DATA_FILE_HEADER_SIZE, 1, -1);
  close_handle(handle);
  if (got != static_cast<int>(bytes.size())) return 0;
  scramble_buffer(bytes, SCRAMBLE_KEY_USER);
  record = decode<UserRecord>(bytes);
  return 1;
}

// Writes the file under `path` whole: WRITE_DONE, else the failure with
// nothing left behind.
int write_to(const std::string& path, const UserRecord& record) {
  DataHandle handle = CLOSED_HANDLE;
  if (open_data_file(handle, path, DATA_FILE_FLAGS | crt::OPEN_CREAT | crt::OPEN_TRUNC, DATA_FILE_SIGNATURE,
                     DATA_FILE_CREATE) != DATA_FILE_OPEN) {
    // A header that found no room is a full disk too.
    const int result = crt::last_error() == dos::kDiskFull ? WRITE_DISK_FULL : WRITE_FAILED;
    close_handle(handle);
    return result;
  }
  std::array<uint8_t, USER_RECORD_SIZE> bytes{};
  encode(record, bytes);
  scramble_buffer(bytes, SCRAMBLE_KEY_USER);
  int result = put_record(handle, bytes, DATA_FILE_HEADER_SIZE, 0, true);
  if (close_handle(handle) != 0 && result == WRITE_DONE) result = WRITE_FAILED;
  if (result != WRITE_DONE) crt::unlink(path);
  return result;
}

}  // namespace

std::string user_file_name(std::string_view drive, std::string_view directory, const UserRecord& record) {
  return file_name_with(drive, directory, record, "USR");
}

std::string user_save_name(std::string_view drive, std::string_view directory, const UserRecord& record) {
  return file_name_with(drive, directory, record, "US$");
}

UserRecord default_user_record(uint16_t user_number, uint16_t name_suffix) {
  UserRecord record;
  set_text(record.menu_name, DEFAULT_MENU_NAME);
  set_text(record.project_state, NO_PROJECT);
  record.user_number = user_number;
  record.name_suffix = name_suffix;
  return record;
}

int read_user_record(std::string_view drive, std::string_view directory, UserRecord& record) {
  const std::string path = user_file_name(drive, directory, record);
  if (exists(path)) return read_from(path, record);
  // A save that has removed the old file and not yet renamed the new one.
  return read_from(user_save_name(drive, directory, record), record);
}

int save_user_record(std::string_view drive, std::string_view directory, const UserRecord& record) {
  const std::string path = user_file_name(drive, directory, record);
  const std::string saved = user_save_name(drive, directory, record);
  if (const int result = write_to(saved, record); result != WRITE_DONE) return result;
  // DOS renames over no file: the old one goes first, and until the new
  // one has its name a reader takes it from the save name. A read-only
  // user file cannot go, so the save fails and the old record stays.
  if (exists(path) && crt::unlink(path) != 0) {
    crt::unlink(saved);
    return WRITE_FAILED;
  }
  if (crt::rename(saved, path) != 0) return WRITE_FAILED;
  set_file_attributes(path, kNormalAttributes);
  return WRITE_DONE;
}

int write_user_record(std::string_view drive, std::string_view directory, const UserRecord& record) {
  return save_user_record(drive, directory, record) == WRITE_DONE ? 1 : 0;
}

void load_user_record(std::string_view drive, std::string_view directory, UserRecord& record,
                      uint16_t user_number) {
  const uint16_t suffix = record.name_suffix;
  record.user_number = user_number;
  if (read_user_record(drive, directory, record) != 1) {
    record = default_user_record(user_number, suffix);
    return;
  }
  BreakByteSetter set_break_byte = common_state().set_break_byte;
  if (record.break_byte != 0 && set_break_byte) set_break_byte(record.break_byte);
}

void set_break_byte_hook(BreakByteSetter setter) { common_state().set_break_byte = setter; }

}  // namespace kv
