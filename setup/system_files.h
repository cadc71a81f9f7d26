#pragma once
// Telling the system's own data files apart from other files: a data file
// of the system starts with the data-file header and its signature. The
// utilities delete only usage logs that carry it, the menu report never
// writes over such a file, and the exit's file statistics touch only a
// MENU.DAT that has it.

#include <string_view>

#include "common/data_file.h"

namespace kv {

// True when the open file starts with the system's data-file header; the
// position is then just after it.
bool has_system_header(DataHandle handle);

// True when the file `path` exists and starts with the header.
bool is_system_data_file(std::string_view path);

// The report and other output never replace such a file: for one, an
// error beep and a message naming it, and true.
constexpr std::string_view SYSTEM_FILE_MESSAGE = "Is A Data File Of The System.\nChoose Another File Name.";
bool refuse_system_file(std::string_view path);

}  // namespace kv
