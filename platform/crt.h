#pragma once
// The C run-time library the system's programs call, over the DOS handles
// of the emulated machine: handle I/O (open, read, write, lseek, ...) and
// buffered streams (fopen, fgets, fprintf, ...). Text mode is the default,
// as DOS run-times had it: writing '\n' gives CR LF, reading CR LF gives
// '\n', and a 1Ah byte ends the file on reading. Results follow the C
// run-time (-1, nullptr or EOF on failure); `last_error` then holds the DOS
// error. Origins of lseek and fseek are 0, 1 and 2 (SEEK_SET, SEEK_CUR,
// SEEK_END).

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace crt {

// Open flags (the run-time's O_ values; named apart from the host's macros).
enum : int {
  OPEN_RDONLY = 0x0000,
  OPEN_WRONLY = 0x0001,
  OPEN_RDWR = 0x0002,
  OPEN_APPEND = 0x0008,
  OPEN_CREAT = 0x0100,
  OPEN_TRUNC = 0x0200,
  OPEN_EXCL = 0x0400,
  OPEN_TEXT = 0x4000,
  OPEN_BINARY = 0x8000,
};

// Sharing modes of sopen (the run-time's SH_ values): accepted, and every
// open is shared deny-none.
enum : int {
  SHARE_COMPAT = 0x00,
  SHARE_DENY_ALL = 0x10,
  SHARE_DENY_WRITE = 0x20,
  SHARE_DENY_READ = 0x30,
  SHARE_DENY_NONE = 0x40,
};

// Permission of a created file (S_IREAD, S_IWRITE): without PERM_WRITE the
// new file is read-only.
enum : int { PERM_READ = 0x0100, PERM_WRITE = 0x0080 };

// Modes of `access`.
enum : int { ACCESS_EXISTS = 0, ACCESS_WRITE = 2, ACCESS_READ = 4, ACCESS_READ_WRITE = 6 };

// The longest text one fprintf call writes; longer output is cut there.
inline constexpr size_t PRINTF_LIMIT = 4096;

// The DOS error of the last call that failed (39 for a full disk).
uint16_t last_error();

// ---- Handles -------------------------------------------------------------------

int open(std::string_view path, int flags, int permission = PERM_READ | PERM_WRITE);
int sopen(std::string_view path, int flags, int share, int permission = PERM_READ | PERM_WRITE);
int close(int handle);
// Bytes read (0 at the end), or -1. A text-mode handle gives '\n' for CR LF
// and ends at a 1Ah byte.
int read(int handle, void* buffer, unsigned count);
// Bytes of `buffer` written (fewer on a full disk), or -1.
int write(int handle, const void* buffer, unsigned count);
long lseek(int handle, long offset, int origin);
long filelength(int handle);
// Cuts or extends (with zero bytes) a file; the position stays.
int chsize(int handle, long size);
// 0 when the file or directory exists (and, with ACCESS_WRITE, is not
// read-only), else -1.
int access(std::string_view path, int mode);
int unlink(std::string_view path);
int rename(std::string_view from, std::string_view to);

// ---- Streams -------------------------------------------------------------------

class Stream;

// Modes "r", "w", "a", "r+", "w+", "a+", each with an optional "b" or "t".
Stream* fopen(std::string_view path, std::string_view mode);
Stream* fsopen(std::string_view path, std::string_view mode, int share);
// The standard printer (handle 4, PRN): binary and unbuffered.
Stream* stdprn();
int fclose(Stream* stream);
int fflush(Stream* stream);
int fgetc(Stream* stream);
int fputc(int c, Stream* stream);
// Reads up to buffer.size() - 1 characters, through the first '\n', and
// ends them with a zero. nullptr at the end of the file or on an error.
char* fgets(std::span<char> buffer, Stream* stream);
// The same into a string of at most `max_chars` characters.
bool fgets(std::string& line, size_t max_chars, Stream* stream);
int fputs(std::string_view text, Stream* stream);
size_t fread(void* buffer, size_t size, size_t count, Stream* stream);
size_t fwrite(const void* buffer, size_t size, size_t count, Stream* stream);
int fprintf(Stream* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vfprintf(Stream* stream, const char* format, va_list arguments);
int fseek(Stream* stream, long offset, int origin);
long ftell(Stream* stream);
void rewind(Stream* stream);
int feof(Stream* stream);
int ferror(Stream* stream);
void clearerr(Stream* stream);
int fileno(Stream* stream);

// ---- Memory --------------------------------------------------------------------

// The largest block the heap could hand out now, in bytes: the site's heap
// budget (dos::Settings::heap_budget). A DOS program sizes its buffers by
// this figure (the run-time's coreleft); on the host it is a setting, not
// what is left of 640 KB.
uint64_t largest_heap_block();

// ---- Commands ------------------------------------------------------------------

// Runs `command` through the command interpreter that COMSPEC names
// ("COMSPEC /C command") and waits for it, as the run-time's system()
// does: the interpreter's exit code, or -1 (last_error set) when COMSPEC
// is not set or the interpreter cannot be started.
int system(std::string_view command);

// ---- Program end ---------------------------------------------------------------

// The most routines `atexit` keeps, as the run-time's table holds.
inline constexpr size_t EXIT_ROUTINE_LIMIT = 32;

// Registers a routine that runs when the program ends: its main routine
// returns, it ends through dos::terminate, or its input ends for good. The
// last registered runs first, each once. Not on loading another program in
// its place (DOS exec), as with the run-time's exec functions. 0, or -1
// when the table is full.
int atexit(void (*routine)());

// printf-style formatting into a string (at most PRINTF_LIMIT characters).
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace crt
