#pragma once
// The one place a DOS path is brought into canonical form before any drive
// sees it: drive letter, separators, '.' and '..', the current directory of
// the drive, 8.3 truncation and refused characters. Pure: the caller hands
// in the current drive and directories.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// A canonical DOS path: the drive and the components from its root, each in
// stored 8.3 form (upper case). No components names the root itself.
struct DosPath {
  char drive = 'C';
  std::vector<std::string> parts;
  // The last component holds '*' or '?' (only where a pattern is allowed).
  bool pattern = false;

  // "C:\DIR\FILE.EXT" ("C:\" for the root).
  std::string text() const;
};

// The current directory of every drive, as components from its root.
using CurrentDirectories = std::array<std::vector<std::string>, 26>;

// The drive a path names: its "X:" prefix, else `current_drive`. 0 when the
// prefix is not a letter.
char path_drive(std::string_view path, char current_drive);

// Canonicalises `path`. Results: 0; 15 for a drive prefix that is not a
// letter; 3 for '..' above the root, an empty path or a refused name in a
// directory component; 2 for a refused name in the last component.
// Wildcards are accepted in the last component only with `allow_pattern`.
uint16_t canonicalise(std::string_view path, char current_drive, const CurrentDirectories& current,
                      bool allow_pattern, DosPath& out);

}  // namespace dos
