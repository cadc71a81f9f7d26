/*
 * Plays a resident meter on the multiplex interrupt, with its data held in one block of emulated
 * memory. The constructor allocates and fills the block before it installs the handler, and the
 * destructor undoes this in reverse. Each call that arrives goes to answer(), which first records
 * the state of the block and then replies with far addresses inside it. The accessors read and
 * write that same memory, so a test sees what the program under test stored there.
 */
#include "platform/fake_meter.h"

#include <stdexcept>

namespace pc {

namespace {

constexpr uint8_t kMeterIdentifier = 0xD1;
// The layout must fit in 16 * 16 = 256 bytes without overlap: the path buffer runs from 50h to 9Fh
// (80 bytes), the user block from B0h to DFh (48 bytes).
constexpr uint16_t kBlockParagraphs = 16;  // 256 bytes: both areas and the buffers
// Places inside the block. The offsets are not 0 on purpose: the shell
// must take them from the calls and the data area, not assume them.
constexpr uint16_t kDataAreaOffset = 0x0010;
constexpr uint16_t kSignalAreaOffset = 0x0030;
constexpr uint16_t kPathBufferOffset = 0x0050;
constexpr uint16_t kUserBlockOffset = 0x00B0;
constexpr uint16_t kPathPointerField = 0x09;
constexpr uint16_t kUserPointerField = 0x0F;
constexpr uint16_t kReadyByte = 0x18;
// The data area starts at 10h, so a 32-byte snapshot ends at 2Fh, just before the signal area.
constexpr uint32_t kSnapshotSize = 32;

}  // namespace

FakeMeter::FakeMeter(Machine& m) : machine_(m) {
  uint16_t largest = 0;
  segment_ = machine_.allocate_paragraphs(kBlockParagraphs, largest);
  // Segment 0 is how a failed allocation shows itself here.
  if (segment_ == 0) throw std::runtime_error("no memory for the fake meter");
  data_area_ = make_far(segment_, kDataAreaOffset);
  signal_area_ = make_far(segment_, kSignalAreaOffset);
  path_buffer_offset_ = kPathBufferOffset;
  user_block_offset_ = kUserBlockOffset;
  // Clearing comes before the two pointer words are stored, or it would wipe them. It also starts
  // both ready bytes at 0.
  for (uint32_t i = 0; i < kBlockParagraphs * 16u; ++i) machine_.memory.write8(linear(static_cast<uint16_t>(i)), 0);
  machine_.memory.write16(linear(kDataAreaOffset + kPathPointerField), kPathBufferOffset);
  machine_.memory.write16(linear(kDataAreaOffset + kUserPointerField), kUserBlockOffset);
  machine_.set_multiplex_handler(kMeterIdentifier, [this](Registers& r) { return answer(r); });
}

FakeMeter::~FakeMeter() {
  // The handler captures `this` and reads the block, so it goes before the memory is given back.
  machine_.set_multiplex_handler(kMeterIdentifier, nullptr);
  machine_.free_paragraphs(segment_);
}

uint32_t FakeMeter::linear(uint16_t offset) const { return linear_address(make_far(segment_, offset)); }

bool FakeMeter::answer(Registers& r) {
  // Recorded before the switch changes AX, and for unknown calls too, so the log holds the request
  // as it came in.
  Call call{r.ax, {}, signal_byte(kReadyByte)};
  for (uint32_t i = 0; i < kSnapshotSize; ++i) call.data_area.push_back(data_byte(static_cast<uint16_t>(i)));
  calls_.push_back(std::move(call));
  switch (r.ax) {
    case kMeterInstallCheck:
      r.ax = 0xFFFF;
      return true;
    case kMeterDataArea:
      // A refused call sets only the carry flag; AX and BX keep what the caller passed.
      if (fail_data_area) {
        r.carry = true;
        return true;
      }
      r.carry = false;
      r.ax = segment_;
      r.bx = kDataAreaOffset;
      return true;
    case kMeterSignalArea:
      if (fail_signal_area) {
        r.carry = true;
        return true;
      }
      r.carry = false;
      r.ax = segment_;
      r.bx = kSignalAreaOffset;
      return true;
    default:
      // Other function numbers leave the registers as they are and are reported as not handled.
      return false;
  }
}

uint8_t FakeMeter::data_byte(uint16_t offset) const {
  // `offset` counts from the start of the area and is not checked against its size.
  return machine_.memory.read8(linear(static_cast<uint16_t>(kDataAreaOffset + offset)));
}
uint16_t FakeMeter::data_word(uint16_t offset) const {
  return machine_.memory.read16(linear(static_cast<uint16_t>(kDataAreaOffset + offset)));
}
void FakeMeter::set_data_byte(uint16_t offset, uint8_t value) {
  machine_.memory.write8(linear(static_cast<uint16_t>(kDataAreaOffset + offset)), value);
}
uint8_t FakeMeter::signal_byte(uint16_t offset) const {
  return machine_.memory.read8(linear(static_cast<uint16_t>(kSignalAreaOffset + offset)));
}
void FakeMeter::set_signal_byte(uint16_t offset, uint8_t value) {
  machine_.memory.write8(linear(static_cast<uint16_t>(kSignalAreaOffset + offset)), value);
}

std::vector<uint8_t> FakeMeter::path_buffer() const {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < kPathBufferSize; ++i)
    bytes.push_back(machine_.memory.read8(linear(static_cast<uint16_t>(kPathBufferOffset + i))));
  return bytes;
}

std::vector<uint8_t> FakeMeter::user_block() const {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < kUserBlockSize; ++i)
    bytes.push_back(machine_.memory.read8(linear(static_cast<uint16_t>(kUserBlockOffset + i))));
  return bytes;
}

}  // namespace pc
