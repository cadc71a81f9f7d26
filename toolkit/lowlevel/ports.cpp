/*
 * Passes port accesses to the machine object, cutting port numbers to 16 bits and values to 8.
 */
#include "toolkit/lowlevel/ports.h"

#include <cstdint>

#include "platform/machine.h"

namespace kv {

int inp(int port) { return pc::machine().in8(static_cast<uint16_t>(port)); }

int outp(int port, int value) {
  pc::machine().out8(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
  return value;
}

}  // namespace kv
