#pragma once
// KVSETUP with its sub-menu editor and text editor installed, on a main
// menu whose line A "Games" owns a sub-menu, and the fakes of the seams
// built apart: a file browser that answers with a given choice and a
// program-line check that records its calls.

#include <cstdint>
#include <string>
#include <vector>

#include "maint/menu_edit_state.h"
#include "setup_fixture.h"

namespace kvtest {

// A program line of a sub-menu with its drive and directory.
kv::MenuLine program_line(char letter, const std::string& description, char drive, const std::string& directory,
                          const std::string& command);

class GridTest : public SetupTest {
 protected:
  void SetUp() override;

  // The main menu's line A "Games" owns the sub-menu on page 1500, which
  // holds `lines`.
  void games(const std::vector<kv::MenuLine>& lines);
  // The keys from the maintenance menu into that sub-menu.
  static std::vector<uint16_t> into_games();
  // The line of `letter` of the menu on `page` as MENU.DAT holds it; an
  // empty line when the menu has none of that letter.
  kv::MenuLine line_on_disk(uint32_t page, char letter) const;

  // What the fake browser was given, and what it answers.
  struct Browse {
    int calls = 0;
    bool had_description = false;
    std::string description_in;
    char drive_in = 0;
    std::string directory_in;
    std::string file_in;
    int extension_set = -1;
    int flags = -1;
    // The answer: nothing chosen (Esc) unless `chosen`.
    bool chosen = false;
    char drive = 'C';
    std::string directory;
    std::string file;
    std::string description;  // given to an empty description
  };
  Browse browse;
  void fake_browser();

  // The calls of the program-line check, and a code to put into the event
  // at its first call.
  struct Check {
    int new_row;
    int old_row;
    uint8_t change;
    uint16_t code;
  };
  std::vector<Check> checks;
  uint16_t check_sets_code = 0;
  void watch_checks();
};

}  // namespace kvtest
