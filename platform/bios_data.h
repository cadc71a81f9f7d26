#pragma once
// Linear addresses of the BIOS data area fields and ROM bytes that the
// system reads, and the video segments.

#include <cstdint>

namespace pc::bda {

constexpr uint32_t kEquipment = 0x410;       // word: equipment list
constexpr uint32_t kMemoryKb = 0x413;        // word: conventional memory in KB
constexpr uint32_t kShiftFlags = 0x417;      // byte: Shift, Ctrl, Alt, locks, Insert
constexpr uint32_t kShiftFlags2 = 0x418;     // byte: keys held down
constexpr uint32_t kKeyboardHead = 0x41A;    // word: offset of the next key to read
constexpr uint32_t kKeyboardTail = 0x41C;    // word: offset where the next key goes
constexpr uint32_t kKeyboardRing = 0x41E;    // 16 key words up to 0x43D
constexpr uint32_t kVideoMode = 0x449;       // byte
constexpr uint32_t kColumns = 0x44A;         // word
constexpr uint32_t kPageBytes = 0x44C;       // word: bytes per video page
constexpr uint32_t kPageStart = 0x44E;       // word: offset of the displayed page
constexpr uint32_t kCursorPositions = 0x450; // 8 x (column byte, row byte)
// The cursor's scan lines. The system reads the start line at 0060h and the
// end line at 0061h, and our BIOS keeps them in that order.
constexpr uint32_t kCursorStartLine = 0x460;
constexpr uint32_t kCursorEndLine = 0x461;
constexpr uint32_t kActivePage = 0x462;      // byte
constexpr uint32_t kCrtcBase = 0x463;        // word: 3B4h or 3D4h
constexpr uint32_t kModeControl = 0x465;     // byte: copy of the CGA/MDA mode register
constexpr uint32_t kPalette = 0x466;         // byte
constexpr uint32_t kTicks = 0x46C;           // dword: timer ticks since midnight
constexpr uint32_t kMidnight = 0x470;        // byte: set when the tick count passed midnight
constexpr uint32_t kBreakFlag = 0x471;       // byte: bit 7 after Ctrl-Break
constexpr uint32_t kKeyboardStart = 0x480;   // word: ring start offset (001Eh)
constexpr uint32_t kKeyboardEnd = 0x482;     // word: ring end offset (003Eh)
constexpr uint32_t kRowsMinusOne = 0x484;    // byte: rows - 1 (EGA and later)
constexpr uint32_t kCharHeight = 0x485;      // word: scan lines per character
constexpr uint32_t kEgaInfo = 0x487;         // byte: EGA information
constexpr uint32_t kEgaSwitches = 0x488;     // byte
constexpr uint32_t kVgaFlags = 0x489;        // byte

constexpr uint32_t kRomDate = 0xFFFF5;       // 8 characters "MM/DD/YY"
constexpr uint32_t kModelByte = 0xFFFFE;     // machine model byte
constexpr uint32_t kSubmodelByte = 0xFFFFF;  // (not always present)

constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint16_t kGraphicsSegment = 0xA000;

// Timer ticks per day, as the BIOS counts them (1573040 = 1800B0h).
constexpr uint32_t kTicksPerDay = 0x1800B0;

}  // namespace pc::bda
