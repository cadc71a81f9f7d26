/*
 * Reads fixed-size help pages from a file and finds the cross-references in their lines. A link is
 * a run of bytes above HELP_LINK_END, then that end byte, then a byte naming the target page; the
 * last two are not shown. Links are therefore identified by the position of their end byte, and
 * helpers convert between byte positions and screen columns. Both searches rely on
 * `help_link_selectable` to decide what counts as a link, and wrap around the page.
 */
#include "toolkit/help_file.h"

#include <algorithm>

#include "platform/crt.h"

namespace kv {

namespace {

bool is_link_char(uint8_t b) { return b > HELP_LINK_END; }

// Looks for a selectable end byte on `line` from byte `from` up to (not
// including) `to`.
int scan_forward(const HelpLine& line, int from, int to, int last_column) {
  for (int c = std::max(from, 0); c < to; ++c)
    if (help_link_selectable(line, c, last_column)) return c;
  return -1;
}

// From byte `from` down to byte 1: a link's end byte follows at least one
// character, so byte 0 never ends one.
int scan_backward(const HelpLine& line, int from) {
  for (int c = std::min(from, help_line_length(line) - 1); c >= 1; --c)
    if (help_link_selectable(line, c)) return c;
  return -1;
}

}  // namespace

// The text stops at the first zero; a line without one counts in full.
int help_line_length(const HelpLine& line) {
  const auto zero = std::find(line.begin(), line.end(), 0);
  return static_cast<int>(zero - line.begin());
}

int read_help_page(HelpPage& page, int n, int handle) {
  // The page is blanked first and filled only after reading succeeds, so a failure leaves it
  // empty. A short last page keeps zeros, that is empty lines, where the file ended.
  page = HelpPage{};
  std::array<uint8_t, HELP_PAGE_BYTES> buffer{};
  if (n < 0 || crt::lseek(handle, static_cast<long>(n) * HELP_PAGE_BYTES, 0) < 0) return -1;
  int total = 0;
  // One read may deliver fewer bytes than asked for, so reading goes on until the page is full or
  // the file ends. A page past the end returns 0, not -1.
  while (total < HELP_PAGE_BYTES) {
    const int got = crt::read(handle, buffer.data() + total, static_cast<unsigned>(HELP_PAGE_BYTES - total));
    if (got < 0) return -1;
    if (got == 0) break;
    total += got;
  }
  for (int l = 0; l < HELP_PAGE_LINES; ++l)
    std::copy_n(buffer.begin() + l * HELP_LINE_BYTES, HELP_LINE_BYTES, page.lines[static_cast<size_t>(l)].begin());
  return total;
}

void open_page_file(std::string_view path, int& handle) {
  // -1 marks a closed file: an open handle is kept and the path ignored, so `close_page_file` must
  // come before switching files.
  if (handle != -1) return;
  handle = crt::sopen(path, crt::OPEN_RDONLY | crt::OPEN_BINARY, crt::SHARE_DENY_NONE);
  if (handle < 0) handle = -1;
}

void close_page_file(int& handle) {
  if (handle != -1) crt::close(handle);
  handle = -1;
}

void bump_counter(int& counter) { counter = counter >= 32767 ? 0 : counter + 1; }

bool help_link_selectable(const HelpLine& line, int end, int last_column) {
  const int length = help_line_length(line);
  // The page byte must lie within the text too, so an end byte that closes the line is no link.
  if (end < 1 || end + 1 >= length || line[static_cast<size_t>(end)] != HELP_LINK_END) return false;
  const uint8_t target = line[static_cast<size_t>(end) + 1];
  if (target < 1 || target > HELP_LAST_PAGE) return false;
  const int start = help_link_start(line, end);
  // At least one link character is required, and only the link's first column has to be visible;
  // its tail may run past `last_column`.
  return start < end && help_screen_column(line, start) <= last_column;
}

int help_link_start(const HelpLine& line, int end) {
  int start = std::clamp(end, 0, HELP_LINE_BYTES);
  while (start > 0 && is_link_char(line[static_cast<size_t>(start) - 1])) --start;
  return start;
}

int help_link_target(const HelpLine& line, int end) {
  if (end < 0 || end + 1 >= HELP_LINE_BYTES) return -1;
  // Page bytes count from 1 and `read_help_page` from 0: byte 5 leads to page 4.
  return line[static_cast<size_t>(end) + 1] - 1;
}

// With a three-character link in bytes 0 to 2, its end byte at 3 and page byte at 4, position 5 is
// column 3.
int help_screen_column(const HelpLine& line, int position) {
  const int length = help_line_length(line);
  int column = 0;
  for (int i = 0; i < position && i < length; ++i) {
    if (line[static_cast<size_t>(i)] == HELP_LINK_END) {
      ++i;  // the page byte is hidden too
      continue;
    }
    ++column;
  }
  return column;
}

// The reverse of `help_screen_column`: in that example column 3 gives byte 5. A column beyond the
// text, or a negative one, gives the length.
int help_byte_at_column(const HelpLine& line, int column) {
  const int length = help_line_length(line);
  int shown = 0;
  for (int i = 0; i < length; ++i) {
    if (line[static_cast<size_t>(i)] == HELP_LINK_END) {
      ++i;
      continue;
    }
    if (shown == column) return i;
    ++shown;
  }
  return length;
}

int find_next_help_link(int& line, int& column, int lines, int columns, const HelpPage& page) {
  lines = std::clamp(lines, 0, HELP_PAGE_LINES);
  const int start_line = std::clamp(line, 0, HELP_PAGE_LINES - 1);
  const int start_column = column;
  for (int l = start_line; l < lines; ++l) {
    const HelpLine& text = page.lines[static_cast<size_t>(l)];
    // The starting byte itself is included, so a caller standing on a link's end byte must pass a
    // later position to reach the next link.
    const int found = scan_forward(text, l == start_line ? start_column : 0, help_line_length(text), columns);
    if (found >= 0) {
      line = l;
      column = found;
      return 1;
    }
  }
  // Starting from the top left, the first pass has already covered every line there is to search.
  if (start_line == 0 && start_column <= 0) return 0;
  bump_counter(column);
  for (int l = 0; l <= start_line && l < lines; ++l) {
    const HelpLine& text = page.lines[static_cast<size_t>(l)];
    const int to = l == start_line ? std::min(column, help_line_length(text)) : help_line_length(text);
    const int found = scan_forward(text, 0, to, columns);
    if (found >= 0) {
      line = l;
      column = found;
      return 1;
    }
  }
  return 0;
}

int find_prev_help_link(int& line, int& column, const HelpPage& page) {
  const int start_line = std::clamp(line, 0, HELP_PAGE_LINES - 1);
  for (int l = start_line; l >= 0; --l) {
    const HelpLine& text = page.lines[static_cast<size_t>(l)];
    // The starting byte is included here as well, while lines above are searched from their last
    // byte.
    const int found = scan_backward(text, l == start_line ? column : HELP_LINE_BYTES);
    if (found >= 0) {
      line = l;
      column = found;
      return 1;
    }
  }
  // Wraps to the bottom of the page, also from the very first byte: a
  // link at the start of line 0 still has the others before it.
  for (int l = HELP_PAGE_LINES - 1; l >= 0; --l) {
    // The wrap covers the whole page including the starting line, so a lone link is found again
    // from anywhere.
    const int found = scan_backward(page.lines[static_cast<size_t>(l)], HELP_LINE_BYTES);
    if (found >= 0) {
      line = l;
      column = found;
      return 1;
    }
  }
  return 0;
}

}  // namespace kv
