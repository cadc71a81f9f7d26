// loopset: writes the installation of the end-to-end tests of the batch
// loop's ends: which ways out of the loop there are, and which there are
// not.
//
//   loopset <folder>
//
// <folder> is drive C:. C:\KV gets MENU.CNF with the default settings and
// MENU.DAT with a main menu whose "Tools" sub-menu holds "Exit Command"
// (the command EXIT), "Exit Batch" (a batch file C:\APPS\BYE.BAT that says
// EXIT) and "Slow Job" (C:\APPS\SLOWJOB, a program the test puts there).
// Each returns to the sub-menu.

#include <cstdio>
#include <string>
#include <string_view>

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "common/menu_file.h"
#include "common/menu_page.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "tools/offline_machine.h"

namespace {

kv::MenuLine option(uint8_t letter, std::string_view description, std::string_view command, uint16_t option_word,
                    uint32_t target = 0) {
  kv::MenuLine line;
  line.letter_index = letter;
  kv::set_text(line.description, description);
  line.drive = command.empty() ? 0 : 'C';
  kv::set_text(line.directory, command.empty() ? "" : "\\APPS");
  kv::set_text(line.command, command);
  line.option_word = option_word;
  line.target = target;
  return line;
}

bool write_text_file(const std::string& path, std::string_view text) {
  dos::Handle handle = -1;
  if (dos::create_file(path, 0, handle) != dos::kOk) return false;
  uint32_t done = 0;
  bool written = dos::write_file(handle, text.data(), static_cast<uint32_t>(text.size()), done) == dos::kOk &&
                 done == text.size();
  dos::close_file(handle);
  return written;
}

bool write_installation() {
  kv::ConfigRecord config;
  kv::default_config(config);
  int monochrome = 0;
  kv::default_colours(config, monochrome);
  if (kv::write_config("C:\\KV\\MENU.CNF", config, 0) != kv::CONFIG_OK) return false;
  if (!write_text_file("C:\\APPS\\BYE.BAT", "@ECHO OFF\r\nEXIT\r\n")) return false;

  constexpr uint32_t TOOLS = static_cast<uint32_t>(kv::MENU_PAGE_SIZE);
  kv::MenuPage main_menu = kv::empty_menu_page(0);
  main_menu.page_level = 1;
  main_menu.lines[0] = option(0, "Tools", "", kv::OPTION_SUB_MENU, TOOLS);
  kv::MenuPage tools = kv::empty_menu_page(TOOLS);
  tools.page_level = 1;
  tools.lines[0] = option(0, "Exit Command", "EXIT", kv::OPTION_RETURN_TO_SUB_MENU);
  tools.lines[1] = option(1, "Exit Batch", "BATCH BYE", kv::OPTION_RETURN_TO_SUB_MENU);
  tools.lines[2] = option(2, "Slow Job", "SLOWJOB", kv::OPTION_RETURN_TO_SUB_MENU);

  kv::DataHandle handle = kv::CLOSED_HANDLE;
  if (kv::open_data_file(handle, "C:\\KV\\MENU.DAT", kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE,
                         kv::DATA_FILE_CREATE) != kv::DATA_FILE_OPEN) {
    return false;
  }
  const bool written = kv::write_menu_page(handle, main_menu) == static_cast<int>(kv::MENU_PAGE_SIZE) &&
                       kv::write_menu_page(handle, tools) == static_cast<int>(kv::MENU_PAGE_SIZE);
  kv::close_handle(handle);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: loopset <folder shown as drive C:>\n");
    return 2;
  }
  kv::install_offline_machine(argv[1]);
  if (!write_installation()) {
    std::fprintf(stderr, "loopset: cannot write the installation\n");
    return 1;
  }
  return 0;
}
