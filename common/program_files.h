#pragma once
// Finding the program file of a command on disk: in a drive and directory
// with the DOS extensions tried in order, and along the DOS PATH. A Linux
// program is found like any other, since the DOS view shows an executable
// host file without extension as NAME.EXE.

#include <string>
#include <string_view>

namespace kv {

// The kind of program file found.
enum : int {
  PROGRAM_NOT_FOUND = 0,
  PROGRAM_COM = 2,
  PROGRAM_EXE = 3,
  PROGRAM_BAT = 4,
  PROGRAM_OTHER = 5,  // another extension, or none
};

// The modes of find_program_file.
enum : int {
  FIND_ON_PATH = 0,   // `path` holds the directory and base name already
  FIND_WITH_NAME = 1  // `name` may carry its own drive, directory and extension
};

// The parts of a file name as DOS writes it: "C:" (or empty), the
// directory with its final backslash (or empty), the base name and the
// extension without its period.
struct NameParts {
  std::string drive;
  std::string directory;
  std::string base;
  std::string extension;
};
NameParts split_file_name(std::string_view name);

// Looks for a program file and gives its kind. Without an extension the
// tries are .COM, .EXE, .BAT and the bare name, in that order; with one,
// only that file is tried, its kind following the extension as written
// ("wp.exe" is found as WP.EXE but is PROGRAM_OTHER).
//
// FIND_WITH_NAME: the file is `name`, its missing drive taken from
// `default_drive` (the current drive when that is no letter), its missing
// directory from `directory`; a directory of the name that begins with a
// period (".\", "..\") is taken from `directory`. With no directory at
// all the drive's current directory is tried first, then its root.
// `extension` is not used.
// FIND_ON_PATH: `path` holds a directory, a backslash and the base name on
// the way in; `extension` is the name's extension (empty for none).
//
// `path` gets the path of the file found, or of the last one tried. A name
// with wildcards, or without a base name, names no program.
int find_program_file(char default_drive, std::string_view directory, std::string_view name,
                      std::string_view extension, std::string& path, int mode);

// The kind of the first match for the base name and extension of `name`
// along the DOS PATH, with `path` the file found; PROGRAM_NOT_FOUND when
// none, or when PATH is not set. An entry "." is the current directory,
// an empty one the root of the current drive.
int search_path(std::string_view name, std::string& path);

}  // namespace kv
