/*
 * Turns a command word into something that can be started. The word is upper-cased and split into
 * directory, name and extension, and candidate DOS paths are tried in order until one names an
 * existing file. A word containing a forward slash skips that search and is taken as a host path.
 * A word with a DOS directory, or with an extension other than the three known ones, never falls
 * through to the host's commands.
 */
#include "platform/program_lookup.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/host_process.h"

namespace pc {

namespace {

// The order decides which file wins when no extension is typed. The entries must be upper case,
// because find_program compares them with upper-cased text.
constexpr std::array<std::string_view, 3> kExtensions = {"COM", "EXE", "BAT"};

// A regular file of the DOS view.
bool dos_file_exists(const std::string& path) {
  uint16_t attributes = 0;
  return dos::get_attributes(path, attributes) == dos::kOk && (attributes & dos::kAttrDirectory) == 0;
}

std::optional<FoundProgram> found_at(const std::string& candidate, std::string_view extension) {
  std::string canonical;
  if (dos::canonical_path(candidate, canonical) != dos::kOk || !dos_file_exists(canonical)) return std::nullopt;
  FoundProgram out;
  out.dos_path = canonical;
  if (extension == "BAT") {
    out.kind = ProgramKind::Batch;
    return out;
  }
  // A batch file needs only its DOS path, but a program is started from its host file, so one
  // without a host path counts as not found.
  std::optional<std::string> host = dos::host_path(canonical);
  if (!host) return std::nullopt;
  out.kind = ProgramKind::Program;
  out.host_path = *host;
  return out;
}

// The word in one directory: its own extension, or each of the three.
std::optional<FoundProgram> find_in(const std::string& directory, const std::string& name,
                                    std::string_view extension) {
  std::string base = directory;
  // "C:\DOS" needs a backslash before the name; "C:" must stay as it is, since "C:NAME" means the
  // drive's current directory, and an empty directory leaves the bare name.
  if (!base.empty() && base.back() != '\\' && base.back() != ':') base += '\\';
  if (!extension.empty()) return found_at(base + name + "." + std::string(extension), extension);
  for (std::string_view e : kExtensions) {
    if (auto f = found_at(base + name + "." + std::string(e), e)) return f;
  }
  return std::nullopt;
}

std::string host_folder_of_current_directory() {
  std::string dir;
  char drive = static_cast<char>('A' + dos::current_drive());
  dos::current_directory(0, dir);
  return dos::host_path(std::string(1, drive) + ":\\" + dir).value_or(".");
}

std::optional<FoundProgram> find_host_command(std::string_view word) {
  std::string name = cp437_to_utf8(word);
  if (name.find('/') != std::string::npos) {
    // A relative path such as "./run" starts from the DOS current directory, not from the host
    // process's own.
    std::string path = name.front() == '/' ? name : host_folder_of_current_directory() + "/" + name;
    if (!is_host_executable(path)) return std::nullopt;
    return FoundProgram{ProgramKind::HostCommand, {}, path};
  }
  const char* search = std::getenv("PATH");
  if (search == nullptr || name.empty()) return std::nullopt;
  // The word as typed is tried in every PATH folder before its lower-case form, so "VI" can still
  // find "vi".
  std::vector<std::string> names = {name};
  std::string lower = name;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower != name) names.push_back(lower);
  for (const std::string& n : names) {
    std::string_view rest = search;
    while (true) {
      size_t colon = rest.find(':');
      std::string folder(rest.substr(0, colon));
      if (!folder.empty() && folder.front() == '/') {
        std::string candidate = folder + "/" + n;
        if (is_host_executable(candidate)) return FoundProgram{ProgramKind::HostCommand, {}, candidate};
      }
      // The last entry has no colon after it; without this exit, npos + 1 would wrap to 0 and the
      // loop would repeat that entry forever.
      if (colon == std::string_view::npos) break;
      rest = rest.substr(colon + 1);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string dos_folder_of(std::string_view dos_path) {
  size_t slash = dos_path.find_last_of('\\');
  if (slash == std::string_view::npos) return std::string(dos_path);
  // A backslash at index 2 is the root's own and is kept, because "C:" alone would not mean the
  // root.
  if (slash == 2) return std::string(dos_path.substr(0, 3));
  return std::string(dos_path.substr(0, slash));
}

FoundProgram find_program(std::string_view word) {
  if (word.empty()) return {};
  bool host_syntax = word.find('/') != std::string_view::npos;
  if (!host_syntax) {
    std::string text = upper_ascii(word);
    // The separator stays with the directory: "C:MAIN.BAT" gives "C:", "MAIN" and "BAT".
    size_t slash = text.find_last_of("\\:");
    std::string directory = slash == std::string::npos ? "" : text.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    std::string extension;
    if (size_t dot = name.find_last_of('.'); dot != std::string::npos) {
      extension = name.substr(dot + 1);
      name = name.substr(0, dot);
      bool runnable = false;
      for (std::string_view e : kExtensions) runnable = runnable || extension == e;
      if (!runnable) return {};
    }
    if (name.empty()) return {};
    if (!directory.empty()) {
      if (auto f = find_in(directory, name, extension)) return *f;
      return {};
    }
    if (auto f = find_in("", name, extension)) return *f;
    if (std::optional<std::string> path = dos::get_env("PATH")) {
      std::string_view rest = *path;
      while (true) {
        size_t semicolon = rest.find(';');
        std::string entry(rest.substr(0, semicolon));
        if (!entry.empty()) {
          if (auto f = find_in(entry, name, extension)) return *f;
        }
        if (semicolon == std::string_view::npos) break;
        rest = rest.substr(semicolon + 1);
      }
    }
  }
  // Gets the word as typed, not the upper-cased copy, because host file names are case-sensitive.
  if (auto f = find_host_command(word)) return *f;
  return {};
}

}  // namespace pc
