/*
 * Moves a machine's shared state into a Session and back, and turns a Session into the bytes of
 * the session file and back. On the way out, capture_session reads DOS state and BIOS data into
 * the struct and encode_session lays it out as bytes; on the way in, decode_session checks and
 * unpacks the bytes and apply_session writes them to a machine. Encoder and decoder share one
 * table of offsets and must change together. The SessionParts argument lets a caller move the
 * machine-wide state and the program's screen separately.
 */
#include "platform/session.h"

#include <algorithm>
#include <cstring>

#include "platform/bios_data.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace pc {

namespace {

// The fixed header of the session file.
constexpr size_t kSignatureAt = 0;
constexpr std::array<uint8_t, 8> kSignature = {'K', 'V', 'S', 'E', 'S', 'S', 0x1A, 0x01};
constexpr size_t kCreatorAt = 8;        // u32
constexpr size_t kWriterAt = 12;        // u32
constexpr size_t kSerialAt = 16;        // u32
constexpr size_t kDriveAt = 20;         // u8, 0 = A
constexpr size_t kFlagsAt = 21;         // u8
constexpr size_t kKeyCountAt = 22;      // u8
constexpr size_t kKeysAt = 24;          // 15 x u16
// The key area always takes its full 30 bytes, however few keys are stored, so the fields after it
// keep fixed offsets: 24 + 2 * 15 = 54.
constexpr size_t kModeAt = kKeysAt + 2 * kSessionMaxKeys;
constexpr size_t kColumnsAt = kModeAt + 1;
constexpr size_t kRowsAt = kModeAt + 2;
constexpr size_t kCursorColumnAt = kModeAt + 3;
constexpr size_t kCursorRowAt = kModeAt + 4;
constexpr size_t kCursorStartAt = kModeAt + 5;
constexpr size_t kCursorEndAt = kModeAt + 6;
// Byte 61, between the cursor's end line and this count, belongs to no field and stays zero.
constexpr size_t kCellCountAt = kModeAt + 8;  // u16
constexpr size_t kHeaderSize = kCellCountAt + 2;
// Ties the computed offsets to the file's layout: a changed key limit or an inserted field stops
// the build instead of silently shifting what other programs read.
static_assert(kModeAt == 54 && kCellCountAt == 62 && kHeaderSize == 64);

constexpr uint8_t kFlagBreakDisabled = 0x01;
constexpr uint8_t kFlagInsertLock = 0x02;
constexpr uint8_t kFlagScreenValid = 0x04;
constexpr uint8_t kFlagLeaveBatchLoop = 0x08;

// Bit 7 of the BIOS shift-flag byte, the Insert state; the byte's other bits belong to other keys.
constexpr uint8_t kShiftInsert = 0x80;

// Low byte first whatever the host's byte order: 1234h is stored as 34h, 12h. The caller must have
// sized `out` to hold both bytes.
void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  put16(out, at, static_cast<uint16_t>(v));
  put16(out, at + 2, static_cast<uint16_t>(v >> 16));
}

uint16_t get16(std::span<const uint8_t> in, size_t at) {
  return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
}

// The high word is widened to unsigned before the shift, so a value with its top bit set does not
// shift into the sign of an int.
uint32_t get32(std::span<const uint8_t> in, size_t at) {
  return get16(in, at) | (static_cast<uint32_t>(get16(in, at + 2)) << 16);
}

bool has(SessionParts parts, SessionParts part) {
  return (static_cast<uint8_t>(parts) & static_cast<uint8_t>(part)) != 0;
}

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

}  // namespace

// Never fails: what does not fit the layout is left out. Keys past the fifteenth are dropped, and
// a screen whose cell vector does not match its geometry is written as not valid, with no cells.
std::vector<uint8_t> encode_session(const Session& s) {
  std::vector<uint8_t> out(kHeaderSize, 0);
  std::copy(kSignature.begin(), kSignature.end(), out.begin() + kSignatureAt);
  put32(out, kCreatorAt, s.creator_pid);
  put32(out, kWriterAt, s.writer_pid);
  put32(out, kSerialAt, s.write_serial);
  out[kDriveAt] = s.current_drive;
  const SessionScreen& screen = s.screen;
  size_t cell_count = static_cast<size_t>(screen.columns) * screen.rows;
  bool screen_valid = screen.valid && cell_count > 0 && screen.cells.size() == cell_count;
  out[kFlagsAt] = static_cast<uint8_t>((s.break_disabled ? kFlagBreakDisabled : 0) |
                                       (s.insert_lock ? kFlagInsertLock : 0) |
                                       (screen_valid ? kFlagScreenValid : 0) |
                                       (s.leave_batch_loop ? kFlagLeaveBatchLoop : 0));
  size_t keys = std::min(s.keys.size(), kSessionMaxKeys);
  out[kKeyCountAt] = static_cast<uint8_t>(keys);
  for (size_t i = 0; i < keys; ++i) put16(out, kKeysAt + 2 * i, s.keys[i]);
  out[kModeAt] = screen.mode;
  out[kColumnsAt] = screen.columns;
  out[kRowsAt] = screen.rows;
  out[kCursorColumnAt] = screen.cursor_column;
  out[kCursorRowAt] = screen.cursor_row;
  out[kCursorStartAt] = screen.cursor_start_line;
  out[kCursorEndAt] = screen.cursor_end_line;
  if (screen_valid) {
    // Columns and rows are one byte each, so the product is at most 255 * 255 = 65025 and fits the
    // 16-bit count.
    put16(out, kCellCountAt, static_cast<uint16_t>(cell_count));
    out.resize(kHeaderSize + 2 * cell_count);
    for (size_t i = 0; i < cell_count; ++i) put16(out, kHeaderSize + 2 * i, screen.cells[i]);
  }
  // The count's place is reserved first, because how many drives are written is known only after
  // the loop has skipped some.
  size_t count_at = out.size();
  out.push_back(0);
  uint8_t count = 0;
  for (size_t d = 0; d < s.directories.size(); ++d) {
    const std::string& dir = s.directories[d];
    // The length is stored in one byte. A skipped drive reads back as the empty string, which
    // means its root.
    if (dir.empty() || dir.size() > 255) continue;
    out.push_back(static_cast<uint8_t>(d));
    out.push_back(static_cast<uint8_t>(dir.size()));
    out.insert(out.end(), dir.begin(), dir.end());
    ++count;
  }
  out[count_at] = count;
  return out;
}

std::optional<Session> decode_session(std::span<const uint8_t> in) {
  // The smallest session is the header and a directory count of zero, 65 bytes. With this passed,
  // every fixed header offset below can be read without a further check.
  if (in.size() < kHeaderSize + 1) return std::nullopt;
  if (!std::equal(kSignature.begin(), kSignature.end(), in.begin() + kSignatureAt)) return std::nullopt;
  Session s;
  s.creator_pid = get32(in, kCreatorAt);
  s.writer_pid = get32(in, kWriterAt);
  s.write_serial = get32(in, kSerialAt);
  s.current_drive = in[kDriveAt];
  if (s.current_drive >= 26) return std::nullopt;
  uint8_t flags = in[kFlagsAt];
  s.break_disabled = (flags & kFlagBreakDisabled) != 0;
  s.insert_lock = (flags & kFlagInsertLock) != 0;
  s.leave_batch_loop = (flags & kFlagLeaveBatchLoop) != 0;
  size_t keys = in[kKeyCountAt];
  // More keys than the area holds would make the loop read on into the mode and cursor fields.
  if (keys > kSessionMaxKeys) return std::nullopt;
  for (size_t i = 0; i < keys; ++i) s.keys.push_back(get16(in, kKeysAt + 2 * i));
  SessionScreen& screen = s.screen;
  screen.mode = in[kModeAt];
  screen.columns = in[kColumnsAt];
  screen.rows = in[kRowsAt];
  screen.cursor_column = in[kCursorColumnAt];
  screen.cursor_row = in[kCursorRowAt];
  screen.cursor_start_line = in[kCursorStartAt];
  screen.cursor_end_line = in[kCursorEndAt];
  size_t cells = get16(in, kCellCountAt);
  size_t at = kHeaderSize;
  if ((flags & kFlagScreenValid) != 0) {
    // The count repeats what the geometry already says; a disagreement rejects the whole session.
    if (cells == 0 || cells != static_cast<size_t>(screen.columns) * screen.rows) return std::nullopt;
    // The extra byte is the directory count after the cells. An 80 x 25 screen has 2000 cells, so
    // at least 64 + 4000 + 1 = 4065 bytes are needed.
    if (in.size() < at + 2 * cells + 1) return std::nullopt;
    screen.cells.resize(cells);
    for (size_t i = 0; i < cells; ++i) screen.cells[i] = get16(in, at + 2 * i);
    at += 2 * cells;
    screen.valid = true;
  } else if (cells != 0) {
    // Without the valid flag the encoder leaves the count at zero, so cells announced here mean
    // another layout.
    return std::nullopt;
  }
  size_t count = in[at++];
  for (size_t n = 0; n < count; ++n) {
    if (in.size() < at + 2) return std::nullopt;
    size_t drive = in[at];
    size_t length = in[at + 1];
    at += 2;
    // The drive indexes an array of 26, and the text must lie wholly inside the input. Empty names
    // are refused because the encoder never writes them. A drive listed twice keeps its later
    // entry.
    if (drive >= 26 || length == 0 || in.size() < at + length) return std::nullopt;
    s.directories[drive].assign(reinterpret_cast<const char*>(in.data() + at), length);
    at += length;
  }
  // Bytes left over after the last directory also reject the session.
  if (at != in.size()) return std::nullopt;
  return s;
}

// Fields outside the chosen parts keep what `s` held before, as do the process ids, the serial and
// leave_batch_loop, which are not touched here.
void capture_session(Machine& m, Session& s, SessionParts parts, bool screen_shown) {
  if (has(parts, SessionParts::Machine)) {
    s.current_drive = dos::current_drive();
    for (size_t d = 0; d < s.directories.size(); ++d) {
      std::string dir;
      char letter = static_cast<char>('A' + d);
      // Diskettes keep no directory across programs: a changed diskette
      // would not have it.
      if (d >= 2 && dos::drive_root(letter) && dos::current_directory(static_cast<uint8_t>(d + 1), dir) == dos::kOk) {
        s.directories[d] = dir;
      } else {
        // Clearing drops a directory left from an earlier capture into the same session.
        s.directories[d].clear();
      }
    }
    // Read the ring without taking the keys out of it.
    s.keys.clear();
    uint16_t start = m.memory.read16(bda::kKeyboardStart);
    uint16_t end = m.memory.read16(bda::kKeyboardEnd);
    uint16_t head = m.memory.read16(bda::kKeyboardHead);
    uint16_t tail = m.memory.read16(bda::kKeyboardTail);
    // Equal pointers mean an empty ring. The limit on n ends the loop even if the head never meets
    // the tail.
    for (size_t n = 0; head != tail && n < kSessionMaxKeys; ++n) {
      // The ring's pointers are offsets into the BIOS data segment, which begins at linear address
      // 400h.
      s.keys.push_back(m.memory.read16(0x400u + head));
      head = static_cast<uint16_t>(head + 2);
      if (head >= end) head = start;
    }
    s.insert_lock = (m.memory.read8(bda::kShiftFlags) & kShiftInsert) != 0;
  }
  if (has(parts, SessionParts::Program)) {
    // A program that ends with its own Ctrl-Break handler still in the
    // vector leaves the break disabled for what runs next, as a patched
    // BIOS routine stays patched on DOS.
    s.break_disabled = m.vector(0x1B) != m.default_vector(0x1B);
    SessionScreen& screen = s.screen;
    // Starts from the defaults, so a graphics mode or a geometry beyond one byte leaves a screen
    // that is not valid and has no cells, not the previous one.
    screen = SessionScreen{};
    uint8_t mode = m.memory.read8(bda::kVideoMode);
    int columns = m.columns();
    int rows = m.rows();
    if (is_text_mode(mode) && columns > 0 && columns <= 255 && rows > 0 && rows <= 255) {
      screen.mode = mode;
      screen.columns = static_cast<uint8_t>(columns);
      screen.rows = static_cast<uint8_t>(rows);
      screen.cursor_column = static_cast<uint8_t>(m.cursor_column());
      screen.cursor_row = static_cast<uint8_t>(m.cursor_row());
      screen.cursor_start_line = m.cursor_start_line();
      screen.cursor_end_line = m.cursor_end_line();
      // When the terminal does not show the screen, its geometry and cursor are still kept, but no
      // cells are copied.
      screen.valid = screen_shown;
      if (screen.valid) {
        uint32_t base = linear_address(make_far(m.video_segment(), m.display_offset()));
        screen.cells.resize(static_cast<size_t>(columns) * rows);
        for (size_t i = 0; i < screen.cells.size(); ++i) {
          screen.cells[i] = m.memory.read16(base + static_cast<uint32_t>(2 * i));
        }
      }
    }
  }
}

// Does not act on break_disabled or leave_batch_loop; a caller that needs them reads them from the
// session.
void apply_session(Machine& m, const Session& s, SessionParts parts) {
  if (has(parts, SessionParts::Machine)) {
    for (size_t d = 0; d < s.directories.size(); ++d) {
      char letter = static_cast<char>('A' + d);
      if (d < 2 || !dos::drive_root(letter)) continue;
      // An empty directory gives just the root, such as "C:\", while "DOS" gives "C:\DOS".
      std::string path = std::string(1, letter) + ":\\" + s.directories[d];
      if (dos::change_directory(path) != dos::kOk) dos::change_directory(std::string(1, letter) + ":\\");
    }
    dos::select_drive(s.current_drive);
    // Emptied first, so that the buffer ends up with the session's keys alone, pushed oldest first
    // to keep the order they were typed in.
    m.flush_keys();
    for (uint16_t key : s.keys) m.push_key(key);
    uint8_t shift = m.memory.read8(bda::kShiftFlags);
    m.memory.write8(bda::kShiftFlags,
                    static_cast<uint8_t>(s.insert_lock ? shift | kShiftInsert : shift & ~kShiftInsert));
  }
  if (has(parts, SessionParts::Program)) {
    const SessionScreen& screen = s.screen;
    uint8_t mode = m.memory.read8(bda::kVideoMode);
    // The cells are copied only into a screen of the same mode and size. Otherwise rows would wrap
    // at the wrong column or the writes would run past the screen, so the machine's own screen and
    // cursor stay.
    if (screen.valid && screen.mode == mode && screen.columns == m.columns() && screen.rows == m.rows() &&
        screen.cells.size() == static_cast<size_t>(screen.columns) * screen.rows) {
      uint32_t base = linear_address(make_far(m.video_segment(), m.display_offset()));
      for (size_t i = 0; i < screen.cells.size(); ++i) {
        m.memory.write16(base + static_cast<uint32_t>(2 * i), screen.cells[i]);
      }
      uint8_t page = m.memory.read8(bda::kActivePage);
      // The BIOS keeps a cursor for each page as two bytes, column then row: page 1 has its column
      // at offset 2 and its row at offset 3.
      m.memory.write8(bda::kCursorPositions + 2u * page, screen.cursor_column);
      m.memory.write8(bda::kCursorPositions + 2u * page + 1, screen.cursor_row);
      m.memory.write8(bda::kCursorStartLine, screen.cursor_start_line);
      m.memory.write8(bda::kCursorEndLine, screen.cursor_end_line);
    }
  }
}

}  // namespace pc
