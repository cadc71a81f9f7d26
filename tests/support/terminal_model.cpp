/*
 * Plays the terminal's part for renderer tests. write() splits the bytes into escape sequences,
 * control bytes and characters; characters go through put() into the grid with the current pen,
 * while sequences change the pen, the cursor, the modes or the cells. What arrives cut off is kept
 * in partial_ for the next write. Input it does not know goes to `errors` and does not stop the
 * parsing. differences() then checks the grid against a PC screen image.
 */
#include "support/terminal_model.h"

#include <algorithm>
#include <sstream>

#include "platform/cp437.h"

namespace kvtest {

namespace {

// An empty field counts as 0, so "5;;7" gives 5, 0, 7 and an empty string gives a single 0.
std::vector<int> numbers(std::string_view params) {
  std::vector<int> out;
  std::string current;
  for (char c : params) {
    if (c == ';') {
      out.push_back(current.empty() ? 0 : std::stoi(current));
      current.clear();
    } else {
      current += c;
    }
  }
  out.push_back(current.empty() ? 0 : std::stoi(current));
  return out;
}

std::string escaped(std::string_view bytes) {
  std::ostringstream s;
  for (unsigned char c : bytes) {
    if (c == 0x1b) s << "\\e";
    else if (c < 0x20 || c >= 0x7f) s << "\\x" << std::hex << int(c) << std::dec;
    else s << c;
  }
  return s.str();
}

// Character codes for which a plain space on the terminal is accepted.
bool blank(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

}  // namespace

TerminalModel::TerminalModel(int columns, int rows, bool delayed_wrap)
    : columns_(columns), rows_(rows), delayed_wrap_(delayed_wrap),
      cells_(static_cast<size_t>(columns * rows)) {}

void TerminalModel::fill(char32_t glyph) {
  for (Cell& c : cells_) c = Cell{glyph, pc::Pen{}};
}

std::string TerminalModel::row_text(int row) const {
  std::string out;
  for (int c = 0; c < columns_; ++c) pc::append_utf8(out, cell(c, row).glyph);
  return out;
}

// Leaves the cursor alone; put() sets it back to the last row.
void TerminalModel::scroll_up() {
  ++scrolls;
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  // The new bottom row gets the default pen, not the current one.
  std::fill(cells_.end() - columns_, cells_.end(), Cell{});
}

void TerminalModel::put(char32_t glyph) {
  // The wrap owed from the last column happens only now. With 80 columns the 80th character leaves
  // the cursor in column 79, and the 81st first moves it to column 0 of the next row.
  if (pending_wrap_) {
    pending_wrap_ = false;
    cursor_column = 0;
    if (++cursor_row >= rows_) {
      scroll_up();
      cursor_row = rows_ - 1;
    }
  }
  cells_[static_cast<size_t>(cursor_row * columns_ + cursor_column)] = Cell{glyph, pen_};
  if (cursor_column + 1 < columns_) {
    ++cursor_column;
  } else if (delayed_wrap_) {
    pending_wrap_ = true;
  } else {
    // Wrapping at once means that a character in the bottom right cell scrolls the screen.
    cursor_column = 0;
    if (++cursor_row >= rows_) {
      scroll_up();
      cursor_row = rows_ - 1;
    }
  }
}

void TerminalModel::sgr(std::string_view params) {
  std::vector<int> n = numbers(params);
  for (size_t i = 0; i < n.size(); ++i) {
    int p = n[i];
    if (p == 0) pen_ = pc::Pen{};
    else if (p == 1) pen_.bold = true;
    else if (p == 4) pen_.underline = true;
    else if (p == 5) pen_.blink = true;
    else if (p == 7) pen_.reverse = true;
    else if (p == 22) pen_.bold = false;
    else if (p == 24) pen_.underline = false;
    else if (p == 25) pen_.blink = false;
    else if (p == 27) pen_.reverse = false;
    else if (p >= 30 && p <= 37) pen_.fg = static_cast<int8_t>(p - 30);
    else if (p == 39) pen_.fg = -1;
    else if (p >= 40 && p <= 47) pen_.bg = static_cast<int8_t>(p - 40);
    else if (p == 49) pen_.bg = -1;
    else if (p >= 90 && p <= 97) pen_.fg = static_cast<int8_t>(p - 90 + 8);
    else if (p >= 100 && p <= 107) pen_.bg = static_cast<int8_t>(p - 100 + 8);
    else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
      (p == 38 ? pen_.fg : pen_.bg) = static_cast<int8_t>(n[i + 2]);
      // Steps over the 5 and the colour number: in 38;5;9;1 the loop goes on with the 1, which
      // sets bold.
      i += 2;
    } else {
      errors.push_back("SGR " + std::to_string(p));
    }
  }
}

void TerminalModel::control_sequence(std::string_view params, char intermediate, char final) {
  bool is_private = !params.empty() && params[0] == '?';
  if (is_private) params.remove_prefix(1);
  std::vector<int> n = numbers(params);
  int first = n.empty() ? 0 : n[0];
  // For cursor movement a missing or zero parameter means 1.
  int count = std::max(first, 1);
  if (intermediate == ' ' && final == 'q') {
    cursor_style = first;
    return;
  }
  if (intermediate != 0) {
    errors.push_back(std::string("CSI with intermediate ") + intermediate + final);
    return;
  }
  if (is_private) {
    // One sequence may set several modes. 1002, 1006 and 12 are accepted without being tracked.
    for (int mode : n) {
      bool on = final == 'h';
      if (mode == 25) cursor_visible = on;
      else if (mode == 1000) mouse_reporting = on;
      else if (mode != 1002 && mode != 1006 && mode != 12) errors.push_back("mode " + std::to_string(mode));
    }
    return;
  }
  auto clamp_cursor = [this] {
    cursor_column = std::clamp(cursor_column, 0, columns_ - 1);
    cursor_row = std::clamp(cursor_row, 0, rows_ - 1);
  };
  switch (final) {
    case 'H':
      // Positions on the wire start at 1: "5;10" means row 4, column 9 here, and missing values
      // mean the top left corner.
      cursor_row = (n.size() > 0 && n[0] > 0 ? n[0] : 1) - 1;
      cursor_column = (n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
      break;
    case 'G': cursor_column = count - 1; break;
    case 'd': cursor_row = count - 1; break;
    case 'C': cursor_column += count; break;
    case 'D': cursor_column -= count; break;
    case 'A': cursor_row -= count; break;
    case 'B': cursor_row += count; break;
    case 'K':
      if (first != 0) errors.push_back("EL " + std::to_string(first));
      for (int c = cursor_column; c < columns_; ++c)
        cells_[static_cast<size_t>(cursor_row * columns_ + c)] = Cell{U' ', pen_};
      // Erasing returns early, so the cursor and an owed wrap stay as they were.
      return;
    case 'J': {
      size_t from = first == 2 ? 0 : static_cast<size_t>(cursor_row * columns_ + cursor_column);
      for (size_t i = from; i < cells_.size(); ++i) cells_[i] = Cell{U' ', pen_};
      return;
    }
    case 'm': sgr(params); return;
    default:
      errors.push_back(std::string("CSI ") + std::string(params) + final);
      return;
  }
  // Moving the cursor cancels an owed wrap; otherwise the next character would land on the
  // following row.
  pending_wrap_ = false;
  clamp_cursor();
}

void TerminalModel::write(std::string_view bytes) {
  bytes_received += bytes.size();
  last_write = std::string(bytes);
  // Joins the kept start to the new bytes: "ESC [ 3" followed by "1m" is parsed as one sequence,
  // ESC [ 31 m. The byte count above takes in only what is new.
  std::string data = partial_ + std::string(bytes);
  partial_.clear();
  size_t i = 0;
  while (i < data.size()) {
    auto b = static_cast<unsigned char>(data[i]);
    if (b == 0x1b) {
      if (i + 1 >= data.size()) { partial_ = data.substr(i); return; }
      char kind = data[i + 1];
      if (kind == '(') {  // character set designation: ignored
        if (i + 2 >= data.size()) { partial_ = data.substr(i); return; }
        i += 3;
        continue;
      }
      if (kind != '[') {
        errors.push_back("ESC " + escaped(data.substr(i + 1, 1)));
        i += 2;
        continue;
      }
      size_t j = i + 2;
      while (j < data.size() && data[j] >= 0x30 && data[j] <= 0x3F) ++j;
      char intermediate = 0;
      while (j < data.size() && data[j] >= 0x20 && data[j] <= 0x2F) intermediate = data[j++];
      if (j >= data.size()) { partial_ = data.substr(i); return; }
      // The parameters stop before the intermediate byte: in "ESC [ 4 SP q" j - i - 2 is 2, less 1
      // for the space, which leaves "4".
      control_sequence(std::string_view(data).substr(i + 2, j - i - 2 - (intermediate ? 1 : 0)),
                       intermediate, data[j]);
      i = j + 1;
      continue;
    }
    if (b < 0x20 || b == 0x7f) {
      if (b == '\r') { cursor_column = 0; pending_wrap_ = false; }
      else if (b == '\b') { if (cursor_column > 0) --cursor_column; pending_wrap_ = false; }
      else if (b == '\a') ++bells;
      else if (b == 0x0f || b == 0x0e) {}  // shift in/out
      else errors.push_back("control byte " + escaped(data.substr(i, 1)));
      ++i;
      continue;
    }
    char32_t glyph = 0;
    size_t n = pc::decode_utf8(std::string_view(data).substr(i), glyph);
    // No length means that the character is still incomplete, so its bytes wait for the next
    // write.
    if (n == 0) { partial_ = data.substr(i); return; }
    if (glyph == 0xFFFD) errors.push_back("bad UTF-8 " + escaped(data.substr(i, 1)));
    put(glyph);
    i += n;
  }
}

std::string TerminalModel::differences(const pc::ScreenImage& image, int colours) const {
  pc::PenRules rules{colours, image.blink_enabled, image.mono};
  std::ostringstream out;
  int shown = 0;
  for (int r = 0; r < image.rows && r < rows_; ++r) {
    for (int c = 0; c < image.columns && c < columns_; ++c) {
      uint16_t word = image.at(c, r);
      // The low byte is the character, the high byte its attribute: 0x1F41 is 41h in attribute
      // 1Fh.
      auto ch = static_cast<uint8_t>(word & 0xFF);
      auto attribute = static_cast<uint8_t>(word >> 8);
      pc::Pen want = pc::pen_for_attribute(attribute, rules);
      const Cell& have = cell(c, r);
      bool invisible = image.mono && pc::mono_invisible(attribute);
      bool ok;
      // A blank cell shows no foreground, so its colour, bold and blink may differ; background,
      // reverse and underline must still match. When an underline is wanted, the whole pen has to
      // agree.
      if ((blank(ch) || invisible) && !want.underline) {
        ok = have.glyph == U' ' && have.pen.bg == want.bg && have.pen.reverse == want.reverse &&
             !have.pen.underline;
      } else {
        ok = have.glyph == pc::cp437_to_unicode(ch) && have.pen == want;
      }
      // Only the first four mismatches are written out, which keeps the message short when the
      // whole screen is wrong.
      if (!ok && shown++ < 4) {
        out << "cell (" << c << "," << r << ") shows U+" << std::hex << uint32_t(have.glyph)
            << " fg " << std::dec << int(have.pen.fg) << " bg " << int(have.pen.bg)
            << (have.pen.bold ? " bold" : "") << (have.pen.blink ? " blink" : "")
            << (have.pen.underline ? " underline" : "") << (have.pen.reverse ? " reverse" : "")
            << ", wants " << std::hex << int(ch) << "h in attribute " << int(attribute) << "h\n"
            << std::dec;
      }
    }
  }
  return out.str();
}

}  // namespace kvtest
