#pragma once
// The state DOS keeps for the whole machine, not for one program: the
// current drive and the current directory of every drive, the keys waiting
// in the BIOS type-ahead buffer, whether Ctrl-Break stays disabled, the
// Insert lock, and the screen the terminal shows. On Linux every program of
// the system is a process with an emulated PC of its own, so this state
// travels between them in a small session file that the command
// interpreter and every program it starts share (KV_SESSION names it).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pc {

class Machine;

// The text screen a program left: what the terminal shows when the next
// program starts, so that its renderer sends only what differs.
struct SessionScreen {
  bool valid = false;  // the terminal shows these cells
  uint8_t mode = 3;
  uint8_t columns = 80;
  uint8_t rows = 25;
  uint8_t cursor_column = 0;
  uint8_t cursor_row = 0;
  uint8_t cursor_start_line = 6;
  uint8_t cursor_end_line = 7;
  std::vector<uint16_t> cells;  // columns x rows words (character, attribute)
};

struct Session {
  // The process that made the session; it removes the file when it ends
  // (a program loaded in its place keeps the process, and so the duty).
  uint32_t creator_pid = 0;
  // Who wrote this version of the file, and the writer's count of its
  // writes: a reader tells a new version from the one it wrote itself.
  uint32_t writer_pid = 0;
  uint32_t write_serial = 0;
  uint8_t current_drive = 2;  // 0 = A
  // The current directory of each drive without drive and leading
  // backslash ("" = the root).
  std::array<std::string, 26> directories{};
  // Key words typed ahead, oldest first (the ring holds at most 15).
  std::vector<uint16_t> keys;
  // "Ctrl-Break stays disabled for the application": the interpreter starts
  // the next commands with the interrupt key ignored.
  bool break_disabled = false;
  bool insert_lock = false;
  // A program left the machine at once (Esc while it waited for a larger
  // terminal): the batch loop ends, not only the program.
  bool leave_batch_loop = false;
  SessionScreen screen;
};

inline constexpr size_t kSessionMaxKeys = 15;

// The session file's bytes: a fixed header (signature, creator, drive,
// flags, keys, screen geometry and cursor), the screen cells, then the
// current directories. Little-endian, field by field.
std::vector<uint8_t> encode_session(const Session& session);
// None for bytes that are not a session of this layout.
std::optional<Session> decode_session(std::span<const uint8_t> bytes);

// What of the machine goes into the session and comes out of it.
enum class SessionParts : uint8_t {
  // Drive, directories, type-ahead keys and the Insert lock.
  Machine = 0x01,
  // The break state and the screen a program of the system leaves.
  Program = 0x02,
  All = 0x03,
};

// Takes the machine's state into `session`. The screen is kept only in a
// text mode and marked valid when `screen_shown` says the terminal shows it.
void capture_session(Machine& m, Session& session, SessionParts parts, bool screen_shown);
// Gives a machine that was just made the state of the session: drive and
// directories (a directory that no longer exists leaves its drive at the
// root), the typed-ahead keys, the Insert lock and, when it is valid and fits
// the machine's screen, the screen.
void apply_session(Machine& m, const Session& session, SessionParts parts);

}  // namespace pc
