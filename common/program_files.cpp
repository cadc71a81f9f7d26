#include "common/program_files.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "platform/dos.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

// Read-only, hidden and system files are programs too; directories are
// not.
constexpr int PROGRAM_SEARCH_ATTRIBUTES = 0x07;

struct ExtensionTry {
  std::string_view extension;
  int kind;
};

constexpr std::array<ExtensionTry, 4> DEFAULT_TRIES = {{
    {"COM", PROGRAM_COM},
    {"EXE", PROGRAM_EXE},
    {"BAT", PROGRAM_BAT},
    {"", PROGRAM_OTHER},
}};


// The kind follows the extension exactly as the command writes it: a
// program named "wp.exe" is found (DOS names know no case) but counts as
// another kind of file.
int kind_of_extension(std::string_view extension) {
  for (const ExtensionTry& t : DEFAULT_TRIES) {
    if (!t.extension.empty() && extension == t.extension) return t.kind;
  }
  return PROGRAM_OTHER;
}

bool has_wildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool ends_with_backslash(std::string_view text) { return !text.empty() && text.back() == '\\'; }

bool exists_as_file(const std::string& path) {
  FindData found;
  return find_first_file(path, PROGRAM_SEARCH_ATTRIBUTES, found) == 0;
}

// One try: the stem ("C:\WP\WP") with the extension, or with a bare
// period for none ("WP." is the file WP without extension, as DOS reads
// it).
std::string with_extension(std::string_view stem, std::string_view extension) {
  std::string path(stem);
  path += '.';
  path += extension;
  return path;
}

// Runs the tries over the stems in order; the first file found decides.
int try_extensions(std::span<const std::string> stems, std::string_view extension,
                   std::string& path) {
  std::array<ExtensionTry, 1> given{{{extension, kind_of_extension(extension)}}};
  std::span<const ExtensionTry> tries =
      extension.empty() ? std::span<const ExtensionTry>(DEFAULT_TRIES) : std::span<const ExtensionTry>(given);
  for (const ExtensionTry& t : tries) {
    for (const std::string& stem : stems) {
      path = with_extension(stem, t.extension);
      if (exists_as_file(path)) return t.kind;
    }
  }
  return PROGRAM_NOT_FOUND;
}

}  // namespace

NameParts split_file_name(std::string_view name) {
  NameParts parts;
  if (name.size() >= 2 && name[1] == ':') {
    parts.drive = name.substr(0, 2);
    name.remove_prefix(2);
  }
  const size_t last_backslash = name.find_last_of('\\');
  if (last_backslash != std::string_view::npos) {
    parts.directory = name.substr(0, last_backslash + 1);
    name.remove_prefix(last_backslash + 1);
  }
  const size_t period = name.find_last_of('.');
  if (period != std::string_view::npos) {
    parts.base = name.substr(0, period);
    parts.extension = name.substr(period + 1);
  } else {
    parts.base = name;
  }
  return parts;
}

int find_program_file(char default_drive, std::string_view directory, std::string_view name,
                      std::string_view extension, std::string& path, int mode) {
  if (mode == FIND_ON_PATH) {
    if (has_wildcards(path) || has_wildcards(extension)) return PROGRAM_NOT_FOUND;
    const std::array<std::string, 1> stems{path};
    return try_extensions(stems, extension, path);
  }

  directory = directory.substr(0, directory.find('\0'));
  const NameParts parts = split_file_name(name.substr(0, name.find('\0')));
  path.clear();
  if (parts.base.empty() || has_wildcards(name)) return PROGRAM_NOT_FOUND;

  std::string drive = parts.drive;
  if (drive.empty()) {
    // An option without a drive runs on the current one.
    const bool letter = (default_drive >= 'A' && default_drive <= 'Z') ||
                        (default_drive >= 'a' && default_drive <= 'z');
    drive = std::string(1, letter ? default_drive : static_cast<char>('A' + dos::current_drive())) + ":";
  }

  std::string folder = parts.directory;
  if (folder.empty()) {
    folder = directory;
  } else if (folder.front() == '.') {
    // ".\" and "..\" are taken from the option's own directory.
    std::string relative = std::move(folder);
    folder = directory;
    if (!ends_with_backslash(folder)) folder += '\\';
    folder += relative;
  }

  std::vector<std::string> stems;
  if (folder.empty()) {
    // No directory anywhere: the drive's current directory, then its root.
    stems.push_back(drive + parts.base);
    stems.push_back(drive + "\\" + parts.base);
  } else {
    std::string stem = drive;
    if (folder.front() != '\\') stem += '\\';
    stem += folder;
    if (!ends_with_backslash(stem)) stem += '\\';
    stem += parts.base;
    stems.push_back(std::move(stem));
  }
  return try_extensions(stems, parts.extension, path);
}

int search_path(std::string_view name, std::string& path) {
  const NameParts parts = split_file_name(name.substr(0, name.find('\0')));
  path.clear();
  if (parts.base.empty()) return PROGRAM_NOT_FOUND;
  const std::optional<std::string> dos_path = dos::get_env("PATH");
  if (!dos_path) return PROGRAM_NOT_FOUND;

  // Every piece between separators is an entry, a last one after a final
  // ";" too; a PATH of no text at all has none.
  std::string_view entries = *dos_path;
  for (bool more = !entries.empty(); more;) {
    const size_t separator = entries.find(';');
    const std::string_view entry = entries.substr(0, separator);
    more = separator != std::string_view::npos;
    if (more) entries.remove_prefix(separator + 1);
    // Exactly one backslash between the entry and the name, so an empty
    // entry is the root of the current drive; "." is the current directory
    // and gives ".\NAME".
    std::string stem(entry);
    if (!ends_with_backslash(stem)) stem += '\\';
    stem += parts.base;
    std::string found = stem;
    const int kind = find_program_file(0, {}, {}, parts.extension, found, FIND_ON_PATH);
    if (kind != PROGRAM_NOT_FOUND) {
      path = std::move(found);
      return kind;
    }
    path = std::move(found);
  }
  return PROGRAM_NOT_FOUND;
}

}  // namespace kv
