// The release of sub-menu trees: breadth-first over pages, second pages,
// sub-menus and their texts, with links that loop or lead into another
// menu.

#include <gtest/gtest.h>

#include <vector>

#include "common/menu_release.h"
#include "menu_fixture.h"

namespace {

using kvtest::custom_line;
using kvtest::MenuFileImage;
using kvtest::option_line;
using kvtest::sub_menu_line;
using kvtest::TextFileImage;

class MenuRelease : public kvtest::MenuTest {
 protected:
  void open() {
    ASSERT_GE(kv::open_data_file(handle, kMenuPath, kv::DATA_FILE_FLAGS, "KV51 ", 0), kv::DATA_FILE_OPEN);
  }
  uint32_t release(std::vector<kv::ReleaseEntry> entries, uint8_t& freed) {
    kv::ReleaseList list{std::move(entries)};
    const uint32_t head = kv::delete_menu_tree(kCustomPath, kHelpPath, list, handle, freed);
    EXPECT_TRUE(list.entries.empty()) << "the list is cleared";
    return head;
  }
  std::vector<uint8_t> states() const {
    std::vector<uint8_t> out;
    for (const kv::MenuPage& page : image().pages) out.push_back(page.page_state);
    return out;
  }
};

// A tree whose links loop back (to itself, to its parent, to the main
// menu) is released once, page by page, and the walk ends.
TEST_F(MenuRelease, LoopingLinksEndTheWalk) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "LOOPS", 1500)});
  image.put_menu(1500, 0, 1,
                 {sub_menu_line('A', "SELF", 1500), sub_menu_line('B', "MAIN", 0), sub_menu_line('C', "DOWN", 3000)});
  image.put_menu(3000, 1500, 3, {sub_menu_line('A', "UP", 1500), sub_menu_line('B', "MAIN", 0)});
  put(image);
  open();
  uint8_t freed = 0;
  const uint32_t head = release({{1500, kv::RELEASE_PAGE_TREE}}, freed);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(states(), (std::vector<uint8_t>{kv::PAGE_IN_USE, kv::PAGE_FREE, kv::PAGE_FREE}));
  EXPECT_EQ(head, 3000u) << "the last page freed heads the chain";
  EXPECT_EQ(this->image().pages[0].lines[0], image.pages[0].lines[0]) << "the main menu is untouched";
}

TEST_F(MenuRelease, PageZeroAndOffsetsThatNameNoPageAreNeverFreed) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500)});
  image.put_menu(1500, 0, 1, {option_line('A', "CHESS")});
  put(image);
  open();
  const auto before = host_bytes(kMenu);
  uint8_t freed = 9;
  release({{0, kv::RELEASE_PAGE_TREE}, {750, kv::RELEASE_PAGE_TREE}, {45000, kv::RELEASE_PAGE_TREE}, {1500, 7}},
          freed);
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(host_bytes(kMenu), before);
}

// The result is the chain head as the file holds it after the release,
// also when the last entry freed nothing.
TEST_F(MenuRelease, ResultIsTheChainHeadAfterTheRelease) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(1500, 0, 1, {});
  image.put_free_page(3000, 0);
  image.page(0).free_link = 3000;
  put(image);
  open();
  uint8_t freed = 0;
  const uint32_t head = release({{1500, kv::RELEASE_PAGE_TREE}, {3000, kv::RELEASE_PAGE_TREE},
                                 {6000, kv::RELEASE_PAGE_TREE}},
                                freed);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(head, 1500u);
  EXPECT_EQ(this->image().pages[0].free_link, 1500u);
  EXPECT_EQ(this->image().pages[1].free_link, 3000u);
  expect_valid();
}

// A sub-menu link into another menu's page frees nothing of that menu: a
// page found on the way must name the page it was found on as its owner.
TEST_F(MenuRelease, LinkIntoAnotherMenuFreesNothingOfIt) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500), sub_menu_line('B', "TOOLS", 3000)});
  image.put_menu(1500, 0, 1, {sub_menu_line('A', "STRAY", 3000)});
  image.put_menu(3000, 0, 2, {option_line('A', "EDIT", "EDIT")});
  put(image);
  open();
  uint8_t freed = 0;
  release({{1500, kv::RELEASE_PAGE_TREE}}, freed);
  EXPECT_EQ(states(), (std::vector<uint8_t>{kv::PAGE_IN_USE, kv::PAGE_FREE, kv::PAGE_IN_USE}));
}

// A sub-menu page that was allocated and never saved has no owner yet; it
// goes with its parent.
TEST_F(MenuRelease, NeverSavedSubMenuIsFreedWithItsParent) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(1500, 0, 1, {sub_menu_line('A', "NEW", 3000)});
  image.page(3000) = kv::empty_menu_page(3000);  // allocated: cleared, level 0, owner 0
  put(image);
  open();
  uint8_t freed = 0;
  release({{1500, kv::RELEASE_PAGE_TREE}}, freed);
  EXPECT_EQ(states(), (std::vector<uint8_t>{kv::PAGE_IN_USE, kv::PAGE_FREE, kv::PAGE_FREE}));
}

TEST_F(MenuRelease, SecondPageAndTheLinesOfBothPagesGoTogether) {
  std::vector<kv::MenuLine> lines;
  for (char letter = 'A'; letter <= 'M'; ++letter) lines.push_back(option_line(letter, "PLAIN"));
  lines.push_back(sub_menu_line('N', "DEEPER", 4500));
  TextFileImage custom;
  custom.add_chain({"KEEP"});
  const uint16_t text = custom.add_chain({"GO"});
  lines.push_back(custom_line('O', "BATCH", text));
  put_custom(custom);
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(1500, 0, 1, lines, 3000);
  image.put_menu(4500, 1500, 14, {option_line('A', "LEAF")});
  put(image);
  open();
  uint8_t freed = 0;
  release({{1500, kv::RELEASE_PAGE_TREE}, {1, kv::RELEASE_CUSTOM_TEXT}}, freed);
  EXPECT_EQ(states(), (std::vector<uint8_t>{kv::PAGE_IN_USE, kv::PAGE_FREE, kv::PAGE_FREE, kv::PAGE_FREE}));
  const TextFileImage after = custom_image();
  EXPECT_TRUE(after.is_free(1));
  EXPECT_TRUE(after.is_free(text));
}

TEST_F(MenuRelease, TextRecordsThatNameNoRecordReleaseNothing) {
  TextFileImage custom;
  custom.add_chain({"A"});
  put_custom(custom);
  put(MenuFileImage::with_main_menu());
  open();
  const auto before = host_bytes(kCustom);
  uint8_t freed = 0;
  release({{0, kv::RELEASE_CUSTOM_TEXT}, {0x10001, kv::RELEASE_CUSTOM_TEXT}, {70000, kv::RELEASE_HELP_TEXT}}, freed);
  EXPECT_EQ(host_bytes(kCustom), before);
  EXPECT_FALSE(host_exists(kHelp));
}

}  // namespace
