// Files by handle: open, create, read, write, seek, times, device
// information and close, over host file descriptors and the character
// devices NUL, PRN/LPTn, CON and AUX.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/bios_data.h"
#include "platform/dos_host_files.h"
#include "platform/dos_state.h"
#include "platform/machine.h"

namespace dos {

namespace {

// Device information words (function 4400h): bit 7 a device, bit 0/1 the
// console's input/output, bit 2 the null device.
constexpr uint16_t kInfoConsole = 0x80D3;
constexpr uint16_t kInfoAux = 0x80C0;
constexpr uint16_t kInfoNul = 0x80C4;
constexpr uint16_t kInfoPrinter = 0xA0C0;
// Bit 6 stays set until something is written through the handle: device_info reports 0042h for an
// unwritten file on drive C and 0002h after a write.
constexpr uint16_t kInfoNotWritten = 0x0040;

// A number outside the table and a closed slot both give nullptr, so callers answer kInvalidHandle
// after one test. The pointer leads into the table itself, so what a caller changes through it
// stays.
OpenFile* file_of(Kernel::State& k, Handle handle) {
  if (handle < 0 || handle >= kHandleLimit) return nullptr;
  OpenFile& f = k.handles[static_cast<size_t>(handle)];
  return f.kind == HandleKind::Closed ? nullptr : &f;
}

// Finds the lowest closed slot, starting at kFirstFileHandle so that the standard handles below it
// are not given out here. Nothing is reserved: the slot is taken once the caller stores an
// OpenFile there. A full table gives -1.
int free_handle(const Kernel::State& k) {
  for (int h = kFirstFileHandle; h < kHandleLimit; ++h) {
    if (k.handles[static_cast<size_t>(h)].kind == HandleKind::Closed) return h;
  }
  return -1;
}

int host_access_flags(uint8_t access) {
  switch (access) {
    case kOpenWrite: return O_WRONLY;
    case kOpenReadWrite: return O_RDWR;
    default: return O_RDONLY;
  }
}

uint16_t open_device(Kernel::State& k, names::Device device, uint8_t access, Handle& handle) {
  int slot = free_handle(k);
  if (slot < 0) return kTooManyOpenFiles;
  OpenFile f;
  f.access = access;
  if (device == names::Device::Nul) {
    f.kind = HandleKind::Nul;
  } else if (device == names::Device::Con) {
    f.kind = HandleKind::Console;
  } else if (device == names::Device::Aux) {
    f.kind = HandleKind::Aux;
  } else {
    f.kind = HandleKind::Printer;
    f.printer = names::printer_port(device);
    // Marks a printer opened by name; close_handle looks for this mark to learn whether another
    // handle still needs the print job.
    f.printer_job = true;
  }
  k.handles[static_cast<size_t>(slot)] = f;
  handle = static_cast<Handle>(slot);
  return kOk;
}

uint16_t open_host(Kernel::State& k, const Resolved& r, int flags, uint8_t access, Handle& handle) {
  // The slot is found before the host is touched, so a full handle table cannot leave a file newly
  // created or emptied by O_TRUNC.
  int slot = free_handle(k);
  if (slot < 0) return kTooManyOpenFiles;
  // A fifo or device named through a link must not block the open.
  bool special = r.entry && r.entry->kind == EntryKind::Other;
  // O_CLOEXEC keeps the descriptor out of a program started by execve, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  int fd = ::open(r.host.c_str(), flags | O_CLOEXEC | O_NOCTTY | (special ? O_NONBLOCK : 0), 0666);
  if (fd < 0) return error_from_errno(errno);
  struct stat st{};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // The error is saved before close, which may change errno. Because st starts zeroed, a failed
    // fstat is not mistaken for a directory.
    int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return error_from_errno(error);
  }
  // Only the open must not wait; reads and writes that follow block as usual.
  if (special) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  OpenFile f;
  f.kind = HandleKind::File;
  f.fd = fd;
  f.access = access;
  f.regular = S_ISREG(st.st_mode);
  f.drive = r.path.drive;
  k.handles[static_cast<size_t>(slot)] = f;
  handle = static_cast<Handle>(slot);
  return kOk;
}

// Serves both create calls; exclusive makes an existing name an error instead of emptying the
// file. The refusals come before open_host because O_TRUNC destroys the old contents as soon as
// the open succeeds.
uint16_t create(std::string_view path, uint16_t attributes, bool exclusive, Handle& handle) {
  Kernel::State& k = kernel_state();
  Resolved r;
  if (uint16_t error = resolve(k, path, Access::Write, false, r); error != kOk) return error;
  if (r.device != names::Device::None) {
    return exclusive ? uint16_t{kFileExists} : open_device(k, r.device, kOpenReadWrite, handle);
  }
  if (r.root) return kAccessDenied;
  if (r.entry && exclusive) return kFileExists;
  if (r.entry && r.entry->kind == EntryKind::Directory) return kAccessDenied;
  if (folder_read_only(r.folder)) return kAccessDenied;
  if (r.entry) {
    struct stat st{};
    // The host lets a privileged user open a read-only file for writing, so the mode is tested
    // here. If stat fails, the open below reports the reason.
    if (stat(r.host.c_str(), &st) == 0 && read_only(st)) return kAccessDenied;
  }
  if ((attributes & (kAttrVolume | kAttrDirectory)) != 0) return kAccessDenied;
  int flags = O_RDWR | O_CREAT | (exclusive ? O_EXCL : O_TRUNC);
  bool is_new = !r.entry;
  HostFolderCache::Change change;
  // The folder cache is told before the host folder changes and again once the new name exists.
  // Emptying an existing file changes no name, so it needs neither step.
  if (is_new) change = k.folders.begin_change(r.folder);
  if (uint16_t error = open_host(k, r, flags, kOpenReadWrite, handle); error != kOk) return error;
  std::string_view new_name = std::string_view(r.host).substr(r.host.find_last_of('/') + 1);
  if (is_new) k.folders.commit_change(change, {}, new_name);
  OpenFile& f = k.handles[static_cast<size_t>(handle)];
  // DOS gives the new file the attributes asked for (archive always); the
  // handle stays read-write even for a read-only file.
  int error = 0;
  if (f.regular && is_new && names::is_program_name(r.path.parts.back())) {
    // DOS runs any .COM or .EXE file: a new one may be run on the host too,
    // by whoever may read it.
    struct stat st{};
    // Each read bit is copied to the execute bit of the same class: 0644 becomes 0755, and 0600
    // becomes 0700. A failure here does not fail the create.
    if (fstat(f.fd, &st) == 0) fchmod(f.fd, st.st_mode | ((st.st_mode & 0444) >> 2));
  }
  if (f.regular) {
    // The attribute byte is stored while the file is still writable, since setting an extended
    // attribute can require the write permission that the next step takes away.
    error = store_attribute_bits(r.host, false, static_cast<uint8_t>(attributes | kAttrArchive));
    if (error == 0 && (attributes & kAttrReadOnly)) {
      struct stat st{};
      // Clearing the write bits turns 0644 into 0444. The open descriptor keeps its write access,
      // because the host checks permission at the open.
      if (fstat(f.fd, &st) != 0 || fchmod(f.fd, st.st_mode & ~static_cast<mode_t>(0222)) != 0) error = errno;
    }
  }
  if (error != 0) {
    ::close(f.fd);
    f = OpenFile{};
    // Only a file made by this call is removed again. Its creation was already committed to the
    // folder cache, so the removal is a second change, with the name now given as the one that
    // goes.
    if (is_new) {
      change = k.folders.begin_change(r.folder);
      if (::unlink(r.host.c_str()) == 0) k.folders.commit_change(change, new_name, {});
    }
    return error_from_errno(error);
  }
  return kOk;
}

// Sends bytes to the screen through the video BIOS teletype service, as
// DOS's console driver does.
void console_write(Kernel::State& k, const uint8_t* bytes, uint32_t count) {
  uint8_t page = k.machine.memory.read8(pc::bda::kActivePage);
  for (uint32_t i = 0; i < count; ++i) {
    pc::Registers r;
    // AH holds the service number 0Eh and AL the character, so 'A' is sent as 0E41h. BH selects
    // the page read above and BL the colour used in graphics modes.
    r.ax = static_cast<uint16_t>(0x0E00 | bytes[i]);
    r.bx = static_cast<uint16_t>((page << 8) | 0x07);
    k.machine.interrupt(0x10, r);
  }
}

// A used-up quota and the host's file size limit count as a full disk too; write_handle then
// reports success with a short count.
bool is_disk_full(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// DOS reads and writes a diskette through the BIOS on every call, so one
// taken out while a file on it is open fails the next read or write with
// the critical error "drive not ready". Hard drives cannot go away.
uint16_t diskette_still_in(Kernel::State& k, const OpenFile& f, Access access) {
  // The drive is not asked for while the kernel is tearing down, so closing work then raises no
  // critical error.
  if (f.kind != HandleKind::File || !is_diskette_drive(f.drive) || k.tearing_down) return kOk;
  return use_drive(k, f.drive, access);
}

}  // namespace

uint16_t open_file(std::string_view path, uint8_t mode, Handle& handle) {
  // Only the low three bits choose the access; DOS's sharing and inheritance bits are dropped, so
  // mode 42h leaves access 2.
  uint8_t access = mode & 0x07;
  if (access > kOpenReadWrite) return kInvalidAccessCode;
  Kernel::State& k = kernel_state();
  Resolved r;
  if (uint16_t error = resolve(k, path, Access::Read, false, r); error != kOk) return error;
  if (r.device != names::Device::None) return open_device(k, r.device, access, handle);
  if (r.root) return kAccessDenied;
  if (!r.entry) return kFileNotFound;
  if (r.entry->kind == EntryKind::Directory) return kAccessDenied;
  if (access != kOpenRead) {
    struct stat st{};
    if (stat(r.host.c_str(), &st) != 0) return error_from_errno(errno);
    // Only a regular file is refused by its mode here; for anything else the host's open decides.
    if (S_ISREG(st.st_mode) && read_only(st)) return kAccessDenied;
  }
  return open_host(k, r, host_access_flags(access), access, handle);
}

uint16_t create_file(std::string_view path, uint16_t attributes, Handle& handle) {
  return create(path, attributes, false, handle);
}

uint16_t create_new_file(std::string_view path, uint16_t attributes, Handle& handle) {
  return create(path, attributes, true, handle);
}

uint16_t close_handle(Kernel::State& k, Handle handle) {
  OpenFile* f = file_of(k, handle);
  if (!f) return kInvalidHandle;
  // The slot is emptied before the host close, so the handle is gone even if that fails. It also
  // keeps the printer search below from finding the handle being closed.
  OpenFile closing = *f;
  *f = OpenFile{};
  k.runtime.handle_modes[static_cast<size_t>(handle)] = 0;
  if (closing.kind == HandleKind::File) {
    // On Linux the descriptor is already released when close reports EINTR. It counts as closed,
    // and a retry could hit a descriptor opened since.
    if (::close(closing.fd) != 0 && errno != EINTR) return error_from_errno(errno);
  } else if (closing.kind == HandleKind::Printer) {
    // The job ends with the last handle that opened the printer by name
    // (the standard printer handle stays open all the time).
    for (const OpenFile& other : k.handles) {
      if (other.kind == HandleKind::Printer && other.printer_job && other.printer == closing.printer) return kOk;
    }
    if (!k.printers[static_cast<size_t>(closing.printer)].end_job()) return kGeneralFailure;
  }
  return kOk;
}

// Repeats the host read until count bytes have arrived or the file ends. The end of the file is no
// error: the caller sees kOk with done below count, or zero.
uint16_t read_handle(Kernel::State& k, Handle handle, void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  OpenFile* f = file_of(k, handle);
  if (!f) return kInvalidHandle;
  if (f->access == kOpenWrite) return kAccessDenied;
  if (f->kind == HandleKind::Aux && count > 0) return device_not_ready(k, Access::Read);
  if (f->kind != HandleKind::File) return kOk;  // devices give nothing to read
  if (uint16_t error = diskette_still_in(k, *f, Access::Read); error != kOk) return error;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = ::read(f->fd, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes already read are not lost to a later error: if 200 of 512 arrived, the call succeeds
      // with done at 200.
      if (done > 0) break;
      return error_from_errno(errno);
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return kOk;
}

// Devices are dealt with inside the switch; only a host file goes on to the code after it. Console
// output passes through the video BIOS, while printer output goes to the port's Printer.
uint16_t write_handle(Kernel::State& k, Handle handle, const void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  OpenFile* f = file_of(k, handle);
  if (!f) return kInvalidHandle;
  if (f->access == kOpenRead) return kAccessDenied;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  switch (f->kind) {
    case HandleKind::File:
      if (uint16_t error = diskette_still_in(k, *f, Access::Write); error != kOk) return error;
      break;
    case HandleKind::Console:
      console_write(k, bytes, count);
      done = count;
      return kOk;
    case HandleKind::Printer: {
      if (count == 0) return kOk;
      Printer& printer = k.printers[static_cast<size_t>(f->printer)];
      if (!printer.write(std::string_view(reinterpret_cast<const char*>(bytes), count))) {
        // When device_write_fault answers kOk, the whole count is reported as written although the
        // printer refused it.
        if (uint16_t error = device_write_fault(k); error != kOk) return error;
      }
      done = count;
      return kOk;
    }
    case HandleKind::Aux:
      if (count == 0) return kOk;
      return device_not_ready(k, Access::Write);
    default:
      done = count;
      return kOk;
  }
  // Set before the host is called, so even a write of nothing, or one that fails, clears the
  // not-written bit in device_info.
  f->written = true;
  if (count == 0) {
    // DOS's way to set a file's length: a write of nothing at the position.
    if (!f->regular) return kOk;
    // Moving by zero just reads the position. At position 100 a 300-byte file is cut to 100 bytes;
    // beyond the end, the file grows with zeros.
    off_t position = lseek(f->fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate(f->fd, position) != 0) return error_from_errno(errno);
    return kOk;
  }
  while (done < count) {
    ssize_t n = ::write(f->fd, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disk is no error for DOS: the caller sees fewer bytes.
      if (is_disk_full(errno) || done > 0) break;
      return error_from_errno(errno);
    }
    done += static_cast<uint32_t>(n);
  }
  return kOk;
}

// The offset is signed: -128 from the end of a 1000-byte file gives position 872, and zero from
// the end gives the length. Devices have no position and report 0.
uint16_t seek_handle(Kernel::State& k, Handle handle, int32_t offset, uint8_t origin, uint32_t& position) {
  OpenFile* f = file_of(k, handle);
  if (!f) return kInvalidHandle;
  if (origin > kSeekEnd) return kInvalidFunction;
  if (f->kind != HandleKind::File) {
    position = 0;
    return kOk;
  }
  int whence = origin == kSeekSet ? SEEK_SET : origin == kSeekCurrent ? SEEK_CUR : SEEK_END;
  off_t at = lseek(f->fd, offset, whence);
  if (at < 0) return error_from_errno(errno);
  // DOS returns the position in 32 bits, so a larger one cannot be passed back.
  if (at > static_cast<off_t>(UINT32_MAX)) return kGeneralFailure;
  position = static_cast<uint32_t>(at);
  return kOk;
}

uint16_t get_file_time(Handle handle, uint16_t& time, uint16_t& date) {
  Kernel::State& k = kernel_state();
  OpenFile* f = file_of(k, handle);
  if (!f) return kInvalidHandle;
  if (f->kind != HandleKind::File) {
    pc::ClockReading now = k.machine.clock().now();
    // Seconds are kept in steps of two: 13:45:30 packs as 13, 45 and 15, which is 6DAFh. A device
    // has no stored time, so the clock's current one is given.
    time = static_cast<uint16_t>((now.hour << 11) | (now.minute << 5) | (now.second / 2));
    date = static_cast<uint16_t>(((now.year - 1980) << 9) | (now.month << 5) | now.day);
    return kOk;
  }
  struct stat st{};
  if (fstat(f->fd, &st) != 0) return error_from_errno(errno);
  dos_time_from_host(st.st_mtime, time, date);
  return kOk;
}

uint16_t set_file_time(Handle handle, uint16_t time, uint16_t date) {
  Kernel::State& k = kernel_state();
  OpenFile* f = file_of(k, handle);
  if (!f) return kInvalidHandle;
  if (f->kind != HandleKind::File) return kOk;
  time_t t = host_time_from_dos(time, date);
  if (t == static_cast<time_t>(-1)) return kInvalidData;
  timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time alone; only the modification time, which get_file_time
  // reads, is set.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  if (futimens(f->fd, times) != 0) return error_from_errno(errno);
  return kOk;
}

uint16_t device_info(Handle handle, uint16_t& info) {
  Kernel::State& k = kernel_state();
  OpenFile* f = file_of(k, handle);
  if (!f) return kInvalidHandle;
  switch (f->kind) {
    case HandleKind::File:
      // The low bits hold the drive number counted from A as 0.
      info = static_cast<uint16_t>((f->drive - 'A') | (f->written ? 0 : kInfoNotWritten));
      return kOk;
    case HandleKind::Console: info = kInfoConsole; return kOk;
    case HandleKind::Aux: info = kInfoAux; return kOk;
    case HandleKind::Nul: info = kInfoNul; return kOk;
    case HandleKind::Printer: info = kInfoPrinter; return kOk;
    case HandleKind::Closed: break;
  }
  return kInvalidHandle;
}

// A file needs no work here because write_handle hands its bytes straight to the host and buffers
// none. For a printer the job is ended while the handle stays open.
uint16_t commit_handle(Kernel::State& k, Handle handle) {
  OpenFile* f = file_of(k, handle);
  if (!f) return kInvalidHandle;
  if (f->kind == HandleKind::Printer && !k.printers[static_cast<size_t>(f->printer)].end_job()) {
    return kGeneralFailure;
  }
  return kOk;
}

// The calls from here on supply the current kernel state to the versions that take it as a
// parameter.
uint16_t close_file(Handle handle) { return close_handle(kernel_state(), handle); }

uint16_t read_file(Handle handle, void* buffer, uint32_t count, uint32_t& done) {
  return read_handle(kernel_state(), handle, buffer, count, done);
}

uint16_t write_file(Handle handle, const void* buffer, uint32_t count, uint32_t& done) {
  return write_handle(kernel_state(), handle, buffer, count, done);
}

uint16_t seek_file(Handle handle, int32_t offset, uint8_t origin, uint32_t& position) {
  return seek_handle(kernel_state(), handle, offset, origin, position);
}

uint16_t commit_file(Handle handle) { return commit_handle(kernel_state(), handle); }

}  // namespace dos
