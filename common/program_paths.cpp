/*
 * Builds the table of paths kept in the shared frame state, which the accessors here hand out by
 * reference. init_program_paths must run first: it settles the program directory, from which
 * set_main_batch_path takes its path and init_data_paths its fallbacks. join_path puts the
 * backslash between directory and name, whereas the temporary directory entry already ends in one.
 * free_paths empties the table at the end.
 */
#include "common/program_paths.h"

#include <cctype>

#include "common/config_file.h"
#include "common/menu_page.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/file_services.h"

namespace kv {

namespace {

constexpr int DIRECTORY_ATTRIBUTE = 0x10;

bool has_drive(std::string_view path) {
  // The cast keeps a character above 127 from reaching isalpha as a negative value, which is
  // undefined.
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// "C:\KV": the current directory of the current drive, as DOS function 47h
// gives it, with the drive in front.
std::string current_directory_path() {
  std::string directory;
  dos::current_directory(0, directory);
  // Function 47h leaves out the drive and the leading backslash, so both are added here; in a root
  // directory the result is "C:\".
  std::string path = std::string(1, static_cast<char>('A' + dos::current_drive())) + ":\\" + directory;
  if (path.size() > CURRENT_DIRECTORY_LIMIT) path.resize(CURRENT_DIRECTORY_LIMIT);
  return path;
}

}  // namespace

ProgramPaths& program_paths() { return frame_state().paths; }

const std::string& program_path(ProgramPath entry) { return frame_state().paths[entry]; }

std::string join_path(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!directory.empty() && !name.empty()) path += '\\';
  path += name;
  if (path.size() > JOINED_PATH_LIMIT) path.resize(JOINED_PATH_LIMIT);
  return path;
}

std::string env_directory(std::string_view name, std::string_view default_directory) {
  std::optional<std::string> value = dos::get_env(name);
  if (!value || value->empty()) return std::string(default_directory);
  // "C:\" becomes "C:", and join_path then makes the search "C:\*.*".
  if (value->back() == '\\') value->pop_back();
  FindData found;
  // With the directory attribute even an empty subdirectory passes, as DOS finds its "." entry.
  if (find_first_file(join_path(*value, "*.*"), DIRECTORY_ATTRIBUTE, found) == 0) return *value;
  return std::string(default_directory);
}

std::string batch_call_prefix(DosVersion version, const std::optional<std::string>& comspec) {
  const bool dos_330 = version.major > 3 || (version.major == 3 && version.minor >= 30);
  if (dos_330) return "Call ";
  if (!comspec || version.major < 3) return "Command /C ";
  const size_t period = comspec->find_last_of('.');
  if (period == std::string::npos) return "Command /C ";
  const size_t backslash = comspec->find_last_of('\\');
  std::string interpreter = *comspec;
  // "C:\DOS\COMMAND.COM" gives "C:\DOS\COMMAND /C ", while "C:\DOS.3\COMMAND" has its last period
  // before the last backslash and stays uncut.
  if (backslash == std::string::npos || period > backslash) interpreter.resize(period);
  return interpreter + " /C ";
}

void init_program_paths(std::string_view program_path) {
  ProgramPaths& paths = program_paths();
  const DosVersion version = dos_version();
  std::string directory;
  const size_t backslash = program_path.find_last_of('\\');
  if (version.major >= 3 && has_drive(program_path) && backslash != std::string_view::npos) {
    // "C:\KV\KVSHELL.EXE" gives "C:\KV", later split into "C:" and "\KV"; "C:\KVSHELL.EXE" gives
    // "C:" with an empty folder.
    directory = std::string(program_path.substr(0, backslash));
  } else {
    directory = current_directory_path();
  }
  // A root ("C:\") is kept as "C:", so that joining a name gives "C:\NAME".
  if (directory.size() == 3 && directory[2] == '\\') directory.resize(2);
  paths[PATH_PROGRAM_DIRECTORY] = directory;
  paths[PATH_PROGRAM_DRIVE] = directory.substr(0, 2);
  paths[PATH_PROGRAM_FOLDER] = directory.size() > 2 ? directory.substr(2) : std::string();
  paths[PATH_SHELL_DIRECTORY] = env_directory("KVEXE", directory);
  paths[PATH_SHELL] = join_path(paths[PATH_SHELL_DIRECTORY], SHELL_PROGRAM_NAME);
  paths[PATH_BATCH_CALL_PREFIX] = batch_call_prefix(version, dos::get_env("COMSPEC"));
  frame_state().paths_ready = true;
}

void set_main_batch_path() {
  ProgramPaths& paths = program_paths();
  paths[PATH_MAIN_BATCH] = join_path(paths[PATH_PROGRAM_DIRECTORY], MAIN_BATCH_NAME);
}

void init_data_paths() {
  ProgramPaths& paths = program_paths();
  paths[PATH_DATA_DIRECTORY] = env_directory("KVDAT", paths[PATH_PROGRAM_DIRECTORY]);
  paths[PATH_TEMP_DIRECTORY] = env_directory("TMP", paths[PATH_PROGRAM_DIRECTORY]) + "\\";
}

void set_config_name() { program_paths()[PATH_CONFIG_FILE] = std::string(CONFIG_FILE_NAME); }

void set_menu_name() { program_paths()[PATH_MENU_FILE] = std::string(MENU_FILE_NAME); }

std::string program_menu_file() { return join_path(program_path(PATH_PROGRAM_DIRECTORY), MENU_FILE_NAME); }

void free_paths() {
  for (std::string& entry : program_paths().entries) {
    entry.clear();
    // Clearing alone may keep the string's memory; this asks for its release.
    entry.shrink_to_fit();
  }
  frame_state().paths_ready = false;
}

}  // namespace kv
