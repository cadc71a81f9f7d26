#pragma once
// Internal to the ISAM file handler: the log of units of work. Each unit
// that ends (a write or a release) is appended to a host file beside the
// data file (NAME.DAT-redo, a name DOS does not show) in one write, so a
// killed program has handed every finished unit to the host. The database
// files take many units in one transaction; once it is committed the log
// is emptied. An open applies the units the files do not hold yet.
//
// A unit in the log: its length (32 bits), its sequence number (32 bits),
// its operations, and a checksum of all that (32 bits); numbers
// little-endian. An operation: its kind (byte), the index (byte), the
// position (32 bits) and, for a write and a key, the length (16 bits) and
// the bytes. A unit cut short or damaged ends the log.
//
// The log starts with a header: "KVRL" and the identity of the data file
// its units were written for (64 bits), which the data file keeps in its
// table `isam_identity`. A log outlives a data file deleted by DOS, so an
// open applies only a log written for the data file it opens: units of
// another file (one made anew since, or unpacked in its place) would
// change records they were never meant for.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace isam {

enum class LogOp : uint8_t {
  NewRecord = 1,
  WriteRecord = 2,
  ReleaseRecord = 3,
  AddKey = 4,
  DeleteKey = 5,
};

struct LoggedOp {
  LogOp op = LogOp::NewRecord;
  uint8_t index = 0;  // the index of a key operation (0 the first)
  int32_t position = 0;
  std::vector<uint8_t> bytes;  // the record or the key

  bool on_index() const { return op == LogOp::AddKey || op == LogOp::DeleteKey; }
  friend bool operator==(const LoggedOp&, const LoggedOp&) = default;
};

struct LoggedUnit {
  uint32_t sequence = 0;
  std::vector<LoggedOp> ops;
  friend bool operator==(const LoggedUnit&, const LoggedUnit&) = default;
};

std::vector<uint8_t> encode_unit(const LoggedUnit& unit);
// The unit at `offset`, which moves past it; false at the end or at a unit
// cut short or damaged.
bool decode_unit(std::span<const uint8_t> log, size_t& offset, LoggedUnit& unit);

class UnitLog {
 public:
  UnitLog() = default;
  UnitLog(const UnitLog&) = delete;
  UnitLog& operator=(const UnitLog&) = delete;
  ~UnitLog() { close(); }

  // Opens (or creates) the log; 0 or an errno value.
  int open(const std::string& path);
  void close();
  // The identity of the data file the log's units were written for; 0 for
  // an empty log or one without a whole header.
  uint64_t written_for() const { return written_for_; }
  // The identity the header of a log started from now on names.
  void set_owner(uint64_t identity) { owner_ = identity; }
  // Appends a unit in one write (with the header, when the log is empty);
  // 0, or an errno value with the log as it was before.
  int append(const LoggedUnit& unit);
  // The whole units after the header, in order.
  std::vector<LoggedUnit> read_all() const;
  // Empties the log (the files hold its units); 0 or an errno value.
  int clear();
  // Closes and deletes it.
  void remove();

 private:
  int fd_ = -1;
  std::string path_;
  uint64_t size_ = 0;
  uint64_t written_for_ = 0;
  uint64_t owner_ = 0;
};

// The header of a log written for `identity`.
std::vector<uint8_t> encode_log_header(uint64_t identity);

}  // namespace isam
