#pragma once
// What every fuzz target's own entry points call (fuzz_target.cpp).

#include <cstddef>
#include <cstdint>

namespace kvfuzz {

// Chooses the reader of that name and sets up the PC it runs on.
int start_target(const char* name);
// Feeds one input to it.
int run_target(const uint8_t* data, size_t size);

}  // namespace kvfuzz
