#pragma once
// The batch files of the batch loop: the first two lines of MAIN.BAT, which
// every writer of MAIN.BAT starts with and which never change their length
// (the command interpreter reads on at the byte after the line it ran
// last), and DOS_2.BAT, the hand-over between programs under DOS 2.

#include <string>
#include <string_view>

#include "toolkit/lowlevel/user_record.h"

namespace kv {

constexpr std::string_view DOS2_BATCH_NAME = "DOS_2.BAT";

// Line 2 of MAIN.BAT ("%s %3s %%1 %%2 %%3 %%4 %%5": the shell's base name,
// the marker right-aligned in three characters, the batch parameters) into
// `line`, and the base name of MAIN.BAT ("MAIN") into `batch_base`.
void format_batch_line(std::string& line, std::string& batch_base, std::string_view marker);

// Creates or truncates MAIN.BAT (`ProgramPaths` entry 6) for writing in
// text mode, so every line ends with CR LF. 0, or 1 with `handle` -1.
int create_batch_file(int& handle);

// Creates MAIN.BAT and writes line 1 ("@ECHO OFF" on DOS 3.30 and later,
// "ECHO OFF" before) and line 2 with `marker`; the file stays open in
// `handle` for the caller's further lines. `unused` and `user` are not
// looked at. 0, or 1 when the file could not be created or the two lines
// not written whole (the file is then closed, handle -1).
int write_return_batch(int& handle, std::string_view marker, std::string& line, std::string& batch_base,
                       int unused, const UserRecord& user);

// Writes `text` and a line end to a batch file open in text mode; false
// when the disk took less.
bool write_batch_line(int handle, std::string_view text);

// DOS_2.BAT in the current directory: "%1 %2 %3 %4 %5", an empty line, then
// the hand-over command. 0, or 1 when it could not be written whole.
int write_dos2_batch(std::string_view command);

}  // namespace kv
