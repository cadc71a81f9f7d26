/*
 * Translates between a marked-up text and the fixed-size page image of a help file. Building goes
 * line by line: a page directive opens a page, the lines after it are encoded into that page, and
 * cross-references are noted for later because they may name pages further down. Once the last
 * line is read, the pages are copied into a zeroed image and the noted page bytes are filled in.
 * Errors are collected along the way instead of stopping the work, and a single one withholds the
 * image. Dumping walks the image back into text that the builder reads again.
 */
#include "tools/help_source.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "toolkit/help_file.h"

namespace kv {

namespace {

constexpr int TAB_WIDTH = 8;
// A line keeps room for its terminator.
constexpr int MAX_LINE_TEXT = HELP_LINE_BYTES - 1;

// A cross-reference whose page byte is known only when every page is read.
struct LinkFixup {
  // The page, line and byte where the reference stands, not where it leads; the page counts from
  // 1, the line and position from 0.
  int page = 0;
  int line = 0;
  int position = 0;  // of the page byte
  // As written between | and }, blanks trimmed: a page number or a page name, told apart in
  // `target_number`.
  std::string target;
  int source_line = 0;
};

struct SourcePage {
  int number = 0;  // from 1, as show_help counts
  std::vector<std::vector<uint8_t>> lines;
  int first_source_line = 0;
};

// State of one build, used for a single `run`. `current_` is null until the first @page and points
// into `pages_`, so it must be cleared before that vector grows; `page_directive` does this by
// calling `finish_page` first and sets it again after the push.
class Builder {
 public:
  HelpBuild run(std::string_view source);

 private:
  // Only records the message; callers carry on with some usable value, so one build can report
  // many mistakes.
  void error(int line, std::string message) { errors_.push_back({line, std::move(message)}); }
  void page_directive(std::string_view rest, int source_line);
  void text_line(std::string_view text, int source_line);
  void finish_page();
  std::optional<int> target_number(const std::string& target, int source_line);

  std::vector<SourcePage> pages_;
  std::map<std::string, int> names_;  // page name to number
  std::vector<LinkFixup> fixups_;
  std::vector<HelpSourceError> errors_;
  SourcePage* current_ = nullptr;
};

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// An empty string is not a number here, which keeps std::stoi from being called on one.
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The words are views into `s` and are valid only as long as its characters are.
std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::string trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

// Columns as the reader sees them: the link end byte and the page byte after it take none, so a
// link text of 4 characters takes 6 bytes but counts as 4.
int shown_columns(const std::vector<uint8_t>& bytes) {
  int shown = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == HELP_LINK_END) {
      ++i;
      continue;
    }
    ++shown;
  }
  return shown;
}

void Builder::page_directive(std::string_view rest, int source_line) {
  finish_page();
  // Without a number the page follows the one given just before it, not the highest so far: after
  // pages 9 and 3 a bare @page is 4.
  int number = pages_.empty() ? 1 : pages_.back().number + 1;
  std::string name;
  const std::vector<std::string_view> words = split_words(rest);
  size_t w = 0;
  if (w < words.size() && all_digits(words[w])) {
    // More than three digits become 1000 without being converted, so a long row of digits cannot
    // make std::stoi throw; the range check below then deals with the value.
    number = words[w].size() > 3 ? 1000 : std::stoi(std::string(words[w]));
    ++w;
  }
  if (w < words.size()) {
    name = std::string(words[w++]);
    // A name of digits alone is refused because a cross-reference to it would be read as a page
    // number.
    if (!std::all_of(name.begin(), name.end(), is_name_char) || all_digits(name))
      error(source_line, "a page name is letters, digits, '_' and '-', not digits alone: " + name);
  }
  if (w < words.size()) error(source_line, "@page takes a number and a name, no more");
  if (number < 1 || number > HELP_LAST_PAGE) {
    error(source_line, "page numbers are 1.." + std::to_string(HELP_LAST_PAGE));
    // The error already rules out an image, but `run` still computes offsets from this number, so
    // it has to stay in range.
    number = std::clamp(number, 1, HELP_LAST_PAGE);
  }
  for (const SourcePage& p : pages_)
    if (p.number == number) error(source_line, "page " + std::to_string(number) + " is given twice");
  if (!name.empty()) {
    if (names_.count(name) != 0) error(source_line, "page name " + name + " is given twice");
    names_[name] = number;
  }
  pages_.push_back(SourcePage{number, {}, source_line});
  current_ = &pages_.back();
}

// Encodes one line into the bytes of the file. Characters of a link text get their high bit set,
// so A (41h) is stored as C1h; the link end byte and the page byte follow them. Mistakes are
// reported and mostly skipped over, so the rest of the line is still checked.
void Builder::text_line(std::string_view text, int source_line) {
  std::vector<uint8_t> bytes;
  bool in_link = false;
  size_t link_begin = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      if (i + 1 >= text.size()) {
        error(source_line, "a \\ ends the line (write \\\\ for a backslash)");
        break;
      }
      const char e = text[++i];
      if (e == 'x' || e == 'X') {
        const int hi = i + 1 < text.size() ? hex_value(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
        // Only the x has been consumed at this point, so whatever follows a bad \x is read on as
        // ordinary text.
        if (hi < 0 || lo < 0) {
          error(source_line, "\\x needs two hex digits");
          continue;
        }
        i += 2;
        const int value = hi * 16 + lo;
        if (value == 0)
          error(source_line, "\\x00 would end the line");
        else
          bytes.push_back(static_cast<uint8_t>(value));  // a raw byte, as given
        continue;
      }
      if (e != '\\' && e != '{' && e != '}' && e != '|' && e != '@') {
        error(source_line, std::string("unknown escape \\") + e);
        continue;
      }
      bytes.push_back(static_cast<uint8_t>(in_link ? (e | 0x80) : e));
      continue;
    }
    if (c == '{') {
      if (in_link) error(source_line, "a cross-reference inside another (write \\{ for a brace)");
      in_link = true;
      link_begin = bytes.size();
      continue;
    }
    if (c == '|' && in_link) {
      // The target runs to the first }, and escapes are not looked at inside it.
      const size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos) {
        error(source_line, "the cross-reference has no closing }");
        in_link = false;
        break;
      }
      if (bytes.size() == link_begin) error(source_line, "a cross-reference needs a text");
      // The line is pushed only at the end of this method, so the present size of `lines` is its
      // index. The page byte comes one after the link end byte: with 4 bytes so far, the end goes
      // to position 4 and the page byte to 5.
      fixups_.push_back({current_->number, static_cast<int>(current_->lines.size()),
                         static_cast<int>(bytes.size()) + 1, trim(text.substr(i + 1, close - i - 1)),
                         source_line});
      bytes.push_back(HELP_LINK_END);
      bytes.push_back(1);  // the page byte, set when every page is known
      in_link = false;
      i = close;
      continue;
    }
    if (c == '}') {
      error(source_line, in_link ? "a cross-reference needs |page before }" : "a } outside a cross-reference (write \\})");
      in_link = false;
      continue;
    }
    if (c == '\t') {
      // Fills up to the next multiple of 8 shown columns: 3 columns shown give 5 blanks, 8 give 8.
      // Inside a link the blank is A0h, a space with the high bit set.
      int spaces = TAB_WIDTH - shown_columns(bytes) % TAB_WIDTH;
      while (spaces-- > 0) bytes.push_back(static_cast<uint8_t>(in_link ? 0xA0 : ' '));
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) {
      error(source_line, "only printable ASCII characters (write \\xHH for another byte)");
      continue;
    }
    bytes.push_back(static_cast<uint8_t>(in_link ? (u | 0x80) : u));
  }
  if (in_link) error(source_line, "the cross-reference is not closed");
  const int shown = shown_columns(bytes);
  if (shown > HELP_SHOWN_COLUMNS)
    error(source_line, "the line shows " + std::to_string(shown) + " characters; at most " +
                           std::to_string(HELP_SHOWN_COLUMNS) + " are shown");
  if (static_cast<int>(bytes.size()) > MAX_LINE_TEXT) {
    error(source_line, "the line takes " + std::to_string(bytes.size()) + " bytes; at most " +
                           std::to_string(MAX_LINE_TEXT) + " fit");
    // Cut even though an error is recorded, because `run` copies each line whole and a longer one
    // would run into the next line's bytes.
    bytes.resize(MAX_LINE_TEXT);
  }
  current_->lines.push_back(std::move(bytes));
  if (static_cast<int>(current_->lines.size()) == HELP_PAGE_LINES + 1) {
    // Trailing blank lines are dropped at the end of the page; count only
    // what is certain to stay.
    bool more_text = false;
    for (size_t l = HELP_PAGE_LINES; l < current_->lines.size(); ++l)
      more_text = more_text || !current_->lines[l].empty();
    if (more_text) error(source_line, "a page holds at most 21 lines");
  }
}

// Blank lines at the end of a page are dropped, so a source may put blank lines between its pages
// without them counting as text.
void Builder::finish_page() {
  if (current_ == nullptr) return;
  auto& lines = current_->lines;
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  current_ = nullptr;
}

// Needs the complete `pages_` and `names_`, so it is called only after the whole source is read.
// Names must match exactly, capitals included.
std::optional<int> Builder::target_number(const std::string& target, int source_line) {
  if (all_digits(target)) {
    const int n = target.size() > 3 ? 1000 : std::stoi(target);
    if (n < 1 || n > HELP_LAST_PAGE) {
      error(source_line, "a cross-reference leads to pages 1.." + std::to_string(HELP_LAST_PAGE) + ", not " + target);
      return std::nullopt;
    }
    // A link to a page the file lacks would show an empty page.
    if (std::none_of(pages_.begin(), pages_.end(), [n](const SourcePage& p) { return p.number == n; })) {
      error(source_line, "a cross-reference to page " + target + ", which the source does not give");
      return std::nullopt;
    }
    return n;
  }
  const auto it = names_.find(target);
  if (it != names_.end()) return it->second;
  error(source_line, target.empty() ? "a cross-reference needs a page" : "no page is named " + target);
  return std::nullopt;
}

HelpBuild Builder::run(std::string_view source) {
  int source_line = 0;
  size_t at = 0;
  while (at <= source.size()) {
    size_t end = source.find('\n', at);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(at, end - at);
    const bool last = end == source.size();
    at = end + 1;
    ++source_line;
    // A final line break leaves an empty remainder, which is not a line of its own.
    if (last && line.empty()) break;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Comment lines add nothing to the page, not even a blank line, but still count in the line
    // numbers of errors.
    if (line.starts_with("@#")) continue;
    // The character after the word is checked so that something like @pages is reported as unknown
    // rather than taken for a page.
    if (line.starts_with("@page") && (line.size() == 5 || line[5] == ' ' || line[5] == '\t')) {
      page_directive(line.substr(5), source_line);
      continue;
    }
    if (line.starts_with("@")) {
      error(source_line, "unknown directive (write \\@ for a line that starts with @)");
      continue;
    }
    if (current_ == nullptr) {
      if (!trim(line).empty()) error(source_line, "text before the first @page");
      continue;
    }
    text_line(line, source_line);
  }
  finish_page();
  if (pages_.empty()) error(source_line, "the source has no @page");

  HelpBuild build;
  int highest = 0;
  for (const SourcePage& p : pages_) highest = std::max(highest, p.number);
  // Starting from zeros gives lines their terminators, and leaves short pages and page numbers the
  // source skips empty.
  std::vector<uint8_t> image(static_cast<size_t>(highest) * HELP_PAGE_BYTES, 0);
  auto byte_at = [&](int page_number, int line, int position) -> uint8_t& {
    return image[static_cast<size_t>(page_number - 1) * HELP_PAGE_BYTES +
                 static_cast<size_t>(line) * HELP_LINE_BYTES + static_cast<size_t>(position)];
  };
  for (const SourcePage& p : pages_)
    for (size_t l = 0; l < p.lines.size() && l < HELP_PAGE_LINES; ++l)
      for (size_t i = 0; i < p.lines[l].size(); ++i) byte_at(p.number, static_cast<int>(l), static_cast<int>(i)) = p.lines[l][i];
  for (const LinkFixup& f : fixups_) {
    // Looked up even when the byte will not be written, so a bad target is reported in any case.
    // The bounds below leave out links on lines beyond the page or in the part cut off a long
    // line.
    const std::optional<int> n = target_number(f.target, f.source_line);
    if (n && f.line < HELP_PAGE_LINES && f.position < MAX_LINE_TEXT)
      byte_at(f.page, f.line, f.position) = static_cast<uint8_t>(*n);
  }
  // Errors about link targets were found last; sorting puts them among the others by source line,
  // and the stable sort keeps the order of several on one line.
  std::stable_sort(errors_.begin(), errors_.end(),
                   [](const HelpSourceError& a, const HelpSourceError& b) { return a.line < b.line; });
  build.errors = errors_;
  if (build.errors.empty()) build.image = std::move(image);
  return build;
}

std::string hex_escape(uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", b);
  return text;
}

// One character of the source text, with the format's own marks escaped.
std::string source_char(uint8_t b, bool at_line_start) {
  if (b < 0x20 || b > 0x7E) return hex_escape(b);
  if (b == '\\' || b == '{' || b == '}' || b == '|') return std::string("\\") + static_cast<char>(b);
  if (b == '@' && at_line_start) return "\\@";
  return std::string(1, static_cast<char>(b));
}

// The reverse of `text_line`. A run of high bytes becomes {text|page} only when a link end byte
// and a valid page number follow it; otherwise its bytes are written as hex escapes, which the
// builder stores unchanged.
std::string dump_line(const HelpLine& line) {
  const int length = help_line_length(line);
  std::string out;
  int i = 0;
  while (i < length) {
    const uint8_t b = line[static_cast<size_t>(i)];
    if (b > HELP_LINK_END) {
      int j = i;
      while (j < length && line[static_cast<size_t>(j)] > HELP_LINK_END) ++j;
      if (j + 1 < length && line[static_cast<size_t>(j)] == HELP_LINK_END && line[static_cast<size_t>(j) + 1] >= 1 &&
          line[static_cast<size_t>(j) + 1] <= HELP_LAST_PAGE) {
        out += '{';
        for (int k = i; k < j; ++k) {
          const uint8_t ch = line[static_cast<size_t>(k)] & 0x7F;
          // When clearing the high bit gives no printable character, the stored byte itself is
          // escaped; `text_line` adds no high bit to \x bytes, so it comes back the same.
          out += ch >= 0x20 && ch <= 0x7E ? source_char(ch, false) : hex_escape(line[static_cast<size_t>(k)]);
        }
        out += '|' + std::to_string(line[static_cast<size_t>(j) + 1]) + '}';
        // Steps over the link end byte and the page byte, both already expressed by the closing
        // part.
        i = j + 2;
      } else {
        for (int k = i; k < j; ++k) out += hex_escape(line[static_cast<size_t>(k)]);
        i = j;
      }
      continue;
    }
    out += b == HELP_LINK_END ? hex_escape(b) : source_char(b, i == 0);
    ++i;
  }
  return out;
}

}  // namespace

HelpBuild build_help_file(std::string_view source) { return Builder{}.run(source); }

std::string dump_help_file(std::span<const uint8_t> image) {
  std::string out;
  // Rounded up, so an image that ends in the middle of a page still has that page dumped, with the
  // bytes it lacks read as zero.
  const size_t count = (image.size() + HELP_PAGE_BYTES - 1) / HELP_PAGE_BYTES;
  for (size_t p = 0; p < count && p < HELP_LAST_PAGE; ++p) {
    HelpPage page;
    for (int l = 0; l < HELP_PAGE_LINES; ++l)
      for (int i = 0; i < HELP_LINE_BYTES; ++i) {
        const size_t at = p * HELP_PAGE_BYTES + static_cast<size_t>(l * HELP_LINE_BYTES + i);
        page.lines[static_cast<size_t>(l)][static_cast<size_t>(i)] = at < image.size() ? image[at] : 0;
      }
    int last = -1;
    for (int l = 0; l < HELP_PAGE_LINES; ++l)
      if (help_line_length(page.lines[static_cast<size_t>(l)]) > 0) last = l;
    // Pages without text are passed over; the others carry their number in the directive, so they
    // return to the same place when built.
    if (last < 0) continue;
    // This blank line falls at the end of the page before it, where `finish_page` drops it again.
    if (!out.empty()) out += '\n';
    out += "@page " + std::to_string(p + 1) + '\n';
    for (int l = 0; l <= last; ++l) out += dump_line(page.lines[static_cast<size_t>(l)]) + '\n';
  }
  return out;
}

}  // namespace kv
