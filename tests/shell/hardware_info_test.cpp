// The probes and texts of the Hardware Information screen: processor and
// coprocessor codes on every chip pair the probes tell apart, memory as DOS
// and the BIOS report it, the expanded-memory manager, the name tables, the
// ROM date and the number format.

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/processor.h"
#include "shell/hardware_info.h"
#include "shell_screen_fixture.h"

namespace {

using kvtest::ShellScreenTest;
using pc::Coprocessor;
using pc::Processor;

// Runs the hardware probes against emulated machines whose chips, memory, ports and ROM bytes are
// set in a profile. A test fills in a profile, use_profile() builds the machine and starts the
// shell on it, and the probes are then called directly or through collect_hardware_info(), which
// gathers their results in one record. The name tables, the date parser and the number format need
// no machine and are tested as plain functions.
class HardwareInfoTest : public ShellScreenTest {
 protected:
  // The machine must be built before start(), so that the run begins with the new chips.
  void use_profile(const pc::MachineProfile& profile) {
    make_machine(profile);
    start();
  }
};

// The last digit tells the coprocessor and the rest the processor: an 80286 is 280, and with an
// 80287 it is 282. The 80386 appears with both an 80287 (382) and an 80387 (383), so the
// coprocessor has to be probed and cannot be inferred from the processor.
TEST_F(HardwareInfoTest, CpuCodeOfEveryProcessorAndCoprocessor) {
  struct Case {
    Processor cpu;
    Coprocessor fpu;
    int code;
  } cases[] = {
      {Processor::I8088, Coprocessor::None, 80},    {Processor::I8088, Coprocessor::I8087, 81},
      {Processor::NecV20, Coprocessor::I8087, 201}, {Processor::I80186, Coprocessor::None, 180},
      {Processor::I80286, Coprocessor::I80287, 282}, {Processor::I80286, Coprocessor::None, 280},
      {Processor::I80386, Coprocessor::I80287, 382}, {Processor::I80386, Coprocessor::I80387, 383},
  };
  for (const Case& c : cases) {
    // Made anew for each case; what is not set keeps the profile's default.
    pc::MachineProfile p;
    p.processor = c.cpu;
    p.coprocessor = c.fpu;
    use_profile(p);
    EXPECT_EQ(kv::get_cpu_fpu_code(), c.code) << "expected " << c.code;
  }
}

TEST_F(HardwareInfoTest, TheHostIsAn80386WithAn80387AndTheCodeIsKeptForTheRun) {
  // Pins the default profile first, so that a changed default fails here and not at the codes
  // below.
  EXPECT_EQ(pc::MachineProfile::host_default().processor, Processor::I80386);
  kv::HardwareRecord record;
  kv::collect_hardware_info(record);
  EXPECT_EQ(record.cpu_code, 383);
  std::string name;
  kv::get_cpu_name(record.cpu_code, name);
  EXPECT_EQ(name, "Intel 80386");
  kv::get_fpu_name(record.cpu_code, name);
  EXPECT_EQ(name, "Intel 80387");
  // Measured once per run: a later change of the chip is not seen.
  machine->profile.processor = Processor::I8088;
  // The profile was changed directly and not through use_profile(), so the run goes on and the
  // code from the first call must come back.
  kv::collect_hardware_info(record);
  EXPECT_EQ(record.cpu_code, 383);
}

// Both names come from the one code: 181 is an 80186 with an 8087. An unlisted processor, as in
// 480, is "Unknown", while its last digit still gives the coprocessor as "None".
TEST(HardwareNames, Tables) {
  struct Case {
    int code;
    const char* cpu;
    const char* fpu;
  } cases[] = {{80, "Intel 8088", "None"},          {181, "Intel 80186", "Intel 8087"},
               {200, "NEC V20/V30", "None"},        {282, "Intel 80286", "Intel 80287"},
               {383, "Intel 80386", "Intel 80387"}, {480, "Unknown", "None"}};
  for (const Case& c : cases) {
    std::string cpu, fpu;
    kv::get_cpu_name(c.code, cpu);
    kv::get_fpu_name(c.code, fpu);
    EXPECT_EQ(cpu, c.cpu) << c.code;
    EXPECT_EQ(fpu, c.fpu) << c.code;
  }
  std::string video;
  kv::get_video_name(64, video);
  EXPECT_EQ(video, "Video Graphics Array (ATI)");
  kv::get_video_name(81, video);
  EXPECT_EQ(video, "Hercules Graphics Card Plus (HGC+)");
  // An adapter number without an entry gives "None" here, not "Unknown" as for processors.
  kv::get_video_name(6, video);
  EXPECT_EQ(video, "None");
}

// The submodel refines the model where it is known; otherwise the general name of the model is
// used, as for F8h with 07h. An unknown model is shown by its two bytes in hexadecimal without
// leading zeros, so 0Ah appears as A.
TEST(HardwareNames, MachineTypes) {
  struct Case {
    int model, submodel;
    const char* text;
  } cases[] = {{0xF8, 0x00, "IBM PS/2 Model 80  16 Mhz"}, {0xF8, 0x01, "IBM PS/2 Model 80\t 20 Mhz"},
               {0xF8, 0x07, "IBM PS/2"},                  {0xFA, 0x01, "IBM PS/2 Model 25"},
               {0xFB, 0x00, "IBM XT (Compatible)"},       {0xFC, 0x00, "IBM AT (Compatible)"},
               {0xFC, 0x98, "Compaq"},                    {0xFC, 0xE7, "Toshiba"},
               {0xFD, 0x00, "IBM PCjr"},                  {0xFF, 0xF3, "Epson Equity"},
               {0xFF, 0x00, "IBM PC (Compatible)"},       {0xF7, 0x0A, "IBM Compatible (F7 A)"}};
  for (const Case& c : cases) EXPECT_EQ(kv::machine_type_text(c.model, c.submodel), c.text);
}

TEST_F(HardwareInfoTest, MachineTypeAndRomDateFromTheRom) {
  pc::MachineProfile p;
  p.model_byte = 0xFC;
  p.submodel_byte = 0x04;
  p.rom_date = "11-22-91";
  use_profile(p);
  std::string type, date;
  kv::get_machine_type_name(type, date);
  EXPECT_EQ(type, "IBM PS/2 Model 50");
  EXPECT_EQ(date, "11/22/91");  // the separators are forced to slashes
}

// A two-digit year counts from 1900, so 88 is 1988, and a four-digit one is taken as written. Both
// separators must be the same, slash or dash. Month and day have at most two digits, nothing may
// follow the year, and the day must exist in its month, which rules out 02/30.
TEST(BiosDate, Parsing) {
  struct Case {
    const char* text;
    int result, year, month, day;
  } cases[] = {
      {"01/15/88", 0, 1988, 1, 15}, {"1/5/88", 0, 1988, 1, 5},    {"12-31-1999", 0, 1999, 12, 31},
      {"01/15-88", -1, 0, 0, 0},    {"1/5/88/", -1, 0, 0, 0},     {"1/5/", -1, 0, 0, 0},
      {"123/5/88", -1, 0, 0, 0},    {"1/123/88", -1, 0, 0, 0},    {"02/30/90", -1, 0, 0, 0},
      {"1/5/10000", -1, 0, 0, 0},   {"01/15/1988x", -1, 0, 0, 0}, {"01.15.88", -1, 0, 0, 0},
      {"1/1/123456", -1, 0, 0, 0},  {"", -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(kv::parse_bios_date(c.text, y, m, d), c.result) << c.text;
    // The three numbers are compared only after a success; for refused texts the return value is
    // what counts.
    if (c.result == 0) {
      EXPECT_EQ(y, c.year) << c.text;
      EXPECT_EQ(m, c.month) << c.text;
      EXPECT_EQ(d, c.day) << c.text;
    }
  }
}

TEST(Thousands, Grouping) {
  struct Case {
    uint32_t value;
    const char* text;
  } cases[] = {{0, "0"},           {999, "999"},          {1000, "1,000"},
               {1234567, "1,234,567"}, {100000, "100,000"}, {4294967295u, "4,294,967,295"}};
  for (const Case& c : cases) {
    // Starts with old text, so that an append instead of a replacement would show in the result.
    std::string out = "old";
    EXPECT_EQ(kv::format_thousands(out, c.value), c.text);
  }
}

TEST_F(HardwareInfoTest, MemoryAsDosAndTheBiosReportIt) {
  pc::MachineProfile p;
  // Extended memory and the ports are set to values that differ from each other where possible,
  // while main memory is the default 640 KB.
  p.extended_kb = 7168;
  p.printers = 2;
  p.serial_ports = 1;
  p.diskettes = 2;
  use_profile(p);
  kv::HardwareRecord record;
  kv::collect_hardware_info(record);
  EXPECT_EQ(record.total_main_memory, 640);
  EXPECT_EQ(record.extended_memory, 7168);
  EXPECT_EQ(record.expanded_memory, 0);
  EXPECT_EQ(record.parallel_ports, 2);
  EXPECT_EQ(record.serial_ports, 1);
  EXPECT_EQ(record.diskette_drives, 2);
  // The program's block from its PSP at 0700h and everything free above,
  // up to 640 KB: (A000h - 0700h) paragraphs, plus one as DOS counts it.
  EXPECT_EQ(record.main_memory_available, ((0xA000u - 0x0700u + 1) * 16) / 1024 + 9);
  EXPECT_EQ(record.primary_video, kv::ADAPTER_VGA);
  EXPECT_EQ(record.fixed_drives, 1);  // C:
}

TEST_F(HardwareInfoTest, ExtendedMemoryWithTheTopBitSetIsZero) {
  pc::MachineProfile p;
  // 8001h would be negative as a signed 16-bit number; the probe gives 0 for it instead of 32,769
  // KB.
  p.extended_kb = 0x8001;
  use_profile(p);
  EXPECT_EQ(kv::get_extended_memory(), 0);
}

TEST_F(HardwareInfoTest, AnExpandedMemoryManagerIsFoundByItsDeviceName) {
  // Checked on the bare machine first, so that the 1 below can only come from the name and the
  // vector set here.
  EXPECT_EQ(kv::detect_ems_driver(), 0);
  // A manager's driver: its device name at offset 0Ah of the segment the
  // vector points into.
  const uint16_t segment = 0xD000;
  const char* name = "EMMXXXX0";
  // The name goes to linear addresses D000Ah to D0011h, segment times 16 plus the offset.
  for (int i = 0; i < 8; ++i) machine->memory.write8(segment * 16u + 0x0A + i, static_cast<uint8_t>(name[i]));
  // Only the segment of the vector matters for the search; the offset 0100h has nothing to do with
  // where the name stands.
  machine->set_vector(0x67, pc::make_far(segment, 0x0100));
  EXPECT_EQ(kv::detect_ems_driver(), 1);
  // Changes the last character alone: all eight have to match, and a vector that points somewhere
  // is not enough.
  machine->memory.write8(segment * 16u + 0x0A + 7, '1');
  EXPECT_EQ(kv::detect_ems_driver(), 0);
}

}  // namespace
