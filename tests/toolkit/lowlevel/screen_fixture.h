#pragma once
// A fresh emulated PC with the screen layer and the program records back
// at their start, for the tests of the screen, cursor, key and speaker
// routines.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "support/machine_fixture.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace kvtest {

class ScreenTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    kv::reset_video_state();
    kv::reset_program_records();
  }
  void TearDown() override {
    kv::reset_video_state();
    kv::reset_program_records();
  }

  // A machine of another profile with the screen layer started on it.
  void start_screen(const pc::MachineProfile& profile) {
    make_machine(profile);
    kv::reset_video_state();
    kv::init_screen();
  }
  void start_screen(pc::Adapter adapter, pc::Adapter second = pc::Adapter::None) {
    pc::MachineProfile p;
    p.adapter = adapter;
    p.second_adapter = second;
    start_screen(p);
  }

  kv::VideoState& video() { return kv::video_state(); }

  // Bytes of the video segment from `offset`.
  std::vector<uint8_t> video_bytes(uint16_t segment, uint32_t offset, uint32_t count) {
    uint32_t base = pc::linear_address(pc::make_far(segment, 0)) + offset;
    auto bytes = machine->memory.bytes();
    return std::vector<uint8_t>(bytes.begin() + base, bytes.begin() + base + count);
  }
  // Fills the video segment from `offset` with one cell word.
  void fill_video(uint16_t segment, uint32_t offset, uint32_t words, uint16_t cell) {
    uint32_t base = pc::linear_address(pc::make_far(segment, 0)) + offset;
    for (uint32_t i = 0; i < words; ++i) machine->memory.write16(base + i * 2, cell);
  }
  // The text of row `row` from `column`, `length` cells, and one attribute.
  std::string text_at(int column, int row, int length) {
    return pc::screen_text(*machine, row, column, length);
  }
  uint8_t attribute_at(int column, int row) { return pc::screen_attribute(*machine, column, row); }

  void cursor(int& x, int& y) {
    x = machine->cursor_column();
    y = machine->cursor_row();
  }
};

}  // namespace kvtest
