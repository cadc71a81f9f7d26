/*
 * Opens, checks, reads and writes files made of a short scrambled header followed by records whose
 * size the caller gives. open_data_file either writes the header built by make_data_file_header or
 * passes the bytes it read to check_data_file_header. Record reads and writes do not rely on the
 * position this leaves: each works out its own and moves there through seek_to. The write routines
 * sort their outcome with write_result. The caller keeps the handle between calls, and
 * close_handle resets it.
 */
#include "common/data_file.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common/scrambler.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

constexpr int kSeekSet = 0;
// The bound is explicit because long may have 64 bits: seek_to refuses positions above
// 2,147,483,647.
constexpr long kLargestPosition = std::numeric_limits<int32_t>::max();

// No terminator is kept for a full five characters, so the result has to be viewed with an
// explicit length.
std::array<char, DATA_FILE_SIGNATURE_LENGTH> padded_signature(std::string_view signature) {
  std::array<char, DATA_FILE_SIGNATURE_LENGTH> out{};
  for (size_t i = 0; i < out.size() && i < signature.size(); ++i) out[i] = signature[i];
  return out;
}

// A view into the caller's header, so scrambling happens in place; byte 0 stays outside it and is
// stored plain.
std::span<uint8_t> signature_bytes(std::span<uint8_t> header) {
  return header.subspan(1, DATA_FILE_SIGNATURE_LENGTH);
}

int open_shared(std::string_view path, int flags) {
  return crt::sopen(path, flags, crt::SHARE_DENY_NONE, crt::PERM_READ | crt::PERM_WRITE);
}

bool seek_to(DataHandle handle, long position) {
  // The sign is tested first because a failed seek returning -1 would otherwise match a position
  // of -1.
  return position >= 0 && position <= kLargestPosition && crt::lseek(handle, position, kSeekSet) == position;
}

}  // namespace

std::array<uint8_t, DATA_FILE_HEADER_SIZE> make_data_file_header(std::string_view signature) {
  DataFileHeader header;
  header.signature = padded_signature(signature);
  std::array<uint8_t, DATA_FILE_HEADER_SIZE> bytes{};
  encode(header, bytes);
  scramble_buffer(signature_bytes(bytes), SCRAMBLE_KEY_HEADER);
  return bytes;
}

int check_data_file_header(std::span<const uint8_t> bytes, std::string_view signature) {
  if (bytes.size() < DATA_FILE_HEADER_SIZE) return DATA_FILE_WRONG_SIGNATURE;
  std::array<uint8_t, DATA_FILE_HEADER_SIZE> copy{};
  std::copy_n(bytes.begin(), copy.size(), copy.begin());
  // The same call and key that scrambled the signature restore it, here in a copy because the
  // caller's bytes are read-only.
  scramble_buffer(signature_bytes(copy), SCRAMBLE_KEY_HEADER);
  const DataFileHeader header = decode<DataFileHeader>(copy);
  const auto expected = padded_signature(signature);
  // All five characters are compared, NUL padding included, so a stored "ABC" does not match an
  // expected "AB".
  const std::string_view found(header.signature.data(), expected.size());
  if (!same_text_ignoring_case(found, std::string_view(expected.data(), expected.size()))) {
    return DATA_FILE_WRONG_SIGNATURE;
  }
  return DATA_FILE_OPEN;
}

int open_data_file(DataHandle& handle, std::string_view path, int open_flags,
                   std::string_view signature, int mode) {
  close_handle(handle);
  if (path.empty()) return DATA_FILE_NOT_OPEN;

  bool is_new = false;
  int h = -1;
  if ((mode & DATA_FILE_CREATE) && crt::access(path, crt::ACCESS_EXISTS) != 0) {
    // Made only when no other program made it meanwhile: a file that
    // appeared is opened as an existing one.
    h = open_shared(path, open_flags | crt::OPEN_CREAT | crt::OPEN_EXCL);
    is_new = h >= 0;
    // is_new stays false here, so the other program's header is checked, not overwritten. Without
    // OPEN_CREAT, a file deleted again in the meantime makes the open fail.
    if (h < 0 && crt::last_error() == dos::kFileExists) h = open_shared(path, open_flags & ~crt::OPEN_CREAT);
  } else {
    // Asked before the open, since open_flags may hold OPEN_CREAT and the file would exist
    // afterwards either way.
    bool existed = crt::access(path, crt::ACCESS_EXISTS) == 0;
    h = open_shared(path, open_flags);
    is_new = h >= 0 && (!existed || (open_flags & crt::OPEN_TRUNC));
  }
  if (h < 0) return DATA_FILE_NOT_OPEN;
  // An emptied file is as good as a new one: it gets its header.
  if (open_flags & crt::OPEN_TRUNC) is_new = true;
  handle = static_cast<DataHandle>(h);

  if (mode & DATA_FILE_NO_HEADER) return DATA_FILE_OPEN;

  if (is_new) {
    const auto header = make_data_file_header(signature);
    if (crt::write(handle, header.data(), header.size()) != static_cast<int>(header.size())) {
      // A file without its whole header would read as foreign ever after.
      close_handle(handle);
      crt::unlink(path);
      return DATA_FILE_NOT_OPEN;
    }
    return DATA_FILE_OPEN;
  }

  std::array<uint8_t, DATA_FILE_HEADER_SIZE> header{};
  int got = crt::read(handle, header.data(), header.size());
  if (got < 0) {
    // Nothing could be read: the file may be fine, so it must not be
    // taken for a foreign one and replaced.
    close_handle(handle);
    return DATA_FILE_NOT_OPEN;
  }
  // Only the bytes actually read are passed on: an existing empty file gives 0 and so counts as a
  // wrong signature, with the handle left open.
  return check_data_file_header(std::span<const uint8_t>(header.data(), static_cast<size_t>(got)), signature);
}

int read_record(DataHandle handle, std::span<uint8_t> record, uint16_t header_size,
                int32_t record_number, int32_t offset) {
  if (handle < 0 || record.empty() || record.size() > 0xFFFF) return 0;
  // With a 6-byte header and 100-byte records, record 3 starts at 6 + 2 x 100 = 206.
  long position = offset < 0 ? static_cast<long>(header_size) +
                                   (static_cast<long>(record_number) - 1) * static_cast<long>(record.size())
                             : static_cast<long>(offset);
  if (!seek_to(handle, position)) return 0;
  // A record inside the header is never one.
  if (header_size != 0 && position == 0) return 0;
  int got = crt::read(handle, record.data(), static_cast<unsigned>(record.size()));
  return got > 0 ? got : 0;
}

int write_result(int written, size_t wanted) {
  // The sign test comes before the cast, which would turn -1 into a huge count.
  if (written >= 0 && static_cast<size_t>(written) == wanted) return WRITE_DONE;
  if (written >= 0 || crt::last_error() == dos::kDiskFull) return WRITE_DISK_FULL;
  return WRITE_FAILED;
}

std::string_view write_failure_message(int result) {
  return result == WRITE_DISK_FULL ? DISK_FULL_MESSAGE : WRITE_FAILED_MESSAGE;
}

int put_record(DataHandle handle, std::span<const uint8_t> record, uint16_t header_size, uint32_t index,
               bool append) {
  if (handle < 0 || record.empty() || record.size() > 0xFFFF) return WRITE_FAILED;
  const long size = static_cast<long>(record.size());
  long position = 0;
  if (!append) {
    position = static_cast<long>(header_size) + static_cast<long>(index) * size;
  } else {
    long length = crt::filelength(handle);
    if (length < 0) return WRITE_FAILED;
    // A file shorter than its header holds no record: the new one goes
    // right after the header.
    long whole = length > header_size ? (length - header_size) / size : 0;
    position = static_cast<long>(header_size) + whole * size;
    // With a 6-byte header, 100-byte records and a length of 256, two records are whole, so the
    // position is 206 and the last 50 bytes are cut.
    if (position < length && crt::chsize(handle, position) != 0) return WRITE_FAILED;
  }
  if (!seek_to(handle, position)) return WRITE_FAILED;
  const int written = crt::write(handle, record.data(), static_cast<unsigned>(record.size()));
  const int result = write_result(written, record.size());
  // The fragment of a record would be taken for one by every reader, and
  // the next append would have to cut it off.
  if (result != WRITE_DONE && append && written > 0) crt::chsize(handle, position);
  return result;
}

int write_record(DataHandle handle, std::span<const uint8_t> record, uint16_t header_size,
                 uint32_t index, bool append) {
  return put_record(handle, record, header_size, index, append) == WRITE_DONE ? 1 : 0;
}

bool write_over_partial_record(DataHandle handle, long position, std::span<const uint8_t> record) {
  const long length = crt::filelength(handle);
  // For a position of 0 or more, the length test also catches a failed filelength, which gives a
  // negative value.
  if (handle < 0 || length < position || record.empty() || record.size() > 0xFFFF) return false;
  // The old fragment is saved before anything is written, as the new record overwrites it.
  std::vector<uint8_t> tail(static_cast<size_t>(length - position));
  if (!tail.empty() &&
      (!seek_to(handle, position) ||
       crt::read(handle, tail.data(), static_cast<unsigned>(tail.size())) != static_cast<int>(tail.size()))) {
    return false;
  }
  if (seek_to(handle, position) &&
      write_result(crt::write(handle, record.data(), static_cast<unsigned>(record.size())), record.size()) ==
          WRITE_DONE) {
    return true;
  }
  // Growth is cut off first, then the saved bytes go back. With a position of 206 and an old
  // length of 256, a write that stopped at 280 is cut to 256 and 50 bytes are restored.
  if (crt::filelength(handle) > length) crt::chsize(handle, length);
  if (!tail.empty() && seek_to(handle, position)) crt::write(handle, tail.data(), static_cast<unsigned>(tail.size()));
  return false;
}

int close_handle(DataHandle& handle) {
  int result = 0;
  if (handle >= 0) result = crt::close(handle) == 0 ? 0 : -1;
  // Reset even when closing failed, so a second call returns 0 without closing a number DOS may
  // have given to another file.
  handle = CLOSED_HANDLE;
  return result;
}

}  // namespace kv
