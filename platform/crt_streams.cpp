// The run-time's buffered streams over DOS handles. A stream's handle is
// binary; the stream translates text itself. The read-ahead buffer holds
// raw file bytes, so the file position of the next character is always
// known exactly (ftell, fseek, and switching between reading and writing
// on an update stream).

#include <algorithm>
#include <cstdio>

#include "platform/crt.h"
#include "platform/crt_state.h"
#include "platform/dos.h"
#include "platform/dos_state.h"

namespace crt {

namespace {

// Buffered streams live in the machine's run-time state, and the public functions look a stream up
// there before they use it. Characters pass one at a time through get and put, which translate
// text and share a single buffer per stream. Changing direction needs an order: get first writes
// out pending output, and put first gives unread input back to the file. Opening goes through the
// handle functions in binary mode, so translation happens once, here.
constexpr int kCtrlZ = 0x1A;
constexpr dos::Handle kPrinterHandle = 4;

using State = dos::Kernel::State;

State& kernel() { return dos::kernel_state(); }

void set_error(State& k, uint16_t error) { k.runtime.last_error = error; }

auto handle_of(const Stream& s) { return static_cast<dos::Handle>(s.handle); }

// A stream pointer the run-time handed out and has not closed.
Stream* checked(State& k, Stream* stream) {
  // Pointers are only compared, not followed, so a null pointer or one already closed ends as an
  // invalid handle error.
  for (const auto& s : k.runtime.streams) {
    if (s.get() == stream) return stream;
  }
  set_error(k, dos::kInvalidHandle);
  return nullptr;
}

// Empties the write buffer into the file. The length is reset before the write, so after a failure
// the bytes are dropped, not tried again, and the buffer has room for put_byte.
bool flush_writes(State& k, Stream& s) {
  if (s.write_length == 0) return true;
  size_t length = s.write_length;
  s.write_length = 0;
  uint32_t position = 0, done = 0;
  uint16_t error = dos::kOk;
  // An append stream goes to the end at each flush, whatever position reading or fseek left
  // behind.
  if (s.append) error = dos::seek_handle(k, handle_of(s), 0, dos::kSeekEnd, position);
  if (error == dos::kOk) error = dos::write_handle(k, handle_of(s), s.buffer.data(), static_cast<uint32_t>(length), done);
  // DOS reports a full disk as success with a short count, so the count has to be compared.
  if (error == dos::kOk && done < length) error = dos::kDiskFull;
  if (error != dos::kOk) {
    set_error(k, error);
    s.failed = true;
    return false;
  }
  return true;
}

// Gives the read-ahead back to the file, so the handle stands where the
// program's reading stands.
bool drop_reads(State& k, Stream& s) {
  size_t unread = s.read_end - s.read_pos;
  s.read_pos = s.read_end = 0;
  if (unread == 0) return true;
  uint32_t position = 0;
  // The handle is ahead of the program by the unread bytes. After reading 4096 and consuming 10,
  // the seek is -4086 from the current position.
  if (uint16_t error = dos::seek_handle(k, handle_of(s), -static_cast<int32_t>(unread), dos::kSeekCurrent, position)) {
    set_error(k, error);
    s.failed = true;
    return false;
  }
  return true;
}

// Overwrites the whole buffer, so pending output must be flushed and the read-ahead used up before
// the call. False means either the end of the file or an error; only an error sets `failed`.
bool refill(State& k, Stream& s) {
  s.read_pos = s.read_end = 0;
  uint32_t got = 0;
  if (uint16_t error = dos::read_handle(k, handle_of(s), s.buffer.data(), static_cast<uint32_t>(s.buffer.size()), got)) {
    set_error(k, error);
    s.failed = true;
    return false;
  }
  s.read_end = got;
  return got > 0;
}

int raw_get(State& k, Stream& s) {
  if (s.read_pos == s.read_end && !refill(k, s)) return EOF;
  // Going through unsigned char keeps an FFh byte as 255, distinct from EOF.
  return static_cast<unsigned char>(s.buffer[s.read_pos++]);
}

// Reads one translated character. Once `at_end` is set, it returns EOF without touching the file,
// until fseek, clearerr or a write resets the flag.
int get(State& k, Stream& s) {
  if (!s.can_read) {
    set_error(k, dos::kAccessDenied);
    s.failed = true;
    return EOF;
  }
  if (s.at_end) return EOF;
  // Pending output occupies the same buffer that refill would fill, and it must reach the file
  // before the position moves on.
  if (s.write_length > 0 && !flush_writes(k, s)) return EOF;
  int c = raw_get(k, s);
  if (c == EOF) {
    s.at_end = true;
    return EOF;
  }
  if (!s.text) return c;
  if (c == kCtrlZ) {
    // raw_get has just advanced read_pos, so stepping back is within the buffer. After clearerr,
    // the next read meets the same 1Ah again.
    --s.read_pos;  // stays the end of the file until a seek
    s.at_end = true;
    return EOF;
  }
  if (c == '\r') {
    // The CR may be the last byte of the buffer, with its LF still in the file. Refilling is
    // possible here because the CR is already held in `c`. If nothing follows, the CR stands as it
    // is.
    if (s.read_pos == s.read_end && !refill(k, s)) return '\r';
    // Only looked at, not taken: a byte other than LF stays for the next call.
    if (s.buffer[s.read_pos] == '\n') {
      ++s.read_pos;
      return '\n';
    }
  }
  return c;
}

// Flushes as soon as the buffer is full, so there is room for one more byte on each entry.
bool put_byte(State& k, Stream& s, char c) {
  s.buffer[s.write_length++] = c;
  return s.write_length < s.buffer.size() || flush_writes(k, s);
}

bool put(State& k, Stream& s, char c) {
  if (!s.can_write) {
    set_error(k, dos::kAccessDenied);
    s.failed = true;
    return false;
  }
  // Tests read_end, not the unread count: even a fully consumed read-ahead must be reset before
  // the buffer takes output.
  if (s.read_end > 0 && !drop_reads(k, s)) return false;
  s.at_end = false;
  // A newline takes two put_byte calls, so its CR and LF may go out in different flushes.
  if (s.text && c == '\n' && !put_byte(k, s, '\r')) return false;
  return put_byte(k, s, c);
}

// An unbuffered stream is flushed once per call, not per byte, so a short fputs reaches the device
// as one write.
bool finish_put(State& k, Stream& s) { return !s.unbuffered || flush_writes(k, s); }

// The suffixes may come in either order, so "r+b" and "rb+" are equal, while a repeated one or "b"
// with "t" is refused. "w" gives OPEN_WRONLY with OPEN_CREAT and OPEN_TRUNC; "a+" gives OPEN_RDWR
// with OPEN_CREAT and OPEN_APPEND.
bool parse_mode(std::string_view mode, int& flags, bool& text) {
  if (mode.empty()) return false;
  bool plus = false, binary = false, translated = false;
  for (char c : mode.substr(1)) {
    if (c == '+' && !plus) {
      plus = true;
    } else if (c == 'b' && !binary && !translated) {
      binary = true;
    } else if (c == 't' && !binary && !translated) {
      translated = true;
    } else {
      return false;
    }
  }
  int access = plus ? OPEN_RDWR : (mode[0] == 'r' ? OPEN_RDONLY : OPEN_WRONLY);
  switch (mode[0]) {
    case 'r': flags = access; break;
    case 'w': flags = access | OPEN_CREAT | OPEN_TRUNC; break;
    case 'a': flags = access | OPEN_CREAT | OPEN_APPEND; break;
    default: return false;
  }
  text = !binary;
  return true;
}

Stream* register_stream(State& k, std::unique_ptr<Stream> stream) {
  k.runtime.streams.push_back(std::move(stream));
  // The list owns the stream through a unique_ptr, so this pointer stays valid when the list
  // grows, until fclose erases the entry.
  return k.runtime.streams.back().get();
}

int vformat_into(std::string& out, const char* format, va_list arguments) {
  out.assign(PRINTF_LIMIT + 1, '\0');
  int n = std::vsnprintf(out.data(), out.size(), format, arguments);
  if (n < 0) {
    out.clear();
    return n;
  }
  // vsnprintf returns the length the full text would have had. For 5000 characters the buffer
  // holds the first 4096 and a zero, and the result is cut to 4096.
  out.resize(std::min(static_cast<size_t>(n), PRINTF_LIMIT));
  return static_cast<int>(out.size());
}

}  // namespace

void flush_all(State& k) {
  for (auto& s : k.runtime.streams) flush_writes(k, *s);
}

Stream* fsopen(std::string_view path, std::string_view mode, int share) {
  State& k = kernel();
  int flags = 0;
  bool text = true;
  if (!parse_mode(mode, flags, text)) {
    set_error(k, dos::kInvalidAccessCode);
    return nullptr;
  }
  // An append stream reads the last byte of a text file (below).
  int open_flags = (flags & OPEN_APPEND) ? (flags & ~0x3) | OPEN_RDWR : flags;
  int handle = sopen(path, open_flags | OPEN_BINARY, share);
  if (handle < 0) return nullptr;
  auto stream = std::make_unique<Stream>();
  stream->handle = handle;
  stream->text = text;
  // Taken from `flags`, not from the widened open flags: an "a" stream has a readable handle, but
  // the program still may not read from it.
  stream->can_read = (flags & 0x3) != OPEN_WRONLY;
  stream->can_write = (flags & 0x3) != OPEN_RDONLY;
  stream->append = (flags & OPEN_APPEND) != 0;
  // The handle itself must not seek for every write too.
  k.runtime.handle_modes[static_cast<size_t>(handle)] = 0;
  if (stream->append && text) {
    // A text file appended to loses the 1Ah that ended it, as DOS
    // run-times drop it, so the new text is not hidden behind it.
    long length = filelength(handle);
    // An empty file has no last byte to look at, and length - 1 would be negative.
    if (length > 0 && lseek(handle, length - 1, SEEK_SET) >= 0) {
      unsigned char last = 0;
      // The handle mode was set to 0 above, so this read is raw. A text read would stop before the
      // 1Ah and return 0.
      if (read(handle, &last, 1) == 1 && last == kCtrlZ) chsize(handle, length - 1);
    }
  }
  return register_stream(k, std::move(stream));
}

Stream* fopen(std::string_view path, std::string_view mode) { return fsopen(path, mode, SHARE_COMPAT); }

// Made on first use and then shared, so repeated calls return the same stream.
Stream* stdprn() {
  State& k = kernel();
  if (!k.runtime.printer) {
    auto stream = std::make_unique<Stream>();
    stream->handle = kPrinterHandle;
    stream->text = false;
    stream->can_write = true;
    stream->unbuffered = true;
    k.runtime.printer = register_stream(k, std::move(stream));
  }
  return k.runtime.printer;
}

int fclose(Stream* stream) {
  State& k = kernel();
  if (!checked(k, stream)) return EOF;
  bool ok = flush_writes(k, *stream);
  // Follows the flush, which still needs the open handle. The stream is removed even when either
  // step fails; the result then is EOF.
  if (uint16_t error = dos::close_handle(k, handle_of(*stream)); error != dos::kOk) {
    set_error(k, error);
    ok = false;
  }
  // Erasing the entry destroys the stream, and stdprn would otherwise return a pointer to it.
  if (k.runtime.printer == stream) k.runtime.printer = nullptr;
  auto& streams = k.runtime.streams;
  streams.erase(std::remove_if(streams.begin(), streams.end(), [&](const auto& s) { return s.get() == stream; }),
                streams.end());
  return ok ? 0 : EOF;
}

int fflush(Stream* stream) {
  State& k = kernel();
  if (!stream) {
    bool ok = true;
    // The flush stands left of `&&`, so one failing stream does not keep the later ones from being
    // flushed.
    for (auto& s : k.runtime.streams) ok = flush_writes(k, *s) && ok;
    return ok ? 0 : EOF;
  }
  if (!checked(k, stream)) return EOF;
  if (!flush_writes(k, *stream) || !drop_reads(k, *stream)) return EOF;
  // A printer's job ends here, so a print command gets the whole report.
  if (uint16_t error = dos::commit_handle(k, handle_of(*stream)); error != dos::kOk) {
    set_error(k, error);
    stream->failed = true;
    return EOF;
  }
  return 0;
}

int fgetc(Stream* stream) {
  State& k = kernel();
  if (!checked(k, stream)) return EOF;
  return get(k, *stream);
}

int fputc(int c, Stream* stream) {
  State& k = kernel();
  if (!checked(k, stream)) return EOF;
  if (!put(k, *stream, static_cast<char>(c)) || !finish_put(k, *stream)) return EOF;
  // Returned as unsigned, so writing FFh gives 255 and is not mistaken for EOF.
  return static_cast<unsigned char>(c);
}

char* fgets(std::span<char> buffer, Stream* stream) {
  State& k = kernel();
  if (!checked(k, stream) || buffer.empty()) return nullptr;
  size_t n = 0;
  while (n + 1 < buffer.size()) {
    int c = get(k, *stream);
    if (c == EOF) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  // A one-byte buffer has room for the zero alone, so an empty string is the proper result there
  // and nothing is read. In a larger buffer, no characters means the end or an error.
  if (stream->failed || (n == 0 && buffer.size() > 1)) return nullptr;
  return buffer.data();
}

bool fgets(std::string& line, size_t max_chars, Stream* stream) {
  State& k = kernel();
  line.clear();
  if (!checked(k, stream)) return false;
  while (line.size() < max_chars) {
    int c = get(k, *stream);
    if (c == EOF) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  // With max_chars 0 the line stays empty and the result is false.
  return !stream->failed && !line.empty();
}

int fputs(std::string_view text, Stream* stream) {
  State& k = kernel();
  if (!checked(k, stream)) return EOF;
  for (char c : text) {
    if (!put(k, *stream, c)) return EOF;
  }
  return finish_put(k, *stream) ? 0 : EOF;
}

size_t fread(void* buffer, size_t size, size_t count, Stream* stream) {
  State& k = kernel();
  if (!checked(k, stream) || size == 0 || count == 0) return 0;
  // Keeps size * count from wrapping around, which would make the loop stop far too early.
  if (count > SIZE_MAX / size) count = SIZE_MAX / size;
  auto* out = static_cast<char*>(buffer);
  size_t total = size * count, n = 0;
  while (n < total) {
    int c = get(k, *stream);
    if (c == EOF) break;
    out[n++] = static_cast<char>(c);
  }
  // Whole items only: 10 bytes with a size of 4 give 2, though the last 2 bytes are in the buffer
  // and consumed too.
  return n / size;
}

size_t fwrite(const void* buffer, size_t size, size_t count, Stream* stream) {
  State& k = kernel();
  if (!checked(k, stream) || size == 0 || count == 0) return 0;
  if (count > SIZE_MAX / size) count = SIZE_MAX / size;
  const auto* in = static_cast<const char*>(buffer);
  size_t total = size * count, n = 0;
  while (n < total && put(k, *stream, in[n])) ++n;
  // When an unbuffered stream's final flush fails, no item counts as written.
  if (n == total && !finish_put(k, *stream)) n = 0;
  return n / size;
}

int vfprintf(Stream* stream, const char* format, va_list arguments) {
  std::string text;
  if (vformat_into(text, format, arguments) < 0) return EOF;
  if (fputs(text, stream) == EOF) return EOF;
  // Counts characters before translation: "a\n" gives 2, though a text stream sends 3 bytes.
  return static_cast<int>(text.size());
}

int fprintf(Stream* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int n = vfprintf(stream, format, arguments);
  va_end(arguments);
  return n;
}

std::string format(const char* format, ...) {
  std::string text;
  va_list arguments;
  va_start(arguments, format);
  vformat_into(text, format, arguments);
  va_end(arguments);
  return text;
}

long ftell(Stream* stream) {
  State& k = kernel();
  if (!checked(k, stream)) return -1;
  if (!flush_writes(k, *stream)) return -1;
  uint32_t position = 0;
  if (uint16_t error = dos::seek_handle(k, handle_of(*stream), 0, dos::kSeekCurrent, position)) {
    set_error(k, error);
    return -1;
  }
  // The handle stands after the read-ahead, so the unread part is subtracted: position 4096 with
  // 4086 bytes unread gives 10. These are raw bytes, with CR and LF counted separately.
  return static_cast<long>(position) - static_cast<long>(stream->read_end - stream->read_pos);
}

int fseek(Stream* stream, long offset, int origin) {
  State& k = kernel();
  if (!checked(k, stream)) return -1;
  if (origin < 0 || origin > 2) {
    set_error(k, dos::kInvalidFunction);
    return -1;
  }
  if (origin == SEEK_CUR) {
    // The handle is ahead of the program by the read-ahead, so a relative seek is first made
    // absolute. This must happen before the buffer is emptied below, as ftell needs the unread
    // count.
    long here = ftell(stream);
    if (here < 0) return -1;
    offset += here;
    origin = SEEK_SET;
  }
  if (!flush_writes(k, *stream)) return -1;
  // The read-ahead can be dropped without seeking back, since the origin is now the start or the
  // end of the file.
  stream->read_pos = stream->read_end = 0;
  stream->at_end = false;
  if (offset < INT32_MIN || offset > INT32_MAX) {
    set_error(k, dos::kGeneralFailure);
    return -1;
  }
  uint32_t position = 0;
  if (uint16_t error = dos::seek_handle(k, handle_of(*stream), static_cast<int32_t>(offset),
                                        static_cast<uint8_t>(origin), position)) {
    set_error(k, error);
    return -1;
  }
  return 0;
}

void rewind(Stream* stream) {
  // A failed seek leaves the error flag as it was.
  if (fseek(stream, 0, SEEK_SET) == 0) stream->failed = false;
}

// Set once a read has run into the end; taking exactly the last byte does not set it yet.
int feof(Stream* stream) {
  State& k = kernel();
  return checked(k, stream) && stream->at_end ? 1 : 0;
}

int ferror(Stream* stream) {
  State& k = kernel();
  return checked(k, stream) && stream->failed ? 1 : 0;
}

void clearerr(Stream* stream) {
  State& k = kernel();
  if (!checked(k, stream)) return;
  stream->failed = false;
  stream->at_end = false;
}

int fileno(Stream* stream) {
  State& k = kernel();
  return checked(k, stream) ? stream->handle : -1;
}

}  // namespace crt
