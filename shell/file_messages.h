#pragma once
// The boxes that tell the user a file of the installation could not be
// read or written, with the file's name under the message.

#include <string_view>

namespace kv {

constexpr std::string_view UNREADABLE_FILE = "Unable To Read The File!";

// Error beep and an Ok box of `message` and `path`; the key that closed it
// (KEY_IDLE_TIMEOUT when the automatic log-off fired meanwhile).
int report_file_problem(std::string_view message, std::string_view path);

}  // namespace kv
