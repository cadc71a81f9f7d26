#include "toolkit/drive_ready.h"

#include <string>

#include "platform/dos.h"
#include "toolkit/lowlevel/critical_error_trap.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

constexpr int kReadAttempts = 3;
constexpr uint16_t kSectorParagraphs = 512 / 16;

bool is_drive_letter(char letter) { return letter >= 'A' && letter <= 'Z'; }

// Whether DOS knows the drive: get free space (function 36h) answers
// AX = FFFFh for an invalid drive.
bool is_dos_drive(char letter) {
  RegisterBlock regs;
  regs.ah = 0x36;
  regs.dl = static_cast<uint16_t>(letter - 'A' + 1);
  call_interrupt(0x21, regs, regs);
  return !(regs.ah == 0xFF && regs.al == 0xFF);
}

// The DOS memory block the BIOS reads the sector into, given back when the
// read is over.
class SectorBuffer {
 public:
  SectorBuffer() {
    RegisterBlock regs;
    regs.ah = 0x48;
    regs.bh = kSectorParagraphs >> 8;
    regs.bl = kSectorParagraphs & 0xFF;
    if (call_interrupt(0x21, regs, regs) == 0) segment_ = static_cast<uint16_t>(regs.ah << 8 | regs.al);
  }
  ~SectorBuffer() {
    if (segment_ == 0) return;
    RegisterBlock regs;
    regs.ah = 0x49;
    regs.es = segment_;
    call_interrupt(0x21, regs, regs);
  }
  SectorBuffer(const SectorBuffer&) = delete;
  SectorBuffer& operator=(const SectorBuffer&) = delete;
  uint16_t segment() const { return segment_; }

 private:
  uint16_t segment_ = 0;
};

// The trap is held exactly as long as this lives, so every way out of the
// read removes it.
class CriticalErrorTrapGuard {
 public:
  CriticalErrorTrapGuard() { critical_error_trap(0); }
  ~CriticalErrorTrapGuard() { critical_error_trap(1); }
  CriticalErrorTrapGuard(const CriticalErrorTrapGuard&) = delete;
  CriticalErrorTrapGuard& operator=(const CriticalErrorTrapGuard&) = delete;
};

// Creates the probe file only when it is not there and removes only what it
// created; a file of that name that was there is opened for writing (which
// does not truncate it) and left as it was.
int probe_drive(char letter) {
  const std::string path = std::string(1, letter) + ":\\" + PROBE_FILE_NAME;
  dos::Handle handle = 0;
  const uint16_t created = dos::create_new_file(path, 0, handle);
  if (created == dos::kOk) {
    dos::close_file(handle);
    dos::delete_file(path);
    return DRIVE_READY;
  }
  if (created != dos::kFileExists) return DRIVE_UNUSABLE;
  if (dos::open_file(path, dos::kOpenWrite, handle) != dos::kOk) return DRIVE_UNUSABLE;
  dos::close_file(handle);
  return DRIVE_READY;
}

}  // namespace

char current_drive_letter() {
  RegisterBlock regs;
  regs.ah = 0x19;
  call_interrupt(0x21, regs, regs);
  return static_cast<char>('A' + regs.al);
}

int check_drive_ready(char& drive, int test_diskette) {
  if (drive == 0) drive = current_drive_letter();
  drive = ascii_upper(drive);
  if (drive == 'A' || drive == 'B') {
    if (test_diskette == 0) return DRIVE_READY;
    switch (check_floppy_drive(drive)) {
      case FLOPPY_READ: return DRIVE_READY;
      case FLOPPY_TIME_OUT: return DRIVE_NOT_READY;
      default: return DRIVE_UNUSABLE;
    }
  }
  // A letter DOS does not know as a drive is never probed.
  if (!is_drive_letter(drive) || !is_dos_drive(drive)) return DRIVE_UNUSABLE;
  return probe_drive(drive);
}

int check_floppy_drive(char letter) {
  letter = ascii_upper(letter);
  if (!is_drive_letter(letter)) return FLOPPY_BAD_LETTER;

  SectorBuffer buffer;
  if (buffer.segment() == 0) return FLOPPY_ERROR;
  CriticalErrorTrapGuard trap;
  uint16_t result = 0;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    // BIOS disk read: one sector, track 1, sector 1, head 0. No reset between
    // attempts: a drive whose motor was still starting answers the next one.
    RegisterBlock regs;
    regs.ah = 0x02;
    regs.al = 1;
    regs.ch = 1;
    regs.cl = 1;
    regs.dh = 0;
    regs.dl = static_cast<uint16_t>(letter - 'A');
    regs.es = buffer.segment();
    call_interrupt(0x13, regs, regs);
    result = static_cast<uint16_t>(regs.ah << 8 | regs.al);
    if (result == 0x0001) break;
  }
  if (result & 0x8000) return FLOPPY_TIME_OUT;
  if (result > 1) return FLOPPY_ERROR;
  return FLOPPY_READ;
}

}  // namespace kv
