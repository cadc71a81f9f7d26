// The BIOS services beside video and keyboard, and the ROM bytes: memory
// size, diskette reads from the drive map, extended memory, printer status,
// the multiplex interrupt, expanded memory and the mouse driver.

#include <gtest/gtest.h>

#include <string>

#include "machine_test_support.h"
#include "platform/bios_data.h"
#include "platform/dos.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::call;
using kvtest::MachineTest;
using kvtest::with_ax;

// Puts a function number and its arguments in registers, raises a BIOS interrupt on the emulated
// machine and compares the registers that come back, in places with a look at memory or a printer
// file as well. Hardware is chosen by a profile given to make_machine, drives and printers by
// settings given to the machine afterwards, so a case that needs both builds the machine first.
// Setups that share one check are rows of a table whose label is printed with a failure.
std::string rom_text(pc::Machine& m, uint32_t linear, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>(m.memory.read8(linear + static_cast<uint32_t>(i)));
  return s;
}

TEST_F(MachineTest, MemorySizeAndRomBytesComeFromTheProfile) {
  EXPECT_EQ(call(*machine, 0x12, {}).ax, 640);
  EXPECT_EQ(rom_text(*machine, pc::bda::kRomDate, 8), "01/01/90");
  EXPECT_EQ(machine->memory.read8(pc::bda::kModelByte), 0xFC);

  pc::MachineProfile p;
  p.conventional_kb = 512;
  p.rom_date = "06/10/85";
  p.model_byte = 0xFC;
  p.submodel_byte = 0x0A;  // what the system names a Compaq
  // The model byte is FCh before and after this rebuild, so the size, the date and the submodel
  // byte are what show that the new profile took effect.
  make_machine(p);
  EXPECT_EQ(call(*machine, 0x12, {}).ax, 512);
  // Programs may read the size from the BIOS data area instead of calling int 12h, so both must
  // give the same number.
  EXPECT_EQ(machine->memory.read16(pc::bda::kMemoryKb), 512);
  EXPECT_EQ(rom_text(*machine, pc::bda::kRomDate, 8), "06/10/85");
  EXPECT_EQ(machine->memory.read8(pc::bda::kModelByte), 0xFC);
  EXPECT_EQ(machine->memory.read8(pc::bda::kSubmodelByte), 0x0A);
}

struct ExtendedCase {
  const char* machine;
  uint8_t model;
  uint16_t ax;
  bool carry;
  uint16_t result;  // AX, or AH alone with carry
};

TEST_F(MachineTest, ExtendedMemorySizeOnAtClassMachinesOnly) {
  const ExtendedCase cases[] = {
      {"AT", 0xFC, 0x8800, false, 3072},
      {"PS/2 Model 80", 0xF8, 0x8800, false, 3072},
      {"XT", 0xFE, 0x8800, true, 0x86},
      {"PC", 0xFF, 0x8800, true, 0x86},
      {"PS/2 Model 30", 0xFA, 0x8800, true, 0x86},
      {"AT, a function the layer lacks", 0xFC, 0xC000, true, 0x86},
  };
  for (const auto& c : cases) {
    pc::MachineProfile p;
    p.model_byte = c.model;
    // Every row gets the same 3072 KB, so a refusal can come only from the model byte or the
    // function number, not from a lack of memory.
    p.extended_kb = 3072;
    make_machine(p);
    pc::Registers r = call(*machine, 0x15, with_ax(c.ax));
    EXPECT_EQ(r.carry, c.carry) << c.machine;
    // With carry set only AH carries a meaning, so AL is left out of the comparison. An AH of 86h
    // also sets the top bit of AX, which is why the check below arrives at 0 for the refused
    // calls.
    EXPECT_EQ(c.carry ? r.ah() : r.ax, c.result) << c.machine;
    // What the system shows: AX, or 0 when its top bit is set.
    EXPECT_EQ((r.ax & 0x8000) ? 0 : r.ax, c.ax == 0x8800 && !c.carry ? 3072 : 0) << c.machine;
  }
}

struct DiskCase {
  const char* what;
  uint16_t ax, dx;
  bool carry;
  uint16_t result;  // AH status, AL sectors
};

// DL numbers diskettes from 0 and fixed disks from 80h. Drive B: is mapped to a plain file, which
// exists but cannot be listed as a folder, and so gives status 04h. DL 2 gives 80h although C: is
// mapped, because C: is reached as 80h and not as a third diskette.
TEST_F(MachineTest, DisketteServiceAnswersFromTheDriveMap) {
  kvtest::TempDir floppy;
  drive_c.write("not-a-folder", "x");
  dos::Settings s;
  s.drives['C'] = drive_c.path();
  s.drives['A'] = floppy.path();
  s.drives['B'] = drive_c / "not-a-folder";
  machine->set_dos_settings(s);
  const DiskCase cases[] = {
      {"read from a diskette", 0x0201, 0x0000, false, 0x0001},
      {"reset", 0x0000, 0x0000, false, 0x0000},
      {"verify two sectors", 0x0402, 0x0000, false, 0x0002},
      {"unreadable diskette: sector not found", 0x0201, 0x0001, true, 0x0400},
      {"no drive C: among the diskettes: time-out", 0x0201, 0x0002, true, 0x8000},
      {"the fixed disk answers", 0x0201, 0x0080, false, 0x0001},
  };
  for (const auto& c : cases) {
    pc::Registers in = with_ax(c.ax);
    in.dx = c.dx;
    // CH is the cylinder and CL the sector, and sectors count from 1, so 0101h names a valid
    // place.
    in.cx = 0x0101;
    pc::Registers r = call(*machine, 0x13, in);
    EXPECT_EQ(r.carry, c.carry) << c.what;
    // For the fixed disk only the status in AH is compared, so the sector count in that row's
    // result is not checked.
    if (c.dx < 0x80) {
      EXPECT_EQ(r.ax, c.result) << c.what;
    } else {
      EXPECT_EQ(r.ah(), 0) << c.what;
    }
  }
  // An empty drive: the folder is gone.
  s.drives['A'] = floppy / "missing";
  machine->set_dos_settings(s);
  pc::Registers r = with_ax(0x0201);
  // The return value says whether the layer served the call at all, and carry says whether the
  // served call failed. A missing diskette is served and fails; function 08h below is not served.
  EXPECT_TRUE(machine->interrupt(0x13, r));
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 0x8000) << "no diskette: time-out";
  pc::Registers parameters = with_ax(0x0800);
  EXPECT_FALSE(machine->interrupt(0x13, parameters)) << "functions the layer lacks";
}

struct PrinterCase {
  const char* what;
  uint8_t printers;  // ports in the equipment
  bool lpt1_target;
  uint16_t port;
  uint8_t status;
};

// Status bits add up: 90h is 80h (not busy) plus 10h (selected), and 29h is 20h (out of paper)
// plus 08h (I/O error) plus 01h (time-out). A port that is not fitted gives 00h, which tells it
// apart from a fitted port with no printer.
TEST_F(MachineTest, PrinterStatusFollowsTheEquipmentAndThePrinterSettings) {
  const PrinterCase cases[] = {
      {"LPT1 with a printer behind it: not busy, selected", 1, true, 0, 0x90},
      {"LPT1 without one: time-out, I/O error, out of paper", 1, false, 0, 0x29},
      {"LPT2 not fitted", 1, true, 1, 0x00},
      {"LPT2 fitted, nothing behind it", 2, true, 1, 0x29},
      {"no printer ports", 0, true, 0, 0x00},
      {"past LPT3", 3, true, 3, 0x00},
  };
  kvtest::TempDir spool;
  for (const auto& c : cases) {
    pc::MachineProfile p;
    p.printers = c.printers;
    make_machine(p);
    dos::Settings s;
    s.drives['C'] = drive_c.path();
    // Index 0 is LPT1, as port 0 is in DX. No row gives LPT2 a target, so a fitted LPT2 reports
    // 29h even while LPT1 has a printer.
    if (c.lpt1_target) s.printers[0] = spool / "lpt1.txt";
    machine->set_dos_settings(s);
    pc::Registers in = with_ax(0x0200);
    in.dx = c.port;
    EXPECT_EQ(call(*machine, 0x17, in).ah(), c.status) << c.what;
  }
  // Function 00h prints a byte and answers with the status.
  make_machine(pc::MachineProfile{});
  // AH 00h prints the byte in AL, here 41h, the letter A.
  pc::Registers print = with_ax(0x0041);
  EXPECT_EQ(call(*machine, 0x17, print).ah(), 0x29) << "nothing behind LPT1";
  dos::Settings s;
  s.printers[0] = spool / "lpt1.txt";
  machine->set_dos_settings(s);
  // The same A is sent again now that a file stands behind LPT1. The first one met a time-out and
  // must not turn up later, so three calls leave AB in the file and not AAB.
  EXPECT_EQ(call(*machine, 0x17, print).ah(), 0x90);
  EXPECT_EQ(call(*machine, 0x17, with_ax(0x0042)).ah(), 0x90);
  s.printers[0].clear();
  // The printer is taken away before its file is read, so the comparison sees the output after the
  // target has been given up.
  machine->set_dos_settings(s);
  EXPECT_EQ(spool.read("lpt1.txt"), "AB") << "both bytes reached the printer's file";
}

TEST_F(MachineTest, MultiplexCallsComeBackUnchangedUnlessAHandlerAnswers) {
  // Install checks answer AL 0 (not installed); the meter's check is not FFFFh.
  EXPECT_EQ(call(*machine, 0x2F, with_ax(0xD100)).ax, 0xD100);
  pc::Registers check = call(*machine, 0x2F, with_ax(0xD1F9));
  EXPECT_EQ(check.ax, 0xD1F9);
  EXPECT_FALSE(check.carry);

  int asked = 0;
  // AH selects the handler and AL is the function within it. Returning false declines the call, so
  // registers must be left alone on that path. The handler holds a reference to the local counter
  // and may run only while this test does.
  machine->set_multiplex_handler(0xD1, [&](pc::Registers& r) {
    ++asked;
    if (r.ax != 0xD1F9) return false;  // only the install check
    r.ax = 0xFFFF;
    return true;
  });
  EXPECT_EQ(call(*machine, 0x2F, with_ax(0xD1F9)).ax, 0xFFFF);
  EXPECT_EQ(call(*machine, 0x2F, with_ax(0xD1FA)).ax, 0xD1FA) << "declined: unchanged";
  EXPECT_EQ(call(*machine, 0x2F, with_ax(0xD200)).ax, 0xD200) << "another identifier";
  // D1F9h and D1FAh both reached the handler, the second only to be declined; D200h has another AH
  // and never got there.
  EXPECT_EQ(asked, 2);
  machine->set_multiplex_handler(0xD1, nullptr);
  EXPECT_EQ(call(*machine, 0x2F, with_ax(0xD1F9)).ax, 0xD1F9) << "removed";
}

TEST_F(MachineTest, IdleCallGivesUpTheTimeSliceAndShowsTheScreen) {
  // With nothing scripted, input would count as ended and the idle call would throw instead of
  // returning.
  console->close_when_empty = false;
  uint64_t before = clock->monotonic_us();
  int presents = console->presents();
  pc::Registers r = call(*machine, 0x2F, with_ax(0x1680));
  EXPECT_EQ(r.al(), 0) << "the call is supported";
  EXPECT_GT(console->presents(), presents);
  // The wait is measured on the test clock in microseconds, so this asks for at least 20 ms.
  EXPECT_GE(clock->monotonic_us() - before, 20000u) << "it waited";
}

TEST_F(MachineTest, NoExpandedMemoryManagerIsFound) {
  // The system looks for the manager's device name at offset 0Ah of the
  // segment the int 67h vector points into.
  pc::FarPtr v = machine->vector(0x67);
  // Only the segment of the vector is used; its own offset is replaced by 000Ah.
  uint32_t name = pc::linear_address(pc::make_far(pc::far_segment(v), 0x000A));
  EXPECT_NE(rom_text(*machine, name, 8), "EMMXXXX0");
  // The interrupt is still served, so a program that skips the name check gets an error status
  // back.
  pc::Registers r = call(*machine, 0x67, with_ax(0x4200));
  EXPECT_EQ(r.ah(), 0x84) << "function not defined";
}

// Programs look for the driver by the first byte its vector points at: an
// IRET means none.
uint8_t mouse_handler_first_byte(pc::Machine& m) {
  // The vector is looked up again on each call, so a driver loaded or removed in between is seen.
  return m.memory.read8(pc::linear_address(m.vector(0x33)));
}

TEST_F(MachineTest, MouseDriverAnswersOnlyWhenTheProfileOrTheTerminalLoadsIt) {
  EXPECT_EQ(mouse_handler_first_byte(*machine), 0xCF);
  // An IRET changes no registers, so this 0 is the AX that was passed in, which callers read as no
  // driver.
  EXPECT_EQ(call(*machine, 0x33, with_ax(0x0000)).ax, 0x0000) << "no driver";
  pc::MachineProfile p;
  p.mouse = true;
  make_machine(p);
  EXPECT_NE(mouse_handler_first_byte(*machine), 0xCF);
  pc::Registers r = call(*machine, 0x33, with_ax(0x0000));
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2) << "two buttons";
  // This acts on the running machine without a rebuild, and the vector must lead to an IRET again.
  machine->set_mouse_present(false);
  EXPECT_EQ(mouse_handler_first_byte(*machine), 0xCF);
  EXPECT_EQ(call(*machine, 0x33, with_ax(0x0000)).ax, 0x0000);
}

}  // namespace
