// Loading and saving menus as the editors do, step by step, with the
// file's invariants checked after every step: packing, the second page of
// the 14th option, emptied sub-menus, whole sub-trees released with their
// texts, and saves that fail.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/menu_file.h"
#include "common/text_chain_file.h"
#include "support/file_size_limit.h"
#include "menu_fixture.h"
#include "support/file_size_limit.h"

namespace {

using kvtest::custom_line;
using kvtest::MenuEditor;
using kvtest::MenuFileImage;
using kvtest::option_line;
using kvtest::sub_menu_line;
using kvtest::TextFileImage;
using kvtest::with_help;

class MenuView : public kvtest::MenuTest {
 protected:
  // The letters of the lines in use of a page, in line order ('.' for an
  // empty line).
  static std::string letters_of(const kv::MenuPage& page) {
    std::string out;
    for (const kv::MenuLine& line : page.lines) {
      out.push_back(line.letter_index == kv::EMPTY_LINE ? '.' : static_cast<char>('A' + line.letter_index));
    }
    return out;
  }
};

TEST_F(MenuView, NewFileIsCreatedAndStartsEmpty) {
  MenuEditor editor(handle);
  EXPECT_EQ(editor.load(0, 0), 0) << "no page could be read";
  EXPECT_EQ(host_size(kMenu), 6) << "just the header";
  for (char letter = 'A'; letter <= 'Z'; ++letter) EXPECT_EQ(editor.description(letter), "");
}

TEST_F(MenuView, OptionsACAndDArePackedIntoTheFirstLines) {
  MenuEditor editor(handle);
  editor.load(0, 0);
  editor.type('A', "ALPHA");
  editor.type('C', "CHARLIE");
  editor.type('D', "DELTA");
  ASSERT_EQ(editor.save(0, 0), 0);
  expect_valid();
  const MenuFileImage after = image();
  ASSERT_EQ(after.pages.size(), 1u);
  EXPECT_EQ(letters_of(after.pages[0]), "ACD..........");
  EXPECT_EQ(kv::text_of(after.pages[0].lines[1].description), "CHARLIE");
  EXPECT_EQ(after.pages[0].second_page, 0u);
  EXPECT_EQ(after.pages[0].page_level, 1);
  for (size_t i = 3; i < 13; ++i) EXPECT_EQ(after.pages[0].lines[i], kv::MenuLine{}) << "line " << i;

  // Loaded again, each line finds its letter.
  MenuEditor again(handle);
  EXPECT_EQ(again.load(0, 0), 1);
  EXPECT_EQ(again.description('C'), "CHARLIE");
  EXPECT_EQ(again.description('B'), "");
}

TEST_F(MenuView, FourteenthOptionGetsASecondPageThatGoesBackToTheChain) {
  MenuEditor editor(handle);
  editor.load(0, 0);
  for (char letter = 'A'; letter <= 'M'; ++letter) editor.type(letter, std::string("OPTION ") + letter);
  ASSERT_EQ(editor.save(0, 0), 0);
  expect_valid();
  EXPECT_EQ(image().pages.size(), 1u);

  editor.type('Q', "OPTION Q");
  ASSERT_EQ(editor.save(0, 0), 1) << "the save allocated the second page";
  expect_valid();
  MenuFileImage after = image();
  ASSERT_EQ(after.pages.size(), 2u);
  EXPECT_EQ(after.pages[0].second_page, 1500u);
  EXPECT_EQ(editor.first.second_page, 1500u);
  EXPECT_EQ(after.pages[1].owner_page, 0u);
  EXPECT_EQ(letters_of(after.pages[1]), "Q............");

  // Down to 13 options: the second page is freed to the head of the chain.
  editor.type('B', "");
  ASSERT_EQ(editor.save(0, 0), 0);
  expect_valid();
  after = image();
  EXPECT_EQ(after.pages[0].second_page, 0u);
  EXPECT_EQ(after.pages[0].free_link, 1500u);
  EXPECT_EQ(editor.first.free_link, 1500u) << "the buffer of page 0 knows the chain head";
  EXPECT_EQ(after.pages[1].page_state, kv::PAGE_FREE);
  EXPECT_EQ(letters_of(after.pages[0]), "ACDEFGHIJKLMQ");

  // Fourteen again: the freed page comes back from the chain.
  editor.type('Z', "OPTION Z");
  ASSERT_EQ(editor.save(0, 0), 1);
  expect_valid();
  after = image();
  EXPECT_EQ(after.pages.size(), 2u);
  EXPECT_EQ(after.pages[0].second_page, 1500u);
  EXPECT_EQ(after.pages[0].free_link, 0u);
  EXPECT_EQ(letters_of(after.pages[1]), "Z............");
}

// A fourteenth option on a full disk: its new second page is written
// before page 0 names it, and the sub-menu let go of in the same save is
// released only after page 0 no longer names it, so a save cut short
// leaves the menu on the file as it was, whole. The next save with room
// stores it all.
TEST_F(MenuView, ASaveThatRunsOutOfRoomLeavesTheMenuOnTheFileWhole) {
  struct Case {
    const char* name;
    long room;  // bytes the file may grow by
  };
  const Case cases[] = {{"no room", 0}, {"room for part of a page", 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFileImage before = MenuFileImage::with_main_menu();
    std::vector<kv::MenuLine> lines = {sub_menu_line('A', "GAMES", 1500)};
    for (char letter = 'B'; letter <= 'M'; ++letter) lines.push_back(option_line(letter, std::string("OPTION ") + letter));
    before.put_menu(0, 0, 1, lines);
    before.put_menu(1500, 0, 1, {option_line('A', "CHESS", "CHESS")});
    put(before);
    const std::vector<uint8_t> on_file = host_bytes(kMenu);

    MenuEditor editor(handle);
    ASSERT_EQ(editor.load(0, 0), 1);
    editor.type('A', "");
    kv::append_release(editor.release, 1500, kv::RELEASE_PAGE_TREE);
    editor.type('N', "OPTION N");
    editor.type('O', "OPTION O");
    {
      const kvtest::FileSizeLimit full(static_cast<rlim_t>(on_file.size()) + static_cast<rlim_t>(c.room));
      EXPECT_EQ(editor.save(0, 0), kv::SAVE_MENU_WRITE_FAILED);
    }
    EXPECT_EQ(host_bytes(kMenu), on_file) << "not a byte changed, no fragment of a page left";
    EXPECT_EQ(editor.first.second_page, 0u);
    expect_valid();

    ASSERT_EQ(editor.save(0, 0), 1);
    expect_valid();
    MenuFileImage after = image();
    EXPECT_EQ(letters_of(after.pages[0]), "BCDEFGHIJKLMN");
    EXPECT_EQ(letters_of(after.page(after.pages[0].second_page)), "O............");
    EXPECT_EQ(after.page(1500).page_state, kv::PAGE_FREE) << "released once nothing names it";
    kv::close_handle(handle);
  }
}

TEST_F(MenuView, TwentySixOptionsFillBothPagesInLetterOrder) {
  MenuEditor editor(handle);
  editor.load(0, 0);
  for (char letter = 'Z'; letter >= 'A'; --letter) editor.type(letter, std::string(1, letter));
  ASSERT_EQ(editor.save(0, 0), 1);
  expect_valid();
  const MenuFileImage after = image();
  EXPECT_EQ(letters_of(after.pages[0]), "ABCDEFGHIJKLM");
  EXPECT_EQ(letters_of(after.pages[1]), "NOPQRSTUVWXYZ");

  MenuEditor again(handle);
  EXPECT_EQ(again.load(0, 0), 1);
  for (char letter = 'A'; letter <= 'Z'; ++letter) EXPECT_EQ(again.description(letter), std::string(1, letter));
}

class EmptiedSubMenu : public MenuView {
 protected:
  void SetUp() override {
    MenuView::SetUp();
    MenuFileImage image = MenuFileImage::with_main_menu();
    image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500)});
    image.put_menu(1500, 0, 1, {option_line('A', "CHESS", "CHESS"), option_line('B', "GO", "GO")});
    put(image);
  }
  // What the editor does to the owning line when its sub-menu came back
  // empty: the line loses its sub-menu.
  void revert_owning_line() {
    MenuEditor main(handle);
    ASSERT_EQ(main.load(0, 0), 1);
    kv::MenuLine* line = main.line('A');
    line->option_word = 0;
    line->target = 0;
    ASSERT_EQ(main.save(0, 0), 0);
  }
};

TEST_F(EmptiedSubMenu, PageIsFreedWhenNothingIsPending) {
  MenuEditor sub(handle);
  ASSERT_EQ(sub.load(1500, 0), 1);
  sub.type('A', "");
  sub.type('B', "");
  ASSERT_EQ(sub.save(0, 1), 0);
  EXPECT_EQ(sub.first.page_state, kv::PAGE_FREE);
  EXPECT_EQ(sub.first.page_level, 0) << "the editor sees a sub-menu never stored";
  MenuFileImage after = image();
  EXPECT_EQ(after.pages[1].page_state, kv::PAGE_FREE);
  EXPECT_EQ(after.pages[0].free_link, 1500u);
  revert_owning_line();
  expect_valid();
}

TEST_F(EmptiedSubMenu, PageIsWrittenEmptyWhileAReleaseIsPending) {
  MenuEditor sub(handle);
  ASSERT_EQ(sub.load(1500, 0), 1);
  sub.type('A', "");
  sub.type('B', "");
  ASSERT_EQ(sub.save(0, 1, 1), 0);
  expect_valid();
  const MenuFileImage after = image();
  EXPECT_EQ(after.pages[1].page_state, kv::PAGE_IN_USE);
  EXPECT_EQ(letters_of(after.pages[1]), ".............");
  EXPECT_EQ(after.pages[0].free_link, 0u);
}

TEST_F(MenuView, OneReleaseFreesTwoLevelsOfPagesAndBothTextChains) {
  TextFileImage custom;
  const uint16_t batch = custom.add_chain({"C:", "CD \\GAMES", "PLAY"});
  const uint16_t kept_batch = custom.add_chain({"KEEP"});
  TextFileImage help;
  const uint16_t screen = help.add_chain({"How to play.", std::string(150, 'h')});
  put_custom(custom);
  put_help(help);
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500), custom_line('B', "KEPT", kept_batch)});
  image.put_menu(1500, 0, 1,
                 {sub_menu_line('A', "BOARD GAMES", 3000), custom_line('B', "PLAY", batch),
                  with_help(option_line('C', "READ ME", "TYPE README"), screen)});
  image.put_menu(3000, 1500, 1, {option_line('A', "CHESS", "CHESS")});
  put(image);
  expect_valid();

  MenuEditor main(handle);
  ASSERT_EQ(main.load(0, 0), 1);
  kv::MenuLine* line = main.line('A');
  kv::append_release(main.release, line->target, kv::RELEASE_PAGE_TREE);
  line->option_word = 0;
  line->target = 0;
  ASSERT_EQ(main.save(0, 0), 0);
  EXPECT_TRUE(main.release.entries.empty());
  expect_valid();

  const MenuFileImage after = this->image();
  EXPECT_EQ(after.pages[1].page_state, kv::PAGE_FREE);
  EXPECT_EQ(after.pages[2].page_state, kv::PAGE_FREE);
  EXPECT_EQ(main.first.free_link, after.pages[0].free_link);
  ASSERT_EQ(kvtest::records_of_chain(custom, batch).size(), 1u);
  EXPECT_EQ(kvtest::free_list_of(custom_image()), std::vector<uint16_t>{batch});
  EXPECT_FALSE(custom_image().is_free(kept_batch));
  const TextFileImage help_after = help_image();
  for (uint16_t n = 1; n <= help_after.records.size(); ++n) EXPECT_TRUE(help_after.is_free(n)) << n;
}

TEST_F(MenuView, ExpectedOwnerThatDiffersGivesZeroButShowsTheLines) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500)});
  image.put_menu(1500, 0, 1, {option_line('B', "CHESS", "CHESS")});
  put(image);
  MenuEditor sub(handle);
  EXPECT_EQ(sub.load(1500, 4500), 0);
  EXPECT_EQ(sub.description('B'), "CHESS");
}

TEST_F(MenuView, MenuFileWithAnotherSignatureIsReadAndKeepsItsHeader) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.signature = "KV40 ";
  image.put_menu(0, 0, 1, {option_line('A', "OLD", "OLD")});
  put(image);
  const std::vector<uint8_t> before = host_bytes(kMenu);
  const std::vector<uint8_t> header(before.begin(), before.begin() + 6);
  MenuEditor editor(handle);
  EXPECT_EQ(editor.load(0, 0), 1);
  EXPECT_EQ(editor.description('A'), "OLD");
  editor.type('B', "NEW");
  ASSERT_EQ(editor.save(0, 0), 0);
  const std::vector<uint8_t> bytes = host_bytes(kMenu);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), header);
  expect_valid(false);
}

TEST_F(MenuView, FailedPageWriteIsReported) {
  link_to_full_device(kMenu);
  MenuEditor editor(handle);
  editor.load(0, 0);
  editor.type('A', "LOST?");
  EXPECT_EQ(editor.save(0, 0), kv::SAVE_MENU_WRITE_FAILED);

  kv::close_handle(handle);
  ::unlink((drive_c / kMenu).c_str());
  MenuEditor closed(handle);
  closed.load(0, 0);
  kv::close_handle(handle);
  closed.type('A', "NOWHERE");
  EXPECT_EQ(closed.save(0, 0), kv::SAVE_MENU_WRITE_FAILED) << "no file to write to";
}

// A 14th option needs a second page at the end of the file; when the
// file cannot grow (a full disk), the save fails and leaves the file as it
// was, never a first page that names a second page the file lacks (the
// shell could no longer read that menu). A part of the page that got out
// is cut off again.
TEST_F(MenuView, ASecondPageTheDiskHasNoRoomForLeavesTheFileAsItWas) {
  for (const long room : {0L, 700L}) {
    SCOPED_TRACE(room);
    MenuFileImage image = MenuFileImage::with_main_menu();
    image.put_menu(0, 0, 1, {sub_menu_line('A', "TOOLS", 1500)});
    std::vector<kv::MenuLine> lines;
    for (char letter = 'A'; letter <= 'M'; ++letter) lines.push_back(option_line(letter, std::string(1, letter), "X"));
    image.put_menu(1500, 0, 1, lines);
    put(image);
    const std::vector<uint8_t> before = host_bytes(kMenu);
    MenuEditor sub(handle);
    ASSERT_EQ(sub.load(1500, 0), 1);
    sub.type('N', "FOURTEENTH");
    {
      const kvtest::FileSizeLimit full(static_cast<rlim_t>(before.size() + room));
      EXPECT_EQ(sub.save(0, 1), kv::SAVE_MENU_WRITE_FAILED);
    }
    EXPECT_EQ(host_bytes(kMenu), before);
    EXPECT_EQ(sub.first.second_page, 0u) << "a later save allocates it again";
    expect_valid();

    // With room again the same save stores both pages.
    EXPECT_EQ(sub.save(0, 1), 1);
    const MenuFileImage after = this->image();
    ASSERT_EQ(after.pages.size(), 3u);
    EXPECT_EQ(after.pages[1].second_page, 3000u);
    EXPECT_EQ(letters_of(after.pages[2]).substr(0, 1), "N");
    expect_valid();
    kv::close_handle(handle);
  }
}

// The main menu's buffer of page 0 follows the chain as the file holds
// it, so a save never writes back a chain head that has moved on.
TEST_F(MenuView, SaveOfTheMainMenuKeepsTheChainHeadOfTheFile) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_free_page(1500, 0);
  image.page(0).free_link = 1500;
  put(image);
  MenuEditor editor(handle);
  editor.load(0, 0);
  // Another allocation takes the free page after the menu was loaded.
  uint32_t offset = 0, head = 0;
  ASSERT_EQ(kv::alloc_block(handle, offset, head), 1);
  ASSERT_EQ(offset, 1500u);
  editor.type('A', "GAMES");
  editor.line('A')->option_word = kv::OPTION_SUB_MENU;
  editor.line('A')->target = offset;
  ASSERT_EQ(editor.save(0, 0), 0);
  EXPECT_EQ(this->image().pages[0].free_link, 0u);
  // The sub-menu's own first save.
  MenuEditor sub(handle);
  sub.load(1500, 0);
  sub.type('A', "CHESS");
  ASSERT_EQ(sub.save(0, 1), 0);
  expect_valid();
}

}  // namespace
