#include "toolkit/key_filter.h"

#include <string>

#include "toolkit/lowlevel/keyboard.h"

namespace kv {

namespace {

constexpr std::string_view kPathRefused = " */?;<>=+[]|";
constexpr std::string_view kDirectoryRefused = " */?:;<>=+[]|";
constexpr std::string_view kFileNameRefused = " */?:;<>=+\\[]|";

// Where DOS names end: characters above A5h are graphics, not letters.
constexpr uint8_t kLastNameChar = 0xA5;

bool in_name_range(uint8_t ch) { return ch >= 0x20 && ch <= kLastNameChar; }
bool refused_by(std::string_view set, uint8_t ch) {
  return set.find(static_cast<char>(ch)) != std::string_view::npos;
}

bool is_capital(uint8_t ch) { return ch >= 'A' && ch <= 'Z'; }
bool is_small(uint8_t ch) { return ch >= 'a' && ch <= 'z'; }
bool is_letter(uint8_t ch) { return is_capital(ch) || is_small(ch); }
bool is_digit(uint8_t ch) { return ch >= '0' && ch <= '9'; }
// The accented letters and signs of code page 437 that names may hold.
bool is_accented(uint8_t ch) { return ch >= 0x80 && ch <= kLastNameChar; }

uint8_t to_capital(uint8_t ch) { return is_small(ch) ? static_cast<uint8_t>(ch - 0x20) : ch; }
uint8_t to_small(uint8_t ch) { return is_capital(ch) ? static_cast<uint8_t>(ch + 0x20) : ch; }

// The field text as its zero-terminated buffer reads: 0 outside it.
class FieldText {
 public:
  explicit FieldText(std::string_view text) : text_(text) {}
  uint8_t operator()(long i) const {
    if (i < 0 || i >= size()) return 0;
    return static_cast<uint8_t>(text_[static_cast<std::size_t>(i)]);
  }
  long size() const { return static_cast<long>(text_.size()); }
  bool holds(char ch, long from = 0) const {
    return from < size() && text_.find(ch, static_cast<std::size_t>(from)) != std::string_view::npos;
  }
  std::string_view view() const { return text_; }

 private:
  std::string_view text_;
};

bool is_separator(uint8_t ch) { return ch == '.' || ch == ':' || ch == '\\'; }

int check_path_dot(const FieldText& c, long p, bool insert) {
  const long n = c.size();
  if (n == 0 || p == 0) return 1;
  // Between the drive colon and the root backslash.
  if ((c(p) == ':' && c(p + 1) == '\\') || (c(p) == '\\' && c(p - 1) == ':')) return 1;
  if (insert) {
    if (c(p) == '.' || c(p + 1) == '\\' || c(p - 1) == '\\') return 1;
  } else {
    if (c(p - 1) == '.' || c(p + 1) == '.' || c(p - 1) == '\\') return 1;
  }
  // One dot per name: look through the whole name part around the cursor
  // (in overwrite mode the cursor's own character is the one replaced).
  for (long i = insert ? p : p + 1; i < n && c(i) != '\\'; ++i) {
    if (c(i) == '.') return 1;
  }
  for (long i = p - 1; i >= 0 && c(i) != '\\'; --i) {
    if (c(i) == '.') return 1;
  }
  if (!insert && n - p >= 5) {
    // The characters after the cursor would become the extension.
    long i = p + 1;
    for (int passed = 0; passed < 8 && i < n && c(i) != '\\' && c(i) != '.'; ++passed) ++i;
    if (i >= n || c(i) == '\\') return 1;
  }
  return 0;
}

int check_path_colon(const FieldText& c, long p, bool insert) {
  // Only the drive colon, right after the drive letter.
  if (p != 1) return 1;
  if (insert) {
    if (!is_capital(c(0))) return 1;
  } else {
    if (c(0) == '\\') return 1;
  }
  // A second colon would push the first off its place (insert) or stand
  // beside it (overwrite).
  if (c.holds(':')) return 1;
  return 0;
}

int check_path_backslash(const FieldText& c, long p, bool insert) {
  if (c(p - 1) == '\\' || c(p) == '\\' || c(p - 1) == '.' || c(p) == '.') return 1;
  if (insert) {
    // Nothing goes in front of the drive.
    if (c.holds(':', p)) return 1;
  } else {
    if (c(p + 1) == '\\') return 1;
  }
  return 0;
}

// Insert mode, after the scans: the name part the character lands in is
// taken from the separator before the cursor (backslash or drive colon, or
// the start) to the one at or after it (or the end), with the new character
// at the cursor. The part's first dot splits it into name and extension; the
// character is refused when the piece it lands in grows beyond 8 (name) or
// 3 (extension) characters. Only that piece is judged, so a part that is
// already too long in its other piece can still be mended.
bool grows_name_part_too_long(const FieldText& c, long p, uint8_t ch) {
  long start = p;
  while (start > 0 && c(start - 1) != '\\' && c(start - 1) != ':') --start;
  long end = p;
  while (end < c.size() && c(end) != '\\' && c(end) != ':') ++end;
  std::string part(c.view().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(p - start)));
  const std::size_t landing = part.size();
  part.push_back(static_cast<char>(ch));
  part.append(c.view().substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p)));
  const std::size_t dot = part.find('.');
  if (dot == std::string::npos || landing < dot) {
    const std::size_t name = dot == std::string::npos ? part.size() : dot;
    return name > 8;
  }
  return part.size() - dot - 1 > 3;
}

int check_path_ordinary_insert(const FieldText& c, long p, uint8_t ch) {
  // Nothing goes in front of the drive letter or the drive colon.
  if (c(p) == ':' || c(p + 1) == ':') return 1;
  // Forwards from the character after the cursor's one.
  long i = p + 1;
  int passed = 0;
  while (passed < 8 && i < c.size() && !is_separator(c(i))) {
    ++passed;
    ++i;
  }
  if (passed == 8) return 1;
  // Backwards from the character before the cursor.
  i = p - 1;
  passed = 0;
  while (passed < 8 && i >= 0 && !is_separator(c(i))) {
    ++passed;
    --i;
  }
  if (c(i) == '.' && passed >= 3) return 1;  // the extension would pass 3
  if (c(i) == '\\' && passed == 8) return 1;
  return grows_name_part_too_long(c, p, ch) ? 1 : 0;
}

int check_path_ordinary_overwrite(const FieldText& c, long p) {
  const long n = c.size();
  // A separator is not replaced.
  if (is_separator(c(p))) return 1;
  // Eight name characters already follow.
  bool full_after = true;
  for (long k = 1; k <= 8 && full_after; ++k) {
    full_after = p + k < n && c(p + k) != '.' && c(p + k) != '\\';
  }
  if (full_after) return 1;
  long i = p - 1;
  int passed = 0;
  while (passed < 8 && i >= 0 && c(i) != '.' && c(i) != '\\') {
    ++passed;
    --i;
  }
  if (c(i) == '.' && passed >= 3) return 1;
  if (c(i) == '\\' && passed == 8) return 1;
  // The last part after the drive: after the colon, or after the last
  // backslash when the colon is followed by one.
  const std::size_t colon = c.view().rfind(':');
  if (colon != std::string_view::npos) {
    long start = static_cast<long>(colon) + 1;
    if (c(start) == '\\') start = static_cast<long>(c.view().rfind('\\')) + 1;
    bool eight = true;
    for (long k = 0; k < 8 && eight; ++k) {
      eight = start + k < n && c(start + k) != '.' && c(start + k) != '\\';
    }
    // The end of the text counts as a name character here.
    if (eight && c(start + 8) != '.' && c(start + 8) != '\\') return 1;
  }
  // A full bare name: a ninth character needs a dot first.
  if (n == 8 && !c.holds('\\') && !c.holds(':') && !c.holds('.')) return 1;
  return 0;
}

}  // namespace

EditMode current_edit_mode() {
  return test_shift_state(0x02, SHIFT_INSERT) != 0 ? EditMode::Insert : EditMode::Overwrite;
}

bool is_path_char(uint8_t ch) { return in_name_range(ch) && !refused_by(kPathRefused, ch); }

bool is_directory_char(uint8_t ch) { return in_name_range(ch) && !refused_by(kDirectoryRefused, ch); }

bool is_file_name_char(uint8_t ch, uint16_t flags) {
  if (!in_name_range(ch) || refused_by(kFileNameRefused, ch)) return false;
  return !(ch == '.' && (flags & FILTER_FILE_NAME_NO_EXT));
}

bool is_punctuation(uint8_t ch) { return ch >= 0x21 && ch <= 0x7F && !is_letter(ch) && !is_digit(ch); }

int check_path_key(uint16_t key, std::size_t cursor, std::string_view text) {
  return check_path_key(key, cursor, text, current_edit_mode());
}

int check_path_key(uint16_t key, std::size_t cursor, std::string_view text, EditMode mode) {
  const FieldText c(text);
  const long p = cursor < text.size() ? static_cast<long>(cursor) : c.size();
  const bool insert = mode == EditMode::Insert;
  const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  switch (ch) {
    case '.': return check_path_dot(c, p, insert);
    case ':': return check_path_colon(c, p, insert);
    case '\\': return check_path_backslash(c, p, insert);
    default: break;
  }
  if (c.size() == 0) return 0;
  return insert ? check_path_ordinary_insert(c, p, ch) : check_path_ordinary_overwrite(c, p);
}

int filter_field_key(uint16_t flags, uint16_t& key, std::size_t cursor, std::string_view text) {
  // Only the path and directory rules depend on the mode: read the shift
  // state only for them.
  const bool needs_mode = (flags & (FILTER_PATH | FILTER_DIRECTORY)) != 0;
  return filter_field_key(flags, key, cursor, text,
                          needs_mode ? current_edit_mode() : EditMode::Overwrite);
}

int filter_field_key(uint16_t flags, uint16_t& key, std::size_t cursor, std::string_view text,
                     EditMode mode) {
  // The low byte decides; a converted letter replaces it.
  uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  auto convert = [&](uint8_t to) {
    ch = to;
    key = static_cast<uint16_t>((key & 0xFF00) | ch);
  };
  const FieldText c(text);
  const long p = cursor < text.size() ? static_cast<long>(cursor) : c.size();

  if (flags & FILTER_PATH) {
    convert(to_capital(ch));
    if (!is_path_char(ch)) return 1;
    if (check_path_key(key, cursor, text, mode)) return 1;
  }
  if (flags & FILTER_DIRECTORY) {
    convert(to_capital(ch));
    if (!is_directory_char(ch)) return 1;
    if (ch == '\\') {
      // Two backslashes never stand together.
      const uint8_t beside = mode == EditMode::Insert ? c(p) : c(p + 1);
      if (c(p - 1) == '\\' || beside == '\\') return 1;
    }
  }
  if (flags & (FILTER_FILE_NAME | FILTER_FILE_NAME_NO_EXT)) {
    if (!(flags & FILTER_LOWER)) convert(to_capital(ch));
    if (!is_file_name_char(ch, flags)) return 1;
    if (ch == '.' && c.holds('.')) return 1;
  }
  if (flags & FILTER_HEX) {
    if (!is_digit(ch) && !(ch >= 'A' && ch <= 'F')) return 1;
  }
  if (flags & (FILTER_PATH | FILTER_FILE_NAME_NO_EXT | FILTER_FILE_NAME | FILTER_DIRECTORY | FILTER_HEX)) {
    return 0;
  }

  const uint16_t letter_case = flags & (FILTER_UPPER | FILTER_LOWER);
  if (letter_case == FILTER_UPPER) convert(to_capital(ch));
  if (letter_case == FILTER_LOWER) convert(to_small(ch));

  if ((flags & FILTER_DIGITS) && (ch == 'H' || ch == 'h') && text.empty()) return 0;

  if (flags & FILTER_ANY) return key > 0xFF ? 1 : 0;

  // The accented letters count as letters: a field without letters (digits
  // only, say) refuses them.
  if ((is_letter(ch) || is_accented(ch)) && letter_case == 0) return 1;
  if (is_digit(ch) && !(flags & FILTER_DIGITS)) return 1;
  if (ch == ' ' && !(flags & FILTER_SPACE)) return 1;
  if (is_punctuation(ch) && !(flags & FILTER_PUNCTUATION)) return 1;
  return 0;
}

}  // namespace kv
