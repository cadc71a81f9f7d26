// MENU.DAT pages by offset, and the chain of free pages: allocation from
// the chain or at the end of the file, freeing, and the mending of a chain
// whose links cannot be trusted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "common/menu_file.h"
#include "common/scrambler.h"
#include "menu_fixture.h"
#include "support/file_size_limit.h"

namespace {

using kvtest::MenuFileImage;
using kvtest::option_line;
using kvtest::sub_menu_line;
using Bytes = std::vector<uint8_t>;

class MenuFile : public kvtest::MenuTest {
 protected:
  void open() {
    ASSERT_GE(kv::open_data_file(handle, kMenuPath, kv::DATA_FILE_FLAGS, "KV51 ", 0), kv::DATA_FILE_OPEN);
  }
  // A main menu with sub-menus on pages 1500 and 3000: header + 3 pages.
  static MenuFileImage three_pages() {
    MenuFileImage image = MenuFileImage::with_main_menu();
    image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500), sub_menu_line('B', "TOOLS", 3000)});
    image.put_menu(1500, 0, 1, {option_line('A', "CHESS", "CHESS")});
    image.put_menu(3000, 0, 2, {option_line('A', "EDIT", "EDIT")});
    return image;
  }
};

TEST_F(MenuFile, PageIsStoredScrambledWithItsOwnOffset) {
  MenuFileImage image = three_pages();
  put(image);
  open();
  kv::MenuPage page;
  page.page_offset = 3000;
  ASSERT_EQ(kv::read_menu_page(handle, page), 1500);
  EXPECT_EQ(page, image.pages[2]);

  // On disk: the page's fields scrambled with the key text of 3000.
  const Bytes bytes = host_bytes(kMenu);
  std::array<uint8_t, 1500> stored{};
  std::copy_n(bytes.begin() + 6 + 3000, 1500, stored.begin());
  kv::scramble_buffer(stored, uint32_t{3000});
  EXPECT_EQ(stored[0], kv::PAGE_IN_USE);
  EXPECT_EQ(stored[2] | (stored[3] << 8), 3000) << "page_offset at byte 2";
  EXPECT_EQ(stored[18 + 0], 0) << "the first line's letter A";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&stored[18 + 1]), 4), "EDIT");
}

TEST_F(MenuFile, WrittenPageReadsBackAndTheBufferStaysPlain) {
  put(three_pages());
  open();
  kv::MenuPage page = kv::empty_menu_page(1500);
  page.lines[0] = option_line('C', "CALC", "CALC");
  const kv::MenuPage copy = page;
  EXPECT_EQ(kv::write_menu_page(handle, page), 1500);
  EXPECT_EQ(page, copy);
  kv::MenuPage back;
  back.page_offset = 1500;
  EXPECT_EQ(kv::read_menu_page(handle, back), 1500);
  EXPECT_EQ(back, copy);
}

// A read that brings nothing leaves the buffer all zero, its offset too.
TEST_F(MenuFile, FailedReadLeavesAZeroBuffer) {
  put(three_pages());
  open();
  struct Case {
    const char* what;
    uint32_t offset;
    int result;
  };
  for (const Case& c : {Case{"past the end", 9000, 0}, Case{"not a multiple of 1500", 750, 0}}) {
    SCOPED_TRACE(c.what);
    kv::MenuPage page = kv::empty_menu_page(c.offset);
    page.lines[3].letter_index = 4;
    EXPECT_EQ(kv::read_menu_page(handle, page), c.result);
    std::array<uint8_t, 1500> zero{};
    EXPECT_EQ(page, kv::decode<kv::MenuPage>(zero));
  }
  kv::MenuPage page;
  EXPECT_EQ(kv::read_menu_page(kv::CLOSED_HANDLE, page), 0);
}

TEST_F(MenuFile, ShortReadKeepsWhatWasRead) {
  MenuFileImage image = three_pages();
  image.pages.pop_back();
  Bytes bytes = image.bytes();
  const Bytes full = three_pages().bytes();
  bytes.insert(bytes.end(), full.begin() + 6 + 3000, full.begin() + 6 + 3000 + 100);
  write_host_bytes(kMenu, bytes);
  open();
  kv::MenuPage page;
  page.page_offset = 3000;
  EXPECT_EQ(kv::read_menu_page(handle, page), 100);
  EXPECT_EQ(page.page_offset, 3000u);
  EXPECT_EQ(page.lines[0].letter_index, 0);
  EXPECT_EQ(page.lines[1].letter_index, 0) << "unread bytes are zero";
}

TEST_F(MenuFile, WriteRefusesOffsetsThatNameNoPlaceForAPage) {
  put(three_pages());
  open();
  const long length = host_size(kMenu);
  struct Case {
    const char* what;
    uint32_t offset;
  };
  for (const Case& c : {Case{"not a multiple of 1500", 1501}, Case{"beyond the end, leaving a gap", 6000}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kv::write_menu_page(handle, kv::empty_menu_page(c.offset)), -1);
    EXPECT_EQ(host_size(kMenu), length);
  }
  EXPECT_EQ(kv::write_menu_page(handle, kv::empty_menu_page(4500)), 1500) << "right after the end";
  EXPECT_EQ(kv::write_menu_page(kv::CLOSED_HANDLE, kv::empty_menu_page(0)), 0);
}

TEST_F(MenuFile, AllocationFromAnEmptyChainAppendsWithoutWriting) {
  put(three_pages());
  open();
  uint32_t offset = 1, head = 1;
  ASSERT_EQ(kv::alloc_block(handle, offset, head), 1);
  EXPECT_EQ(offset, 4500u);
  EXPECT_EQ(head, 0u);
  EXPECT_EQ(host_size(kMenu), 6 + 4500) << "the caller writes the page";
  // Appending does not reserve the page: it is handed out again.
  ASSERT_EQ(kv::alloc_block(handle, offset, head), 1);
  EXPECT_EQ(offset, 4500u);
  expect_valid();
}

// A MENU.DAT cut short in the middle of the page of the sub-menu TOOLS:
// that page is never handed out again, else TOOLS would open the new menu
// too. Its place becomes a free page on no chain, which TOOLS reads as an
// empty menu, and the new page goes after it; with no room for that the
// file stays as it was.
TEST_F(MenuFile, APartialPageAtTheEndIsNeverHandedOut) {
  Bytes cut = three_pages().bytes();
  cut.resize(6 + 3000 + 700);
  for (bool room : {false, true}) {
    SCOPED_TRACE(room ? "with room" : "on a full disk");
    write_host_bytes(kMenu, cut);
    open();
    uint32_t offset = 1, head = 1;
    {
      const kvtest::FileSizeLimit full(room ? RLIM_INFINITY : static_cast<rlim_t>(cut.size()));
      ASSERT_EQ(kv::alloc_block(handle, offset, head), room ? 1 : 0);
    }
    if (!room) {
      EXPECT_EQ(offset, 0u);
      EXPECT_EQ(host_bytes(kMenu), cut);
      kv::close_handle(handle);
      continue;
    }
    EXPECT_EQ(offset, 4500u);
    EXPECT_EQ(head, 0u) << "the page in its place is on no chain";
    EXPECT_EQ(host_size(kMenu), 6 + 4500) << "the caller writes the new page";
    kv::MenuPage tools;
    tools.page_offset = 3000;
    ASSERT_EQ(kv::read_menu_page(handle, tools), 1500);
    EXPECT_EQ(tools.page_state, kv::PAGE_FREE);
    for (const kv::MenuLine& line : tools.lines) EXPECT_EQ(line.letter_index, kv::EMPTY_LINE);
    // Nor does a later allocation give it.
    ASSERT_EQ(kv::alloc_block(handle, offset, head), 1);
    EXPECT_EQ(offset, 4500u);
    kv::close_handle(handle);
  }
}

// Page 0 is the main menu and the chain head: a file of only the header
// gets an empty page 0 before a page is handed out.
TEST_F(MenuFile, AllocationNeverHandsOutPageZero) {
  put(MenuFileImage::header_only());
  open();
  uint32_t offset = 0, head = 9;
  ASSERT_EQ(kv::alloc_block(handle, offset, head), 1);
  EXPECT_EQ(offset, 1500u);
  EXPECT_EQ(head, 0u);
  const MenuFileImage after = image();
  ASSERT_EQ(after.pages.size(), 1u);
  EXPECT_EQ(after.pages[0], kv::empty_menu_page(0));
}

TEST_F(MenuFile, AllocationTakesTheHeadOfTheChainAndClearsIt) {
  MenuFileImage image = three_pages();
  image.put_free_page(4500, 6000);
  image.put_free_page(6000, 0);
  image.page(0).free_link = 4500;
  image.page(4500).lines[2].letter_index = 7;  // leftovers on a free page
  put(image);
  open();
  uint32_t offset = 0, head = 0;
  ASSERT_EQ(kv::alloc_block(handle, offset, head), 1);
  EXPECT_EQ(offset, 4500u);
  EXPECT_EQ(head, 6000u);
  const MenuFileImage after = this->image();
  EXPECT_EQ(after.pages[0].free_link, 6000u);
  EXPECT_EQ(after.pages[3], kv::empty_menu_page(4500)) << "in use, cleared, 13 empty lines";
}

// The head is taken only when it is a free page of its own offset; any
// other head is dropped and the page appended.
TEST_F(MenuFile, ChainHeadThatNamesNoFreePageIsDropped) {
  struct Case {
    const char* what;
    uint32_t head;
    void (*damage)(MenuFileImage&);
  };
  const Case cases[] = {
      {"a page in use", 1500, [](MenuFileImage&) {}},
      {"an offset not a multiple of 1500", 2000, [](MenuFileImage&) {}},
      {"a page past the end", 90000, [](MenuFileImage&) {}},
      {"a free page carrying another offset", 4500,
       [](MenuFileImage& f) {
         f.put_free_page(4500, 0);
         f.page(4500).page_offset = 3000;
       }},
      {"a partial page at the end", 4500, [](MenuFileImage& f) { f.tail = Bytes(40, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFileImage image = three_pages();
    image.page(0).free_link = c.head;
    c.damage(image);
    put(image);
    open();
    uint32_t offset = 0, head = 7;
    ASSERT_EQ(kv::alloc_block(handle, offset, head), 1);
    EXPECT_EQ(offset, static_cast<uint32_t>((host_size(kMenu) - 6) / 1500 * 1500)) << "appended";
    EXPECT_EQ(head, 0u);
    EXPECT_EQ(this->image().pages[0].free_link, 0u);
    kv::close_handle(handle);
  }
}

TEST_F(MenuFile, FreedPageGoesToTheHeadOfTheChainAndFreeingAgainChangesNothing) {
  MenuFileImage image = three_pages();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500)});  // TOOLS at 3000 is let go
  image.put_free_page(4500, 0);
  image.page(0).free_link = 4500;
  put(image);
  open();
  ASSERT_EQ(kv::free_menu_page(handle, 3000), 1);
  MenuFileImage after = this->image();
  EXPECT_EQ(after.pages[0].free_link, 3000u);
  kv::MenuPage freed = kv::empty_menu_page(3000);
  freed.page_state = kv::PAGE_FREE;
  freed.free_link = 4500;
  EXPECT_EQ(after.pages[2], freed);
  expect_valid();
  const Bytes before = host_bytes(kMenu);
  EXPECT_EQ(kv::free_menu_page(handle, 3000), 0);
  EXPECT_EQ(host_bytes(kMenu), before) << "the chain is unchanged the second time";
}

TEST_F(MenuFile, FreeingRefusesPageZeroAndOffsetsThatNameNoPage) {
  MenuFileImage image = three_pages();
  image.tail = Bytes(200, 0);
  put(image);
  open();
  const Bytes before = host_bytes(kMenu);
  for (uint32_t offset : {0u, 750u, 4500u, 9000u, 0xFFFFF0F0u}) {
    EXPECT_EQ(kv::free_menu_page(handle, offset), 0) << offset;
    EXPECT_EQ(host_bytes(kMenu), before) << offset;
  }
}

// A chain that loops, or leads to a page in use, is cut before the bad
// link; allocations on it never give one page twice.
TEST_F(MenuFile, DamagedChainIsMendedAndNeverGivesAPageTwice) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> free_pages;  // page -> link
    uint32_t head;
    std::vector<uint32_t> chain_after;
  };
  const Case cases[] = {
      {"a loop of two pages", {{4500, 6000}, {6000, 4500}}, 4500, {4500, 6000}},
      {"a page linked to itself", {{4500, 4500}}, 4500, {4500}},
      {"a link to a page in use", {{4500, 1500}}, 4500, {4500}},
      {"a link past the end", {{4500, 30000}}, 4500, {4500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFileImage image = three_pages();
    for (auto [page, link] : c.free_pages) image.put_free_page(page, link);
    image.page(0).free_link = c.head;
    put(image);
    open();
    EXPECT_EQ(kv::mend_free_chain(handle), c.head);
    std::vector<uint32_t> chain;
    const MenuFileImage after = this->image();
    for (uint32_t link = after.pages[0].free_link; link != 0 && chain.size() < 10;
         link = after.pages[link / 1500].free_link) {
      chain.push_back(link);
    }
    EXPECT_EQ(chain, c.chain_after);
    expect_valid();

    kv::close_handle(handle);
    put(image);
    open();
    std::set<uint32_t> given;
    for (int i = 0; i < 4; ++i) {
      uint32_t offset = 0, head = 0;
      ASSERT_EQ(kv::alloc_block(handle, offset, head), 1);
      EXPECT_TRUE(given.insert(offset).second) << "page " << offset << " given twice";
      EXPECT_NE(offset, 1500u);
      EXPECT_NE(offset, 3000u);
      // The caller writes the page it was given.
      kv::MenuPage taken = kv::empty_menu_page(offset);
      ASSERT_EQ(kv::write_menu_page(handle, taken), 1500);
    }
    kv::close_handle(handle);
  }
}

}  // namespace
