#pragma once
// A fresh PC for every librarian test: drive C: a temporary folder that is
// the current directory, the default colours, an error beep, and an idle
// hook that ends a wait once the typed keys have run out; and scripts of
// keys, each typed when a screen waits, after a look at the screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dos.h"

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

// BIOS key words.
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kF1 = 0x3B00;
constexpr uint16_t kF2 = 0x3C00;
constexpr uint16_t kF3 = 0x3D00;
constexpr uint16_t kF4 = 0x3E00;
constexpr uint16_t kF10 = 0x4400;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kPgUp = 0x4900;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kPgDn = 0x5100;
constexpr uint16_t kIns = 0x5200;
constexpr uint16_t kDel = 0x5300;
inline uint16_t key_of(char c) { return pc::key_word_for_char(static_cast<uint8_t>(c)); }

// One wait of a screen: what to look at, then the key to type (0: none,
// which ends the run there).
struct Step {
  Step(uint16_t key_word, std::function<void()> look = {}) : key(key_word), check(std::move(look)) {}
  uint16_t key;
  std::function<void()> check;
};
// The keys of a text, one step each.
inline std::vector<Step> typing(const std::string& text) {
  std::vector<Step> steps;
  for (char c : text) steps.push_back({key_of(c)});
  return steps;
}
inline std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// How a scripted run ended.
enum class RunEnd { RETURNED, EXITED, OUT_OF_KEYS };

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

  // Runs `body` with the steps, each taken at a wait for a key; every
  // step must be reached.
  RunEnd run_steps(std::vector<Step> steps, const std::function<void()>& body) {
    size_t next = 0;
    on_wait = [this, &steps, &next] {
      if (machine->keys_waiting() != 0 || console->pending() != 0 || next >= steps.size()) return;
      const Step& step = steps[next++];
      if (step.check) step.check();
      if (step.key != 0) console->key(step.key);
    };
    RunEnd end = RunEnd::RETURNED;
    try {
      body();
    } catch (const pc::ProgramExit& exit) {
      EXPECT_EQ(exit.code, 0);
      end = RunEnd::EXITED;
    } catch (const pc::InputClosed&) {
      end = RunEnd::OUT_OF_KEYS;
    }
    on_wait = nullptr;
    EXPECT_EQ(next, steps.size()) << "steps never reached";
    return end;
  }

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
