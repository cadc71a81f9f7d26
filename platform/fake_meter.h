#pragma once
// A stand-in for a resident usage meter, for tests. No meter exists on
// Linux: the multiplex calls of its identifier (D1h) come back unchanged,
// which reads as "not installed". A test that installs this one gets the
// three calls answered and the meter's data area kept in emulated memory,
// where the test reads what the shell handed over.

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/memory.h"

namespace pc {

// The meter's multiplex calls (AX on entry).
constexpr uint16_t kMeterSignalArea = 0xD1F8;   // far address of the second area: AX segment, BX offset
constexpr uint16_t kMeterInstallCheck = 0xD1F9; // AX = FFFFh when present
constexpr uint16_t kMeterDataArea = 0xD1FA;     // far address of the data area: AX segment, BX offset

class FakeMeter {
 public:
  // Places the areas in a block of conventional memory of `m` and answers
  // the calls until destroyed.
  explicit FakeMeter(Machine& m);
  ~FakeMeter();
  FakeMeter(const FakeMeter&) = delete;
  FakeMeter& operator=(const FakeMeter&) = delete;

  // Where the areas lie. The data area's words at 09h and 0Fh hold the
  // offsets (in its segment) of the usage-log path buffer and the user
  // block; the byte at 18h of either area is its ready byte.
  FarPtr data_area() const { return data_area_; }
  FarPtr signal_area() const { return signal_area_; }
  uint16_t path_buffer_offset() const { return path_buffer_offset_; }
  uint16_t user_block_offset() const { return user_block_offset_; }
  static constexpr uint32_t kPathBufferSize = 80;   // room past the 65 bytes the shell may use
  static constexpr uint32_t kUserBlockSize = 48;

  // Byte and word of the data area, of the signal area, and of the block
  // that holds the path buffer and user block.
  uint8_t data_byte(uint16_t offset) const;
  uint16_t data_word(uint16_t offset) const;
  void set_data_byte(uint16_t offset, uint8_t value);
  uint8_t signal_byte(uint16_t offset) const;
  void set_signal_byte(uint16_t offset, uint8_t value);
  std::vector<uint8_t> path_buffer() const;
  std::vector<uint8_t> user_block() const;

  // Calls answered with the carry flag set, as a meter that cannot serve.
  bool fail_data_area = false;
  bool fail_signal_area = false;

  // Every call the meter saw, with a copy of its data area (32 bytes) and
  // the signal area's ready byte at that moment, so a test can tell in
  // which order the fields were written.
  struct Call {
    uint16_t ax;
    std::vector<uint8_t> data_area;
    uint8_t signal_ready;
  };
  const std::vector<Call>& calls() const { return calls_; }

 private:
  bool answer(Registers& r);
  uint32_t linear(uint16_t offset) const;

  Machine& machine_;
  uint16_t segment_ = 0;
  FarPtr data_area_ = 0;
  FarPtr signal_area_ = 0;
  uint16_t path_buffer_offset_ = 0;
  uint16_t user_block_offset_ = 0;
  std::vector<Call> calls_;
};

}  // namespace pc
