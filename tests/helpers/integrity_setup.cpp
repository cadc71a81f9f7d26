// intsetup: writes the data files of an installation for the end-to-end
// test of the integrity check.
//
//   intsetup <folder>
//
// <folder> is drive C:. C:\KV gets MENU.CNF with the highest detection
// level and MENU.DAT with a main menu whose "Tools" sub-menu runs
// C:\APPS\HELLO.EXE (a Linux program the test has put there) and a second
// program; HELLO's statistics are recorded as the file is now.

#include <cstdio>
#include <string>

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "common/file_statistics.h"
#include "common/menu_file.h"
#include "common/menu_page.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "tools/offline_machine.h"

namespace {

kv::MenuLine option(uint8_t letter, std::string_view description, std::string_view directory,
                    std::string_view command, uint16_t option_word = 0, uint32_t target = 0) {
  kv::MenuLine line;
  line.letter_index = letter;
  kv::set_text(line.description, description);
  line.drive = command.empty() ? 0 : 'C';
  kv::set_text(line.directory, directory);
  kv::set_text(line.command, command);
  line.option_word = option_word;
  line.target = target;
  return line;
}

bool write_installation() {
  kv::ConfigRecord config;
  kv::default_config(config);
  int monochrome = 0;
  kv::default_colours(config, monochrome);
  config.detection_flags = kv::DETECTION_LEVEL_3;
  if (kv::write_config("C:\\KV\\MENU.CNF", config, 0) != kv::CONFIG_OK) return false;

  constexpr uint32_t TOOLS = static_cast<uint32_t>(kv::MENU_PAGE_SIZE);
  kv::MenuPage main_menu = kv::empty_menu_page(0);
  main_menu.page_level = 1;
  main_menu.lines[0] = option(0, "Tools", "", "", kv::OPTION_SUB_MENU, TOOLS);
  kv::MenuPage tools = kv::empty_menu_page(TOOLS);
  tools.page_level = 1;
  tools.lines[0] = option(0, "Say Hello", "\\APPS", "HELLO", kv::OPTION_RETURN_TO_SUB_MENU);
  kv::FileStatistics& s = tools.lines[0].file_statistics;
  if (kv::file_statistics("C:\\APPS\\HELLO.EXE", s.file_length, s.first_block_check, s.all_blocks_check,
                          kv::STATISTICS_ALL_BLOCKS, 0) != 0) {
    return false;
  }
  tools.lines[1] = option(1, "Say Nothing", "\\APPS", "true", kv::OPTION_RETURN_TO_SUB_MENU);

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
    std::fprintf(stderr, "usage: intsetup <folder shown as drive C:>\n");
    return 2;
  }
  kv::install_offline_machine(argv[1]);
  if (!write_installation()) {
    std::fprintf(stderr, "intsetup: cannot write the installation\n");
    return 1;
  }
  return 0;
}
