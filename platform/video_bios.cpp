// The video BIOS (int 10h) for text modes and the bookkeeping of graphics
// modes, as the adapters of the machine profile answer it.

#include <algorithm>

#include "platform/bios_data.h"
#include "platform/machine.h"

namespace pc {

namespace {

// Function 00h tries the installed adapters against this in turn. VGAColour refuses mode 7, for
// example, so with an MDA as second card that mode lands on the MDA.
bool supports_mode(Adapter a, uint8_t mode) {
  switch (a) {
    case Adapter::None: return false;
    case Adapter::MDA:
    case Adapter::Hercules:
    case Adapter::HerculesPlus:
    case Adapter::HerculesInColor: return mode == 7;
    case Adapter::CGA: return mode <= 6;
    case Adapter::EGAColour: return mode <= 6 || (mode >= 0x0D && mode <= 0x10);
    case Adapter::EGAMono: return mode == 7 || mode == 0x0F;
    case Adapter::MCGAColour:
    case Adapter::MCGAMono: return mode <= 6 || mode == 0x11 || mode == 0x13;
    case Adapter::VGAColour: return mode <= 0x13 && mode != 7 && mode != 0x0F;
    case Adapter::VGAMono: return mode == 7 || mode == 0x0F || mode == 0x11;
  }
  return false;
}

bool is_text(uint8_t mode) { return mode <= 3 || mode == 7; }

// Bytes from the start of one display page to the next. Text pages are rounded up: 80 x 25 cells
// of 2 bytes need 4000, and the page takes 1000h (4096).
uint16_t page_bytes_for(uint8_t mode) {
  switch (mode) {
    case 0: case 1: return 0x0800;
    case 2: case 3: case 7: return 0x1000;
    case 4: case 5: case 6: return 0x4000;
    case 0x0D: return 0x2000;
    case 0x0E: return 0x4000;
    case 0x0F: case 0x10: return 0x8000;
    case 0x11: case 0x12: return 0xA000;
    default: return 0xFA00;
  }
}

uint16_t columns_for(uint8_t mode) {
  switch (mode) {
    case 0: case 1: case 4: case 5: case 0x0D: case 0x13: return 40;
    default: return 80;
  }
}

uint8_t cga_mode_control(uint8_t mode) {
  static const uint8_t values[] = {0x2C, 0x28, 0x2D, 0x29, 0x2A, 0x2E, 0x1E};
  return mode <= 6 ? values[mode] : 0x29;
}

uint8_t char_height(Adapter a) {
  if (a == Adapter::CGA) return 8;
  if (is_vga_class(a)) return 16;
  return 14;
}

}  // namespace

// Display-combination code of an adapter (int 10h function 1Ah).
uint8_t display_combination_code(Adapter a) {
  switch (a) {
    case Adapter::None: return 0x00;
    case Adapter::MDA:
    case Adapter::Hercules:
    case Adapter::HerculesPlus:
    case Adapter::HerculesInColor: return 0x01;
    case Adapter::CGA: return 0x02;
    case Adapter::EGAColour: return 0x04;
    case Adapter::EGAMono: return 0x05;
    case Adapter::VGAMono: return 0x07;
    case Adapter::VGAColour: return 0x08;
    case Adapter::MCGAMono: return 0x0B;
    case Adapter::MCGAColour: return 0x0C;
  }
  return 0;
}

// Resets the video fields of the BIOS data area and the port state for a mode. It works from
// active_adapter_, so the caller must choose the adapter first. Video memory is left alone.
void Machine::init_video_bda(uint8_t mode) {
  Adapter a = active_adapter_;
  memory.write8(bda::kVideoMode, mode);
  memory.write16(bda::kColumns, columns_for(mode));
  memory.write16(bda::kPageBytes, page_bytes_for(mode));
  memory.write16(bda::kPageStart, 0);
  // Eight pages with a column byte and a row byte each make up the 16 bytes.
  for (uint32_t i = 0; i < 16; ++i) memory.write8(bda::kCursorPositions + i, 0);
  bool mono_cursor = mode == 7;
  memory.write8(bda::kCursorStartLine, mono_cursor ? 11 : 6);
  memory.write8(bda::kCursorEndLine, mono_cursor ? 12 : 7);
  memory.write8(bda::kActivePage, 0);
  memory.write16(bda::kCrtcBase, mode == 7 ? 0x3B4 : 0x3D4);
  uint8_t control = mode == 7 ? 0x29 : cga_mode_control(mode);
  memory.write8(bda::kModeControl, control);
  // The mono and colour cards keep separate control registers, so a mode set on one leaves the
  // other's blink and display bits as they were.
  if (mode == 7) {
    video_ports.mode_control_mono = control;
  } else {
    video_ports.mode_control_colour = control;
  }
  memory.write8(bda::kRowsMinusOne, 24);
  memory.write16(bda::kCharHeight, char_height(a));
  // The information byte describes an installed EGA or VGA card even while the other adapter is
  // active, so the profile is asked as well as active_adapter_. With neither installed the byte is
  // 0.
  bool enhanced_present = is_ega(profile.adapter) || is_vga_class(profile.adapter) ||
                          is_ega(profile.second_adapter) || is_vga_class(profile.second_adapter);
  uint8_t ega_info = 0;
  if (enhanced_present) {
    Adapter enhanced = (is_ega(profile.adapter) || is_vga_class(profile.adapter))
                           ? profile.adapter
                           : profile.second_adapter;
    // A colour EGA that is installed while an MDA is active gives 60h | 08h = 68h.
    ega_info = 0x60;
    if (is_mono_adapter(enhanced)) ega_info |= 0x02;
    if (!(is_ega(a) || is_vga_class(a))) ega_info |= 0x08;  // the EGA is not the active display
  }
  memory.write8(bda::kEgaInfo, ega_info);
  memory.write8(bda::kEgaSwitches, is_mono_adapter(a) ? 0x0B : 0x09);
  // display_enabled needs palette_source set and bit 20h of sequencer_clocking clear, so a mode
  // set also lights a display that function 12h switched off.
  attribute_blink_ = true;
  video_ports.palette_source = true;
  video_ports.sequencer_clocking = 0;
  video_ports.attribute_flipflop = false;
}

// Follows the mode byte in the BIOS data area, so after a mode change it is right only once
// init_video_bda has stored the new mode.
uint16_t Machine::video_segment() const {
  uint8_t mode = memory.bytes()[bda::kVideoMode];
  if (mode == 7) return bda::kMonoSegment;
  if (mode <= 6) return bda::kColourSegment;
  return bda::kGraphicsSegment;
}

uint16_t Machine::display_offset() const {
  return static_cast<uint16_t>(memory.bytes()[bda::kPageStart] |
                               (memory.bytes()[bda::kPageStart + 1] << 8));
}

int Machine::columns() const {
  return memory.bytes()[bda::kColumns] | (memory.bytes()[bda::kColumns + 1] << 8);
}

int Machine::rows() const { return memory.bytes()[bda::kRowsMinusOne] + 1; }

bool Machine::text_mode() const { return is_text(memory.bytes()[bda::kVideoMode]); }

// The mask keeps the page within the eight stored pairs. Page 3 has its column at offset 6 and its
// row at offset 7.
int Machine::cursor_column() const {
  uint8_t page = memory.bytes()[bda::kActivePage] & 7;
  return memory.bytes()[bda::kCursorPositions + page * 2u];
}

int Machine::cursor_row() const {
  uint8_t page = memory.bytes()[bda::kActivePage] & 7;
  return memory.bytes()[bda::kCursorPositions + page * 2u + 1];
}

uint8_t Machine::cursor_start_line() const { return memory.bytes()[bda::kCursorStartLine]; }
uint8_t Machine::cursor_end_line() const { return memory.bytes()[bda::kCursorEndLine]; }

// Bit 20h of the start line hides the cursor, and so does a start line greater than the end line:
// 6 to 7 shows, 8 to 7 does not.
bool Machine::cursor_visible() const {
  uint8_t start = cursor_start_line();
  uint8_t end = cursor_end_line();
  return (start & 0x20) == 0 && (start & 0x1F) <= (end & 0x1F);
}

bool Machine::enhanced_active() const {
  return is_ega(active_adapter_) || is_vga_class(active_adapter_);
}

// Enhanced adapters blink by the flag that function 10h sets, the older cards by bit 20h of their
// own mode control register.
bool Machine::blink_enabled() const {
  if (enhanced_active()) return attribute_blink_;
  if (is_mono_adapter(active_adapter_)) return (video_ports.mode_control_mono & 0x20) != 0;
  return (video_ports.mode_control_colour & 0x20) != 0;
}

bool Machine::display_enabled() const {
  if (enhanced_active())
    return video_ports.palette_source && (video_ports.sequencer_clocking & 0x20) == 0;
  if (is_mono_adapter(active_adapter_)) return (video_ports.mode_control_mono & 0x08) != 0;
  return (video_ports.mode_control_colour & 0x08) != 0;
}

// Answers one int 10h call through the registers, the BIOS data area and video memory. Each path
// returns true, and a function without a case leaves everything as it was. Mode, size and page
// length are read at entry, so they are out of date once function 00h has set a new mode, and that
// branch does not use them.
bool Machine::bios_video(Registers& r) {
  const uint8_t mode = memory.read8(bda::kVideoMode);
  const int cols = columns();
  const int rows_ = rows();
  const uint16_t page_bytes = memory.read16(bda::kPageBytes);
  // In mode 3, page 1, column 5, row 2 lies at 1000h + (2 * 80 + 5) * 2 = 114Ah from the segment's
  // start.
  auto cell_address = [&](int page, int col, int row) {
    return linear_address(make_far(video_segment(), 0)) +
           static_cast<uint32_t>(page) * page_bytes + static_cast<uint32_t>(row * cols + col) * 2;
  };
  auto cursor_of = [&](int page, int& col, int& row) {
    col = memory.read8(bda::kCursorPositions + (page & 7) * 2u);
    row = memory.read8(bda::kCursorPositions + (page & 7) * 2u + 1);
  };
  auto set_cursor_of = [&](int page, int col, int row) {
    memory.write8(bda::kCursorPositions + (page & 7) * 2u, static_cast<uint8_t>(col));
    memory.write8(bda::kCursorPositions + (page & 7) * 2u + 1, static_cast<uint8_t>(row));
  };
  auto scroll = [&](int page, int lines, uint8_t attr, int top, int left, int bottom, int right,
                    bool down) {
    right = std::min(right, cols - 1);
    bottom = std::min(bottom, rows_ - 1);
    // Tested after the clamps, so a window that starts beyond the last row or column is dropped
    // here too.
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    // Zero lines clears the window. A count above the height is cut to it, which puts each source
    // row outside the window, so all rows are blanked.
    if (lines == 0 || lines > height) lines = height;
    for (int i = 0; i < height; ++i) {
      // The fill runs in the direction that reads a source row before overwriting it. Scrolling
      // rows 0-24 up by 1 copies row 1 to row 0 and so on; row 24 has source 25 and is blanked.
      int row = down ? bottom - i : top + i;
      int src = down ? row - lines : row + lines;
      for (int col = left; col <= right; ++col) {
        uint32_t to = cell_address(page, col, row);
        if (src >= top && src <= bottom) {
          uint32_t from = cell_address(page, col, src);
          memory.write16(to, memory.read16(from));
        } else {
          memory.write8(to, ' ');
          memory.write8(to + 1, attr);
        }
      }
    }
  };

  switch (r.ah()) {
    case 0x00: {
      // Bit 7 of AL is not part of the mode number; it asks for video memory to be kept and is
      // tested further down.
      uint8_t wanted = r.al() & 0x7F;
      Adapter target = Adapter::None;
      // The equipment bits say which adapter the BIOS addresses: mono
      // modes go to the monochrome card, the others to the colour card.
      for (Adapter a : {active_adapter_, profile.adapter, profile.second_adapter}) {
        // The active adapter comes first in the list, so a mode both cards offer stays on the one
        // in use.
        if (supports_mode(a, wanted)) {
          target = a;
          break;
        }
      }
      if (target == Adapter::None) return true;  // the BIOS ignores a mode it lacks
      // This must precede init_video_bda, which reads the active adapter; the clearing below in
      // turn needs the mode stored there to find the segment.
      active_adapter_ = target;
      init_video_bda(wanted);
      if ((r.al() & 0x80) == 0) {
        uint32_t base = linear_address(make_far(video_segment(), 0));
        uint32_t size = is_text(wanted) ? 0x8000 : (wanted <= 6 ? 0x4000 : 0x10000);
        for (uint32_t i = 0; i + 1 < size; i += 2) {
          if (is_text(wanted)) {
            // The low byte 20h is a space and the high byte 07h its attribute.
            memory.write16(base + i, 0x0720);
          } else {
            memory.write16(base + i, 0);
          }
        }
      }
      return true;
    }
    case 0x01:
      memory.write8(bda::kCursorStartLine, r.ch());
      memory.write8(bda::kCursorEndLine, r.cl());
      return true;
    case 0x02:
      set_cursor_of(r.bh(), r.dl(), r.dh());
      return true;
    case 0x03: {
      int col, row;
      cursor_of(r.bh(), col, row);
      r.set_dl(static_cast<uint8_t>(col));
      r.set_dh(static_cast<uint8_t>(row));
      r.set_ch(memory.read8(bda::kCursorStartLine));
      r.set_cl(memory.read8(bda::kCursorEndLine));
      return true;
    }
    case 0x05: {
      uint8_t page = r.al() & 7;
      memory.write8(bda::kActivePage, page);
      // Page 2 in mode 3 starts at 2 * 1000h = 2000h; display_offset hands this value on.
      memory.write16(bda::kPageStart, static_cast<uint16_t>(page * page_bytes));
      return true;
    }
    case 0x06:
    case 0x07:
      if (!is_text(mode)) return true;
      scroll(memory.read8(bda::kActivePage), r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl(),
             r.ah() == 0x07);
      return true;
    case 0x08: {
      if (!is_text(mode)) return true;
      int col, row;
      cursor_of(r.bh(), col, row);
      // Function 02h stores positions unchecked, so one beyond the screen is caught here and AX
      // stays unchanged. Otherwise AL receives the character and AH the attribute.
      if (col < cols && row < rows_) r.ax = memory.read16(cell_address(r.bh() & 7, col, row));
      return true;
    }
    case 0x09:
    case 0x0A: {
      if (!is_text(mode)) return true;
      int page = r.bh() & 7;
      int col, row;
      cursor_of(page, col, row);
      uint32_t at = static_cast<uint32_t>(row * cols + col);
      uint32_t cells = static_cast<uint32_t>(cols * rows_);
      // The run carries on over line ends but stops at the last cell of the screen: from column 78
      // of row 24 in 80 x 25, a count of 5 writes 2 cells. The cursor does not move.
      for (uint32_t i = 0; i < r.cx && at + i < cells; ++i) {
        uint32_t a = cell_address(page, 0, 0) + (at + i) * 2;
        memory.write8(a, r.al());
        if (r.ah() == 0x09) memory.write8(a + 1, r.bl());
      }
      return true;
    }
    case 0x0B:
      if (r.bh() == 0) video_ports.border = r.bl() & 0x1F;
      return true;
    case 0x0E: {
      if (!is_text(mode)) return true;
      int page = memory.read8(bda::kActivePage) & 7;
      int col, row;
      cursor_of(page, col, row);
      uint8_t ch = r.al();
      if (ch == 0x0D) {
        col = 0;
      } else if (ch == 0x0A) {
        ++row;
      } else if (ch == 0x08) {
        if (col > 0) --col;
      } else if (ch == 0x07) {
        // The bell: nothing on the screen.
      } else {
        // Only the character byte is written, so the cell keeps the attribute it had.
        memory.write8(cell_address(page, col, row), ch);
        if (++col >= cols) {
          col = 0;
          ++row;
        }
      }
      if (row >= rows_) {
        // The new bottom line takes the attribute of the cell the cursor
        // stands on in the last row, as the BIOS reads it before scrolling.
        row = rows_ - 1;
        uint8_t attr = memory.read8(cell_address(page, std::min(col, cols - 1), row) + 1);
        scroll(page, 1, attr, 0, 0, rows_ - 1, cols - 1, false);
      }
      set_cursor_of(page, col, row);
      return true;
    }
    case 0x0F:
      r.set_al(mode);
      r.set_ah(static_cast<uint8_t>(cols));
      r.set_bh(memory.read8(bda::kActivePage));
      return true;
    case 0x10:
      // The older cards ignore this call, since their blinking comes from the mode control
      // register.
      if (r.al() == 0x03 && enhanced_active()) attribute_blink_ = r.bl() != 0;
      return true;
    case 0x11:
      if (r.al() == 0x30 && enhanced_active()) {
        r.cx = memory.read16(bda::kCharHeight);
        r.set_dl(memory.read8(bda::kRowsMinusOne));
        r.es = 0xC000;
        r.bp = 0;
      }
      return true;
    case 0x12: {
      Adapter enhanced = Adapter::None;
      for (Adapter a : {profile.adapter, profile.second_adapter})
        if (enhanced == Adapter::None && (is_ega(a) || is_vga_class(a))) enhanced = a;
      // An MCGA as the first enhanced card leaves the registers untouched, as does a machine with
      // no enhanced card.
      if (enhanced == Adapter::None || enhanced == Adapter::MCGAColour ||
          enhanced == Adapter::MCGAMono)
        return true;
      if (r.bl() == 0x10) {
        r.set_bh(is_mono_adapter(enhanced) ? 1 : 0);
        r.set_bl(3);  // 256 KB
        r.set_ch(0);
        r.set_cl(is_mono_adapter(enhanced) ? 0x0B : 0x09);
      } else if (r.bl() == 0x36 && is_vga_class(enhanced)) {
        // Bit 20h set blanks the screen, as display_enabled reads it. AL other than 0 or 1 changes
        // nothing but is still answered with 12h.
        if (r.al() == 0) video_ports.sequencer_clocking &= static_cast<uint8_t>(~0x20);
        if (r.al() == 1) video_ports.sequencer_clocking |= 0x20;
        r.set_al(0x12);
      }
      return true;
    }
    case 0x1A: {
      bool vga_bios = is_vga_class(profile.adapter) || is_vga_class(profile.second_adapter);
      // AL stays unchanged without a VGA-class card, which is how a program learns that the
      // function is missing.
      if (!vga_bios) return true;
      if (r.al() == 0x00) {
        Adapter other = active_adapter_ == profile.adapter ? profile.second_adapter : profile.adapter;
        // With VGAColour active and an MDA beside it, BL becomes 08h and BH 01h.
        r.set_bl(display_combination_code(active_adapter_));
        r.set_bh(display_combination_code(other));
      }
      r.set_al(0x1A);
      return true;
    }
    default:
      return true;
  }
}

}  // namespace pc
