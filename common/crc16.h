#pragma once
// CRC-16 check values of the file-integrity statistics: the plain bitwise
// polynomial division by 1021h with the register starting at 0, no
// augmentation and no final XOR. The values are stored in MENU.DAT and
// MENU.CNF, so every routine here gives bit for bit what `crc16_update`
// gives.

#include <cstdint>
#include <span>

namespace kv {

// Feeds the eight bits of `byte`, most significant first, into `reg`: the
// reference routine every faster form is checked against.
std::uint16_t crc16_update(std::uint16_t reg, std::uint8_t byte);

// The register after feeding every byte of `buffer` from 0, computed a
// block at a time (carry-less multiply where the processor has it, else
// sliced tables). The stored value only ever covers one block of a file;
// the span may be of any length.
std::uint16_t crc16(std::span<const std::uint8_t> buffer);

}  // namespace kv
