#pragma once
// Drive-and-directory paths: building them from a menu option's fields,
// testing 8.3 components, and creating a whole directory path.

#include <string>
#include <string_view>

namespace kv {

// The drive letter and a colon; unless `no_separator`, a backslash in
// front of the directory and one after it where it has none (one backslash
// in all for an empty directory); the directory; the file name; and, when
// the file name holds a period, the extension after it ("WP." and "EXE"
// give "WP.EXE").
std::string build_path(char drive, std::string_view directory, std::string_view file_name,
                       std::string_view extension, int no_separator);
// build_path with the separators.
std::string build_file_path(char drive, std::string_view directory, std::string_view file_name,
                            std::string_view extension);

// 1 when `component` is an 8.3 name: at most one period, at most 8
// characters before it and at most 4 from the period on; else 0. The
// characters themselves are not tested.
int is_83_component(std::string_view component);

// Results of make_directory_path.
enum : int {
  MAKE_PATH_CREATED = 0,
  MAKE_PATH_FAILED = 1,     // the last directory could not be made (it may exist), or one on the way
  MAKE_PATH_NOT_83 = 2,     // a component is no 8.3 name: nothing was made
};

// Creates every directory of a full path such as C:\MENU\SUB, from the
// root of its drive. Empty components ("C:\A\\B", a final backslash) are
// skipped. A directory on the way that exists already is fine; one that
// can be neither made nor found ends the work with MAKE_PATH_FAILED. The
// result is that of the last directory: created, or not (also when it
// exists).
int make_directory_path(std::string_view path);

}  // namespace kv
