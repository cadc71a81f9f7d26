#pragma once
// Reading and setting an interrupt vector through DOS (int 21h, functions
// 35h and 25h), as every handler the programs install does.

#include "platform/memory.h"

namespace kv {

pc::FarPtr get_interrupt_vector(int number);
void set_interrupt_vector(int number, pc::FarPtr address);

}  // namespace kv
