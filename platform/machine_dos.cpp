// The register-only DOS functions of int 21h. Functions that take a pointer
// (paths, buffers) are the typed functions of dos.h.

#include "platform/bios_data.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace pc {

namespace {
constexpr uint16_t kInvalidBlock = 9;  // invalid memory block address
}  // namespace

bool Machine::dos_services(Registers& r) {
  uint16_t err = 0;
  switch (r.ah()) {
    case 0x0E:
      r.set_al(dos::select_drive(r.dl()));
      return true;
    case 0x19:
      r.set_al(dos::current_drive());
      return true;
    case 0x25:
      set_vector(r.al(), make_far(r.ds, r.dx));
      return true;
    case 0x35: {
      FarPtr v = vector(r.al());
      r.es = far_segment(v);
      r.bx = far_offset(v);
      return true;
    }
    case 0x2A: {
      // One reading supplies all four fields, so the weekday always matches the date even if
      // midnight passes during the call.
      ClockReading now = clock_->now();
      r.cx = now.year;
      r.set_dh(now.month);
      r.set_dl(now.day);
      r.set_al(now.weekday);
      return true;
    }
    case 0x2C: {
      // The console is told before the clock is read, so the time returned is the one after that
      // call.
      console_->clock_read(*this);
      ClockReading now = clock_->now();
      r.set_ch(now.hour);
      r.set_cl(now.minute);
      r.set_dh(now.second);
      r.set_dl(now.hundredths);
      return true;
    }
    case 0x30:
      // The major version goes in the low byte: DOS 5.0 gives AX = 0005h.
      r.set_al(profile.dos_major);
      r.set_ah(profile.dos_minor);
      r.bx = 0xFF00;  // MS-DOS, serial number 0
      r.cx = 0;
      return true;
    case 0x33:
      switch (r.al()) {
        case 0x00: r.set_dl(dos_break ? 1 : 0); return true;
        case 0x01: dos_break = r.dl() != 0; return true;
        case 0x05:  // boot drive, from DOS 4 on
          if (profile.dos_major < 4) {
            r.set_al(0xFF);
            return true;
          }
          // Drives count from 1 here, whereas functions 0Eh and 19h count A: as 0.
          r.set_dl(3);  // C:
          return true;
        default: r.set_al(0xFF); return true;
      }
    case 0x36: {
      dos::FreeSpace space;
      // This function signals a bad drive with AX = FFFFh instead of an error code. On success AX
      // * BX * CX is the free space in bytes: 8 sectors, 1000 clusters and 512 bytes give
      // 4,096,000.
      if (dos::free_space(r.dl(), space) != dos::kOk) {
        r.ax = 0xFFFF;
        return true;
      }
      r.ax = space.sectors_per_cluster;
      r.bx = space.free_clusters;
      r.cx = space.bytes_per_sector;
      r.dx = space.total_clusters;
      return true;
    }
    case 0x3E:
      err = dos::close_file(static_cast<dos::Handle>(r.bx));
      if (err) r.fail(err);
      return true;
    case 0x42: {
      uint32_t position = 0;
      // CX:DX is a signed distance, so a seek can go backwards: CX = FFFFh with DX = FFF0h is -16.
      int32_t offset = static_cast<int32_t>((static_cast<uint32_t>(r.cx) << 16) | r.dx);
      err = dos::seek_file(static_cast<dos::Handle>(r.bx), offset, r.al(), position);
      if (err) {
        r.fail(err);
      } else {
        // The new position returns in DX:AX, high word first: 12345h gives DX = 1 and AX = 2345h.
        r.dx = static_cast<uint16_t>(position >> 16);
        r.ax = static_cast<uint16_t>(position);
      }
      return true;
    }
    case 0x44: {
      if (r.al() != 0x00) {
        r.fail(dos::kInvalidFunction);
        return true;
      }
      uint16_t info = 0;
      err = dos::device_info(static_cast<dos::Handle>(r.bx), info);
      if (err) {
        r.fail(err);
      } else {
        r.dx = info;
      }
      return true;
    }
    case 0x48: {
      uint16_t largest = 0;
      uint16_t segment = allocate_paragraphs(r.bx, largest);
      // Segment 0 stands for failure. BX then carries the largest block that would fit, which a
      // program can learn on purpose by asking for FFFFh paragraphs.
      if (segment == 0) {
        r.fail(dos::kNotEnoughMemory);
        r.bx = largest;
      } else {
        r.ax = segment;
      }
      return true;
    }
    case 0x49:
      if (!free_paragraphs(r.es)) r.fail(kInvalidBlock);
      return true;
    case 0x4A: {
      // Checked first because resize_paragraphs returns only a bool: without this, a wrong segment
      // would be reported as a lack of memory.
      if (!is_memory_block(r.es)) {
        r.fail(kInvalidBlock);
        return true;
      }
      uint16_t largest = 0;
      if (!resize_paragraphs(r.es, r.bx, largest)) {
        r.fail(dos::kNotEnoughMemory);
        r.bx = largest;
      }
      return true;
    }
    case 0x4C:
      // Leaves by throwing ProgramExit, so control does not run on into the next case.
      dos::terminate(r.al());
    case 0x4D:
      r.ax = 0;
      return true;
    case 0x57: {
      // Loaded from the registers for the set call; the get call overwrites them, and CX and DX
      // change only when it succeeds.
      uint16_t time = r.cx, date = r.dx;
      if (r.al() == 0x00) {
        err = dos::get_file_time(static_cast<dos::Handle>(r.bx), time, date);
        if (!err) {
          r.cx = time;
          r.dx = date;
        }
      } else if (r.al() == 0x01) {
        err = dos::set_file_time(static_cast<dos::Handle>(r.bx), time, date);
      } else {
        err = dos::kInvalidFunction;
      }
      if (err) r.fail(err);
      return true;
    }
    case 0x5C: {
      // Both values are 32 bits wide with the high word first: offset in CX:DX, length in SI:DI.
      uint32_t offset = (static_cast<uint32_t>(r.cx) << 16) | r.dx;
      uint32_t length = (static_cast<uint32_t>(r.si) << 16) | r.di;
      auto h = static_cast<dos::Handle>(r.bx);
      if (r.al() == 0x00) {
        err = dos::lock_region(h, offset, length);
      } else if (r.al() == 0x01) {
        err = dos::unlock_region(h, offset, length);
      } else {
        err = dos::kInvalidFunction;
      }
      if (err) r.fail(err);
      return true;
    }
    case 0x62:
      r.bx = kPspSegment;
      return true;
    default:
      return false;
  }
}

}  // namespace pc
