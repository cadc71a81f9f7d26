/*
 * Converts names between the host's spelling, the 8.3 text form and the fixed 11-byte form used
 * for matching. Components typed by a program go through normalise_component, which cuts long
 * names, while host names go through dos_name_for_host, which refuses them. The upper-case text
 * that results is what the FCB functions, device_named and is_program_name expect, as they compare
 * characters exactly. A search turns its pattern into a template with fcb_template, each name into
 * its padded form with fcb_name, and compares the two with fcb_matches. No state is kept between
 * calls.
 */
#include "platform/dos_names.h"

#include "platform/ascii_text.h"
#include "platform/cp437.h"

namespace dos::names {

namespace {

using pc::upper_ascii;

constexpr size_t kBaseLength = 8;
constexpr size_t kExtensionLength = 3;

bool is_wildcard(char c) { return c == '*' || c == '?'; }

void fill_field(std::string_view part, char* field, size_t width) {
  size_t i = 0;
  for (char c : part) {
    if (i >= width) break;
    if (c == '*') {
      while (i < width) field[i++] = '?';
      break;
    }
    field[i++] = c;
  }
  while (i < width) field[i++] = ' ';
}

// Checks an already upper-cased name against the 8.3 form without cutting
// it: a host name that is too long is invisible, not shortened.
bool fits_83(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > kBaseLength) return false;
  // A dot must be followed by an extension, so the host name "NAME." is refused. In "A.B.C" the
  // extension "B.C" passes the length test, but the loop below refuses its dot.
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > kExtensionLength)) return false;
  for (std::string_view part : {base, ext}) {
    for (char c : part) {
      if (!is_name_char(static_cast<uint8_t>(c))) return false;
    }
  }
  return true;
}

}  // namespace

// Takes an unsigned byte, so that 80h-FFh are not mistaken for negative values below the blank.
bool is_name_char(uint8_t c) {
  if (c < 0x20 || c == 0x7F) return false;
  switch (c) {
    case ' ': case '"': case '*': case '+': case ',': case '/': case ':': case ';':
    case '<': case '=': case '>': case '?': case '[': case '\\': case ']': case '|':
    case '.':
      return false;
    default:
      return true;
  }
}

bool has_wildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool normalise_component(std::string_view component, bool allow_wildcards, std::string& out) {
  size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : component.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return false;
  if (base.empty()) return false;
  std::string result;
  auto take = [&](std::string_view part, size_t width) {
    size_t kept = 0;
    for (char c : part) {
      bool wildcard = is_wildcard(c);
      // Characters beyond the width are still checked before they are dropped: "LONGFILENAME.TEXT"
      // becomes "LONGFILE.TEX", but a refused character anywhere in it fails the whole name.
      if (wildcard ? !allow_wildcards : !is_name_char(static_cast<uint8_t>(c))) return false;
      if (kept < width) {
        result += upper_ascii(c);
        ++kept;
      }
    }
    return true;
  };
  if (!take(base, kBaseLength)) return false;
  if (!ext.empty()) {
    result += '.';
    if (!take(ext, kExtensionLength)) return false;
  }
  out = std::move(result);
  return true;
}

FcbName fcb_name(std::string_view dos_name) {
  FcbName fcb;
  fcb.fill(' ');
  // Handled apart, because splitting at the first dot would leave these two names with an empty
  // base.
  if (dos_name == "." || dos_name == "..") {
    for (size_t i = 0; i < dos_name.size(); ++i) fcb[i] = '.';
    return fcb;
  }
  size_t dot = dos_name.find('.');
  std::string_view base = dos_name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : dos_name.substr(dot + 1);
  for (size_t i = 0; i < base.size() && i < kBaseLength; ++i) fcb[i] = base[i];
  for (size_t i = 0; i < ext.size() && i < kExtensionLength; ++i) fcb[kBaseLength + i] = ext[i];
  return fcb;
}

FcbName fcb_template(std::string_view pattern) {
  FcbName fcb;
  size_t dot = pattern.find('.');
  std::string_view base = pattern.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
  fill_field(base, fcb.data(), kBaseLength);
  fill_field(ext, fcb.data() + kBaseLength, kExtensionLength);
  return fcb;
}

bool fcb_matches(const FcbName& pattern, const FcbName& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Only '?' is special here; a '*' must have been expanded by fcb_template before.
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

std::string name_from_fcb(const FcbName& fcb) {
  std::string base(fcb.data(), kBaseLength);
  std::string ext(fcb.data() + kBaseLength, kExtensionLength);
  // For a field of blanks find_last_not_of returns npos, and adding 1 wraps to 0, so the whole
  // field is erased.
  base.erase(base.find_last_not_of(' ') + 1);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return ext.empty() ? base : base + "." + ext;
}

Device device_named(std::string_view dos_name) {
  // Only the part before the dot counts: "CON.TXT" is the console, "CONFIG" is not.
  std::string_view base = dos_name.substr(0, dos_name.find('.'));
  if (base == "NUL") return Device::Nul;
  if (base == "PRN" || base == "LPT1") return Device::Lpt1;
  if (base == "LPT2") return Device::Lpt2;
  if (base == "LPT3") return Device::Lpt3;
  if (base == "CON") return Device::Con;
  if (base == "AUX" || base == "COM1" || base == "COM2" || base == "COM3" || base == "COM4") return Device::Aux;
  return Device::None;
}

int printer_port(Device device) {
  switch (device) {
    case Device::Lpt1: return 0;
    case Device::Lpt2: return 1;
    case Device::Lpt3: return 2;
    default: return -1;
  }
}

std::optional<std::string> dos_name_for_host(std::string_view host_name, bool executable_file) {
  bool converted = true;
  std::string name = pc::utf8_to_cp437(host_name, &converted);
  if (!converted || name.empty()) return std::nullopt;
  // Host names that differ only in the case of ASCII letters, such as "game" and "Game", get the
  // same DOS name here.
  for (char& c : name) c = upper_ascii(c);
  if (!fits_83(name)) return std::nullopt;
  // Added after the 8.3 check, which is sound because a name without a dot has at most 8
  // characters: "game" becomes "GAME.EXE".
  if (executable_file && name.find('.') == std::string::npos) name += ".EXE";
  return name;
}

std::string host_name_for_dos(std::string_view dos_name) { return pc::cp437_to_utf8(dos_name); }

bool is_program_name(std::string_view dos_name) {
  const size_t dot = dos_name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = dos_name.substr(dot + 1);
  return extension == "COM" || extension == "EXE";
}

}  // namespace dos::names
