/*
 * Saves, restores and recolours text cells directly in video memory. Saving and restoring first
 * clip the request to the screen page and the buffer, then share one copy loop that moves single
 * bytes, either straight through or paced by the retrace on adapters that snow. The segment, the
 * status port and the need for pacing are read anew from the BIOS data area on each call.
 */
#include "toolkit/lowlevel/screen_rows.h"

#include <algorithm>
#include <type_traits>

#include "platform/machine.h"
#include "toolkit/lowlevel/bios_data_area.h"
#include "toolkit/lowlevel/output_path.h"
#include "toolkit/lowlevel/retrace.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

// Snow-free copying: this many words inside one vertical retrace, and
// while no more than HORIZONTAL_STEP_WORDS remain, byte by byte inside
// horizontal retraces.
constexpr int VERTICAL_STEP_WORDS = 240;
constexpr int HORIZONTAL_STEP_WORDS = 94;

constexpr int SCREEN_ROW_BYTES = 160;
constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;

uint16_t screen_segment_from_equipment() {
  return (bda_byte(BDA_EQUIPMENT) & 0x30) == 0x30 ? 0xB000 : 0xB800;
}

// The status register lies 6 above the CRTC's base port: 3D4h gives 3DAh on colour, 3B4h gives
// 3BAh on monochrome.
uint16_t status_port() { return static_cast<uint16_t>(bda_word(BDA_CRTC_BASE) + 6); }

// A monochrome adapter, an active EGA and the graphics modes do not snow.
bool needs_snow_free_copy(uint16_t segment) {
  if (segment == 0xB000) return false;
  const uint8_t ega_info = bda_byte(BDA_EGA_INFO);
  // A zero byte means no EGA BIOS; bit 3 set means the EGA is there but inactive, so the mode test
  // below still decides.
  if (ega_info != 0 && (ega_info & 0x08) == 0) return false;
  return bda_byte(BDA_VIDEO_MODE) <= 3;
}

uint32_t video_byte(uint16_t segment, int offset) {
  return pc::linear_address(pc::make_far(segment, static_cast<uint16_t>(offset)));
}

// The words of the screen from `offset` that a copy of `count` words may
// touch, also bounded by the buffer.
int words_on_screen(int count, int offset, size_t buffer_words) {
  const int screen_bytes = page_cell_count() * 2;
  if (count <= 0 || offset < 0 || offset >= screen_bytes) return 0;
  // The division drops an odd last byte. With 2000 cells, offset 3840 leaves (4000 - 3840) / 2 =
  // 80 words, however many more were asked for.
  int words = std::min(count, (screen_bytes - offset) / 2);
  return static_cast<int>(std::min(static_cast<size_t>(words), buffer_words));
}

// Moves `words` words between the screen and a buffer: to_screen false
// reads the screen into `buffer`, true writes `buffer` to the screen.
template <class Word>
void copy_words(uint16_t segment, int offset, std::span<Word> buffer, int words, bool to_screen) {
  pc::Memory& m = pc::machine().memory;
  auto copy_byte = [&](int index) {
    // An even index is the low half of a word, an odd one the high half; a read replaces just that
    // half and keeps the other.
    const int word = index / 2;
    const bool high = (index & 1) != 0;
    const uint32_t at = video_byte(segment, offset + index);
    if (to_screen) {
      const uint16_t value = buffer[static_cast<size_t>(word)];
      m.write8(at, static_cast<uint8_t>(high ? value >> 8 : value));
    } else if constexpr (!std::is_const_v<Word>) {
      uint16_t& value = buffer[static_cast<size_t>(word)];
      const uint8_t b = m.read8(at);
      value = high ? static_cast<uint16_t>((value & 0x00FF) | (b << 8))
                   : static_cast<uint16_t>((value & 0xFF00) | b);
    }
  };

  if (!needs_snow_free_copy(segment)) {
    for (int i = 0; i < words * 2; ++i) copy_byte(i);
    return;
  }
  RetraceWaiter waiter(status_port());
  int done = 0;
  while (done < words) {
    // Each round moves up to 240 words in a vertical retrace and then up to 94 in horizontal ones.
    // 2000 words take five rounds of 334, then 240 and 90; with 100 left the block takes them all
    // and the step below is 0.
    if (words - done > HORIZONTAL_STEP_WORDS) {
      const int block = std::min(VERTICAL_STEP_WORDS, words - done);
      waiter.wait_retrace(STATUS_VERTICAL_RETRACE);
      for (int i = done * 2; i < (done + block) * 2; ++i) copy_byte(i);
      done += block;
    }
    const int step = std::min(HORIZONTAL_STEP_WORDS, words - done);
    for (int i = done * 2; i < (done + step) * 2; ++i) {
      waiter.wait_retrace(STATUS_RETRACE);
      copy_byte(i);
    }
    done += step;
  }
}

}  // namespace

int save_screen_rows(int count, int offset, std::span<uint16_t> buffer) {
  const int words = words_on_screen(count, offset, buffer.size());
  if (words > 0) copy_words(screen_segment_from_equipment(), offset, buffer, words, false);
  return words;
}

int restore_screen_rows(int count, int offset, std::span<const uint16_t> buffer) {
  const int words = words_on_screen(count, offset, buffer.size());
  if (words > 0) copy_words(screen_segment_from_equipment(), offset, buffer, words, true);
  return words;
}

int set_rect_attribute(int top, int left, int bottom, int right, int fg, int bg) {
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  // The width is tested before clipping: left 70 and right 85 give 16, pass, and are then cut to
  // column 79.
  if (left < 0 || left > 79 || top < 0 || top > 24 || width < 1 || width > 80 || height < 1 ||
      height > 25)
    return -1;
  right = std::min(right, SCREEN_COLUMNS - 1);
  bottom = std::min(bottom, SCREEN_ROWS - 1);
  const uint8_t attribute = blinking_attribute(fg, bg);
  const uint16_t segment = screen_segment_from_equipment();
  RetraceWaiter waiter(status_port());
  pc::Memory& m = pc::machine().memory;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      waiter.wait_retrace(STATUS_RETRACE);
      // The attribute is the second byte of a cell: row 24, column 79 gives 3840 + 158 + 1 = 3999.
      m.write8(video_byte(segment, row * SCREEN_ROW_BYTES + col * 2 + 1), attribute);
    }
  }
  return 0;
}

}  // namespace kv
