#include "platform/machine.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/bios_data.h"
#include "platform/dos.h"
#include "platform/dos_kernel.h"

namespace pc {

namespace {

constexpr uint16_t kStubBase = 0xE000;      // F000:E000 + n: one stub byte per vector
constexpr uint16_t kBiosDummyIret = 0xFF53;  // where the BIOS points int 1Bh
constexpr uint8_t kOpIret = 0xCF;
constexpr uint8_t kOpServiceStub = 0xF4;

bool builtin_number(uint8_t n) {
  switch (n) {
    case 0x00:  // divide error: used by the shell to read segment registers; a no-op here
    case 0x10: case 0x11: case 0x12: case 0x13: case 0x15: case 0x16: case 0x17:
    case 0x1A: case 0x21: case 0x23: case 0x24: case 0x2F: case 0x67:
      return true;
    default:
      return false;
  }
}

// Adapters that come up in mode 7 at B000h. An MCGA has no mode 7: on a
// monochrome display it shows its colour modes in shades of grey.
bool starts_in_mode_7(Adapter a) { return is_mono_adapter(a) && a != Adapter::MCGAMono; }

bool has_at_bios(uint8_t model_byte) {
  switch (model_byte) {
    case 0xFF: case 0xFE: case 0xFD: case 0xFB: case 0xFA: case 0xF9: return false;
    default: return true;
  }
}

uint64_t next_machine_serial() {
  static uint64_t last = 0;
  return ++last;
}

std::unique_ptr<Machine>& current_machine() {
  static std::unique_ptr<Machine> m;
  return m;
}

}  // namespace

Machine::Machine(MachineProfile p, std::unique_ptr<Clock> clock)
    : Machine(std::move(p), std::move(clock), dos::Settings::from_environment()) {}

Machine::Machine(MachineProfile p, std::unique_ptr<Clock> clock, const dos::Settings& settings)
    : profile(std::move(p)),
      serial_(next_machine_serial()),
      clock_(std::move(clock)),
      console_(std::make_unique<HostConsole>()) {
  init_memory();
  // The program's work starts now: a screen it draws at once is shown at
  // its first wait, as a whole.
  shown_at_us_ = clock_->elapsed_us();
  dos_ = std::make_unique<dos::Kernel>(*this, settings);
  memory.set_tick_read_hook([this](uint32_t) {
    update_ticks();
    watches_ticks_ = true;
    console_->clock_read(*this);
  });
}

Machine::~Machine() = default;

void Machine::set_clock(std::unique_ptr<Clock> clock) {
  clock_ = std::move(clock);
  tick_day_ = kNoTickDay;  // a new clock is no passing of midnight
  shown_at_us_ = clock_->elapsed_us();
  update_ticks();
}

void Machine::set_console(std::unique_ptr<HostConsole> console) {
  console_ = console ? std::move(console) : std::make_unique<HostConsole>();
}

void Machine::set_dos_settings(const dos::Settings& settings) {
  dos_ = std::make_unique<dos::Kernel>(*this, settings);
}

void Machine::set_mouse_present(bool present) {
  mouse.installed = present;
  if (present) mouse.reset();
  memory.write8(linear_address(make_far(kRomSegment, kStubBase + 0x33)),
                present ? kOpServiceStub : kOpIret);
}

void Machine::init_memory() {
  active_adapter_ = profile.adapter;
  // Interrupt vectors: every vector points at its stub in the ROM segment.
  // A stub holds IRET unless the layer serves that interrupt.
  for (int n = 0; n < 256; ++n) {
    uint8_t number = static_cast<uint8_t>(n);
    memory.write8(linear_address(make_far(kRomSegment, static_cast<uint16_t>(kStubBase + n))),
                  builtin_number(number) ? kOpServiceStub : kOpIret);
    set_vector(number, default_vector(number));
  }
  memory.write8(linear_address(make_far(kRomSegment, kBiosDummyIret)), kOpIret);
  set_mouse_present(profile.mouse);

  // Equipment word.
  uint16_t equipment = 0;
  if (profile.diskettes > 0) equipment |= 0x0001 | static_cast<uint16_t>(((profile.diskettes - 1) & 3) << 6);
  if (profile.coprocessor != Coprocessor::None) equipment |= 0x0002;
  Adapter a = profile.adapter;
  bool starts_mono = starts_in_mode_7(a);
  if (starts_mono) {
    // 80x25 monochrome: an MDA or Hercules card, and an EGA or VGA on a
    // monochrome display, whose BIOS sets these bits so that software finds
    // its video memory at B000h.
    equipment |= 0x0030;
  } else if (a == Adapter::CGA) {
    equipment |= 0x0020;
  }
  // A colour EGA, VGA or MCGA has its own BIOS: initial video bits 00b.
  equipment |= static_cast<uint16_t>((profile.serial_ports & 7) << 9);
  if (profile.game_port) equipment |= 0x1000;
  equipment |= static_cast<uint16_t>((profile.printers & 3) << 14);
  memory.write16(bda::kEquipment, equipment);
  memory.write16(bda::kMemoryKb, profile.conventional_kb);

  // Keyboard ring.
  memory.write16(bda::kKeyboardStart, 0x001E);
  memory.write16(bda::kKeyboardEnd, 0x003E);
  memory.write16(bda::kKeyboardHead, 0x001E);
  memory.write16(bda::kKeyboardTail, 0x001E);
  memory.write8(bda::kShiftFlags, 0);

  // ROM date and model bytes.
  for (size_t i = 0; i < 8; ++i) {
    char c = i < profile.rom_date.size() ? profile.rom_date[i] : ' ';
    memory.write8(bda::kRomDate + static_cast<uint32_t>(i), static_cast<uint8_t>(c));
  }
  memory.write8(bda::kModelByte, profile.model_byte);
  memory.write8(bda::kSubmodelByte, profile.submodel_byte);

  write_own_block();

  // Video: text mode 7 on an adapter with a monochrome display, else 3.
  init_video_bda(starts_mono ? 7 : 3);
  update_ticks();
}

FarPtr Machine::vector(uint8_t number) const {
  uint32_t at = static_cast<uint32_t>(number) * 4;
  return make_far(memory.read16(at + 2), memory.read16(at));
}

void Machine::set_vector(uint8_t number, FarPtr address) {
  uint32_t at = static_cast<uint32_t>(number) * 4;
  memory.write16(at, far_offset(address));
  memory.write16(at + 2, far_segment(address));
}

FarPtr Machine::default_vector(uint8_t number) const {
  if (number == 0x1B) return make_far(kRomSegment, kBiosDummyIret);
  return make_far(kRomSegment, static_cast<uint16_t>(kStubBase + number));
}

FarPtr Machine::register_host_handler(HostHandler handler) {
  uint16_t offset = static_cast<uint16_t>(host_handlers_.size() * 4);
  host_handlers_.push_back(std::move(handler));
  FarPtr at = make_far(kHostHandlerSegment, offset);
  // The stub bytes a program may read or patch: a far jump opcode, so the
  // first bytes are never taken for an IRET.
  memory.write8(linear_address(at), 0xEA);
  memory.write8(linear_address(at) + 1, 0x00);
  return at;
}

bool Machine::invoke(FarPtr address, uint8_t number, Registers& r) {
  if (far_segment(address) == kHostHandlerSegment && far_offset(address) % 4 == 0) {
    size_t index = far_offset(address) / 4;
    if (index < host_handlers_.size()) {
      host_handlers_[index](r);
      return true;
    }
  }
  if (address == default_vector(number)) {
    uint8_t stub = memory.read8(linear_address(address));
    if (stub == kOpIret) return number == 0x1B || number == 0x33;  // an IRET returns at once
    return builtin_service(number, r);
  }
  // A vector pointing at an IRET returns at once; anything else is code the
  // layer cannot run.
  return memory.read8(linear_address(address)) == kOpIret;
}

bool Machine::interrupt(uint8_t number, Registers& r) {
  note_service();
  return invoke(vector(number), number, r);
}

bool Machine::builtin_service(uint8_t number, Registers& r) {
  switch (number) {
    case 0x00: return true;
    case 0x10: return bios_video(r);
    case 0x11: r.ax = memory.read16(bda::kEquipment); return true;
    case 0x12: r.ax = memory.read16(bda::kMemoryKb); return true;
    case 0x13: return bios_disk(r);
    case 0x15: return bios_system(r);
    case 0x16: return bios_keyboard(r);
    case 0x17: return bios_printer(r);
    case 0x1A: return bios_time(r);
    case 0x21: return dos_services(r);
    case 0x23: return true;  // DOS's Ctrl-C default: the break is handled by the host terminal
    case 0x24:
      // DOS's own critical-error handler would ask Abort, Retry, Ignore,
      // Fail. Nothing prompts here: the call fails.
      r.set_al(3);
      return true;
    case 0x2F: return multiplex(r);
    case 0x33:
      if (!mouse.installed) return true;
      mouse.service(r);
      return true;
    case 0x67:
      r.set_ah(0x84);  // no expanded-memory manager: function not defined
      return true;
    default: return false;
  }
}

uint16_t Machine::raise_critical_error(uint8_t info, uint8_t drive, uint8_t error, bool* ignored) {
  if (ignored) *ignored = false;
  Registers r;
  r.ax = static_cast<uint16_t>((info << 8) | drive);
  r.di = error;
  r.carry = false;
  interrupt(0x24, r);
  // A handler that sets the carry flag returns straight into the program
  // with its AX as the failing call's error.
  if (r.carry) return r.ax;
  switch (r.al()) {
    case 0:  // ignore: the call pretends to succeed
      if (ignored) *ignored = true;
      return dos::kOk;
    case 2: dos::terminate(2);
    case 3:
      // Fail. Without a handler of the program's own, the call reports the
      // error DOS maps the critical error to (19 write-protected ... 31).
      if (vector(0x24) == default_vector(0x24)) return static_cast<uint16_t>(19 + (error & 0x0F));
      return dos::kFailOnInt24;
    default: return static_cast<uint16_t>(19 + (error & 0x0F));  // retry is not offered
  }
}

void Machine::set_multiplex_handler(uint8_t ah, MultiplexHandler handler) {
  if (handler) {
    multiplex_handlers_[ah] = std::move(handler);
  } else {
    multiplex_handlers_.erase(ah);
  }
}

bool Machine::multiplex(Registers& r) {
  if (r.ax == 0x1680) {
    // Release the time slice: an idle program waits here for input.
    idle_wait();
    r.set_al(0);
    return true;
  }
  auto it = multiplex_handlers_.find(r.ah());
  if (it != multiplex_handlers_.end() && it->second(r)) return true;
  // Nothing installed for this AH: the call comes back unchanged, so an
  // install check (AL = 0) answers 0, not installed.
  return true;
}

void Machine::present_screen() {
  console_->present(*this);
  shown_generation_ = display_generation();
  shown_at_us_ = clock_->elapsed_us();
}

bool Machine::wait_for_input(int timeout_ms) {
  present_screen();
  bool alive = console_->pump(*this, timeout_ms);
  update_ticks();
  // The program works again from now: what it draws in answer to a key is
  // shown at its next wait, unless that work goes on long.
  shown_at_us_ = clock_->elapsed_us();
  return alive;
}

int Machine::idle_timeout_ms(bool* timing) {
  ClockReading now = clock_->now();
  if (timing) *timing = watches_ticks_ || speaker.sounding;
  const bool by_ticks = watches_ticks_ || mouse.buttons() != 0 || speaker.sounding;
  watches_ticks_ = false;
  // A millisecond past the moment, so the clock reads the new value.
  constexpr int kPast = 1;
  const uint32_t hundredths = ((now.hour * 60u + now.minute) * 60u + now.second) * 100u + now.hundredths;
  if (!by_ticks) return (100 - now.hundredths) * 10 + kPast;
  const uint64_t tick = uint64_t{hundredths} * bda::kTicksPerDay / 8640000u;
  const uint64_t next_tick_hundredths = ((tick + 1) * 8640000u + bda::kTicksPerDay - 1) / bda::kTicksPerDay;
  return static_cast<int>(next_tick_hundredths - hundredths) * 10 + kPast;
}

void Machine::idle_wait() {
  bool timing = false;
  const int timeout = idle_timeout_ms(&timing);
  if (wait_for_input(timeout) || peek_key()) return;
  // Input has ended for good. A program that times something (a tone, a
  // pause) waits for the clock, not for a key: it sleeps on.
  if (!timing) throw InputClosed{};
  clock_->sleep_ms(timeout);
  update_ticks();
}

// ---- Keyboard ring ------------------------------------------------------------

bool Machine::push_key(uint16_t key_word) {
  uint16_t start = memory.read16(bda::kKeyboardStart);
  uint16_t end = memory.read16(bda::kKeyboardEnd);
  uint16_t head = memory.read16(bda::kKeyboardHead);
  uint16_t tail = memory.read16(bda::kKeyboardTail);
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next >= end) next = start;
  if (next == head) return false;
  memory.write16(0x400u + tail, key_word);
  memory.write16(bda::kKeyboardTail, next);
  return true;
}

std::optional<uint16_t> Machine::peek_key() const {
  uint16_t head = memory.read16(bda::kKeyboardHead);
  uint16_t tail = memory.read16(bda::kKeyboardTail);
  if (head == tail) return std::nullopt;
  return memory.read16(0x400u + head);
}

std::optional<uint16_t> Machine::pop_key() {
  auto key = peek_key();
  if (!key) return key;
  uint16_t start = memory.read16(bda::kKeyboardStart);
  uint16_t end = memory.read16(bda::kKeyboardEnd);
  uint16_t next = static_cast<uint16_t>(memory.read16(bda::kKeyboardHead) + 2);
  if (next >= end) next = start;
  memory.write16(bda::kKeyboardHead, next);
  return key;
}

void Machine::flush_keys() { memory.write16(bda::kKeyboardHead, memory.read16(bda::kKeyboardTail)); }

size_t Machine::keys_waiting() const {
  uint16_t start = memory.read16(bda::kKeyboardStart);
  uint16_t end = memory.read16(bda::kKeyboardEnd);
  uint16_t head = memory.read16(bda::kKeyboardHead);
  uint16_t tail = memory.read16(bda::kKeyboardTail);
  int n = tail >= head ? tail - head : (end - start) - (head - tail);
  return static_cast<size_t>(n / 2);
}

bool Machine::bios_keyboard(Registers& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10: {
      closed_key_checks_ = 0;
      while (!peek_key()) idle_wait();
      r.ax = *pop_key();
      return true;
    }
    case 0x01:
    case 0x11: {
      if (!peek_key()) {
        // With input ended for good, a program that asks again and again,
        // doing nothing else, waits for a key that cannot come.
        constexpr int kChecksBeforeEnd = 1000;
        bool alive = console_->pump(*this, 0);
        if (alive || peek_key() || dos_work_ != dos_work_at_key_check_) closed_key_checks_ = 0;
        dos_work_at_key_check_ = dos_work_;
        if (!alive && !peek_key() && ++closed_key_checks_ >= kChecksBeforeEnd) throw InputClosed{};
      }
      auto key = peek_key();
      r.zero = !key;
      // AX is 0 with no key waiting, so callers that cannot see the zero
      // flag (a register block has none) can tell.
      r.ax = key ? *key : 0;
      return true;
    }
    case 0x02:
      r.set_al(memory.read8(bda::kShiftFlags));
      return true;
    case 0x12:
      r.set_al(memory.read8(bda::kShiftFlags));
      r.set_ah(memory.read8(bda::kShiftFlags2));
      return true;
    case 0x05:
      r.set_al(push_key(r.cx) ? 0 : 1);
      return true;
    default:
      return false;
  }
}

// ---- Time ---------------------------------------------------------------------

void Machine::update_ticks() {
  ClockReading now = clock_->now();
  uint64_t hundredths = ((now.hour * 60u + now.minute) * 60u + now.second) * 100u + now.hundredths;
  uint32_t ticks = static_cast<uint32_t>(hundredths * bda::kTicksPerDay / 8640000u);
  // The BIOS sets the flag when its count passes midnight; a clock that is
  // put back within the day does not.
  int64_t day = days_from_civil(now.year, now.month, now.day);
  if (tick_day_ != kNoTickDay && day > tick_day_) memory.write8(bda::kMidnight, 1);
  tick_day_ = day;
  memory.write32(bda::kTicks, ticks);
}

namespace {
uint8_t to_bcd(int v) { return static_cast<uint8_t>(((v / 10) << 4) | (v % 10)); }
}  // namespace

bool Machine::bios_time(Registers& r) {
  switch (r.ah()) {
    case 0x00: {
      // Count and flag from one refresh, so a caller that advances its date
      // on the flag gets the count after midnight with it.
      update_ticks();
      auto raw = std::as_const(memory).bytes();
      r.cx = static_cast<uint16_t>(raw[bda::kTicks + 2] | (raw[bda::kTicks + 3] << 8));
      r.dx = static_cast<uint16_t>(raw[bda::kTicks] | (raw[bda::kTicks + 1] << 8));
      r.set_al(raw[bda::kMidnight]);
      memory.write8(bda::kMidnight, 0);
      return true;
    }
    case 0x02: {
      ClockReading now = clock_->now();
      r.set_ch(to_bcd(now.hour));
      r.set_cl(to_bcd(now.minute));
      r.set_dh(to_bcd(now.second));
      r.set_dl(0);
      r.carry = false;
      return true;
    }
    case 0x04: {
      ClockReading now = clock_->now();
      r.set_ch(to_bcd(now.year / 100));
      r.set_cl(to_bcd(now.year % 100));
      r.set_dh(to_bcd(now.month));
      r.set_dl(to_bcd(now.day));
      r.carry = false;
      return true;
    }
    default:
      return false;
  }
}

// ---- System services (int 15h) and printers (int 17h) --------------------------

bool Machine::bios_system(Registers& r) {
  switch (r.ah()) {
    case 0x88:
      // Extended memory exists from the AT on; the BIOS of an 8088 or 8086
      // machine (PC, XT, PCjr, Convertible, PS/2 Models 25 and 30) does not
      // know the function.
      if (!has_at_bios(profile.model_byte)) break;
      r.ax = profile.extended_kb;
      r.carry = false;
      return true;
    default:
      break;
  }
  r.set_ah(0x86);  // function not supported
  r.carry = true;
  return true;
}

bool Machine::bios_printer(Registers& r) {
  uint16_t port = r.dx;
  if (port > 2 || port >= profile.printers) {
    r.set_ah(0x00);
    return true;
  }
  switch (r.ah()) {
    case 0x00:
      r.set_ah(dos_->printer_write(port, r.al()) ? 0x90 : 0x29);
      return true;
    case 0x01:
    case 0x02:
      // Ready: not busy and selected. Without a printer behind the port:
      // time-out, I/O error and out of paper. A program that polls the
      // status waits for the printer by the clock, not for a key.
      watches_ticks_ = true;
      r.set_ah(dos_->printer_configured(port) ? 0x90 : 0x29);
      return true;
    default:
      return false;
  }
}

bool Machine::bios_disk(Registers& r) {
  uint8_t drive = r.dl();
  switch (r.ah()) {
    case 0x00:
    case 0x02:
    case 0x04: {
      if (drive >= 0x80) {
        // Hard disks answer; the system never reads them through the BIOS.
        r.set_ah(0);
        r.carry = false;
        return true;
      }
      dos::MediaState state = drive < 2 ? dos_->diskette_media(static_cast<char>('A' + drive))
                                         : dos::MediaState::Absent;
      if (state == dos::MediaState::Ready) {
        uint8_t count = r.ah() == 0x00 ? 0 : r.al();
        r.ax = count;
        r.carry = false;
      } else if (state == dos::MediaState::Unreadable) {
        r.ax = 0x0400;  // sector not found
        r.carry = true;
      } else {
        r.ax = 0x8000;  // time-out: no diskette in the drive
        r.carry = true;
      }
      return true;
    }
    default:
      return false;
  }
}

// ---- Conventional memory ------------------------------------------------------------

uint32_t Machine::memory_top() const {
  // The paragraph above conventional memory: the BIOS memory size, at most
  // 640 KB, and never below the end of the program's own block.
  uint32_t top = static_cast<uint32_t>(profile.conventional_kb) * 64;
  uint32_t own_end = static_cast<uint32_t>(kPspSegment) + own_paragraphs_;
  return std::clamp<uint32_t>(top, own_end, 0xA000);
}

void Machine::write_own_block() {
  // The program's memory control block and the PSP's word at offset 2: the
  // segment just past the memory the program owns.
  uint32_t mcb = static_cast<uint32_t>(kPspSegment - 1) * 16;
  memory.write8(mcb, 'Z');
  memory.write16(mcb + 1, kPspSegment);
  memory.write16(mcb + 3, own_paragraphs_);
  memory.write16(static_cast<uint32_t>(kPspSegment) * 16 + 2,
                 static_cast<uint16_t>(kPspSegment + own_paragraphs_));
}

bool Machine::is_memory_block(uint16_t segment) const {
  return segment == kPspSegment || memory_blocks_.count(segment) == 1;
}

uint16_t Machine::allocate_paragraphs(uint16_t paragraphs, uint16_t& largest_free) {
  // First fit over the free gaps between blocks, above the program's own.
  const uint32_t top = memory_top();
  uint32_t at = static_cast<uint32_t>(kPspSegment) + own_paragraphs_;
  uint32_t best = 0;
  for (auto [segment, size] : memory_blocks_) {
    uint32_t gap = segment > at ? segment - at : 0;
    if (gap >= paragraphs && paragraphs > 0) {
      memory_blocks_[static_cast<uint16_t>(at)] = paragraphs;
      return static_cast<uint16_t>(at);
    }
    best = std::max(best, gap);
    at = static_cast<uint32_t>(segment) + size;
  }
  uint32_t gap = top > at ? top - at : 0;
  if (gap >= paragraphs && paragraphs > 0) {
    memory_blocks_[static_cast<uint16_t>(at)] = paragraphs;
    return static_cast<uint16_t>(at);
  }
  best = std::max(best, gap);
  largest_free = static_cast<uint16_t>(best);
  return 0;
}

// The program's own block stays while it runs; only allocated blocks are
// given back.
bool Machine::free_paragraphs(uint16_t segment) { return memory_blocks_.erase(segment) == 1; }

bool Machine::resize_paragraphs(uint16_t segment, uint16_t paragraphs, uint16_t& largest_free) {
  uint32_t limit = memory_top();
  if (segment == kPspSegment) {
    // A program shrinks (or grows) its own block, as a run-time library
    // does at start-up, up to the first block allocated above it.
    if (!memory_blocks_.empty()) limit = memory_blocks_.begin()->first;
    uint32_t room = limit - segment;
    if (paragraphs > room) {
      largest_free = static_cast<uint16_t>(room);
      return false;
    }
    own_paragraphs_ = paragraphs;
    write_own_block();
    return true;
  }
  auto it = memory_blocks_.find(segment);
  if (it == memory_blocks_.end()) return false;
  auto next = std::next(it);
  if (next != memory_blocks_.end()) limit = next->first;
  uint32_t room = limit - segment;
  if (paragraphs > room) {
    largest_free = static_cast<uint16_t>(room);
    return false;
  }
  it->second = paragraphs;
  return true;
}

// ---- The machine of this process ------------------------------------------------------

Machine& machine() {
  auto& m = current_machine();
  if (!m) m = std::make_unique<Machine>();
  return *m;
}

Machine& install_machine(std::unique_ptr<Machine> m) {
  current_machine() = std::move(m);
  return machine();
}

}  // namespace pc
