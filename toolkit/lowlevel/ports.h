#pragma once
// Byte reads and writes of the PC's I/O ports: the CRT controllers, the
// status and mode registers of the display adapters, the speaker's timer
// channel and gate.

namespace kv {

// The byte read from `port` (0..FFFFh).
int inp(int port);
// Writes the low byte of `value` to `port`; returns `value`.
int outp(int port, int value);

}  // namespace kv
