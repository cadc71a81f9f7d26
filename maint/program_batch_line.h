#pragma once
// A program line as a custom application: when the directory of a program
// does not fit the menu line, its drive, directory and program are stored
// as the three batch lines of a custom application instead.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The message when "CD " and the directory do not fit a line of a custom
// application.
constexpr std::string_view DIRECTORY_TOO_LONG_MESSAGE =
    "The Directory Is Too Long\nFor A Line Of A Custom Application.";

// True when the extension of `file_name` is "BAT" as the browser gives
// names: upper case, exactly.
bool is_batch_file_name(std::string_view file_name);

// The line that runs the program `file_name`: "BATCH " in front of a
// batch file, so that the batch loop comes back to the menu.
std::string program_run_line(std::string_view file_name);

// The batch lines of the program `file_name` in `directory` of `drive`:
// the drive change ("C:"), the change of directory ("CD \DIR") and the
// program, after "BATCH " when its extension is "BAT" (a file name
// without a program gives only the first two lines).
std::array<std::string, 3> program_batch_lines(char drive, std::string_view directory, std::string_view file_name);

// Stores the lines of program_batch_lines as a new chain of the
// custom-application file at `custom_path`: its first record; 0, with
// nothing left behind in the file and the reason shown, when a line would
// be longer than a line of a custom application holds or the file cannot
// be opened or written.
uint16_t write_program_batch_line(std::string_view custom_path, char drive, std::string_view directory,
                                  std::string_view file_name);

}  // namespace kv
