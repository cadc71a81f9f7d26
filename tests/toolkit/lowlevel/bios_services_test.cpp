/*
 * Checks the thin layer over the BIOS: the equipment list, printer status, border colour and
 * keyboard buffer. The equipment tests either write the equipment word into the BIOS data area or
 * build a machine from a profile, then compare the decoded fields. The others call a service and
 * look at its result and at the state of the machine.
 */
#include "toolkit/lowlevel/bios_services.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/bios_data.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::MachineTest;

// The order matters, because the tables below fill these members by position.
struct Equipment {
  int printers, game_port, serial_ports, diskettes, initial_video;
};

// Outputs start at -1, so a field the call leaves alone shows.
Equipment read_equipment(int& memory_kb) {
  Equipment e{-1, -1, -1, -1, -1};
  memory_kb = -1;
  kv::read_equipment_list(e.printers, e.game_port, e.serial_ports, e.diskettes, e.initial_video,
                          memory_kb);
  return e;
}

struct EquipmentCase {
  uint16_t word;
  Equipment expected;
};

TEST_F(MachineTest, EquipmentWordFieldsAreTakenApartBitByBit) {
  // In 0x4231, bit 14 gives one printer, bit 9 one serial port and bits 4 and 5 together the
  // monochrome mode. Bit 0 says that drives are present, and bits 6 and 7 hold their number less
  // one, here 0 for one drive.
  const EquipmentCase cases[] = {
      {0x0000, {0, 0, 0, 0, -1}},  // initial video 00b: output unchanged
      {0x0030, {0, 0, 0, 0, 0}},   // 80x25 monochrome
      {0x0020, {0, 0, 0, 0, 1}},   // 80x25 colour
      {0x0010, {0, 0, 0, 0, 2}},   // 40x25 colour
      {0x0001, {0, 0, 0, 1, -1}},  // one diskette drive
      {0x00C1, {0, 0, 0, 4, -1}},  // four
      {0x00C0, {0, 0, 0, 0, -1}},  // drive count without the drives-present bit
      {0xC000, {3, 0, 0, 0, -1}},
      {0x1000, {0, 1, 0, 0, -1}},
      {0x0E00, {0, 0, 7, 0, -1}},
      {0x4231, {1, 0, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    machine->memory.write16(pc::bda::kEquipment, c.word);
    int memory_kb = 0;
    Equipment e = read_equipment(memory_kb);
    SCOPED_TRACE(::testing::Message() << "equipment word " << std::hex << c.word);
    EXPECT_EQ(e.printers, c.expected.printers);
    EXPECT_EQ(e.game_port, c.expected.game_port);
    EXPECT_EQ(e.serial_ports, c.expected.serial_ports);
    EXPECT_EQ(e.diskettes, c.expected.diskettes);
    EXPECT_EQ(e.initial_video, c.expected.initial_video);
    // The memory size does not come from the equipment word, so it stays 640 in all cases.
    EXPECT_EQ(memory_kb, 640);
  }
}

TEST_F(MachineTest, EquipmentListDescribesTheMachineProfile) {
  pc::MachineProfile p;
  p.adapter = pc::Adapter::CGA;
  p.printers = 2;
  p.serial_ports = 3;
  p.game_port = true;
  p.diskettes = 2;
  p.conventional_kb = 512;
  // Replaces the fixture's machine, so the equipment word now follows from this profile.
  make_machine(p);
  int memory_kb = 0;
  Equipment e = read_equipment(memory_kb);
  EXPECT_EQ(e.printers, 2);
  EXPECT_EQ(e.game_port, 1);
  EXPECT_EQ(e.serial_ports, 3);
  EXPECT_EQ(e.diskettes, 2);
  // A CGA starts in 80x25 colour, which is reported as 1.
  EXPECT_EQ(e.initial_video, 1);
  EXPECT_EQ(memory_kb, 512);
}

TEST_F(MachineTest, OnlyAnInitialMonochromeModeCountsAsMono) {
  const std::pair<pc::Adapter, int> cases[] = {
      {pc::Adapter::VGAColour, 0},  // 00b: an adapter with its own BIOS
      {pc::Adapter::EGAMono, 1},    // an EGA BIOS on a monochrome display sets 11b
      {pc::Adapter::CGA, 0},
      {pc::Adapter::MDA, 1},
      {pc::Adapter::Hercules, 1},
  };
  for (auto [adapter, mono] : cases) {
    pc::MachineProfile p;
    p.adapter = adapter;
    // The initial mode belongs to the machine's start, so each adapter needs a machine of its own.
    make_machine(p);
    EXPECT_EQ(kv::is_initial_mode_mono(), mono) << "adapter " << static_cast<int>(adapter);
  }
}

TEST_F(MachineTest, PrinterStatusRefusesPortsBeyondLpt3) {
  // Ports count from 0: LPT3 is 2, and 3 is the first one refused.
  EXPECT_EQ(kv::printer_status(3), -1);
  EXPECT_EQ(kv::printer_status(-1), -1);
  // LPT1 exists but nothing is behind it: time-out, I/O error, out of paper.
  EXPECT_EQ(kv::printer_status(0), 0x29);
}

TEST_F(MachineTest, BorderColourAcceptsOnlyTextColours) {
  EXPECT_EQ(kv::set_border_colour(5), 0);
  EXPECT_EQ(machine->video_ports.border, 5);
  // Colours run from 0 to 15, so 16 and -1 are the nearest values outside.
  EXPECT_EQ(kv::set_border_colour(16), -1);
  EXPECT_EQ(kv::set_border_colour(-1), -1);
  EXPECT_EQ(machine->video_ports.border, 5) << "a refused colour changes nothing";
}

TEST_F(MachineTest, FlushKeyboardDropsEveryWaitingKey) {
  EXPECT_EQ(kv::test_key_waiting(), 0);
  // A key word has the scan code in its high byte and the character in its low byte. F1 has
  // character 0, so the flush must not take a zero character for an empty buffer.
  machine->push_key(0x1E61);  // a
  machine->push_key(0x3B00);  // F1
  machine->push_key(0x011B);  // Esc
  EXPECT_EQ(kv::test_key_waiting(), 1);
  EXPECT_EQ(machine->keys_waiting(), 3u) << "testing reads no key";
  EXPECT_EQ(kv::flush_keyboard(), 0);
  EXPECT_EQ(machine->keys_waiting(), 0u);
  EXPECT_EQ(kv::test_key_waiting(), 0);
}

}  // namespace
