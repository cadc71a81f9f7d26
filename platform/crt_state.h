#pragma once
// Internal to the run-time library: a stream and the run-time's state for
// one machine (kept in its DOS kernel, so a new machine starts clean).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dos_kernel.h"

namespace crt {

class Stream {
 public:
  static constexpr size_t kBufferSize = 4096;

  int handle = -1;
  bool text = true;
  bool can_read = false;
  bool can_write = false;
  bool append = false;
  bool unbuffered = false;
  // Raw file bytes read ahead ([read_pos, read_end)) or translated bytes
  // waiting to be written ([0, write_length)); never both at once.
  std::vector<char> buffer = std::vector<char>(kBufferSize);
  size_t read_pos = 0;
  size_t read_end = 0;
  size_t write_length = 0;
  bool at_end = false;
  bool failed = false;
};

// How the run-time opened a handle.
enum : uint8_t { kHandleText = 0x01, kHandleAppend = 0x02 };

struct RuntimeState {
  uint16_t last_error = 0;
  std::array<uint8_t, 256> handle_modes{};
  std::vector<std::unique_ptr<Stream>> streams;
  Stream* printer = nullptr;
  // Routines `atexit` registered, in their order.
  std::vector<void (*)()> exit_routines;
  // What `largest_heap_block` answers (the site's heap budget).
  uint64_t heap_budget = 0;
};

// Writes out every stream's buffer (program end, machine teardown).
void flush_all(dos::Kernel::State& k);

// Runs the routines `atexit` registered, the last first, each once (a
// routine that ends the program itself does not run again).
void run_exit_routines(dos::Kernel::State& k);

}  // namespace crt
