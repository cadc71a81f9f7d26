// kvdemo: writes the data files of a demonstration installation.
//
//   kvdemo <folder>
//
// <folder> is shown to the programs as drive C:; the installation goes
// into C:\KV (the program directory, which is also the data directory):
// MENU.CNF with usage tracking on, MENU.DAT with a main menu whose
// options open sub-menus of programs every Linux machine has, and
// MENU.CUS with the custom applications. The files are written by the system's own writers,
// so they are what KVSETUP would have saved. Copying the programs into
// the folder is the caller's part (make run does it).

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <string>
#include <string_view>
#include <vector>

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "common/menu_file.h"
#include "common/menu_page.h"
#include "common/text_chain_store.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/config_record.h"
#include "tools/offline_machine.h"

namespace {

constexpr const char* PROGRAM_DIRECTORY = "C:\\KV";

template <size_t N>
void put_text(std::array<char, N>& field, std::string_view text) {
  field.fill(0);
  for (size_t i = 0; i < text.size() && i < N; ++i) field[i] = text[i];
}

struct DemoOption {
  std::string_view description;
  std::string_view directory;  // on drive C:
  std::string_view command;
  uint16_t option_word = 0;
  uint32_t target = 0;
};

kv::MenuLine make_line(uint8_t letter, const DemoOption& option) {
  kv::MenuLine line;
  line.letter_index = letter;
  put_text(line.description, option.description);
  line.drive = option.command.empty() && option.option_word == 0 ? 0 : 'C';
  put_text(line.directory, option.directory);
  put_text(line.command, option.command);
  line.option_word = option.option_word;
  line.target = option.target;
  return line;
}

kv::MenuPage make_page(uint32_t offset, uint8_t level, uint32_t owner, const std::vector<DemoOption>& options) {
  kv::MenuPage page = kv::empty_menu_page(offset);
  page.page_level = level;
  page.owner_page = owner;
  for (size_t i = 0; i < options.size() && i < kv::MENU_PAGE_LINES; ++i) {
    page.lines[i] = make_line(static_cast<uint8_t>(i), options[i]);
  }
  return page;
}

bool fail(const char* what) {
  std::fprintf(stderr, "kvdemo: %s\n", what);
  return false;
}

// One custom application as a new chain; its first record is returned in
// `first` (a new file's first record is 1).
bool write_custom_application(const std::vector<std::string>& lines, uint32_t& first) {
  const std::string path = std::string(PROGRAM_DIRECTORY) + "\\MENU.CUS";
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  uint16_t head = 0;
  // Records are appended, so the first record of this chain is the one
  // after those of the chains written before.
  static uint16_t next_free = 1;
  if (kv::store_custom_text(path, handle, head, lines, static_cast<int>(lines.size())) != 1) {
    return fail("cannot write MENU.CUS");
  }
  first = next_free;
  next_free = static_cast<uint16_t>(head + 1);
  return true;
}

// The demonstration's menus: every option of the main menu opens a
// sub-menu, and every sub-menu holds applications this machine has. The
// custom applications go into MENU.CUS; `pages` receives the pages of
// MENU.DAT in the order of their offsets.
bool write_demo_menus(std::vector<kv::MenuPage>& pages) {
  const std::string custom_path = std::string(PROGRAM_DIRECTORY) + "\\MENU.CUS";
  dos::delete_file(custom_path);
  uint32_t listing = 0;
  uint32_t search = 0;
  if (!write_custom_application({"ECHO Files of the program directory:", "ls -l"}, listing)) return false;
  // The answer stands between quotes in the command: words with blanks are
  // one pattern, and an answer that would end the quoting is refused.
  if (!write_custom_application({"%TEXT,,30 \"Which words of the README?\"", "grep -i -n -F \"%TEXT\" README.TXT"},
                                search)) {
    return false;
  }

  constexpr uint32_t PAGE = static_cast<uint32_t>(kv::MENU_PAGE_SIZE);
  constexpr uint32_t PROGRAMS = PAGE, FILES = 2 * PAGE, SYSTEM = 3 * PAGE;
  // Back to the same sub-menu and option after a run.
  constexpr uint16_t BACK = kv::OPTION_RETURN_TO_SUB_MENU;
  constexpr uint16_t SHOW = kv::OPTION_PAUSE_AFTER | kv::OPTION_RETURN_TO_SUB_MENU;
  constexpr uint16_t CUSTOM = kv::OPTION_CUSTOM_APP;
  pages.push_back(make_page(0, 1, 0,
                            {{"Programs", "", "", kv::OPTION_SUB_MENU, PROGRAMS},
                             {"Files And Disks", "", "", kv::OPTION_SUB_MENU, FILES},
                             {"People And System", "", "", kv::OPTION_SUB_MENU, SYSTEM}}));
  pages.push_back(make_page(PROGRAMS, 4, 0,
                            {{"Command Prompt", "\\KV", "bash", BACK},
                             {"System Monitor", "\\KV", "top", BACK},
                             {"Read The README", "\\KV", "less README.TXT", BACK},
                             {"Application Librarian", "\\KV", "APPSCOUT", BACK}}));
  pages.push_back(make_page(FILES, 4, 0,
                            {{"Program Directory", "\\KV", "", CUSTOM | SHOW, listing},
                             {"Disk Space", "\\KV", "df -h", SHOW},
                             {"Search The README", "\\KV", "", CUSTOM | SHOW, search}}));
  pages.push_back(make_page(SYSTEM, 4, 0,
                            {{"Who Is Logged In", "\\KV", "w", SHOW},
                             {"Memory In Use", "\\KV", "free -h", SHOW},
                             {"About This Machine", "\\KV", "uname -a", SHOW}}));
  return true;
}

bool write_demo() {
  // Already there from an earlier run is fine: the files are written again.
  dos::make_directory(PROGRAM_DIRECTORY);

  kv::ConfigRecord config;
  kv::default_config(config);
  int monochrome = 0;
  kv::default_colours(config, monochrome);
  config.log_on_flags |= kv::LOG_ON_USAGE_TRACKING;
  put_text(config.menu_title_1, "Kelvara Demonstration");
  put_text(config.menu_title_2, "Applications Of This Machine");
  const std::string config_path = std::string(PROGRAM_DIRECTORY) + "\\MENU.CNF";
  dos::delete_file(config_path);
  if (kv::write_config(config_path, config, 0) != kv::CONFIG_OK) return fail("cannot write MENU.CNF");

  std::vector<kv::MenuPage> pages;
  if (!write_demo_menus(pages)) return false;

  const std::string menu_path = std::string(PROGRAM_DIRECTORY) + "\\MENU.DAT";
  dos::delete_file(menu_path);
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  if (kv::open_data_file(handle, menu_path, kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE, kv::DATA_FILE_CREATE) !=
      kv::DATA_FILE_OPEN) {
    return fail("cannot create MENU.DAT");
  }
  bool written = true;
  for (kv::MenuPage& page : pages) {
    written = written && kv::write_menu_page(handle, page) == static_cast<int>(kv::MENU_PAGE_SIZE);
  }
  kv::close_handle(handle);
  return written || fail("cannot write MENU.DAT");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvdemo <folder shown as drive C:>\n");
    return 2;
  }
  // The files are scrambled with the keys of KV_SCRAMBLE_KEYS, as the
  // programs that read them will see it, into <folder>, made when missing.
  if (const std::optional<std::string_view> problem = kv::offline_scramble_keys_problem()) {
    std::fprintf(stderr, "kvdemo: %.*s\n", static_cast<int>(problem->size()), problem->data());
    return 1;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  if (error) {
    std::fprintf(stderr, "kvdemo: cannot create %s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  kv::install_offline_machine(argv[1]);
  return write_demo() ? 0 : 1;
}
