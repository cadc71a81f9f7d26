#pragma once
// The header every data file of the system starts with, and the one way a
// data file is opened, a record read or written by position, and the file
// closed again. Data files are opened for one operation, shared with every
// other program of the system (deny-none), and closed at once; no record
// is locked.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>

#include "platform/crt.h"
#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t DATA_FILE_HEADER_SIZE = 6;
constexpr size_t DATA_FILE_SIGNATURE_LENGTH = 5;
// Typing a data file shows nothing: DOS stops at the end-of-text byte.
constexpr uint8_t DATA_FILE_END_OF_TEXT = 0x1A;
// The signature of every data file of this version.
constexpr std::string_view DATA_FILE_SIGNATURE = "KV51 ";

// The 6 bytes at offset 0 of every data file. Only the signature is
// checked (ignoring case); the first byte is written but never tested.
struct DataFileHeader {
  uint8_t end_of_text = DATA_FILE_END_OF_TEXT;
  // Stored scrambled with SCRAMBLE_KEY_HEADER.
  std::array<char, DATA_FILE_SIGNATURE_LENGTH> signature{};

  friend bool operator==(const DataFileHeader&, const DataFileHeader&) = default;
};

template <>
struct RecordLayout<DataFileHeader> {
  using R = DataFileHeader;
  static constexpr size_t size = DATA_FILE_HEADER_SIZE;
  static constexpr auto fields = std::make_tuple(field("end_of_text", 0, &R::end_of_text),
                                                 field("signature", 1, &R::signature));
};
static_assert(layout_is_exact<DataFileHeader>());

// A data file's DOS handle; CLOSED_HANDLE while no file is open.
using DataHandle = int16_t;
constexpr DataHandle CLOSED_HANDLE = -1;

// The run-time open flags of every data file: read-write, untranslated.
constexpr int DATA_FILE_FLAGS = crt::OPEN_RDWR | crt::OPEN_BINARY;

// Mode bits of open_data_file.
constexpr int DATA_FILE_CREATE = 0x01;     // create the file when it does not exist
constexpr int DATA_FILE_NO_HEADER = 0x02;  // the file has no header: neither read nor written

// Results of open_data_file.
constexpr int DATA_FILE_NOT_OPEN = 0;        // empty path, or the open failed; handle closed
constexpr int DATA_FILE_OPEN = 1;            // open, header right (or just written, or none wanted)
constexpr int DATA_FILE_WRONG_SIGNATURE = 2; // open, but another signature: the caller closes it

// The header of a new file with `signature` (cut to 5 characters, padded
// with NULs when shorter), its signature scrambled.
std::array<uint8_t, DATA_FILE_HEADER_SIZE> make_data_file_header(std::string_view signature);

// Checks header bytes as they were read: DATA_FILE_OPEN when the
// unscrambled signature equals `signature` ignoring case, else
// DATA_FILE_WRONG_SIGNATURE. Fewer than 6 bytes are a wrong signature;
// nothing beyond them is looked at.
int check_data_file_header(std::span<const uint8_t> bytes, std::string_view signature);

// Opens (and with DATA_FILE_CREATE creates) the data file `path` with the
// run-time `open_flags` (DATA_FILE_FLAGS, some callers add OPEN_CREAT and
// OPEN_TRUNC), closing what `handle` held first. A new file, or one the
// open truncated, gets its header; an existing one has its header checked.
// On DATA_FILE_OPEN the position is just after the header (0 without
// one). A new file whose header cannot be written whole is closed and
// deleted (DATA_FILE_NOT_OPEN); a header that cannot be read at all is an
// open failure too, while a short one is a wrong signature.
int open_data_file(DataHandle& handle, std::string_view path, int open_flags,
                   std::string_view signature, int mode);

// Reads one record of record.size() bytes (at most 65535). With a negative
// `offset` it stands at header_size + (record_number - 1) x size (numbers
// count from 1), otherwise at `offset`. Returns the bytes read (1 to the
// size), or 0 when nothing could be read; the buffer beyond them is left
// as it was.
int read_record(DataHandle handle, std::span<uint8_t> record, uint16_t header_size,
                int32_t record_number, int32_t offset);

// Results of a write that must go out whole, and the system's messages
// for them.
constexpr int WRITE_DONE = 0;
constexpr int WRITE_FAILED = 1;     // "Unable To Write To The File!"
constexpr int WRITE_DISK_FULL = 2;  // "Insufficient Disk Space."
constexpr std::string_view WRITE_FAILED_MESSAGE = "Unable To Write To The File!";
constexpr std::string_view DISK_FULL_MESSAGE = "Insufficient Disk Space.";

// The result of a crt::write that was to write `wanted` bytes and gave
// `written`: DOS writes short on a full disk, and the run-time reports 39
// when nothing at all went out.
int write_result(int written, size_t wanted);
// The message for WRITE_FAILED or WRITE_DISK_FULL.
std::string_view write_failure_message(int result);

// Writes one record of record.size() bytes (1 to 65535) at header_size +
// index x size (indexes count from 0), or with `append` after the last
// whole record, cutting off a partial one first. An append that goes out
// short is cut off again at once, so the file never ends in a fragment.
// WRITE_DONE only when every byte was written.
int put_record(DataHandle handle, std::span<const uint8_t> record, uint16_t header_size, uint32_t index,
               bool append);
// The same with 1 when every byte was written, else 0.
int write_record(DataHandle handle, std::span<const uint8_t> record, uint16_t header_size,
                 uint32_t index, bool append);

// Writes `record` over the partial record at the end of the file, which
// starts at `position`, making it whole. On failure (no room for the rest
// of it) the file is put back as it was, those bytes too. True when
// written.
bool write_over_partial_record(DataHandle handle, long position, std::span<const uint8_t> record);

// Closes the file when the handle is open and always leaves CLOSED_HANDLE
// behind. 0, or -1 when DOS reported an error on closing.
int close_handle(DataHandle& handle);

}  // namespace kv
