// The character devices: NUL swallows everything; PRN and LPT1-LPT3 print
// to a host file or command, or raise a write fault when no printer is
// set; the console handles write through the video BIOS.

#include <chrono>
#include <thread>

#include "dos_test_support.h"

namespace {

using kvtest::DosTest;

TEST_F(DosTest, NulSwallowsWritesAndReadsNothingInAnyDirectory) {
  drive_c.mkdir("sub");
  for (const char* name : {"NUL", "nul.txt", "C:\\SUB\\NUL.DAT"}) {
    dos::Handle h = open(name, dos::kOpenReadWrite);
    EXPECT_EQ(write(h, "gone"), 4u) << name;
    EXPECT_EQ(read_all(h), "") << name;
    uint16_t info = 0;
    dos::device_info(h, info);
    EXPECT_EQ(info & 0x84, 0x84) << name;  // a device, the null device
    dos::close_file(h);
  }
  EXPECT_FALSE(host_exists("NUL"));
  EXPECT_EQ(open_error("NOSUCH\\NUL"), dos::kPathNotFound);
}

TEST_F(DosTest, PrinterDevicesAppendToTheConfiguredFile) {
  kvtest::TempDir spool;
  remap([&](dos::Settings& s) {
    s.printers[0] = spool / "lpt1.txt";
    s.printers[1] = spool / "lpt2.txt";
  });
  dos::Handle h = open("PRN", dos::kOpenWrite);
  write(h, "first\r\n");
  dos::close_file(h);
  h = open("C:\\LPT1.DOC", dos::kOpenWrite);
  write(h, "second\r\n");
  dos::close_file(h);
  write(4, "standard\r\n");  // handle 4 is the standard printer
  h = open("LPT2", dos::kOpenWrite);
  write(h, "other\r\n");
  dos::close_file(h);
  EXPECT_EQ(spool.read("lpt1.txt"), "first\r\nsecond\r\nstandard\r\n");
  EXPECT_EQ(spool.read("lpt2.txt"), "other\r\n");
  // int 17h: ready on a set port, a byte printed through the BIOS.
  pc::Registers r;
  r.ax = 0x0041;
  machine->interrupt(0x17, r);
  EXPECT_EQ(r.ah(), 0x90);
  EXPECT_EQ(spool.read("lpt1.txt"), "first\r\nsecond\r\nstandard\r\nA");
}

TEST_F(DosTest, APrinterWithoutATargetFailsWithAWriteFault) {
  std::vector<pc::Registers> calls;
  dos::Handle h = open("PRN", dos::kOpenWrite);
  uint32_t done = 0;
  EXPECT_EQ(dos::write_file(h, "x", 1, done), 19 + 0x0A);  // the default handler fails the call
  machine->set_vector(0x24, machine->register_host_handler([&](pc::Registers& r) {
    calls.push_back(r);
    r.carry = true;
    r.ax = 0;  // the system's handler fails device errors with 0
  }));
  EXPECT_NE(dos::write_file(h, "x", 1, done), dos::kOk);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ah() & 0x81, 0x81);  // not a disk error, a write
  EXPECT_EQ(calls[0].di & 0xFF, 0x0A);    // write fault
  dos::close_file(h);
  pc::Registers r;
  r.ax = 0x0200;
  machine->interrupt(0x17, r);
  EXPECT_EQ(r.ah(), 0x29);  // not ready
}

TEST_F(DosTest, APrinterCommandGetsTheJobWhenTheDeviceCloses) {
  kvtest::TempDir spool;
  remap([&](dos::Settings& s) { s.printers[0] = "|cat > '" + (spool / "job.txt") + "'"; });
  dos::Handle h = open("PRN", dos::kOpenWrite);
  write(h, "report line\r\n");
  EXPECT_EQ(dos::close_file(h), dos::kOk);  // waits for the command
  EXPECT_EQ(spool.read("job.txt"), "report line\r\n");
}

TEST_F(DosTest, APrinterCommandThatEndsEarlyDoesNotEndTheProgram) {
  remap([&](dos::Settings& s) { s.printers[0] = "|exit 0"; });
  dos::Handle h = open("PRN", dos::kOpenWrite);
  std::string block(65536, 'x');
  uint32_t done = 0;
  uint16_t error = dos::kOk;
  // The first write starts the command; once it has gone, writes fail.
  for (int i = 0; i < 400 && error == dos::kOk; ++i) {
    error = dos::write_file(h, block.data(), static_cast<uint32_t>(block.size()), done);
    if (error == dos::kOk) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(error, 19 + 0x0A);
  dos::close_file(h);
}

TEST_F(DosTest, TheConsoleHandlesWriteThroughTheVideoBios) {
  uint32_t done = 0;
  ASSERT_EQ(dos::write_file(1, "Hi", 2, done), dos::kOk);
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(machine->memory.read8(0xB8000), 'H');
  EXPECT_EQ(machine->memory.read8(0xB8002), 'i');
  char c = 0;
  ASSERT_EQ(dos::read_file(0, &c, 1, done), dos::kOk);
  EXPECT_EQ(done, 0u);
}

// CON opened by name is the console, as the standard handles are; AUX and
// COM1 to COM4 are a serial port that is never ready. Both are devices in
// every directory and with any extension.
TEST_F(DosTest, ConIsTheConsoleAndAuxIsNeverReady) {
  dos::Handle con = open("C:\\CON.TXT", dos::kOpenReadWrite);
  EXPECT_EQ(write(con, "Hi"), 2u);
  EXPECT_EQ(machine->memory.read8(0xB8000), 'H');
  uint16_t info = 0;
  dos::device_info(con, info);
  EXPECT_EQ(info & 0x83, 0x83) << "a device, the console's input and output";
  dos::close_file(con);
  EXPECT_FALSE(host_exists("CON.TXT"));

  std::vector<pc::Registers> calls;
  machine->set_vector(0x24, machine->register_host_handler([&](pc::Registers& r) {
    calls.push_back(r);
    r.set_al(3);  // fail
  }));
  for (const char* name : {"AUX", "aux.dat", "COM1", "COM4"}) {
    calls.clear();
    dos::Handle h = open(name, dos::kOpenReadWrite);
    uint32_t done = 0;
    EXPECT_EQ(dos::write_file(h, "x", 1, done), dos::kFailOnInt24) << name;
    EXPECT_EQ(done, 0u) << name;
    char c = 0;
    EXPECT_NE(dos::read_file(h, &c, 1, done), dos::kOk) << name;
    ASSERT_EQ(calls.size(), 2u) << name;
    EXPECT_EQ(calls[0].ah() & 0x81, 0x81) << name << ": not a disk error, a write";
    EXPECT_EQ(calls[1].ah() & 0x81, 0x80) << name << ": not a disk error, a read";
    EXPECT_EQ(calls[0].di & 0xFF, 0x02) << name << ": not ready";
    dos::close_file(h);
  }
  uint32_t done = 0;
  calls.clear();
  EXPECT_NE(dos::write_file(3, "x", 1, done), dos::kOk) << "the standard serial handle is AUX";
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
