/*
 * Turns a path as a program writes it into a drive letter and a list of normalised components,
 * without asking the host whether anything exists. canonicalise takes the drive from path_drive,
 * starts from that drive's current directory unless the path begins with a separator, and applies
 * the pieces in order. Its output is written only on success.
 */
#include "platform/dos_path.h"

#include "platform/ascii_text.h"
#include "platform/dos.h"
#include "platform/dos_names.h"

namespace dos {

namespace {

using pc::is_ascii_letter;
using pc::upper_ascii;

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_drive_prefix(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

// Components of dots only ("...") are no names at all.
bool only_dots(std::string_view part) { return part.find_first_not_of('.') == std::string_view::npos; }

}  // namespace

std::string DosPath::text() const {
  std::string out;
  out += drive;
  out += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += parts[i];
  }
  return out;
}

char path_drive(std::string_view path, char current_drive) {
  if (!has_drive_prefix(path)) return current_drive;
  // A colon after anything but a letter, as in "1:X", gives 0, which callers report as an invalid
  // drive.
  return is_ascii_letter(path[0]) ? upper_ascii(path[0]) : 0;
}

uint16_t canonicalise(std::string_view path, char current_drive, const CurrentDirectories& current,
                      bool allow_pattern, DosPath& out) {
  DosPath result;
  result.drive = path_drive(path, current_drive);
  if (result.drive == 0) return kInvalidDrive;
  bool had_drive = has_drive_prefix(path);
  if (had_drive) path.remove_prefix(2);
  // An empty path is an error, but "C:" alone is not: it names the current directory of C.
  if (path.empty() && !had_drive) return kPathNotFound;

  if (path.empty() || !is_separator(path.front())) {
    result.parts = current[static_cast<size_t>(result.drive - 'A')];
  }

  // Split first, so that the last real component is known (trailing and
  // doubled separators are ignored).
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    if (end > start) pieces.push_back(path.substr(start, end - start));
    start = end + 1;
  }

  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string_view piece = pieces[i];
    bool last = i + 1 == pieces.size();
    // A bad name in the last place means a missing file, an earlier one a missing folder, so
    // "A+B\X" fails with kPathNotFound and "X\A+B" with kFileNotFound.
    uint16_t bad_name = last ? kFileNotFound : kPathNotFound;
    if (piece == ".") continue;
    if (piece == "..") {
      if (result.parts.empty()) return kPathNotFound;
      result.parts.pop_back();
      continue;
    }
    if (only_dots(piece)) return bad_name;
    std::string name;
    if (!names::normalise_component(piece, allow_pattern && last, name)) return bad_name;
    if (last && names::has_wildcards(name)) result.pattern = true;
    result.parts.push_back(std::move(name));
  }
  out = std::move(result);
  return kOk;
}

}  // namespace dos
