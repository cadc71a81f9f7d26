// The site's mapping of the DOS view onto the host, read from KV_DRIVES,
// KV_LPT1..KV_LPT3 and KV_HEAP.

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/ascii_text.h"
#include "platform/dos.h"
#include "platform/dos_state.h"

namespace dos {

// Works on the text alone, so links are not followed: "/a/./b/../c" collects a and b, drops b at
// "..", and gives "/a/c". A ".." at the root is ignored, and a path with no components left
// becomes "/".
std::string normalise_host_path(std::string_view path, std::string_view base) {
  std::string joined;
  if (path.empty() || path.front() != '/') {
    joined = std::string(base);
    joined += '/';
  }
  joined += path;
  // These views point into `joined`, which must stay unchanged until `out` is built.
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

namespace {

// "262144", "512K", "256M", "1G" (either case); none for anything else,
// for 0 and for more than 1 TB.
std::optional<uint64_t> heap_bytes(std::string_view text) {
  std::string value = pc::trim_blanks(text);
  if (value.empty()) return std::nullopt;
  int shift = 0;
  switch (pc::upper_ascii(value.back())) {
    case 'K': shift = 10; break;
    case 'M': shift = 20; break;
    case 'G': shift = 30; break;
    default: break;
  }
  if (shift != 0) value.pop_back();
  // Thirteen digits are enough for 1 TB in bytes (1099511627776) and keep `number` far below the
  // 64-bit limit in the loop.
  if (value.empty() || value.size() > 13) return std::nullopt;
  uint64_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  const uint64_t bytes = number << shift;
  // Shifting back reveals high bits lost to the suffix: 9999999999999G does not fit in 64 bits.
  // "512K" passes as 512 << 10 = 524288.
  if (number == 0 || bytes >> shift != number || bytes > (uint64_t{1} << 40)) return std::nullopt;
  return bytes;
}

}  // namespace

// Takes its values through `lookup`, so it does not depend on the process environment itself.
// Unusable entries are skipped without an error.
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
      // An item without "=" is passed over and the rest of the list still counts. In "c=/srv; D =
      // work", blanks are trimmed, the letter is raised to upper case and "work" is taken from the
      // working directory.
      if (equals == std::string::npos) continue;
      std::string letter = pc::trim_blanks(std::string_view(item).substr(0, equals));
      std::string folder = pc::trim_blanks(std::string_view(item).substr(equals + 1));
      if (letter.size() != 1 || folder.empty()) continue;
      char l = letter[0];
      l = pc::upper_ascii(l);
      if (l < 'A' || l > 'Z') continue;
      // A letter that appears twice keeps the later folder.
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
    // A command is kept as written, since path normalising would drop slashes and dots from its
    // text.
    settings.printers[port] = value->front() == '|' ? *value : normalise_host_path(*value, working_directory);
  }
  if (auto heap = lookup("KV_HEAP")) {
    // A value that heap_bytes refuses leaves the default budget in place.
    if (std::optional<uint64_t> bytes = heap_bytes(*heap)) settings.heap_budget = *bytes;
  }
  return settings;
}

Settings Settings::from_environment() {
  std::string cwd(PATH_MAX, '\0');
  if (getcwd(cwd.data(), cwd.size())) {
    // Cuts the buffer at the terminator; the remaining NULs would otherwise become part of each
    // path built on this base.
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
