#pragma once
// BIOS key words by name, for test messages: "Up (4800h)", "a (1E61h)".

#include <cstdint>
#include <string>

namespace kvtest {

std::string key_name(uint16_t key_word);

}  // namespace kvtest
