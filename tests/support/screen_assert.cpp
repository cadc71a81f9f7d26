/*
 * Compares cells of the emulated screen with what a test expects and explains a mismatch with a
 * picture of the row. Each check first makes sure its cells are on the screen, then compares, and
 * builds the message only on failure. Texts are compared in code page 437, where one byte is one
 * cell, so an offset in a string is also a distance in columns.
 */
#include "support/screen_assert.h"

#include <iomanip>
#include <sstream>
#include <string>

#include "platform/cp437.h"
#include "platform/headless_console.h"

namespace kvtest {

namespace {

std::string ruler(int columns) {
  std::string r;
  // Only the last digit of the column shows: column 23 reads 3.
  for (int c = 0; c < columns; ++c) r += static_cast<char>('0' + c % 10);
  return r;
}

std::string hex(uint8_t value) {
  std::ostringstream s;
  s << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << int(value) << 'h';
  return s.str();
}

// The row as the screen shows it, with a marker line under column `mark`.
std::string show_row(pc::Machine& m, int row, int mark) {
  std::ostringstream s;
  s << "\n  row " << row << ": |" << pc::cp437_to_utf8(pc::screen_row(m, row)) << "|\n";
  s << "  column: |" << ruler(m.columns()) << "|\n";
  // The prefix before the ruler is 11 characters wide; 10 spaces and mark + 1 more put the caret
  // right under the marked digit.
  if (mark >= 0) s << "          " << std::string(static_cast<size_t>(mark) + 1, ' ') << "^\n";
  return s.str();
}

::testing::AssertionResult bad_place(pc::Machine& m, int column, int row) {
  // Success means that the cell is on the screen, so callers return the result early when it is
  // false.
  if (row < 0 || row >= m.rows() || column < 0 || column >= m.columns())
    return ::testing::AssertionFailure() << "cell (" << column << "," << row
                                         << ") is outside the screen";
  return ::testing::AssertionSuccess();
}

std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace

::testing::AssertionResult row_reads(pc::Machine& m, int row, std::string_view expected) {
  // Column 0 stands in here, as only the row is in question.
  if (auto r = bad_place(m, 0, row); !r) return r;
  std::string want = rtrim(pc::utf8_to_cp437(expected));
  std::string have = rtrim(pc::screen_row(m, row));
  if (want == have) return ::testing::AssertionSuccess();
  // Length of the common prefix. When one text is the start of the other, this is the end of the
  // shorter one.
  size_t diff = 0;
  while (diff < want.size() && diff < have.size() && want[diff] == have[diff]) ++diff;
  return ::testing::AssertionFailure() << "row " << row << " should read \"" << expected << "\""
                                       << show_row(m, row, static_cast<int>(diff));
}

::testing::AssertionResult text_at(pc::Machine& m, int column, int row, std::string_view expected) {
  if (auto r = bad_place(m, column, row); !r) return r;
  std::string want = pc::utf8_to_cp437(expected);
  // The length is taken after the conversion: "╔══" is 9 bytes in UTF-8 but covers 3 cells.
  std::string have = pc::screen_text(m, row, column, static_cast<int>(want.size()));
  if (want == have) return ::testing::AssertionSuccess();
  size_t diff = 0;
  while (diff < want.size() && diff < have.size() && want[diff] == have[diff]) ++diff;
  return ::testing::AssertionFailure()
         << "row " << row << " should hold \"" << expected << "\" from column " << column
         << show_row(m, row, column + static_cast<int>(diff));
}

::testing::AssertionResult attribute_at(pc::Machine& m, int column, int row, uint8_t attribute) {
  return span_attribute(m, column, row, 1, attribute);
}

::testing::AssertionResult span_attribute(pc::Machine& m, int column, int row, int length,
                                          uint8_t attribute) {
  if (auto r = bad_place(m, column, row); !r) return r;
  // The last cell is checked too: 30 cells from column 2 end at column 31.
  if (auto r = bad_place(m, column + length - 1, row); !r) return r;
  for (int c = column; c < column + length; ++c) {
    uint8_t have = pc::screen_attribute(m, c, row);
    if (have != attribute) {
      std::ostringstream attrs;
      // Lists the whole span, so that a shifted or cut-off bar can be told from a wrong colour.
      for (int i = column; i < column + length; ++i)
        attrs << hex(pc::screen_attribute(m, i, row)) << (i + 1 < column + length ? " " : "");
      return ::testing::AssertionFailure()
             << "cell (" << c << "," << row << ") has attribute " << hex(have) << ", not "
             << hex(attribute) << "; columns " << column << ".." << column + length - 1
             << ": " << attrs.str() << show_row(m, row, c);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kvtest
