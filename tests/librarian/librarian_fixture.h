#pragma once
// A fresh PC for every librarian test: drive C: a temporary folder that is
// the current directory, the default colours, an error beep, and an idle
// hook that ends a wait once the typed keys have run out.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/config_defaults.h"
#include "librarian/librarian_screen.h"
#include "librarian/search_db.h"
#include "platform/headless_console.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace kvtest {

class LibrarianTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    kv::reset_search_state();
    kv::reset_librarian_state();
    kv::reset_video_state();
    kv::reset_program_records();
    kv::reset_input_state();
    kv::init_screen();
    int monochrome = 0;
    kv::default_colours(kv::config(), monochrome);
    kv::config().display_flags = kv::DISPLAY_ERROR_BEEP;
    kv::input_state().idle_hook = [this](kv::InputEvent&) {
      if (on_wait) on_wait();
      if (console->pending() == 0 && machine->keys_waiting() == 0) throw pc::InputClosed{};
    };
  }
  void TearDown() override {
    kv::reset_search_state();
    kv::reset_librarian_state();
    kv::reset_input_state();
  }

  // Called whenever a screen waits for a key (before the wait ends for
  // want of keys): a test reads the screen there and may type.
  std::function<void()> on_wait;

  void open_database() { ASSERT_EQ(kv::open_search_db(kv::search_state().definition, 0), 0); }
  void close_database() { kv::close_search_db(kv::search_state().definition); }

  static kv::SearchRecord record(const std::string& executable, const std::string& program,
                                 const std::string& company, const std::string& category = "A") {
    kv::SearchRecord r;
    r.flag = kv::SEARCH_FLAG_EDITED;
    put(r.executable, executable);
    put(r.program, program);
    put(r.company, company);
    put(r.category, category);
    return r;
  }
  template <size_t N>
  static void put(std::array<char, N>& field, const std::string& text) {
    field.fill(0);
    for (size_t i = 0; i < text.size() && i < N; ++i) field[i] = text[i];
  }

  // The program names of the sort order, through the page cache.
  std::vector<std::string> programs_in_order() {
    std::vector<std::string> out;
    kv::SearchState& s = kv::search_state();
    for (int32_t first = 0; first < static_cast<int32_t>(s.sort_positions.size()); first += kv::PAGE_ENTRIES) {
      kv::load_record_page(first);
      for (int32_t i = first; i < s.page_end; ++i) out.push_back(s.page[static_cast<size_t>(i - first)].program.data());
    }
    return out;
  }

  std::string row(int r) const { return pc::screen_row(*machine, r); }
  std::string text(int column, int r, int length) const { return pc::screen_text(*machine, r, column, length); }
};

}  // namespace kvtest
