/*
 * Checks DOS-style paths and file names against the 8.3 length limits, and compares passwords. The
 * checks return 1 for accepted and 0 for refused and look at the text alone, never at a disk.
 * trim_path_end edits its argument in place, while check_path_end runs it on a copy.
 */
#include "toolkit/name_checks.h"

namespace kv {

namespace {

constexpr std::size_t kMaxName = 8;
constexpr std::size_t kMaxExtension = 3;

// One part of a path: a name of up to 8 characters, and after a dot an
// extension of 1 to 3 without a second dot.
bool is_8_3_part(std::string_view part) {
  const std::size_t dot = part.find('.');
  if (dot == std::string_view::npos) return part.size() <= kMaxName;
  // The dot's index is also the length of the name before it, so "ABCDEFGH.TXT" has its dot at 8
  // and passes.
  if (dot > kMaxName) return false;
  const std::string_view extension = part.substr(dot + 1);
  if (extension.find('.') != std::string_view::npos) return false;
  return !extension.empty() && extension.size() <= kMaxExtension;
}

char invert_case(char ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 0x20);
  if (ch >= 'A' && ch <= 'Z') return static_cast<char>(ch + 0x20);
  return ch;
}

}  // namespace

int trim_path_end(std::string& path) {
  if (!path.empty() && path.back() == ':') return 0;
  // The size test keeps a lone "\" as the root. The backslash goes before the dot, so "DIR.\" ends
  // as "DIR".
  if (path.size() > 1 && path.back() == '\\') path.pop_back();
  if (!path.empty() && path.back() == '.') path.pop_back();
  return 1;
}

int check_path_end(std::string_view path) {
  std::string trimmed(path);
  if (trim_path_end(trimmed) == 0) return 0;
  // "C:\" passes the trim but is left as "C:", so the colon has to be tested again.
  if (!trimmed.empty() && trimmed.back() == ':') return 0;
  return 1;
}

int check_path_components(std::string_view path) {
  std::string_view rest = path;
  if (!rest.empty() && rest.front() == '\\') rest.remove_prefix(1);
  while (!rest.empty()) {
    const std::size_t backslash = rest.find('\\');
    const std::string_view part = rest.substr(0, backslash);
    // Only the end of the path may be empty: "DOS\" is fine, "DOS\\X" not.
    if (part.empty()) return 0;
    if (!is_8_3_part(part)) return 0;
    if (backslash == std::string_view::npos) break;
    rest.remove_prefix(backslash + 1);
  }
  return 1;
}

int check_file_name(std::string_view name) {
  const std::size_t directory_end = name.find_last_of(":\\/");
  const std::string_view file =
      directory_end == std::string_view::npos ? name : name.substr(directory_end + 1);
  // Splitting at the last dot leaves any earlier one in the base, where it is refused: "A.B.C"
  // gives "A.B". "NAME." passes with an empty extension.
  const std::size_t dot = file.rfind('.');
  const std::string_view base = file.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : file.substr(dot + 1);
  if (base.empty() || base.size() > kMaxName || base.find('.') != std::string_view::npos) return 0;
  return extension.size() <= kMaxExtension ? 1 : 0;
}

// Accepts the exact text or the text with the case of every letter swapped, as Caps Lock would
// give: "aBC1" matches a stored "Abc1", but "abc1" does not.
int match_password(std::string_view stored, std::string_view typed) {
  if (stored == typed) return 1;
  if (stored.size() != typed.size()) return 0;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (stored[i] != invert_case(typed[i])) return 0;
  }
  return 1;
}

}  // namespace kv
