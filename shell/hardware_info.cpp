/*
 * Asks DOS, the BIOS and the processor what the machine has, and turns the raw codes into names
 * and printable numbers. collect_hardware_info runs the probes and stores plain numbers in a
 * record; the name functions translate such codes separately. The drive list and the processor
 * code stay in one shared state after the first probe, so later calls reuse them until
 * reset_system_info_state clears it.
 */
#include "shell/hardware_info.h"

#include <array>

#include "common/drive_list.h"
#include "platform/machine.h"
#include "platform/processor.h"
#include "shell/far_peek_poke.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/display_adapter.h"
#include "toolkit/lowlevel/interrupts.h"

namespace kv {

namespace {

// Built on first use and kept for the rest of the run; callers share this one object by reference.
SystemInfoState& state_storage() {
  static SystemInfoState state;
  return state;
}

constexpr uint16_t ROM_SEGMENT = 0xF000;
constexpr uint16_t ROM_DATE_OFFSET = 0xFFF5;
constexpr uint16_t MODEL_OFFSET = 0xFFFE;
constexpr uint16_t SUBMODEL_OFFSET = 0xFFFF;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

SystemInfoState& system_info_state() { return state_storage(); }
void reset_system_info_state() { state_storage() = SystemInfoState{}; }

// A negative drive_count means the drives were not checked yet. A count of 0 is kept as well, so a
// machine without usable drives is not probed again. The reference points into the shared state,
// so a reset empties the list under its holder.
const std::string& usable_drive_list() {
  SystemInfoState& s = system_info_state();
  if (s.drive_count < 0) {
    s.drive_count = check_drives(&s.drives);
  }
  return s.drives;
}

// Adds to bytes instead of setting it, so the caller has to start from 0. The sum is the program's
// own block, from its prefix to the end segment stored at offset 2, plus the largest block DOS
// still has free.
void get_free_memory(uint32_t& bytes) {
  RegisterBlock r;
  r.ah = 0x62;  // the program segment prefix
  call_interrupt(0x21, r, r);
  const uint16_t psp = static_cast<uint16_t>((r.bh << 8) | r.bl);
  const int end = peek_far_word(2, psp);
  uint32_t paragraphs = static_cast<uint32_t>(end - psp + 1);
  // Asking for 0xFFFF paragraphs is meant to fail: error 8 then brings the size of the largest
  // free block in BX. Should it succeed, the block is given back at once and counted as nothing.
  RegisterBlock a;
  a.ah = 0x48;  // allocate: more than there can be
  a.bh = 0xFF;
  a.bl = 0xFF;
  const int error = call_interrupt(0x21, a, a);
  if (error == 8) {
    paragraphs += static_cast<uint32_t>((a.bh << 8) | a.bl);
  } else if (error == 7) {
    paragraphs = 0;
  } else if (error == 0) {
    RegisterBlock f;
    f.ah = 0x49;
    f.es = static_cast<uint16_t>((a.ah << 8) | a.al);
    call_interrupt(0x21, f, f);
    paragraphs = 0;
  }
  // A paragraph is 16 bytes.
  bytes += paragraphs * 16;
}

int get_extended_memory() {
  RegisterBlock r;
  r.ah = 0x88;
  call_interrupt(0x15, r, r);
  const int ax = (r.ah << 8) | r.al;
  // The BIOS reports failure with 80h or 86h in AH, which sets bit 15. A value with that bit
  // therefore counts as no extended memory, and the largest result is 32767 KB.
  return (ax & 0x8000) != 0 ? 0 : ax;
}

// An expanded memory driver has its device name at offset 0Ah of the segment that interrupt 67h
// points to. Only the segment of the vector is used, and the first differing character ends the
// test.
int detect_ems_driver() {
  RegisterBlock r;
  r.ah = 0x35;  // get the interrupt vector
  r.al = 0x67;
  call_interrupt(0x21, r, r);
  static constexpr std::string_view kName = "EMMXXXX0";
  for (size_t i = 0; i < kName.size(); ++i) {
    if (peek_far_byte(static_cast<uint16_t>(0x0A + i), r.es) != static_cast<uint8_t>(kName[i])) return 0;
  }
  return 1;
}

// Needs a driver found by detect_ems_driver, since without one interrupt 67h has no known handler.
// Both counts are in pages of 16 KB; the result is the driver's status, 0 for success.
int get_ems_free_kb(int& free_pages, int& total_pages) {
  RegisterBlock r;
  r.ah = 0x42;  // page counts
  call_interrupt(0x67, r, r);
  free_pages = (r.bh << 8) | r.bl;
  total_pages = (r.dh << 8) | r.dl;
  return r.ah;
}

int detect_cpu() {
  const pc::Machine& m = pc::machine();
  const uint16_t flags = pc::load_and_read_flags(m, 0);
  // On the 8086 family the top four flag bits read as ones even after zeros were loaded.
  if ((flags & 0xF000) == 0xF000) {
    // The 8086 family: the 80186 masks the shift count to 5 bits.
    if (pc::shift_left_by_cl(m, 0xFFFF, 0x21) != 0) return 180;
    return pc::multiply_sets_zero_flag(m, 0x40, 0x40) ? 200 : 80;
  }
  // In real mode an 80286 keeps bits 12 to 14 at zero, while an 80386 lets them be set.
  const uint16_t high = pc::load_and_read_flags(m, 0x7000);
  return (high & 0x7000) == 0 ? 280 : 380;
}

int detect_fpu() {
  const pc::Machine& m = pc::machine();
  // The stored word starts as 0, so without a coprocessor it stays 0; an initialised one writes
  // 03h into the high byte.
  uint16_t control = pc::fpu_init_and_store_control(m, 0x0000);
  if ((control >> 8) != 0x03) return 0;
  control = static_cast<uint16_t>(control & ~0x0080);
  // Bit 7 was cleared just before, and only the 8087 sets it again on the disable instruction.
  if ((pc::fpu_load_disable_and_store_control(m, control, control) & 0x0080) != 0) return 1;
  // The 80287 starts out treating plus and minus infinity as equal; the 80387 tells them apart.
  return pc::fpu_infinities_compare_equal(m) ? 2 : 3;
}

// The processor code is a multiple of 10 and the coprocessor takes the last digit: 380 + 3 = 383,
// which get_cpu_name divides back to 38 and get_fpu_name reduces to 3.
int get_cpu_fpu_code() { return detect_cpu() + detect_fpu(); }

std::string machine_type_text(int model, int submodel) {
  switch (model) {
    case 0xF8:
      if (submodel == 0x00) return "IBM PS/2 Model 80  16 Mhz";
      if (submodel == 0x01) return "IBM PS/2 Model 80\t 20 Mhz";
      return "IBM PS/2";
    case 0xF9: return "IBM PC Convertible";
    case 0xFA:
      if (submodel == 0x00) return "IBM PS/2 Model 30";
      if (submodel == 0x01) return "IBM PS/2 Model 25";
      return "IBM PS/2";
    case 0xFB:
    case 0xFE: return "IBM XT (Compatible)";
    case 0xFC:
      switch (submodel) {
        case 0x02: return "IBM XT 286";
        case 0x04: return "IBM PS/2 Model 50";
        case 0x05: return "IBM PS/2 Model 60";
        case 0x0A:
        case 0x98: return "Compaq";
        case 0xE7: return "Toshiba";
        default: return "IBM AT (Compatible)";
      }
    case 0xFD: return "IBM PCjr";
    case 0xFF: return submodel == 0xF3 ? "Epson Equity" : "IBM PC (Compatible)";
    default: {
      char text[40];
      std::snprintf(text, sizeof text, "%s (%X %X)", "IBM Compatible", model, submodel);
      return text;
    }
  }
}

// Eight characters go into a zeroed array of ten, so the text is terminated. The separators are
// forced to '/', whatever the ROM holds there.
void get_machine_type_name(std::string& out, std::string& date_out) {
  std::array<char, 10> date{};
  for (uint16_t i = 0; i < 8; ++i)
    date[i] = static_cast<char>(peek_far_byte(static_cast<uint16_t>(ROM_DATE_OFFSET + i), ROM_SEGMENT));
  date[2] = '/';
  date[5] = '/';
  date_out.assign(date.data());
  out = machine_type_text(peek_far_byte(MODEL_OFFSET, ROM_SEGMENT), peek_far_byte(SUBMODEL_OFFSET, ROM_SEGMENT));
}

void get_cpu_name(int code, std::string& out) {
  switch (code / 10) {
    case 8: out = "Intel 8088"; break;
    case 18: out = "Intel 80186"; break;
    case 20: out = "NEC V20/V30"; break;
    case 28: out = "Intel 80286"; break;
    case 38: out = "Intel 80386"; break;
    default: out = "Unknown"; break;
  }
}

void get_fpu_name(int code, std::string& out) {
  switch (code % 10) {
    case 1: out = "Intel 8087"; break;
    case 2: out = "Intel 80287"; break;
    case 3: out = "Intel 80387"; break;
    default: out = "None"; break;
  }
}

void get_video_name(int adapter, std::string& out) {
  switch (adapter) {
    case 1: out = "Monochrome Display Adapter (MDA)"; break;
    case 2: out = "Color Graphics Adapter (CGA)"; break;
    case 3: out = "Enhanced Graphics Adapter (EGA)"; break;
    case 4: out = "Multi-Color Graphics Array (MCGA)"; break;
    case 5: out = "Video Graphics Array (VGA)"; break;
    case 8: out = "Video Graphics Array (Tseng Labs VGA)"; break;
    case 16: out = "Video Graphics Array (Paradise VGA)"; break;
    case 32: out = "Video Graphics Array (Video Seven VGA)"; break;
    case 64: out = "Video Graphics Array (ATI)"; break;
    case 80: out = "Hercules Graphics Card (HGC)"; break;
    case 81: out = "Hercules Graphics Card Plus (HGC+)"; break;
    case 82: out = "Hercules InColor Card"; break;
    default: out = "None"; break;
  }
}

// The month comes first: "01/15/88" has separators at 2 and 5 and gives 1988, 1 and 15. The
// outputs are written only after validate_date accepts the values, so a failed call leaves them as
// they were.
int parse_bios_date(std::string_view text, int& year, int& month, int& day) {
  if (text.size() > 10) return -1;
  for (char c : text)
    if (!is_digit(c) && c != '-' && c != '/') return -1;
  const size_t first = text.find_first_of("-/");
  if (first != 1 && first != 2) return -1;
  const size_t second = text.find_first_of("-/", first + 1);
  if (second == std::string_view::npos || second - first - 1 < 1 || second - first - 1 > 2) return -1;
  if (text[second] != text[first]) return -1;
  const std::string_view year_text = text.substr(second + 1);
  if (year_text.empty()) return -1;
  for (char c : year_text)
    if (!is_digit(c)) return -1;  // a third separator
  auto number = [](std::string_view digits) {
    int v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
  };
  int y = number(year_text);
  if (y >= 10000) return -1;
  if (y < 100) y += 1900;
  const int m = number(text.substr(0, first));
  const int d = number(text.substr(first + 1, second - first - 1));
  if (validate_date(y, m, d) != 0) return -1;
  year = y;
  month = m;
  day = d;
  return 0;
}

// A comma goes in where the digits left are a multiple of 3: 1234567 gets one with 6 left and one
// with 3 left, giving 1,234,567. Returning out lets the call stand inside a drawing call.
std::string& format_thousands(std::string& out, uint32_t value) {
  std::string digits = std::to_string(value);
  out.clear();
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void collect_hardware_info(HardwareRecord& record) {
  int printers = 0, game_port = 0, serial = 0, diskettes = 0, video = 0, memory = 0;
  read_equipment_list(printers, game_port, serial, diskettes, video, memory);
  record.parallel_ports = static_cast<uint16_t>(printers);
  record.serial_ports = static_cast<uint16_t>(serial);
  record.diskette_drives = static_cast<uint16_t>(diskettes);
  record.total_main_memory = static_cast<uint16_t>(memory);

  record.expanded_memory = 0;
  if (detect_ems_driver() != 0) {
    int free_pages = 0, total_pages = 0;
    get_ems_free_kb(free_pages, total_pages);
    // Pages of 16 KB become kilobytes: 64 pages give 1024.
    record.expanded_memory = static_cast<uint16_t>(total_pages * 16);
  }
  record.extended_memory = static_cast<uint16_t>(get_extended_memory());
  uint32_t bytes = 0;
  get_free_memory(bytes);
  record.main_memory_available = bytes / 1024 + 9;
  record.fixed_drives = static_cast<uint16_t>(usable_drive_list().size());

  SystemInfoState& s = system_info_state();
  // -1 means the processor was not probed yet.
  if (s.cpu_code == -1) s.cpu_code = get_cpu_fpu_code();
  record.cpu_code = static_cast<uint16_t>(s.cpu_code);

  uint8_t adapter = 0, second = 0, display = 0;
  identify_display_adapter(adapter, second, display, 1);
  record.primary_video = adapter;
  record.secondary_video = second;
}

}  // namespace kv
