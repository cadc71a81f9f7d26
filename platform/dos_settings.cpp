// The site's mapping of the DOS view onto the host, read from KV_DRIVES and
// KV_LPT1..KV_LPT3.

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/ascii_text.h"
#include "platform/dos.h"
#include "platform/dos_state.h"

namespace dos {

std::string normalise_host_path(std::string_view path, std::string_view base) {
  std::string joined;
  if (path.empty() || path.front() != '/') {
    joined = std::string(base);
    joined += '/';
  }
  joined += path;
  std::vector<std::string_view> parts;
  std::string_view rest = joined;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

Settings Settings::from_values(const std::function<std::optional<std::string>(const char*)>& lookup,
                               const std::string& working_directory) {
  Settings settings;
  if (auto drives = lookup("KV_DRIVES")) {
    std::string_view rest = *drives;
    while (!rest.empty()) {
      size_t semicolon = rest.find(';');
      std::string item = pc::trim_blanks(rest.substr(0, semicolon));
      rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
      size_t equals = item.find('=');
      if (equals == std::string::npos) continue;
      std::string letter = pc::trim_blanks(std::string_view(item).substr(0, equals));
      std::string folder = pc::trim_blanks(std::string_view(item).substr(equals + 1));
      if (letter.size() != 1 || folder.empty()) continue;
      char l = letter[0];
      l = pc::upper_ascii(l);
      if (l < 'A' || l > 'Z') continue;
      settings.drives[l] = normalise_host_path(folder, working_directory);
    }
  }
  // Nothing usable mapped: the whole host shows as C:.
  if (settings.drives.empty()) settings.drives.emplace('C', std::string(1, '/'));
  for (size_t port = 0; port < settings.printers.size(); ++port) {
    std::string name = "KV_LPT";
    name += static_cast<char>('1' + port);
    auto value = lookup(name.c_str());
    if (!value || value->empty()) continue;
    settings.printers[port] = value->front() == '|' ? *value : normalise_host_path(*value, working_directory);
  }
  return settings;
}

Settings Settings::from_environment() {
  std::string cwd(PATH_MAX, '\0');
  if (getcwd(cwd.data(), cwd.size())) {
    cwd.resize(std::char_traits<char>::length(cwd.c_str()));
  } else {
    cwd.assign(1, '/');
  }
  return from_values(
      [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
      },
      cwd);
}

}  // namespace dos
