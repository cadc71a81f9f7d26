/*
 * Puts a two-page menu on disk, reads single lines back from it, and swaps two maintenance hooks
 * for recorders. The hooks talk to a test through members: a test sets the answer in `browse` or
 * `check_sets_code`, runs the keys, then reads back what was recorded. Both hook lambdas capture
 * `this`, so they must not be called once the fixture is gone.
 */
#include "grid_fixture.h"

#include "common/menu_page.h"
#include "maint/maintenance_hooks.h"
#include "maint/menu_editor_screens.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace kvtest {

kv::MenuLine program_line(char letter, const std::string& description, char drive, const std::string& directory,
                          const std::string& command) {
  kv::MenuLine line = option_line(letter, description, command);
  line.drive = drive;
  kv::set_text(line.directory, directory);
  return line;
}

void GridTest::SetUp() {
  SetupTest::SetUp();
  kv::install_menu_editor_screens();
}

void GridTest::games(const std::vector<kv::MenuLine>& lines) {
  menu.put_menu(0, 0, 1, {sub_menu_line('A', "Games", 1500)});
  menu.put_menu(1500, 0, 1, lines);
  write_menu_files();
}

std::vector<uint16_t> GridTest::into_games() { return {key_of('b'), key_of('a')}; }

kv::MenuLine GridTest::line_on_disk(uint32_t page, char letter) const {
  const MenuFileImage image = menu_on_disk();
  const size_t index = page / kv::MENU_PAGE_SIZE;
  if (index >= image.pages.size()) return {};
  // A second page of 0 means the menu has just one page; 3000 would lead to pages[2].
  for (const kv::MenuPage* p : {&image.pages[index], image.pages[index].second_page != 0
                                                         ? &image.pages[image.pages[index].second_page / 1500]
                                                         : nullptr}) {
    if (p == nullptr) continue;
    for (const kv::MenuLine& line : p->lines) {
      if (line.letter_index == letter - 'A') return line;
    }
  }
  return {};
}

void GridTest::fake_browser() {
  kv::maintenance_hooks().browse_for_file = [this](std::string* description, char& drive, std::string& directory,
                                                    std::string& file, int extension_set, kv::InputEvent&,
                                                    uint8_t& chosen, int flags) -> uint16_t {
    ++browse.calls;
    browse.had_description = description != nullptr;
    browse.description_in = description != nullptr ? *description : "";
    browse.drive_in = drive;
    browse.directory_in = directory;
    browse.file_in = file;
    browse.extension_set = extension_set;
    browse.flags = flags;
    // Cleared before the Esc return, which leaves the caller's drive, directory and file
    // untouched.
    chosen = 0;
    if (!browse.chosen) return kv::KEY_ESC;
    chosen = 1;
    drive = browse.drive;
    directory = browse.directory;
    file = browse.file;
    // A title already typed on the line is kept; just an empty one is filled.
    if (description != nullptr && description->empty()) *description = browse.description;
    return kv::KEY_ENTER;
  };
}

void GridTest::watch_checks() {
  kv::maintenance_hooks().check_program_line = [this](kv::MenuEditState&, kv::InputEvent& event, uint8_t& change,
                                                       int new_row, int old_row) {
    checks.push_back({new_row, old_row, change, event.code});
    // The event is changed after it was recorded, so checks[0].code holds the code as it came in.
    // A check_sets_code of 0 changes nothing.
    if (checks.size() == 1 && check_sets_code != 0) event.code = check_sets_code;
    return 0;
  };
}

}  // namespace kvtest
