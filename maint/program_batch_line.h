#pragma once
// A program line's drive, directory and file kept as a custom application
// of three batch lines ("C:", "CD \DIR", the program; "BATCH " in front of
// a .BAT file), for a directory too long for the line's own field.

#include <cstdint>
#include <string_view>

namespace kv {

// Stores the three lines as a one-record chain in the .CUS file at
// `custom_path`: its record number, or 0 when the file cannot be written
// or the lines do not fit one record (a batch line holds at most 69
// characters).
uint16_t write_program_batch_line(std::string_view custom_path, char drive, std::string_view directory,
                                  std::string_view file_name);

}  // namespace kv
