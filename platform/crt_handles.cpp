// The run-time's handle functions over the DOS services, with its text
// translation for handles opened in text mode.

#include <cstdio>
#include <vector>

#include "platform/crt.h"
#include "platform/crt_state.h"
#include "platform/dos.h"
#include "platform/dos_state.h"

namespace crt {

namespace {

// These functions give programs C-style handle I/O by passing each call to the DOS services and
// turning a DOS error code into -1 plus a stored last error. sopen decides how a file is opened or
// created and records text and append bits for its handle. read and write look those bits up on
// each call to choose between raw transfer and CR LF translation. Calls that change or measure a
// file's length work through the handle's file position and put it back afterwards.
constexpr char kCtrlZ = 0x1A;

RuntimeState& runtime() { return dos::kernel_state().runtime; }

// Returns -1 itself, so a caller can store the error and leave in one statement.
int fail(uint16_t error) {
  runtime().last_error = error;
  return -1;
}

// handle_modes is indexed by handle number, so a number from the program has to pass this test
// before mode_of uses it.
bool valid_handle(int handle) { return handle >= 0 && handle < dos::kHandleLimit; }

uint8_t& mode_of(int handle) { return runtime().handle_modes[static_cast<size_t>(handle)]; }

// DOS offsets are 32 bits wide while the host's long may be wider. Without the range test the cast
// would cut the value: 4294967296 would become a seek to 0.
uint16_t seek(int handle, long offset, int origin, uint32_t& position) {
  if (offset < INT32_MIN || offset > INT32_MAX) return dos::kGeneralFailure;
  return dos::seek_file(static_cast<dos::Handle>(handle), static_cast<int32_t>(offset),
                        static_cast<uint8_t>(origin), position);
}

// Reads raw bytes and turns CR LF into '\n', stopping before a 1Ah byte
// (the file position is left on it, so every later read ends there too).
int read_text(int handle, char* out, unsigned count) {
  // Translation on reading can only shrink the data, so the result fits the caller's `count`
  // bytes.
  std::vector<char> raw(count);
  uint32_t got = 0;
  auto h = static_cast<dos::Handle>(handle);
  if (uint16_t error = dos::read_file(h, raw.data(), count, got); error != dos::kOk) return fail(error);
  unsigned produced = 0;
  for (uint32_t i = 0; i < got; ++i) {
    char c = raw[i];
    if (c == kCtrlZ) {
      uint32_t position = 0;
      // Moves back over the 1Ah and what follows it. With 10 bytes read and the 1Ah at index 4,
      // the seek is -6.
      if (uint16_t error = dos::seek_file(h, -static_cast<int32_t>(got - i), dos::kSeekCurrent, position)) {
        return fail(error);
      }
      break;
    }
    if (c == '\r') {
      if (i + 1 < got) {
        // The CR is dropped and the next round emits the LF, so the four bytes of "a\r\nb" give
        // the three characters "a\nb".
        if (raw[i + 1] == '\n') continue;  // the LF comes next
      } else {
        // CR at the end of what was read: look at the next byte.
        char next = 0;
        uint32_t one = 0;
        // Without this extra read, a count of 1 on CR LF would return a bare CR. An LF is consumed
        // together with the CR; another byte is given back by the seek below, because the caller
        // has no room for it.
        if (uint16_t error = dos::read_file(h, &next, 1, one); error != dos::kOk) return fail(error);
        if (one == 1) {
          if (next == '\n') {
            c = '\n';
          } else {
            uint32_t position = 0;
            if (uint16_t error = dos::seek_file(h, -1, dos::kSeekCurrent, position)) return fail(error);
          }
        }
      }
    }
    out[produced++] = c;
  }
  // Zero means the end of the file or a 1Ah at the front. A CR is skipped only when its LF is in
  // the same block, so other data yields at least one character.
  return static_cast<int>(produced);
}

// Writes `count` bytes as they are; the count written, -1 when nothing
// went out.
int write_raw(int handle, const char* bytes, size_t count, size_t& done) {
  done = 0;
  uint32_t n = 0;
  if (uint16_t error = dos::write_file(static_cast<dos::Handle>(handle), bytes, static_cast<uint32_t>(count), n);
      error != dos::kOk) {
    return fail(error);
  }
  done = n;
  return 0;
}

}  // namespace

uint16_t last_error() { return runtime().last_error; }

int sopen(std::string_view path, int flags, int share, int permission) {
  int access = flags & 0x0003;
  // The two low bits hold the access, and 3 is not one of the three accesses. Asking for text and
  // binary at once is turned down as well.
  if (access == 0x0003 || ((flags & OPEN_TEXT) && (flags & OPEN_BINARY))) return fail(dos::kInvalidAccessCode);
  auto mode = static_cast<uint8_t>(access | (share & 0x70));
  uint16_t attributes = (permission & PERM_WRITE) ? 0 : dos::kAttrReadOnly;
  dos::Handle h = -1;
  uint16_t error = dos::kOk;
  // Exclusive creation is tested first, so with OPEN_EXCL an existing file is an error even if
  // OPEN_TRUNC is given too. Plain OPEN_CREAT opens what is there and creates only after "file not
  // found".
  if ((flags & OPEN_CREAT) && (flags & OPEN_EXCL)) {
    error = dos::create_new_file(path, attributes, h);
  } else if ((flags & OPEN_CREAT) && (flags & OPEN_TRUNC)) {
    error = dos::create_file(path, attributes, h);
  } else {
    error = dos::open_file(path, mode, h);
    if (error == dos::kFileNotFound && (flags & OPEN_CREAT)) {
      error = dos::create_new_file(path, attributes, h);
      if (error == dos::kFileExists) error = dos::open_file(path, mode, h);  // made meanwhile
    } else if (error == dos::kOk && (flags & OPEN_TRUNC)) {
      uint32_t written = 0;
      // A zero-byte write sets the file's length to the current position, which is 0 just after
      // opening.
      error = access == OPEN_RDONLY ? uint16_t{dos::kAccessDenied} : dos::write_file(h, "", 0, written);
      // The caller gets only -1 and could not close this handle, so it is closed here.
      if (error != dos::kOk) dos::close_file(h);
    }
  }
  if (error != dos::kOk) return fail(error);
  uint8_t handle_mode = 0;
  // Text is the default: it applies when neither OPEN_TEXT nor OPEN_BINARY is given.
  if (!(flags & OPEN_BINARY)) handle_mode |= kHandleText;
  if (flags & OPEN_APPEND) handle_mode |= kHandleAppend;
  // Assigned as a whole, since close leaves the entry as it was and DOS may hand out the same
  // number again.
  mode_of(h) = handle_mode;
  return h;
}

int open(std::string_view path, int flags, int permission) { return sopen(path, flags, SHARE_COMPAT, permission); }

int close(int handle) {
  if (!valid_handle(handle)) return fail(dos::kInvalidHandle);
  if (uint16_t error = dos::close_file(static_cast<dos::Handle>(handle)); error != dos::kOk) return fail(error);
  return 0;
}

int read(int handle, void* buffer, unsigned count) {
  if (!valid_handle(handle)) return fail(dos::kInvalidHandle);
  if (count == 0) return 0;
  if (mode_of(handle) & kHandleText) return read_text(handle, static_cast<char*>(buffer), count);
  uint32_t got = 0;
  if (uint16_t error = dos::read_file(static_cast<dos::Handle>(handle), buffer, count, got); error != dos::kOk) {
    return fail(error);
  }
  return static_cast<int>(got);
}

int write(int handle, const void* buffer, unsigned count) {
  if (!valid_handle(handle)) return fail(dos::kInvalidHandle);
  // A write of nothing changes nothing here (DOS would cut the file).
  if (count == 0) return 0;
  if (mode_of(handle) & kHandleAppend) {
    uint32_t position = 0;
    // Repeated before each write, because a read or lseek may have moved the position since the
    // last one.
    if (uint16_t error = seek(handle, 0, dos::kSeekEnd, position)) return fail(error);
  }
  const char* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  if (!(mode_of(handle) & kHandleText)) {
    if (write_raw(handle, bytes, count, done) < 0) return -1;
    if (done == 0) return fail(dos::kDiskFull);
    return static_cast<int>(done);
  }
  std::string translated;
  translated.reserve(count + count / 8);
  // Lets a short write be reported in the caller's bytes. "ab\n" becomes "ab\r\n" with ends 1, 2
  // and 4; if DOS writes 3 bytes, the result is 2, as the newline is not complete.
  std::vector<size_t> source_end;  // translated length after each source byte
  source_end.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    if (bytes[i] == '\n') translated += '\r';
    translated += bytes[i];
    source_end.push_back(translated.size());
  }
  if (write_raw(handle, translated.data(), translated.size(), done) < 0) return -1;
  size_t written = 0;
  while (written < source_end.size() && source_end[written] <= done) ++written;
  if (written == 0) return fail(dos::kDiskFull);
  return static_cast<int>(written);
}

long lseek(int handle, long offset, int origin) {
  if (!valid_handle(handle)) return fail(dos::kInvalidHandle);
  uint32_t position = 0;
  if (uint16_t error = seek(handle, offset, origin, position); error != dos::kOk) return fail(error);
  return static_cast<long>(position);
}

long filelength(int handle) {
  if (!valid_handle(handle)) return fail(dos::kInvalidHandle);
  uint32_t here = 0, end = 0;
  // The length is the position reached by seeking to the end. The starting position is noted first
  // and restored last, so the caller's next read or write is not disturbed.
  if (uint16_t error = seek(handle, 0, dos::kSeekCurrent, here)) return fail(error);
  if (uint16_t error = seek(handle, 0, dos::kSeekEnd, end)) return fail(error);
  if (uint16_t error = seek(handle, static_cast<long>(here), dos::kSeekSet, here)) return fail(error);
  return static_cast<long>(end);
}

int chsize(int handle, long size) {
  if (!valid_handle(handle)) return fail(dos::kInvalidHandle);
  if (size < 0) return fail(dos::kAccessDenied);
  auto h = static_cast<dos::Handle>(handle);
  uint32_t here = 0, at = 0, written = 0;
  if (uint16_t error = seek(handle, 0, dos::kSeekCurrent, here)) return fail(error);
  if (uint16_t error = seek(handle, size, dos::kSeekSet, at)) return fail(error);
  uint16_t error = dos::write_file(h, "", 0, written);  // DOS sets the length at the position
  // The position is restored before the write's error is looked at, so a failed resize still tries
  // to leave the handle where it was. If both calls fail, the write's error is the one reported.
  uint16_t back = seek(handle, static_cast<long>(here), dos::kSeekSet, here);
  if (error != dos::kOk) return fail(error);
  if (back != dos::kOk) return fail(back);
  return 0;
}

int access(std::string_view path, int mode) {
  uint16_t attributes = 0;
  if (uint16_t error = dos::get_attributes(path, attributes); error != dos::kOk) return fail(error);
  // Only the write bit needs a test beyond existence. ACCESS_READ_WRITE (6) contains that bit, so
  // it is refused on a read-only file too.
  if ((mode & ACCESS_WRITE) && (attributes & dos::kAttrReadOnly)) return fail(dos::kAccessDenied);
  return 0;
}

int unlink(std::string_view path) {
  if (uint16_t error = dos::delete_file(path); error != dos::kOk) return fail(error);
  return 0;
}

int rename(std::string_view from, std::string_view to) {
  if (uint16_t error = dos::rename_file(from, to); error != dos::kOk) return fail(error);
  return 0;
}

}  // namespace crt
