// The register-only DOS functions of int 21h: version, break flag, drives,
// program end, and the conventional memory blocks.

#include <gtest/gtest.h>

#include "machine_test_support.h"
#include "platform/dos.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::call;
using kvtest::MachineTest;
using kvtest::with_ax;

// Exercises int 21h through registers alone: a request goes in AX and its companions, and the
// answer is read from registers, from machine state or, for program end, from an exception. The
// memory tests share a fixture that wraps allocate, free and resize, turning the carry flag into a
// plain return value. They measure free memory by a request that cannot succeed, then check that
// blocks taken, resized and given back add up to the same total. Sizes and segments are in
// paragraphs of 16 bytes.
struct VersionCase {
  uint8_t major, minor;
  bool boot_drive;  // function 3305h exists from DOS 4 on
};

TEST_F(MachineTest, DosVersionAndBootDriveFollowTheProfile) {
  const VersionCase cases[] = {{2, 11, false}, {3, 30, false}, {4, 1, true}, {5, 0, true}};
  for (const auto& c : cases) {
    pc::MachineProfile p;
    p.dos_major = c.major;
    p.dos_minor = c.minor;
    make_machine(p);
    pc::Registers r = call(*machine, 0x21, with_ax(0x3000));
    SCOPED_TRACE(::testing::Message() << "DOS " << int{c.major} << "." << int{c.minor});
    EXPECT_EQ(r.al(), c.major);
    EXPECT_EQ(r.ah(), c.minor);
    r = call(*machine, 0x21, with_ax(0x3305));
    if (c.boot_drive) {
      // This function counts drives from 1, so 3 is C:, whereas function 19h counts from 0 and
      // gives 2 for the same drive.
      EXPECT_EQ(r.dl(), 3) << "C:";
    } else {
      EXPECT_EQ(r.al(), 0xFF) << "unknown subfunction";
    }
  }
}

TEST_F(MachineTest, BreakFlagIsReadAndSet) {
  EXPECT_EQ(call(*machine, 0x21, with_ax(0x3300)).dl(), 1) << "on when the program starts";
  pc::Registers off = with_ax(0x3301);
  off.dx = 0x0000;
  call(*machine, 0x21, off);
  // The register call and the machine's own field must show the same flag.
  EXPECT_FALSE(machine->dos_break);
  EXPECT_EQ(call(*machine, 0x21, with_ax(0x3300)).dl(), 0);
  pc::Registers on = with_ax(0x3301);
  on.dx = 0x0005;  // any value but 0 is on
  call(*machine, 0x21, on);
  // The 5 that was stored reads back as 1, so callers can rely on 0 or 1.
  EXPECT_EQ(call(*machine, 0x21, with_ax(0x3300)).dl(), 1);
  EXPECT_EQ(call(*machine, 0x21, with_ax(0x3309)).al(), 0xFF);
}

TEST_F(MachineTest, CurrentDriveSelectionAndFreeSpaceOfADriveThatIsNone) {
  EXPECT_EQ(call(*machine, 0x21, with_ax(0x1900)).al(), 2) << "C:";
  pc::Registers select = with_ax(0x0E00);
  // Drives count from 0 here, so 16 is Q:. The call returns the number of letters even when it
  // selects nothing, so only asking for the current drive again shows that the selection failed.
  select.dx = 16;  // Q: is not mapped
  EXPECT_EQ(call(*machine, 0x21, select).al(), 26) << "the number of drive letters";
  EXPECT_EQ(call(*machine, 0x21, with_ax(0x1900)).al(), 2) << "no such drive: unchanged";
  pc::Registers space = with_ax(0x3600);
  // Free space counts drives from 1, so 17 is Q: again, and 0 below stands for the current drive.
  space.dx = 17;
  EXPECT_EQ(call(*machine, 0x21, space).ax, 0xFFFF);
  space.dx = 0;
  pc::Registers c = call(*machine, 0x21, space);
  EXPECT_NE(c.ax, 0xFFFF);
  EXPECT_GT(c.cx, 0) << "bytes per sector";
  EXPECT_EQ(call(*machine, 0x21, with_ax(0x6200)).bx, pc::kPspSegment);
}

TEST_F(MachineTest, ProgramEndCarriesTheExitCode) {
  // Program end does not return to the caller: it unwinds through the call as an exception, with
  // AL of 4C07h as the code. The FAIL line is reached only if the call comes back.
  try {
    call(*machine, 0x21, with_ax(0x4C07));
    FAIL() << "no program end";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.code, 7);
  }
}

// DOS 48h, 49h and 4Ah as the program's registers see them.
class MemoryBlocksTest : public MachineTest {
 protected:
  // Allocates; 0 on failure with the largest block in `largest`.
  uint16_t allocate(uint16_t paragraphs, uint16_t* largest = nullptr) {
    pc::Registers r = with_ax(0x4800);
    r.bx = paragraphs;
    r = call(*machine, 0x21, r);
    if (!r.carry) return r.ax;
    // Any error other than 8 is reported here, while the caller still gets 0, which is never a
    // block's segment.
    EXPECT_EQ(r.ax, dos::kNotEnoughMemory);
    if (largest) *largest = r.bx;
    return 0;
  }
  uint16_t largest_block() {
    uint16_t largest = 0;
    // FFFFh paragraphs is nearly 1 MB, more than conventional memory can hold, so the request
    // fails, takes nothing and leaves the largest size in BX. It can therefore be repeated between
    // other steps.
    EXPECT_EQ(allocate(0xFFFF, &largest), 0);
    return largest;
  }
  uint16_t free_block(uint16_t segment) {
    pc::Registers r = with_ax(0x4900);
    r.es = segment;
    r = call(*machine, 0x21, r);
    return r.carry ? r.ax : 0;
  }
  // 0, or the error with the room there was in `room`.
  uint16_t resize(uint16_t segment, uint16_t paragraphs, uint16_t* room = nullptr) {
    pc::Registers r = with_ax(0x4A00);
    r.es = segment;
    r.bx = paragraphs;
    r = call(*machine, 0x21, r);
    // On failure BX holds the whole size the block could have, not the amount it could still gain.
    if (r.carry && room) *room = r.bx;
    return r.carry ? r.ax : 0;
  }
  // The program's own block as the system measures it: from its PSP to the
  // end-of-memory word at PSP offset 2.
  uint32_t own_paragraphs() {
    uint32_t end = machine->memory.read16(static_cast<uint32_t>(pc::kPspSegment) * 16 + 2);
    // The result is one more than the size given to a resize: after a resize to 1000h the end word
    // is the PSP plus 1000h, and this returns 1001h.
    return end - pc::kPspSegment + 1;
  }
};

TEST_F(MemoryBlocksTest, AskingForEverythingGivesError8AndTheLargestBlock) {
  const std::pair<uint16_t, uint16_t> cases[] = {{640, 0x8000}, {512, 0x6000}, {256, 0x2000}};
  for (auto [kb, largest] : cases) {
    pc::MachineProfile p;
    p.conventional_kb = kb;
    make_machine(p);
    // 640 KB is A000h paragraphs and 8000h are free, so 2000h, or 128 KB, lie below the free
    // block. The other two sizes leave the same 2000h.
    EXPECT_EQ(largest_block(), largest) << kb << " KB";
    // Own block plus the largest free one: never more than the machine has.
    EXPECT_LE((own_paragraphs() + largest) * 16, kb * 1024u) << kb << " KB";
    // The lower bound allows at most 64 KB that belongs neither to the program nor to the largest
    // free block.
    EXPECT_GE((own_paragraphs() + largest) * 16, kb * 1024u - 64 * 1024) << kb << " KB";
  }
}

TEST_F(MemoryBlocksTest, BlocksAreTakenFirstFitAndGivenBack) {
  const uint16_t all = largest_block();
  uint16_t a = allocate(0x1000);
  uint16_t b = allocate(0x0100);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(b, a + 0x1000) << "the next block follows the first";
  // 1000h and 0100h are gone and nothing more, so blocks cost no extra paragraph between them.
  EXPECT_EQ(largest_block(), all - 0x1100);
  uint16_t largest = 0;
  EXPECT_EQ(allocate(all, &largest), 0);
  EXPECT_EQ(largest, all - 0x1100);

  EXPECT_EQ(free_block(a), 0);
  EXPECT_EQ(free_block(a), 9) << "freed twice";
  EXPECT_EQ(free_block(0x1234), 9) << "no block there";
  EXPECT_EQ(allocate(0x0800), a) << "the hole is used first";
  // The 0800h left over in the hole is smaller than the free memory after the second block, so the
  // largest size does not change.
  EXPECT_EQ(largest_block(), all - 0x1100);
  EXPECT_EQ(free_block(a), 0);
  EXPECT_EQ(free_block(b), 0);
  // Getting the full size back shows that neighbouring free pieces are joined again; separate
  // pieces would give a smaller largest block.
  EXPECT_EQ(largest_block(), all);
}

TEST_F(MemoryBlocksTest, ResizingGrowsUpToTheNextBlock) {
  uint16_t a = allocate(0x0100);
  uint16_t b = allocate(0x0100);
  // The second block must go first, since it starts right where the first one ends and would stop
  // it from growing.
  EXPECT_EQ(free_block(b), 0);
  EXPECT_EQ(resize(a, 0x0180), 0) << "grows into the free memory after it";
  uint16_t c = allocate(0x0100);
  EXPECT_EQ(c, a + 0x0180);
  uint16_t room = 0;
  EXPECT_EQ(resize(a, 0x0200, &room), dos::kNotEnoughMemory);
  EXPECT_EQ(room, 0x0180) << "as far as the next block";
  EXPECT_EQ(resize(a, 0x0080), 0);
  EXPECT_EQ(resize(0x1234, 0x10), 9) << "no block there";
}

TEST_F(MemoryBlocksTest, TheProgramCanShrinkAndGrowItsOwnBlock) {
  const uint16_t all = largest_block();
  const uint32_t own = own_paragraphs();
  EXPECT_EQ(resize(pc::kPspSegment, 0x1000), 0);
  EXPECT_EQ(own_paragraphs(), 0x1001u);
  // Both figures include the extra 1 from own_paragraphs, so their difference is exactly the
  // number of paragraphs given up.
  EXPECT_EQ(largest_block(), all + (own - 0x1001)) << "what it gave up is free";
  uint16_t a = allocate(0x0100);
  EXPECT_EQ(a, pc::kPspSegment + 0x1000) << "right after the program's block";
  uint16_t room = 0;
  EXPECT_EQ(resize(pc::kPspSegment, 0x2000, &room), dos::kNotEnoughMemory);
  EXPECT_EQ(room, 0x1000);
  EXPECT_EQ(free_block(a), 0);
  // The block after the program must be freed before this, or it would cap the size at 1000h.
  // Taking 1 from the measured figure gives back the original size.
  EXPECT_EQ(resize(pc::kPspSegment, static_cast<uint16_t>(own - 1)), 0);
  EXPECT_EQ(largest_block(), all);
  EXPECT_EQ(free_block(pc::kPspSegment), 9) << "the running program keeps its block";
}

}  // namespace
