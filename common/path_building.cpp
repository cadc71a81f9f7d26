/*
 * Joins path parts into one string and, separately, makes a directory path level by level.
 * Creation splits the text at backslashes, tests every piece against the 8.3 limits, and only then
 * walks from the root down, so that a parent is there before its child is tried. The building
 * functions test no names, and no state is kept between calls.
 */
#include "common/path_building.h"

#include <vector>

#include "platform/dos.h"
#include "toolkit/lowlevel/file_services.h"

namespace kv {

namespace {

constexpr int DIRECTORY_ATTRIBUTE = 0x10;

bool is_directory(const std::string& path) {
  FindData found;
  // The search attribute lets directories match besides plain files, so the attribute found must
  // still be tested.
  return find_first_file(path, DIRECTORY_ATTRIBUTE, found) == 0 &&
         (found.attribute & DIRECTORY_ATTRIBUTE) != 0;
}

// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> components_of(std::string_view path) {
  std::vector<std::string_view> components;
  while (!path.empty()) {
    const size_t backslash = path.find('\\');
    const std::string_view component = path.substr(0, backslash);
    if (!component.empty()) components.push_back(component);
    // Without this stop, npos + 1 would wrap to 0, nothing would be removed and the loop would not
    // end.
    if (backslash == std::string_view::npos) break;
    path.remove_prefix(backslash + 1);
  }
  return components;
}

}  // namespace

std::string build_path(char drive, std::string_view directory, std::string_view file_name,
                       std::string_view extension, int no_separator) {
  std::string path(1, drive);
  path += ':';
  if (!no_separator && !directory.starts_with('\\')) path += '\\';
  path += directory;
  if (!no_separator && !directory.empty() && !directory.ends_with('\\')) path += '\\';
  path += file_name;
  if (file_name.find('.') != std::string_view::npos) path += extension;
  return path;
}

std::string build_file_path(char drive, std::string_view directory, std::string_view file_name,
                            std::string_view extension) {
  return build_path(drive, directory, file_name, extension, 0);
}

int is_83_component(std::string_view component) {
  const size_t period = component.find('.');
  if (period == std::string_view::npos) return component.size() <= 8 ? 1 : 0;
  if (component.find('.', period + 1) != std::string_view::npos) return 0;
  // The second size counts the period: "MENU.DAT" gives 8 - 4 = 4 and passes, "A.HTML" gives 6 - 1
  // = 5 and fails.
  return period <= 8 && component.size() - period <= 4 ? 1 : 0;
}

int make_directory_path(std::string_view path) {
  path = path.substr(0, path.find('\0'));
  const size_t drive_length = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  std::string current(path.substr(0, drive_length));
  path.remove_prefix(drive_length);
  const std::vector<std::string_view> components = components_of(path);
  for (std::string_view component : components) {
    if (!is_83_component(component)) return MAKE_PATH_NOT_83;
  }
  if (components.empty()) return MAKE_PATH_FAILED;

  for (size_t i = 0; i < components.size(); ++i) {
    // The backslash comes before the first component too, so "C:MENU" is made as "C:\MENU".
    current += '\\';
    current += components[i];
    const bool made = dos::make_directory(current) == dos::kOk;
    if (i + 1 == components.size()) return made ? MAKE_PATH_CREATED : MAKE_PATH_FAILED;
    // A directory on the way may exist already; one that is still missing
    // (a file of that name, a read-only folder) means the rest cannot be
    // made either.
    if (!made && !is_directory(current)) return MAKE_PATH_FAILED;
  }
  return MAKE_PATH_FAILED;
}

}  // namespace kv
