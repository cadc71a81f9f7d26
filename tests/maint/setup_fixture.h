#pragma once
// KVSETUP on the test PC: an installation in C:\KV (MENU.CNF, MENU.DAT and
// its text files, the help file), every program-wide state of the
// maintenance layer back to program start, a whole run of the program on
// the keys a test types, and an editor's state opened directly for the
// tests of the line operations.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../common/frame_fixture.h"
#include "common/menu_path.h"
#include "maint/menu_edit_state.h"
#include "support/data_files/menu_file_image.h"
#include "support/data_files/text_file_image.h"
#include "toolkit/lowlevel/config_record.h"

namespace kvtest {

// How a run of KVSETUP ended.
struct SetupRun {
  bool ended = false;  // the program ended (exit or hand-over), with `code`
  int code = -1;
  bool waiting = false;  // it waited for a key when the typed keys ran out
};

class SetupTest : public FrameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // MENU.CNF of user 0 from the defaults; a test changes it first.
  kv::ConfigRecord config_record;
  void write_config();
  // MENU.DAT and the text files as the test builds them.
  MenuFileImage menu = MenuFileImage::with_main_menu();
  TextFileImage custom;
  TextFileImage help;
  void write_menu_files();
  MenuFileImage menu_on_disk() const;
  TextFileImage help_on_disk() const;
  TextFileImage custom_on_disk() const;
  // MENU.DAT, MENU.CUS and MENU.KVH hold no broken link.
  void expect_valid() const;

  // A program file of the system in C:\KV (a plain file: never started).
  void install(const std::string& name);

  // Types `keys` 300 ms apart and runs KVSETUP in C:\KV, started by the
  // system, until it ends or waits with nothing left to read.
  SetupRun run_setup(const std::vector<uint16_t>& keys);
  // Queues `keys` 300 ms apart from now, for a routine a test calls.
  void type_keys(const std::vector<uint16_t>& keys);
  // Runs `body` until it returns or waits with nothing left to read: true
  // when it returned.
  template <typename Body>
  bool returns(Body&& body) {
    try {
      body();
    } catch (const NothingLeftToRead&) {
      return false;
    }
    return true;
  }

  // The screen as it stood when the run stopped for want of keys.
  std::string screen_at_stop;

  std::string row(int r) const;
  int row_of(const std::string& text) const;
  std::string screen() const;
  uint8_t attribute(int column, int row) const;
  // The attribute of the highlight bar.
  uint8_t bar_attribute() const;
  // True when `text` stands on the screen with its first cell in the bar
  // colours (highlighted).
  bool shown_highlighted(const std::string& text) const;
  int beeps() const;

  // The start-up of KVSETUP without its menu, and an editor of `mode` on
  // the main menu as the menu editors open it.
  void start_program();
  void open_editor(int mode);
  // The editor alone, on a program already started.
  void build_editor(int mode);
  std::array<kv::MenuPathEntry, kv::MENU_EDIT_PATH_LEVELS> path{};
  std::unique_ptr<kv::MenuEditState> editor;
  // The editor's event with the line of `letter` as its previous item, as
  // a legend key leaves it.
  void point_at(char letter);
  // The editor's form current again, after a call that waited in a box.
  void resume_editor();
  kv::MenuLine& line(char letter);

  struct NothingLeftToRead {};

  static void reset_setup();

 private:
  void install_idle_stop();
};

// The key word of a character, and the words of a typed text.
uint16_t key_of(char c);
std::vector<uint16_t> typed(std::string_view text);
// Keys and texts in one list.
std::vector<uint16_t> keys(std::initializer_list<std::vector<uint16_t>> parts);

}  // namespace kvtest
