// Drive letters and the BIOS diskette read, against a scripted int 13h.

#include "toolkit/drive_ready.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "toolkit/lowlevel/interrupts.h"

namespace {

struct DiskRead {
  uint8_t function, sectors, track, sector, head, drive;
  uint16_t buffer_segment;
};

// A diskette BIOS that answers each read with the next status word of its
// script (the last one repeats) and records what it was asked.
class DriveReadyTest : public kvtest::MachineTest {
 protected:
  void script(std::vector<uint16_t> results) {
    results_ = std::move(results);
    machine->set_vector(0x13, machine->register_host_handler([this](pc::Registers& r) {
      reads.push_back({r.ah(), r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.es});
      const std::size_t at = std::min(reads.size(), results_.size()) - 1;
      r.ax = results_[at];
      r.carry = r.ax != 0x0001;
    }));
  }

  // The largest free DOS memory block, in paragraphs.
  static uint16_t largest_free_block() {
    kv::RegisterBlock regs;
    regs.ah = 0x48;
    regs.bh = 0xFF;
    regs.bl = 0xFF;
    kv::call_interrupt(0x21, regs, regs);
    return static_cast<uint16_t>(regs.bh << 8 | regs.bl);
  }

  std::vector<DiskRead> reads;

 private:
  std::vector<uint16_t> results_;
};

std::string words(const std::vector<uint16_t>& script) {
  std::string text = "BIOS answers";
  for (uint16_t word : script) {
    char item[8];
    std::snprintf(item, sizeof item, " %04X", word);
    text += item;
  }
  return text;
}

TEST_F(DriveReadyTest, DisketteReadResultsAndAttempts) {
  struct Case {
    std::vector<uint16_t> script;
    int floppy;         // check_floppy_drive
    int drive;          // check_drive_ready with test_diskette 1
    std::size_t reads;  // attempts per call
  };
  const std::vector<Case> table = {
      {{0x0001}, 0, 0, 1},
      {{0x8000}, 3, 2, 3},                  // time-out: no diskette, three attempts
      {{0x8001}, 3, 2, 3},
      {{0x0400}, 4, 1, 3},                  // sector not found: unusable
      {{0x0200}, 4, 1, 3},
      {{0x8000, 0x0001}, 0, 0, 2},          // the motor came up on the second attempt
      {{0x0400, 0x0400, 0x0001}, 0, 0, 3},
      {{0x0001, 0x8000}, 0, 0, 1},          // the first good read ends it
      {{0x0001 + 0x0400, 0x8000}, 3, 2, 3}, // the last attempt decides
  };
  for (const Case& row : table) {
    SCOPED_TRACE(words(row.script));
    script(row.script);
    reads.clear();
    EXPECT_EQ(kv::check_floppy_drive('A'), row.floppy);
    EXPECT_EQ(reads.size(), row.reads);
    reads.clear();
    char drive = 'a';
    EXPECT_EQ(kv::check_drive_ready(drive, 1), row.drive);
    EXPECT_EQ(reads.size(), row.reads);
    EXPECT_EQ(drive, 'A');
  }
}

TEST_F(DriveReadyTest, ReadsTrackOneSectorOneOfTheDriveIntoAMemoryBlock) {
  script({0x0001});
  const uint16_t free_before = largest_free_block();
  EXPECT_EQ(kv::check_floppy_drive('b'), 0);
  ASSERT_EQ(reads.size(), 1u);
  const DiskRead& read = reads[0];
  EXPECT_EQ(read.function, 0x02);
  EXPECT_EQ(read.sectors, 1);
  EXPECT_EQ(read.track, 1);
  EXPECT_EQ(read.sector, 1);
  EXPECT_EQ(read.head, 0);
  EXPECT_EQ(read.drive, 1) << "B: is diskette drive 1";
  EXPECT_NE(read.buffer_segment, 0);
  EXPECT_EQ(largest_free_block(), free_before) << "the sector buffer is given back";

  reads.clear();
  EXPECT_EQ(kv::check_floppy_drive('A'), 0);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].drive, 0);
}

TEST_F(DriveReadyTest, LeavesTheCriticalErrorVectorAsItFoundIt) {
  const pc::FarPtr before = machine->vector(0x24);
  script({0x8000});
  EXPECT_EQ(kv::check_floppy_drive('A'), 3);
  EXPECT_EQ(machine->vector(0x24), before);
  script({0x0001});
  EXPECT_EQ(kv::check_floppy_drive('A'), 0);
  EXPECT_EQ(machine->vector(0x24), before);
}

TEST_F(DriveReadyTest, NoLetterIsNoDisketteDrive) {
  script({0x0001});
  for (char letter : {'1', '@', '[', ' ', '\0'}) {
    SCOPED_TRACE(std::string("letter code ") + std::to_string(static_cast<int>(letter)));
    EXPECT_EQ(kv::check_floppy_drive(letter), 2);
  }
  EXPECT_TRUE(reads.empty());
}

// With test_diskette 0 a diskette drive is taken as ready without a read.
TEST_F(DriveReadyTest, DisketteDrivesUntestedWhenNotAsked) {
  script({0x8000});
  for (char letter : {'A', 'a', 'B', 'b'}) {
    char drive = letter;
    EXPECT_EQ(kv::check_drive_ready(drive, 0), 0) << letter;
    EXPECT_EQ(drive, letter & ~0x20);
  }
  EXPECT_TRUE(reads.empty());
}

TEST_F(DriveReadyTest, ZeroDriveBecomesTheCurrentDrive) {
  kv::RegisterBlock regs;
  regs.ah = 0x19;
  kv::call_interrupt(0x21, regs, regs);
  const char current = static_cast<char>('A' + regs.al);
  char drive = 0;
  kv::check_drive_ready(drive, 0);
  EXPECT_EQ(drive, current);
}

// A letter that is no drive is unusable and no probe file is tried on it.
TEST_F(DriveReadyTest, NoDriveIsUnusable) {
  for (char letter : {'Q', 'q', 'Z', '1', '*'}) {
    char drive = letter;
    EXPECT_EQ(kv::check_drive_ready(drive, 1), 1) << letter;
  }
}

}  // namespace
