// The interrupt dispatcher: the vector table after start-up, handlers a
// program installs through DOS, IRET vectors, numbers nobody serves, and
// the critical-error interrupt the DOS layer raises.

#include <gtest/gtest.h>

#include "machine_test_support.h"
#include "platform/dos.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::call;
using kvtest::MachineTest;
using kvtest::with_ax;

struct VectorCase {
  uint8_t number;
  uint16_t ax;  // a function that returns at once
  bool served;
};

TEST_F(MachineTest, DefaultVectorsPointIntoTheRomAndAnswerWhatTheLayerServes) {
  const VectorCase cases[] = {
      {0x00, 0, true},  // a no-op: the shell reads its segment registers through it
      {0x10, 0x0F00, true}, {0x11, 0, true}, {0x12, 0, true}, {0x13, 0x0000, true},
      {0x15, 0x8800, true}, {0x16, 0x0100, true}, {0x17, 0x0200, true}, {0x1A, 0x0000, true},
      {0x21, 0x3000, true}, {0x23, 0, true}, {0x24, 0, true}, {0x2F, 0xD100, true},
      {0x67, 0x4000, true},
      {0x1B, 0, true},  // the BIOS's Ctrl-Break vector: an IRET
      {0x33, 0, true},  // no mouse driver: the vector holds an IRET
      {0x08, 0, false}, {0x14, 0, false}, {0x19, 0, false}, {0x28, 0, false}, {0x60, 0, false},
      {0xFF, 0, false},
  };
  for (const auto& c : cases) {
    pc::FarPtr v = machine->vector(c.number);
    SCOPED_TRACE(::testing::Message() << "int " << std::hex << int{c.number});
    EXPECT_EQ(v, machine->default_vector(c.number));
    EXPECT_EQ(pc::far_segment(v), pc::kRomSegment);
    pc::Registers r = with_ax(c.ax);
    EXPECT_EQ(machine->interrupt(c.number, r), c.served);
  }
  uint8_t first = machine->memory.read8(pc::linear_address(machine->vector(0x1B)));
  EXPECT_EQ(first, 0xCF) << "the Ctrl-Break routine starts with IRET";
}

TEST_F(MachineTest, AHandlerSetThroughDosIsCalledAndGetVectorGivesItBack) {
  std::vector<uint16_t> seen;
  pc::FarPtr handler = machine->register_host_handler([&](pc::Registers& r) {
    seen.push_back(r.ax);
    r.bx = 0xBEEF;
    r.carry = true;
  });
  pc::Registers set = with_ax(0x2560);
  set.ds = pc::far_segment(handler);
  set.dx = pc::far_offset(handler);
  ASSERT_TRUE(machine->interrupt(0x21, set));

  pc::Registers get = call(*machine, 0x21, with_ax(0x3560));
  EXPECT_EQ(pc::make_far(get.es, get.bx), handler);

  pc::Registers r = with_ax(0x1234);
  EXPECT_TRUE(machine->interrupt(0x60, r));
  EXPECT_EQ(seen, std::vector<uint16_t>{0x1234});
  EXPECT_EQ(r.bx, 0xBEEF);
  EXPECT_TRUE(r.carry) << "what the handler leaves is what the caller gets";
}

TEST_F(MachineTest, AHandlerCanPassTheCallOnToTheVectorItReplaced) {
  pc::FarPtr bios = machine->vector(0x11);
  int calls = 0;
  machine->set_vector(0x11, machine->register_host_handler([&](pc::Registers& r) {
    ++calls;
    machine->invoke(bios, 0x11, r);
  }));
  pc::Registers r = call(*machine, 0x11, {});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.ax, machine->memory.read16(0x410)) << "the BIOS still answered";
}

TEST_F(MachineTest, AVectorOntoAnIretReturnsAtOnceAndOtherCodeIsNotServed) {
  const uint32_t code = pc::linear_address(pc::make_far(0x5000, 0x0100));
  machine->memory.write8(code, 0xCF);  // IRET
  machine->set_vector(0x16, pc::make_far(0x5000, 0x0100));
  machine->push_key(0x1E61);
  pc::Registers r = with_ax(0x0000);
  EXPECT_TRUE(machine->interrupt(0x16, r));
  EXPECT_EQ(r.ax, 0x0000) << "no BIOS behind the vector any more";
  EXPECT_EQ(machine->keys_waiting(), 1u);

  machine->memory.write8(code, 0x90);  // code the layer cannot run
  EXPECT_FALSE(machine->interrupt(0x16, r));
  machine->set_vector(0x16, machine->default_vector(0x16));
  EXPECT_EQ(call(*machine, 0x16, with_ax(0x0000)).ax, 0x1E61) << "restored";
}

struct CriticalCase {
  const char* handler;
  uint8_t al;        // what the handler answers
  bool set_carry;    // or: it fails the call itself with carry and AX
  uint16_t result;   // what the failing DOS call reports
  bool ignored;
};

TEST_F(MachineTest, CriticalErrorAnswersDecideWhatTheFailingCallReports) {
  const CriticalCase cases[] = {
      {"ignore", 0, false, dos::kOk, true},
      {"fail", 3, false, dos::kFailOnInt24, false},
      {"retry (not offered)", 1, false, 19 + 2, false},
      {"carry and FFFFh", 0, true, 0xFFFF, false},
  };
  for (const auto& c : cases) {
    std::vector<pc::Registers> raised;
    machine->set_vector(0x24, machine->register_host_handler([&](pc::Registers& r) {
      raised.push_back(r);
      if (c.set_carry) {
        r.carry = true;
        r.ax = 0xFFFF;
      } else {
        r.set_al(c.al);
      }
    }));
    bool ignored = !c.ignored;
    EXPECT_EQ(machine->raise_critical_error(0x00, 1, 0x02, &ignored), c.result) << c.handler;
    EXPECT_EQ(ignored, c.ignored) << c.handler;
    ASSERT_EQ(raised.size(), 1u) << c.handler;
    EXPECT_EQ(raised[0].ax, 0x0001) << "AH the kind, AL the drive";
    EXPECT_EQ(raised[0].di, 0x02) << "drive not ready";
  }
  // DOS's own handler, with nothing of the program's installed, fails the
  // call with the mapped error: 19 write-protected ... 31 general failure.
  machine->set_vector(0x24, machine->default_vector(0x24));
  EXPECT_EQ(machine->raise_critical_error(0x00, 0, 0x00), 19);
  EXPECT_EQ(machine->raise_critical_error(0x80, 0, 0x0C), 31);
}

}  // namespace
