// The entry points of one fuzz target; the build compiles this once per
// reader with KV_FUZZ_READER naming it.

#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return kvfuzz::start_target(KV_FUZZ_READER); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kvfuzz::run_target(data, size); }
