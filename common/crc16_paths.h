#pragma once
// The two fast forms behind `crc16`, visible so the tests can hold each
// one against the bitwise routine on every machine that has it.

#include <cstdint>
#include <span>

namespace kv::crc16_paths {

// Eight bytes per step through eight 256-entry tables; any processor.
std::uint16_t crc16_sliced(std::span<const std::uint8_t> buffer);

// True when this processor has carry-less multiply (and byte shuffles).
bool folding_supported();

// Folds 64 bytes per step with carry-less multiplication and finishes the
// last bytes with the tables. Only to be called when folding_supported().
std::uint16_t crc16_folded(std::span<const std::uint8_t> buffer);

// True when the processor also multiplies two pairs at once (256-bit
// carry-less multiply).
bool wide_folding_supported();

// The same with 256-bit registers, 128 bytes per step. Only to be called
// when wide_folding_supported().
std::uint16_t crc16_folded_wide(std::span<const std::uint8_t> buffer);

}  // namespace kv::crc16_paths
