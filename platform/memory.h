#pragma once
// The real-mode address space of the emulated PC: 1 MiB of bytes addressed
// by segment:offset far pointers.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <span>

namespace pc {

// A far address as the system keeps it: segment in the high word, offset in
// the low word.
using FarPtr = uint32_t;

constexpr FarPtr make_far(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) << 16) | offset;
}
constexpr uint16_t far_segment(FarPtr p) { return static_cast<uint16_t>(p >> 16); }
constexpr uint16_t far_offset(FarPtr p) { return static_cast<uint16_t>(p & 0xFFFF); }

// Linear address of a far pointer; wraps at 1 MiB as an 8086 does.
constexpr uint32_t linear_address(FarPtr p) {
  return (static_cast<uint32_t>(far_segment(p)) * 16 + far_offset(p)) & 0xFFFFF;
}

class Memory {
 public:
  static constexpr uint32_t kSize = 0x100000;

  // Zeroed pages from the host, touched only where a program uses them: a
  // program starts without clearing a whole megabyte.
  Memory() : bytes_(static_cast<uint8_t*>(std::calloc(kSize, 1))) {
    if (!bytes_) throw std::bad_alloc();
  }
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // A read of several bytes is one access, as a word read on the bus is:
  // the tick count is refreshed once before it, so the bytes belong to one
  // count (no low byte of one tick with the high byte of the next).
  uint8_t read8(uint32_t linear) const {
    refresh_before(linear, 1);
    return raw8(linear);
  }
  uint16_t read16(uint32_t linear) const {
    refresh_before(linear, 2);
    return static_cast<uint16_t>(raw8(linear) | (raw8(linear + 1) << 8));
  }
  uint32_t read32(uint32_t linear) const {
    refresh_before(linear, 4);
    return static_cast<uint32_t>(raw8(linear) | (raw8(linear + 1) << 8) | (raw8(linear + 2) << 16)) |
           (static_cast<uint32_t>(raw8(linear + 3)) << 24);
  }
  void write8(uint32_t linear, uint8_t value) {
    linear &= kSize - 1;
    if (linear - kVideoStart < kVideoLength || linear - kBiosVideoStart < kBiosVideoLength ||
        linear - kBiosRowsStart < kBiosRowsLength) {
      ++display_writes_;
    }
    bytes_[linear] = value;
  }
  void write16(uint32_t linear, uint16_t value) {
    write8(linear, static_cast<uint8_t>(value));
    write8(linear + 1, static_cast<uint8_t>(value >> 8));
  }
  void write32(uint32_t linear, uint32_t value) {
    write16(linear, static_cast<uint16_t>(value));
    write16(linear + 2, static_cast<uint16_t>(value >> 16));
  }

  // Writes to what the screen shows: video memory (A000h-BFFFh) and the
  // BIOS data area's video fields (mode, columns, page, cursor, rows).
  uint64_t display_writes() const { return display_writes_; }

  // Raw access for bulk copies (video memory, save buffers). Callers stay
  // inside the 1 MiB; a mutable view counts as a write to the screen.
  std::span<uint8_t, kSize> bytes() {
    ++display_writes_;
    return std::span<uint8_t, kSize>(bytes_.get(), kSize);
  }
  std::span<const uint8_t, kSize> bytes() const { return std::span<const uint8_t, kSize>(bytes_.get(), kSize); }

  // Called once before a read that touches the BIOS tick count or the
  // midnight flag (0040:006C..0040:0070), so that a program polling them
  // sees the clock move.
  void set_tick_read_hook(std::function<void(uint32_t)> hook) { read_hook_ = std::move(hook); }

 private:
  static constexpr uint32_t kHookStart = 0x46C;
  static constexpr uint32_t kHookLength = 5;
  static constexpr uint32_t kVideoStart = 0xA0000;
  static constexpr uint32_t kVideoLength = 0x20000;
  static constexpr uint32_t kBiosVideoStart = 0x449;   // mode .. palette register (0x466)
  static constexpr uint32_t kBiosVideoLength = 0x1E;
  static constexpr uint32_t kBiosRowsStart = 0x484;    // rows - 1, character height, EGA info
  static constexpr uint32_t kBiosRowsLength = 0x07;

  uint8_t raw8(uint32_t linear) const { return bytes_[linear & (kSize - 1)]; }
  void refresh_before(uint32_t linear, uint32_t count) const {
    if (!read_hook_) return;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t at = (linear + i) & (kSize - 1);
      if (at - kHookStart < kHookLength) {
        read_hook_(at);
        return;
      }
    }
  }
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> bytes_;
  std::function<void(uint32_t)> read_hook_;
  uint64_t display_writes_ = 0;
};

}  // namespace pc
