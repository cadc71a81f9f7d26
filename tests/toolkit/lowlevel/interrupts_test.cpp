/*
 * Checks how a register block of separate bytes is turned into machine registers for a software
 * interrupt, and how the outcome comes back. Each test puts its own handler on a vector, calls it
 * and looks at what the handler saw and what the caller got. The return value is 0 when carry is
 * clear; when it is set, it is AX, or 99 if AX is 0.
 */
#include "toolkit/lowlevel/interrupts.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

using kv::call_interrupt;
using kv::RegisterBlock;

// A service of the test's own on a vector nothing else uses.
class CallInterruptTest : public kvtest::MachineTest {
 protected:
  static constexpr int kTestVector = 0x60;

  // The vector must point at the handler before call_interrupt runs. Handlers that capture locals
  // by reference rely on being called within the same test.
  void serve(pc::HostHandler handler) {
    machine->set_vector(kTestVector, machine->register_host_handler(std::move(handler)));
  }
};

TEST_F(CallInterruptTest, CarryWithAxZeroGives99) {
  // Returning AX as it is would give 0 here and look like success, so a failure without a code
  // becomes 99.
  serve([](pc::Registers& r) {
    r.carry = true;
    r.ax = 0;
  });
  RegisterBlock r;
  r.ah = 0x12;
  EXPECT_EQ(call_interrupt(kTestVector, r, r), 99);
}

TEST_F(CallInterruptTest, CarryGivesTheServicesAx) {
  serve([](pc::Registers& r) { r.fail(5); });
  RegisterBlock r;
  EXPECT_EQ(call_interrupt(kTestVector, r, r), 5);
}

TEST_F(CallInterruptTest, CarryClearGivesZeroWhateverAxHolds) {
  // A nonzero AX is a result and not an error as long as carry is clear; it comes back split into
  // AH and AL.
  serve([](pc::Registers& r) { r.ax = 0x1234; });
  RegisterBlock r;
  EXPECT_EQ(call_interrupt(kTestVector, r, r), 0);
  EXPECT_EQ(r.ah, 0x12);
  EXPECT_EQ(r.al, 0x34);
}

TEST_F(CallInterruptTest, ByteRegistersTravelAsHighAndLowBytes) {
  pc::Registers seen;
  serve([&](pc::Registers& r) {
    seen = r;
    r.bx = 0xBEEF;
    r.cx = 0x0102;
    r.dx = 0xFFFF;
    r.si = 0x1111;
    r.di = 0x2222;
    r.es = 0x3333;
    r.ds = 0x4444;  // a service's DS never reaches the caller
  });
  RegisterBlock in;
  in.ah = 0x0A;
  in.al = 0x0B;
  in.bh = 0x0C;
  in.bl = 0x0D;
  in.ch = 0x12;
  in.cl = 0x34;
  in.dh = 0x56;
  in.dl = 0x78;
  in.si = 0x9ABC;
  in.di = 0xDEF0;
  RegisterBlock out;
  // The marker must be gone afterwards, replaced by the program's data segment and not by the
  // handler's 0x4444.
  out.ds = 0xAAAA;  // every word of the output is rewritten
  ASSERT_EQ(call_interrupt(kTestVector, in, out), 0);
  EXPECT_EQ(seen.ax, 0x0A0B);
  EXPECT_EQ(seen.bx, 0x0C0D);
  EXPECT_EQ(seen.cx, 0x1234);
  EXPECT_EQ(seen.dx, 0x5678);
  EXPECT_EQ(seen.si, 0x9ABC);
  EXPECT_EQ(seen.di, 0xDEF0);
  EXPECT_EQ(seen.ds, kv::kProgramDataSegment) << "DS 0 means the caller's own";
  EXPECT_EQ(out.bh, 0xBE);
  EXPECT_EQ(out.bl, 0xEF);
  EXPECT_EQ(out.ch, 0x01);
  EXPECT_EQ(out.cl, 0x02);
  EXPECT_EQ(out.dh, 0xFF);
  EXPECT_EQ(out.dl, 0xFF);
  EXPECT_EQ(out.si, 0x1111);
  EXPECT_EQ(out.di, 0x2222);
  EXPECT_EQ(out.es, 0x3333);
  EXPECT_EQ(out.ds, kv::kProgramDataSegment);
}

TEST_F(CallInterruptTest, SegmentWordsZeroKeepTheCurrentSegments) {
  pc::Registers seen;
  serve([&](pc::Registers& r) { seen = r; });
  RegisterBlock r;
  r.ds = 0x2000;
  r.es = 0x3000;
  call_interrupt(kTestVector, r, r);
  EXPECT_EQ(seen.ds, 0x2000);
  EXPECT_EQ(seen.es, 0x3000);
  // The two segments treat 0 differently: DS goes back to the program's own, while ES keeps the
  // 0x3000 of the call before.
  RegisterBlock again;  // ES 0: ES stays as the last service left it
  call_interrupt(kTestVector, again, again);
  EXPECT_EQ(seen.es, 0x3000);
  EXPECT_EQ(seen.ds, kv::kProgramDataSegment);
}

TEST_F(CallInterruptTest, AnInterruptNoServiceAnswersComesBackWithCarry) {
  RegisterBlock r;
  // Carry comes back set with AX unchanged: 0 turns into 99, while AH 0x30 is returned as 0x3000.
  EXPECT_EQ(call_interrupt(0x61, r, r), 99);
  RegisterBlock with_ax;
  with_ax.ah = 0x30;
  EXPECT_EQ(call_interrupt(0x61, with_ax, with_ax), 0x3000);
}

TEST_F(CallInterruptTest, NumbersOutsideAByteAreNotTakenModulo256) {
  bool called = false;
  // 256 cut down to a byte would be 0, so a handler on vector 0 would notice the wrong call.
  machine->set_vector(0x00, machine->register_host_handler([&](pc::Registers&) { called = true; }));
  RegisterBlock r;
  EXPECT_EQ(call_interrupt(256, r, r), 99);
  EXPECT_EQ(call_interrupt(-1, r, r), 99);
  EXPECT_FALSE(called);
}

TEST_F(CallInterruptTest, InterruptZeroIsANoOp) {
  // Separate blocks show that the input registers are still copied to the output when no service
  // runs.
  RegisterBlock in;
  in.ah = 0x12;
  in.bl = 0x34;
  in.si = 0x5678;
  RegisterBlock out;
  EXPECT_EQ(call_interrupt(0, in, out), 0);
  EXPECT_EQ(out.ah, 0x12);
  EXPECT_EQ(out.bl, 0x34);
  EXPECT_EQ(out.si, 0x5678);
}

}  // namespace
