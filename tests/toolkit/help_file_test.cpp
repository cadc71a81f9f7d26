/*
 * Checks finding, selecting and measuring the links of a help page held in memory, the history of
 * shown pages, and reading pages from a file. The searches take line and column by reference, so
 * the same two variables carry the start in and the link's end byte out. In a link the letters
 * have their high bit set, a byte 0x80 ends them and the next byte holds the page, counted from 1.
 * The history is shared state, so its test resets it before and after.
 */
#include "toolkit/help_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/machine_fixture.h"
#include "toolkit/help_page_stack.h"

namespace {

// A line from its bytes as written ("\xC1\x80\x02" is a one-letter link to
// the second page).
kv::HelpLine line_of(const std::string& bytes) {
  // The braces zero the line, so bytes after the given text read as the end of the text or as a
  // missing page byte. Input longer than the line is cut off.
  kv::HelpLine line{};
  for (size_t i = 0; i < bytes.size() && i < line.size(); ++i) line[i] = static_cast<uint8_t>(bytes[i]);
  return line;
}

// Links: "A" at line 0 (end byte 1), "B" at line 0 (end byte 10), "C" at
// line 2 (end byte 3); line 1 has none.
kv::HelpPage three_link_page() {
  kv::HelpPage page;
  page.lines[0] = line_of("\xC1\x80\x01 text \xC2\x80\x01");
  page.lines[1] = line_of("nothing");
  page.lines[2] = line_of("x \xC3\x80\x01");
  return page;
}

// The position goes in and out: line and column are set before the call, to_line and to_column are
// what it must leave there.
struct SearchCase {
  const char* what;
  int line, column;
  int found;
  int to_line, to_column;
};

TEST(HelpLinkSearch, ForwardsFromThePositionAndWrapsToTheTop) {
  const SearchCase cases[] = {
      {"from the top: the first link", 0, 0, 1, 0, 1},
      {"a link's own end byte is found", 0, 1, 1, 0, 1},
      {"past the first: the second on the line", 0, 2, 1, 0, 10},
      {"on to a later line", 0, 11, 1, 2, 3},
      {"from an empty line", 1, 0, 1, 2, 3},
      {"after the last: wraps to the first, on a line above", 2, 4, 1, 0, 1},
  };
  const kv::HelpPage page = three_link_page();
  for (const auto& c : cases) {
    int line = c.line, column = c.column;
    EXPECT_EQ(kv::find_next_help_link(line, column, kv::HELP_PAGE_LINES, 73, page), c.found) << c.what;
    EXPECT_EQ(line, c.to_line) << c.what;
    EXPECT_EQ(column, c.to_column) << c.what;
  }
}

TEST(HelpLinkSearch, WrapCoversTheStartLineUpToTheBumpedColumn) {
  // The only link stands on the start line before the start column: Tab on
  // it (its end byte + 1) finds it again.
  kv::HelpPage page;
  page.lines[4] = line_of("see \xC1\xC2\x80\x01 only");
  int line = 4, column = 7;
  EXPECT_EQ(kv::find_next_help_link(line, column, kv::HELP_PAGE_LINES, 73, page), 1);
  EXPECT_EQ(line, 4);
  EXPECT_EQ(column, 6);
}

TEST(HelpLinkSearch, BackwardsFromThePositionAndWrapsToTheBottom) {
  const SearchCase cases[] = {
      {"the one before on the same line", 0, 9, 1, 0, 1},
      {"from a later line back to the end of line 0", 2, 2, 1, 0, 10},
      {"a column past the text starts at its end", 2, 80, 1, 2, 3},
      {"before the first: wraps to the last", 0, 0, 1, 2, 3},
      {"from line 20 back over empty lines", 20, 0, 1, 2, 3},
  };
  const kv::HelpPage page = three_link_page();
  for (const auto& c : cases) {
    int line = c.line, column = c.column;
    EXPECT_EQ(kv::find_prev_help_link(line, column, page), c.found) << c.what;
    EXPECT_EQ(line, c.to_line) << c.what;
    EXPECT_EQ(column, c.to_column) << c.what;
  }
}

TEST(HelpLinkSearch, APageWithoutLinksFindsNothingAndKeepsThePosition) {
  kv::HelpPage page;
  page.lines[3] = line_of("plain text only");
  int line = 3, column = 2;
  EXPECT_EQ(kv::find_prev_help_link(line, column, page), 0);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(column, 2);
  line = 0, column = 0;
  EXPECT_EQ(kv::find_next_help_link(line, column, kv::HELP_PAGE_LINES, 73, page), 0);
  EXPECT_EQ(column, 0) << "from the top there is no second pass, so no bump";
  // A start away from the top gets a second pass, and a failed search leaves its mark: column 7
  // comes back as 8. A caller that needs the old position must keep a copy.
  line = 5, column = 7;
  EXPECT_EQ(kv::find_next_help_link(line, column, kv::HELP_PAGE_LINES, 73, page), 0);
  EXPECT_EQ(column, 8) << "the second pass moved the start column on";
}

// Damaged links are drawn but never selected, so Enter can never lead to
// a page outside the file's range.
TEST(HelpLinkSearch, OnlySoundLinksCanBeSelected) {
  // An end byte makes a link when a byte with the high bit stands before it, a page byte from 1 to
  // 127 follows inside the line, and the text starts no later than column 73. After 73 plain
  // letters the text starts at 73 and passes; after 74 it fails.
  const struct {
    const char* what;
    std::string bytes;
    int end;
    bool selectable;
  } cases[] = {
      {"a sound link", "ab\xC1\x80\x05", 3, true},
      {"page byte 127, the highest", "\xC1\x80\x7F", 1, true},
      {"page byte beyond 127", "\xC1\x80\xC8 more", 1, false},
      {"page byte outside the line (the terminator)", "ab\xC1\x80", 3, false},
      {"page byte at the end of a full line", std::string(88, 'x') + "\xC1\x80", 89, false},
      {"no link text", "ab \x80\x05", 3, false},
      {"not an end byte", "ab\xC1\x80\x05", 2, false},
      {"text starting on the last shown column", std::string(73, 'x') + "\xC1\x80\x05", 74, true},
      {"text starting past the shown columns", std::string(74, 'x') + "\xC1\x80\x05", 75, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kv::help_link_selectable(line_of(c.bytes), c.end), c.selectable) << c.what;

  kv::HelpPage page;
  page.lines[0] = line_of("\xC1\x80\xC8 \xC2\x80");
  page.lines[1] = line_of("ok \xC3\x80\x03");
  int line = 0, column = 0;
  EXPECT_EQ(kv::find_next_help_link(line, column, kv::HELP_PAGE_LINES, 73, page), 1);
  EXPECT_EQ(line, 1) << "the damaged links of line 0 are passed";
  EXPECT_EQ(kv::help_link_target(page.lines[1], column), 2);
}

TEST(HelpLinkSearch, HiddenBytesShiftTheScreenColumns) {
  // "ab mid cd end": each link's end byte and page byte take no column.
  const kv::HelpLine line = line_of("\xE1\xE2\x80\x01 mid \xE3\xE4\x80\x01 end");
  // The first link takes bytes 0 to 3 but two columns, the second bytes 9 to 12. So byte 9 shows
  // at 9 - 2 = 7 and byte 14 at 14 - 4 = 10, and the way back from column 10 gives 14 again.
  EXPECT_EQ(kv::help_link_start(line, 2), 0);
  EXPECT_EQ(kv::help_link_start(line, 11), 9);
  EXPECT_EQ(kv::help_screen_column(line, 9), 7) << "the second link, two columns left";
  EXPECT_EQ(kv::help_screen_column(line, 14), 10) << "text after two links, four columns left";
  EXPECT_EQ(kv::help_byte_at_column(line, 10), 14);
  EXPECT_EQ(kv::help_byte_at_column(line, 2), 4);
  EXPECT_EQ(kv::help_byte_at_column(line, 40), kv::help_line_length(line)) << "past the text";
}

TEST(HelpCounter, BumpWrapsPast32767) {
  const struct {
    int from, to;
  } cases[] = {{0, 1}, {72, 73}, {32766, 32767}, {32767, 0}};
  for (const auto& c : cases) {
    int counter = c.from;
    kv::bump_counter(counter);
    EXPECT_EQ(counter, c.to) << c.from;
  }
}

TEST(HelpPageStack, PushPopAndTheFullStack) {
  kv::reset_help_page_stack();
  EXPECT_EQ(kv::pop_help_page(), -1) << "nothing to pop";
  EXPECT_EQ(kv::push_help_page(0), 0);
  EXPECT_EQ(kv::pop_help_page(), 0) << "the first entry stays";
  EXPECT_EQ(kv::push_help_page(128), -1) << "beyond the signed page numbers";
  EXPECT_EQ(kv::push_help_page(-1), -1);
  // Entry 0 is already there, so this fills entries 1 to 99; the remainder keeps the page numbers
  // below the limit of 128.
  for (int i = 1; i < kv::HELP_STACK_SIZE; ++i) ASSERT_EQ(kv::push_help_page(i % 100), i);
  EXPECT_EQ(kv::push_help_page(5), -1) << "the 101st page is refused";
  EXPECT_EQ(kv::help_page_stack().top, kv::HELP_STACK_SIZE - 1);
  EXPECT_EQ(kv::help_page_stack().top_entry().page, 99) << "the top entry is not overwritten";
  kv::help_page_stack().redraw = 0;
  EXPECT_EQ(kv::pop_help_page(), kv::HELP_STACK_SIZE - 2);
  EXPECT_EQ(kv::help_page_stack().redraw, 1);
  kv::reset_help_page_stack();
}

using HelpFileTest = kvtest::MachineTest;

TEST_F(HelpFileTest, PagesAreReadAsFarAsTheFileHoldsThem) {
  std::string image(kv::HELP_PAGE_BYTES, '\0');
  image.replace(0, 5, "first");
  image += "second page, cut short";  // page 1 holds only its first line's start
  drive_c.write("T.HLP", image);
  int handle = -1;
  kv::open_page_file("C:\\T.HLP", handle);
  ASSERT_NE(handle, -1);
  kv::HelpPage page;
  // Leftover content the read must wipe, since a short read would otherwise leave parts of an
  // older page standing.
  page.lines[7][0] = 'x';
  EXPECT_EQ(kv::read_help_page(page, 0, handle), kv::HELP_PAGE_BYTES);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(page.lines[0].data())), "first");
  EXPECT_EQ(page.lines[7][0], 0) << "the page is zeroed before the read";
  EXPECT_EQ(kv::read_help_page(page, 1, handle), 22);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(page.lines[0].data())), "second page, cut short");
  EXPECT_EQ(kv::help_line_length(page.lines[1]), 0);
  EXPECT_EQ(kv::read_help_page(page, 9, handle), 0) << "a page beyond the end is empty";
  EXPECT_EQ(kv::help_line_length(page.lines[0]), 0);
  int same = handle;
  kv::open_page_file("C:\\T.HLP", same);
  EXPECT_EQ(same, handle) << "an open handle is kept";
  kv::close_page_file(handle);
  EXPECT_EQ(handle, -1);
  kv::close_page_file(handle);  // closing twice is harmless
}

TEST_F(HelpFileTest, AMissingFileIsNeverCreated) {
  int handle = -1;
  // -1 is both the closed state and the sign of a failed open, so a caller can test the handle
  // alone.
  kv::open_page_file("C:\\NONE.HLP", handle);
  EXPECT_EQ(handle, -1);
  EXPECT_FALSE(std::filesystem::exists(drive_c / "NONE.HLP")) << "no empty help file is left behind";
}

}  // namespace
