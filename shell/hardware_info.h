#pragma once
// What the Hardware Information screen shows: the machine's processor and
// coprocessor, memory, ports, drives, display adapters, model and ROM date,
// probed through the BIOS, DOS, the expanded-memory manager and the
// processor itself; and the name tables and number formats of the screen.

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

struct HardwareRecord {
  uint16_t cpu_code = 0;          // processor class * 10 + coprocessor digit
  uint16_t diskette_drives = 0;
  uint16_t fixed_drives = 0;      // usable drives
  uint16_t parallel_ports = 0;
  uint16_t serial_ports = 0;
  uint32_t main_memory_available = 0;  // KB
  uint16_t total_main_memory = 0;      // KB
  uint16_t expanded_memory = 0;        // KB
  uint16_t extended_memory = 0;        // KB
  uint8_t primary_video = 0;           // DisplayAdapter codes
  uint8_t secondary_video = 0;
};

// The usable drives of one visit of the information screen and the CPU
// code of the run (-1 until computed).
struct SystemInfoState {
  std::string drives;
  int drive_count = -1;  // -1: not built in this visit
  int cpu_code = -1;
};
SystemInfoState& system_info_state();
void reset_system_info_state();
// The usable-drive list, built the first time a screen needs it in a visit.
const std::string& usable_drive_list();

void collect_hardware_info(HardwareRecord& record);

// With bytes 0 on entry: the program's own memory block plus the largest
// free DOS block, in bytes (0 when the memory control blocks are damaged,
// or when DOS could give the whole megabyte asked for).
void get_free_memory(uint32_t& bytes);
// Kilobytes above 1 MB that the BIOS reports; 0 with the top bit set.
int get_extended_memory();
// Non-zero when an expanded-memory manager is installed (its device name
// "EMMXXXX0" at offset 0Ah of the int 67h vector's segment).
int detect_ems_driver();
// Expanded-memory function 42h: the unallocated and total page counts;
// the manager's status byte.
int get_ems_free_kb(int& free_pages, int& total_pages);

// 80 8088, 180 80186, 200 NEC V20/V30, 280 80286, 380 80386.
int detect_cpu();
// 0 none, 1 8087, 2 80287, 3 80387.
int detect_fpu();
int get_cpu_fpu_code();

// The machine text of the BIOS model bytes and the ROM date text
// ("MM/DD/YY" with its separators forced to "/").
void get_machine_type_name(std::string& out, std::string& date_out);
void get_cpu_name(int code, std::string& out);
void get_fpu_name(int code, std::string& out);
void get_video_name(int adapter, std::string& out);
// The machine text for a model and sub-model byte.
std::string machine_type_text(int model, int submodel);

// "M/D/Y" or "M-D-Y" with one- or two-digit month and day and a year of
// up to four digits (below 100: 19xx). 0 for a valid date, -1 otherwise.
int parse_bios_date(std::string_view text, int& year, int& month, int& day);

// The decimal digits of value grouped in threes with commas: 1,234,567.
std::string& format_thousands(std::string& out, uint32_t value);

}  // namespace kv
