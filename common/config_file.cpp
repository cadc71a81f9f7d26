#include "common/config_file.h"

#include "common/config_defaults.h"
#include "common/scrambler.h"
#include "platform/dos.h"

namespace kv {

namespace {

constexpr int kSeekSet = 0;

void swap_passwords(std::span<uint8_t, CONFIG_RECORD_SIZE> bytes) {
  for (size_t offset : CONFIG_PASSWORD_OFFSETS) {
    swap_password_text(std::span<uint8_t>(bytes).subspan(offset, CONFIG_PASSWORD_WIDTH));
  }
}

bool exists(std::string_view path) { return crt::access(path, crt::ACCESS_EXISTS) == 0; }

// The DOS path of a name as the user should be told it.
std::string full_path(std::string_view name) {
  std::string canonical;
  return dos::canonical_path(name, canonical) == dos::kOk ? canonical : std::string(name);
}

// Keeps a file with another signature under the first free damaged name
// rather than losing it to the fresh file: it may be sound and only have
// been written with other scrambler keys. False when it cannot be kept.
bool set_aside_damaged(std::string_view file_name) {
  for (int n = 0; n < DAMAGED_CONFIG_NAMES; ++n) {
    const std::string kept = damaged_config_name(file_name, n);
    if (exists(kept)) continue;
    // DOS renames over no file, so a name taken meanwhile is refused.
    if (crt::rename(file_name, kept) != 0) return false;
    common_state().set_aside_config = SetAsideFile{full_path(file_name), full_path(kept)};
    return true;
  }
  return false;
}

// Gives every whole record the file lacks before record n the defaults,
// so that no record of the file is made of the zeros of a gap.
int fill_records_before(DataHandle handle, uint16_t n) {
  long length = crt::filelength(handle);
  if (length < 0) return CONFIG_ERROR;
  long present = length > static_cast<long>(DATA_FILE_HEADER_SIZE)
                     ? (length - static_cast<long>(DATA_FILE_HEADER_SIZE)) / static_cast<long>(CONFIG_RECORD_SIZE)
                     : 0;
  if (present >= n) return CONFIG_OK;
  ConfigRecord defaults;
  default_config(defaults);
  for (long i = present; i < n; ++i) {
    int result = write_config_at(defaults, handle, config_record_offset(static_cast<uint16_t>(i)));
    if (result != CONFIG_OK) return result;
  }
  return CONFIG_OK;
}

}  // namespace

std::string damaged_config_name(std::string_view file_name, int n) {
  size_t name_start = file_name.find_last_of("\\:/");
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  size_t dot = file_name.find('.', name_start);
  std::string kept(file_name.substr(0, dot));
  kept += '.';
  if (n <= 0) {
    kept += DAMAGED_CONFIG_EXTENSION;
  } else {
    const std::string number = std::to_string(n);
    kept += DAMAGED_CONFIG_EXTENSION.substr(0, DAMAGED_CONFIG_EXTENSION.size() - number.size());
    kept += number;
  }
  return kept;
}

bool is_foreign_config(std::string_view file_name) {
  if (!exists(file_name)) return false;
  DataHandle handle = CLOSED_HANDLE;
  const int opened = open_data_file(handle, file_name, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, 0);
  close_handle(handle);
  return opened == DATA_FILE_WRONG_SIGNATURE;
}

std::optional<SetAsideFile> take_set_aside_config() {
  std::optional<SetAsideFile> noted = std::move(common_state().set_aside_config);
  common_state().set_aside_config.reset();
  return noted;
}

std::array<uint8_t, CONFIG_RECORD_SIZE> config_to_file_bytes(const ConfigRecord& record) {
  std::array<uint8_t, CONFIG_RECORD_SIZE> bytes{};
  encode(record, bytes);
  swap_passwords(bytes);
  scramble_buffer(bytes, SCRAMBLE_KEY_CONFIG);
  return bytes;
}

ConfigRecord config_from_file_bytes(std::span<const uint8_t, CONFIG_RECORD_SIZE> bytes) {
  std::array<uint8_t, CONFIG_RECORD_SIZE> plain{};
  std::copy(bytes.begin(), bytes.end(), plain.begin());
  scramble_buffer(plain, SCRAMBLE_KEY_CONFIG);
  swap_passwords(plain);
  return decode<ConfigRecord>(plain);
}

int read_config_at(ConfigRecord& record, DataHandle handle, long offset) {
  if (offset < 0 || offset > INT32_MAX) return CONFIG_ERROR;
  std::array<uint8_t, CONFIG_RECORD_SIZE> bytes{};
  int got = read_record(handle, bytes, 0, 1, static_cast<int32_t>(offset));
  if (got != static_cast<int>(bytes.size())) return CONFIG_ERROR;
  record = config_from_file_bytes(bytes);
  return CONFIG_OK;
}

int write_config_at(const ConfigRecord& record, DataHandle handle, long offset) {
  if (handle < 0 || offset < 0 || offset > INT32_MAX || crt::lseek(handle, offset, kSeekSet) != offset) {
    return CONFIG_ERROR;
  }
  const auto bytes = config_to_file_bytes(record);
  const int result = write_result(crt::write(handle, bytes.data(), static_cast<unsigned>(bytes.size())), bytes.size());
  return result == WRITE_DONE ? CONFIG_OK : result == WRITE_DISK_FULL ? CONFIG_DISK_FULL : CONFIG_ERROR;
}

int read_config(std::string_view file_name, ConfigRecord& record, uint16_t n) {
  if (exists(file_name)) {
    DataHandle handle = CLOSED_HANDLE;
    int opened = open_data_file(handle, file_name, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, 0);
    if (opened == DATA_FILE_NOT_OPEN) {
      // A file that may only be read (read-only, or on a write-protected
      // disk) still holds the settings, its log-on among them.
      opened = open_data_file(handle, file_name, crt::OPEN_RDONLY | crt::OPEN_BINARY, DATA_FILE_SIGNATURE, 0);
    }
    if (opened == DATA_FILE_NOT_OPEN) {
      // The file may be sound and only out of reach now: run on the
      // defaults and leave it alone.
      default_config(record);
      return CONFIG_ERROR;
    }
    if (opened == DATA_FILE_OPEN) {
      int result = read_config_at(record, handle, config_record_offset(n));
      close_handle(handle);
      return result;
    }
    close_handle(handle);
  }
  // A new MENU.CNF always starts with the default record 0, whatever
  // number was asked for.
  default_config(record);
  return write_config(file_name, record, 0);
}

int write_config(std::string_view file_name, const ConfigRecord& record, uint16_t n) {
  DataHandle handle = CLOSED_HANDLE;
  int opened = open_data_file(handle, file_name, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, DATA_FILE_CREATE);
  if (opened == DATA_FILE_WRONG_SIGNATURE) {
    close_handle(handle);
    if (!set_aside_damaged(file_name)) return CONFIG_ERROR;
    opened = open_data_file(handle, file_name, DATA_FILE_FLAGS | crt::OPEN_CREAT | crt::OPEN_TRUNC,
                            DATA_FILE_SIGNATURE, DATA_FILE_CREATE);
  }
  if (opened != DATA_FILE_OPEN) {
    close_handle(handle);
    return CONFIG_ERROR;
  }
  int result = fill_records_before(handle, n);
  if (result == CONFIG_OK) result = write_config_at(record, handle, config_record_offset(n));
  if (close_handle(handle) != 0 && result == CONFIG_OK) result = CONFIG_ERROR;
  return result;
}

}  // namespace kv
