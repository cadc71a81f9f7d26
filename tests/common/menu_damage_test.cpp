// Damaged menu files: each loads without a crash or a hang, and the next
// save leaves a file whose tree, chain of free pages and text chains are
// sound again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/menu_file.h"
#include "common/text_chain_file.h"
#include "common/text_chain_reader.h"
#include "common/text_chain_store.h"
#include "menu_fixture.h"

namespace {

using kvtest::custom_line;
using kvtest::MenuEditor;
using kvtest::MenuFileImage;
using kvtest::option_line;
using kvtest::sub_menu_line;
using kvtest::TextFileImage;

class DamagedMenu : public kvtest::MenuTest {
 protected:
  // Loads every page of the file as the first page of a menu (the shell
  // and the editors may be sent to any of them), then loads and saves the
  // menu at `first` with the owner it names.
  void load_all_then_save(uint32_t first, uint32_t owner, uint16_t owner_number) {
    const size_t pages = image().pages.size();
    for (size_t i = 0; i < pages; ++i) {
      MenuEditor any(handle);
      any.load(static_cast<uint32_t>(i * 1500), 0);
      MenuEditor shell(handle, true);
      shell.load(static_cast<uint32_t>(i * 1500), 0);
    }
    MenuEditor editor(handle);
    editor.load(first, owner);
    EXPECT_GE(editor.save(owner, owner_number), 0);
  }
};

TEST_F(DamagedMenu, CyclicChainOfFreePages) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {option_line('A', "EDIT", "EDIT")});
  image.put_free_page(1500, 3000);
  image.put_free_page(3000, 1500);
  image.page(0).free_link = 1500;
  put(image);
  load_all_then_save(0, 0, 0);
  expect_valid();
}

TEST_F(DamagedMenu, ChainOfFreePagesThroughAPageInUse) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500)});
  image.put_menu(1500, 0, 1, {option_line('A', "CHESS", "CHESS")});
  image.put_free_page(3000, 1500);
  image.page(0).free_link = 3000;
  put(image);
  // Saving the sub-menu (not page 0) mends the chain as well.
  load_all_then_save(1500, 0, 1);
  expect_valid();
  EXPECT_EQ(this->image().pages[0].free_link, 3000u) << "the sound part of the chain stays";
}

// Two lines of one menu on the same sub-menu page: the second loses its
// link and the page keeps one owner.
TEST_F(DamagedMenu, TwoLinesOnOneSubMenuPage) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500), sub_menu_line('B', "COPY", 1500)});
  image.put_menu(1500, 0, 1, {option_line('A', "CHESS", "CHESS")});
  put(image);
  load_all_then_save(0, 0, 0);
  expect_valid();
  const MenuFileImage after = this->image();
  EXPECT_EQ(after.pages[0].lines[0].target, 1500u);
  EXPECT_EQ(after.pages[0].lines[1].option_word & kv::OPTION_SUB_MENU, 0);
  EXPECT_EQ(kv::text_of(after.pages[0].lines[1].description), "COPY") << "the option itself stays";
}

// A line whose sub-menu is the menu's own second page, or page 0, or the
// menu itself.
TEST_F(DamagedMenu, SubMenuLinksIntoTheMenuItself) {
  struct Case {
    const char* what;
    uint32_t target;
  };
  for (const Case& c : {Case{"its own second page", 3000}, Case{"the main menu", 0}, Case{"its own page", 1500},
                        Case{"an offset that is no page", 2222}}) {
    SCOPED_TRACE(c.what);
    std::vector<kv::MenuLine> lines;
    lines.push_back(sub_menu_line('A', "LOOP", c.target));
    for (char letter = 'B'; letter <= 'N'; ++letter) lines.push_back(option_line(letter, "PLAIN", "X"));
    MenuFileImage image = MenuFileImage::with_main_menu();
    image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500)});
    image.put_menu(1500, 0, 1, lines, 3000);
    put(image);
    load_all_then_save(1500, 0, 1);
    expect_valid();
    kv::close_handle(handle);
  }
}

// A second page that belongs to another menu is not taken: the menu gets
// a page of its own when it needs one, and the other menu keeps its page.
TEST_F(DamagedMenu, SecondPageOfAnotherMenu) {
  std::vector<kv::MenuLine> lines;
  for (char letter = 'A'; letter <= 'M'; ++letter) lines.push_back(option_line(letter, "PLAIN", "X"));
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500), sub_menu_line('B', "TOOLS", 3000)});
  image.put_menu(1500, 0, 1, lines);
  image.page(1500).second_page = 3000;
  image.put_menu(3000, 0, 2, {option_line('A', "EDIT", "EDIT")});
  put(image);
  MenuEditor editor(handle);
  EXPECT_EQ(editor.load(1500, 0), 0);
  EXPECT_EQ(editor.description('N'), "") << "the other menu's lines are not shown";
  editor.type('N', "FOURTEENTH");
  EXPECT_EQ(editor.save(0, 1), 1);
  expect_valid();
  const MenuFileImage after = this->image();
  EXPECT_EQ(after.pages[1].second_page, 4500u);
  EXPECT_EQ(kv::text_of(after.pages[2].lines[0].description), "EDIT");
}

TEST_F(DamagedMenu, SubMenuOnAFreePageOfTheChain) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500)});
  image.put_free_page(1500, 0);
  image.page(0).free_link = 1500;
  put(image);
  MenuEditor sub(handle);
  sub.load(1500, 0);
  sub.type('A', "CHESS");
  ASSERT_EQ(sub.save(0, 1), 0);
  expect_valid();
  uint32_t offset = 0, head = 0;
  ASSERT_EQ(kv::alloc_block(handle, offset, head), 1);
  EXPECT_NE(offset, 1500u) << "a page in use is never given out";
}

TEST_F(DamagedMenu, LetterOfTwoHundred) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {option_line('B', "BRAVO", "B")});
  image.page(0).lines[1] = option_line('C', "ODD", "ODD");
  image.page(0).lines[1].letter_index = 200;
  put(image);
  load_all_then_save(0, 0, 0);
  expect_valid();
  MenuEditor editor(handle);
  editor.load(0, 0);
  EXPECT_EQ(editor.description('A'), "ODD") << "kept, in the first free row";
  EXPECT_EQ(editor.description('B'), "BRAVO");
}

TEST_F(DamagedMenu, PagesThatAreNotWholeOrNotPagesAtAll) {
  struct Case {
    const char* what;
    void (*damage)(MenuFileImage&);
    bool sound_after_save;
  };
  const Case cases[] = {
      {"a partial page at the end", [](MenuFileImage& f) { f.tail.assign(900, 0x41); }, false},
      {"a page of garbage",
       [](MenuFileImage& f) {
         f.page(3000).page_state = 0x77;
         f.page(3000).second_page = 12345;
         f.page(3000).lines[0].letter_index = 99;
       },
       false},
      {"a sub-menu past the end", [](MenuFileImage& f) { f.page(0).lines[1] = sub_menu_line('B', "GONE", 90000); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFileImage image = MenuFileImage::with_main_menu();
    image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500)});
    image.put_menu(1500, 0, 1, {option_line('A', "CHESS", "CHESS")});
    c.damage(image);
    put(image);
    load_all_then_save(0, 0, 0);
    if (c.sound_after_save) expect_valid();
    // Loading and saving did not stop, and the main menu and its sub-menu
    // are whole.
    MenuEditor editor(handle);
    EXPECT_EQ(editor.load(0, 0), 1);
    EXPECT_EQ(editor.description('A'), "GAMES");
    MenuEditor sub(handle);
    EXPECT_EQ(sub.load(1500, 0), 1);
    EXPECT_EQ(sub.description('A'), "CHESS");
    kv::close_handle(handle);
  }
}

// A custom application whose chain loops: reading it ends, and storing
// the edited text gives a sound chain.
TEST_F(DamagedMenu, TextChainThatLoops) {
  TextFileImage custom;
  const uint16_t head = custom.add_chain({std::string(69, 'a'), std::string(69, 'b'), std::string(69, 'c')});
  custom.record(3).next_record = 1;
  custom.record(3).text.fill(0);
  put_custom(custom);
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500)});
  image.put_menu(1500, 0, 1, {custom_line('A', "PLAY", head)});
  put(image);

  MenuEditor sub(handle);
  ASSERT_EQ(sub.load(1500, 0), 1);
  kv::DataHandle text_handle = kv::CLOSED_HANDLE;
  uint16_t chain = head;
  ASSERT_EQ(kv::open_text_file(kCustomPath, text_handle, chain), 1);
  const kv::ChainText text = kv::read_text_chain(text_handle, static_cast<uint16_t>(sub.line('A')->target));
  EXPECT_EQ(text.end, kv::CHAIN_TOO_LONG);
  std::vector<std::string> lines = text.lines;
  lines.push_back("PAUSE");
  ASSERT_EQ(kv::store_custom_text(kCustomPath, text_handle, chain, lines, static_cast<int>(lines.size())), 1);
  ASSERT_EQ(sub.save(0, 1), 0);
  expect_valid();
  EXPECT_EQ(kvtest::lines_of_chain(custom_image(), head), lines);
}

// Two lines on one custom application or one help screen: a release of
// one would free the other's text, so the second line loses its link.
TEST_F(DamagedMenu, TwoLinesOnOneTextChain) {
  TextFileImage custom;
  const uint16_t batch = custom.add_chain({"GO"});
  TextFileImage help;
  const uint16_t screen = help.add_chain({"HELP"});
  put_custom(custom);
  put_help(help);
  MenuFileImage image = MenuFileImage::with_main_menu();
  image.put_menu(0, 0, 1, {sub_menu_line('A', "GAMES", 1500)});
  image.put_menu(1500, 0, 1,
                 {kvtest::with_help(custom_line('A', "ONE", batch), screen),
                  kvtest::with_help(custom_line('B', "TWO", batch), screen)});
  put(image);
  load_all_then_save(1500, 0, 1);
  expect_valid();
}

}  // namespace
