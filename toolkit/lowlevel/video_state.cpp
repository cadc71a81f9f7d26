/*
 * Holds the program's one shared video state and packs colour pairs into attribute bytes.
 */
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {
VideoState current_video_state{};
}  // namespace

VideoState& video_state() { return current_video_state; }

void reset_video_state() { current_video_state = VideoState{}; }

uint8_t colour_attribute(int fg, int bg) { return static_cast<uint8_t>(bg * 16 + fg); }

uint8_t blinking_attribute(int fg, int bg) {
  // Blinking takes bit 7, so the background keeps three bits: fg 20 on bg 1 gives 94h.
  if (fg >= 16 && fg <= 31) return static_cast<uint8_t>(0x80 | ((bg * 16) & 0x70) | (fg - 16));
  return colour_attribute(fg, bg);
}

}  // namespace kv
