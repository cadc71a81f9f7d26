/*
 * Turns units of work into checksummed byte runs and back, and keeps them in an append-only host
 * file. Appending encodes a unit and writes it at the tracked end of the file, with the header in
 * front when the file is empty. Reading checks the header, then decodes unit after unit until one
 * fails its checks. The owner identity must be set before the first append to an empty log, since
 * that append writes it into the header.
 */
#include "platform/isam_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

namespace isam {

namespace {

// FNV-1a: enough to tell a unit cut short or overwritten from a whole one.
uint32_t checksum(std::span<const uint8_t> bytes) {
  uint32_t h = 2166136261u;
  for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
  return h;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The caller makes sure that four bytes exist from `at`; nothing is checked here.
uint32_t get32(std::span<const uint8_t> in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}

// Encoder and decoder both ask this whether a length and bytes follow the operation's header, so a
// new kind with bytes must be added here.
bool carries_bytes(LogOp op) { return op == LogOp::WriteRecord || op == LogOp::AddKey || op == LogOp::DeleteKey; }

constexpr size_t kHeader = 8;    // length, sequence
constexpr size_t kTrailer = 4;   // checksum
constexpr size_t kOpHeader = 6;  // kind, index, position
constexpr uint32_t kLongestUnit = 16u << 20;
constexpr std::string_view kLogMagic = "KVRL";
constexpr size_t kLogHeader = 12;  // magic, identity

// 0 stands for "no valid header", so an identity of 0 cannot be told from a missing one.
uint64_t header_identity(std::span<const uint8_t> header) {
  if (header.size() < kLogHeader || !std::equal(kLogMagic.begin(), kLogMagic.end(), header.begin())) return 0;
  return get32(header, 4) | static_cast<uint64_t>(get32(header, 8)) << 32;
}

}  // namespace

std::vector<uint8_t> encode_log_header(uint64_t identity) {
  std::vector<uint8_t> out(kLogMagic.begin(), kLogMagic.end());
  put32(out, static_cast<uint32_t>(identity));
  put32(out, static_cast<uint32_t>(identity >> 32));
  return out;
}

// The length goes in last, over four bytes held free at the front, and counts itself and the
// checksum: a unit with one NewRecord is 8 + 6 + 4 = 18 bytes long.
std::vector<uint8_t> encode_unit(const LoggedUnit& unit) {
  std::vector<uint8_t> out(4, 0);
  put32(out, unit.sequence);
  for (const LoggedOp& op : unit.ops) {
    out.push_back(static_cast<uint8_t>(op.op));
    out.push_back(op.index);
    put32(out, static_cast<uint32_t>(op.position));
    if (carries_bytes(op.op)) {
      out.push_back(static_cast<uint8_t>(op.bytes.size()));
      out.push_back(static_cast<uint8_t>(op.bytes.size() >> 8));
      out.insert(out.end(), op.bytes.begin(), op.bytes.end());
    }
  }
  const auto length = static_cast<uint32_t>(out.size() + kTrailer);
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
  put32(out, checksum(out));
  return out;
}

// `offset` must not lie past the end of `log`, or the unsigned subtraction wraps. Both `offset`
// and `unit` stay untouched when the result is false.
bool decode_unit(std::span<const uint8_t> log, size_t& offset, LoggedUnit& unit) {
  if (log.size() - offset < kHeader + kTrailer) return false;
  const uint32_t length = get32(log, offset);
  // The length is still unverified here, so it is bounded before the checksum reads that many
  // bytes.
  if (length < kHeader + kTrailer || length > kLongestUnit || length > log.size() - offset) return false;
  std::span<const uint8_t> bytes = log.subspan(offset, length);
  if (checksum(bytes.first(length - kTrailer)) != get32(bytes, length - kTrailer)) return false;
  LoggedUnit u;
  u.sequence = get32(bytes, 4);
  size_t at = kHeader;
  const size_t end = length - kTrailer;
  while (at < end) {
    if (end - at < kOpHeader) return false;
    LoggedOp op;
    op.op = static_cast<LogOp>(bytes[at]);
    if (bytes[at] < 1 || bytes[at] > 5) return false;
    op.index = bytes[at + 1];
    op.position = static_cast<int32_t>(get32(bytes, at + 2));
    at += kOpHeader;
    if (carries_bytes(op.op)) {
      if (end - at < 2) return false;
      const size_t n = bytes[at] | static_cast<size_t>(bytes[at + 1]) << 8;
      at += 2;
      if (end - at < n) return false;
      op.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
      at += n;
    }
    u.ops.push_back(std::move(op));
  }
  unit = std::move(u);
  offset += length;
  return true;
}

// Existing contents are kept; their size becomes the place of the next append.
int UnitLog::open(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return errno;
  path_ = path;
  struct stat st{};
  if (fstat(fd_, &st) != 0) return errno;
  size_ = static_cast<uint64_t>(st.st_size);
  std::array<uint8_t, kLogHeader> header{};
  written_for_ = 0;
  // A file shorter than the 12 header bytes leaves the identity at 0.
  if (pread(fd_, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size())) {
    written_for_ = header_identity(header);
  }
  return 0;
}

// The path is kept, because `remove` needs it after closing.
void UnitLog::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int UnitLog::append(const LoggedUnit& unit) {
  if (fd_ < 0) return EBADF;
  std::vector<uint8_t> bytes = size_ == 0 ? encode_log_header(owner_) : std::vector<uint8_t>{};
  const std::vector<uint8_t> encoded = encode_unit(unit);
  bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  const ssize_t n = pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(size_));
  if (n == static_cast<ssize_t>(bytes.size())) {
    // Must come before `size_` grows, as an empty log is known by its size of 0.
    if (size_ == 0) written_for_ = owner_;
    size_ += bytes.size();
    return 0;
  }
  // A short write sets no `errno`, so it is reported as a full disk.
  const int error = n < 0 ? errno : ENOSPC;
  // A part of a unit ends the log where it stands, and the next append
  // writes over it; cut it off all the same.
  [[maybe_unused]] const int cut = ftruncate(fd_, static_cast<off_t>(size_));
  return error;
}

std::vector<LoggedUnit> UnitLog::read_all() const {
  std::vector<LoggedUnit> units;
  if (fd_ < 0 || size_ == 0) return units;
  std::vector<uint8_t> bytes(size_);
  const ssize_t n = pread(fd_, bytes.data(), bytes.size(), 0);
  if (n <= 0) return units;
  bytes.resize(static_cast<size_t>(n));
  // A log without its header is none of the handler's.
  if (header_identity(bytes) == 0) return units;
  // The header check above has shown that at least these 12 bytes exist.
  size_t offset = kLogHeader;
  LoggedUnit unit;
  while (decode_unit(bytes, offset, unit)) units.push_back(std::move(unit));
  return units;
}

// With the size back at 0, the next append writes a new header naming the current owner.
int UnitLog::clear() {
  if (fd_ < 0) return EBADF;
  if (ftruncate(fd_, 0) != 0) return errno;
  size_ = 0;
  written_for_ = 0;
  return 0;
}

void UnitLog::remove() {
  close();
  if (!path_.empty()) unlink(path_.c_str());
}

}  // namespace isam
