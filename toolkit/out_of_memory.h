#pragma once
// The one way a program of the system ends when memory runs out: a
// message on the screen and the end of the program, never a silent null.

namespace kv {

constexpr const char* OUT_OF_MEMORY_MESSAGE = "Not Enough Available Memory In Computer!";
constexpr int OUT_OF_MEMORY_EXIT_CODE = 8;  // the DOS error for "not enough memory"

[[noreturn]] void exit_out_of_memory();

}  // namespace kv
