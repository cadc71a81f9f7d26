#pragma once
// The file-integrity check on the test PC: an installation in C:\KV with
// program files to change, the detection password answered by a script,
// and the Yes/No answers of the alarm typed as keys.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>

#include "common/file_statistics.h"
#include "common/menu_page.h"
#include "launch_fixture.h"
#include "platform/headless_console.h"
#include "shell/integrity_check.h"
#include "shell/menu_loop_hooks.h"
#include "shell/menu_screen.h"
#include "shell/shell_hooks.h"

namespace kvtest {

class IntegrityTest : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    reset_integrity();
    kv::shell_hooks().ask_password = [](std::string_view stored, std::string_view item, int) {
      asked_items().push_back(std::string(item) + ":" + std::string(stored));
      if (password_answers().empty()) return 1;
      const int answer = password_answers().front();
      password_answers().pop_front();
      return answer;
    };
    kv::set_text(kv::config().detection_password, "VIRUS");
  }
  void TearDown() override {
    reset_integrity();
    LaunchTest::TearDown();
  }
  static void reset_integrity() {
    kv::set_builtin_statistics_source(nullptr);
    kv::reset_menu_screen();
    kv::reset_menu_loop_hooks();
    password_answers().clear();
    asked_items().clear();
  }

  // The detection password's answers in turn: 0 right, 1 wrong, 27 Esc.
  static std::deque<int>& password_answers() {
    static std::deque<int> answers;
    return answers;
  }
  // "item:stored" of every password asked.
  static std::deque<std::string>& asked_items() {
    static std::deque<std::string> items;
    return items;
  }

  // The full statistics of a file of drive C: (a host name below it).
  kv::FileStatistics statistics_of(const std::string& dos_path) const {
    kv::FileStatistics s;
    kv::file_statistics(dos_path, s.file_length, s.first_block_check, s.all_blocks_check, kv::STATISTICS_ALL_BLOCKS,
                        0);
    return s;
  }

  // A file of `size` bytes that differ from each other.
  static std::string program_bytes(size_t size, char seed = 1) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 13 + (i >> 8));
    return bytes;
  }
  void change_byte(const std::string& name, size_t at) {
    std::string bytes = drive_c.read(name);
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    drive_c.write(name, bytes);
  }

  // Where a screen text stands: row, or -1.
  int row_with(std::string_view text) const {
    for (int r = 0; r < 25; ++r) {
      if (pc::screen_row(*machine, r).find(text) != std::string::npos) return r;
    }
    return -1;
  }
  bool shows(std::string_view text) const { return row_with(text) >= 0; }
};

}  // namespace kvtest
