#pragma once
// The preview of the Colors & Display screen: a small menu screen painted
// in the colours and switches of the record being edited, part by part, so
// that a change repaints only what it touches.

#include <cstdint>

#include "toolkit/lowlevel/config_record.h"

namespace kv {

// Where the preview stands; `mode` 0 is the full preview.
struct PreviewBox {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
  uint16_t mode = 0;
};

// The box the Colors & Display screen paints into.
constexpr PreviewBox COLOURS_PREVIEW_BOX{5, 19, 43, 75, 0};

// The parts of the preview, painted in the order of their bits.
enum PreviewPart : unsigned {
  PREVIEW_RING = 1u << 0,               // the screen-border ring
  PREVIEW_MENU_AREA = 1u << 1,          // the menu area refilled, its frame when the border is on
  PREVIEW_MENU_FRAME = 1u << 2,         // the frame alone (drawn in the background when off)
  PREVIEW_LEGEND = 1u << 3,             // "Esc Exit"
  PREVIEW_TITLE = 1u << 4,              // "Menu Title"
  PREVIEW_INNER_BOX = 1u << 5,          // the greeting box refilled and framed
  PREVIEW_INNER_FRAME = 1u << 6,        // its frame alone
  PREVIEW_GREETING = 1u << 7,           // the greeting and the version line
  PREVIEW_SELECTIONS = 1u << 8,         // the three selection lines
  PREVIEW_DATE_TIME = 1u << 9,          // the status line at the bottom edge
  PREVIEW_USER_PROJECT = 1u << 10,      // the user and project line at the top edge
};

// Everything draw_preview paints.
constexpr unsigned PREVIEW_ALL = PREVIEW_RING | PREVIEW_MENU_AREA | PREVIEW_LEGEND | PREVIEW_TITLE |
                                 PREVIEW_INNER_BOX | PREVIEW_GREETING | PREVIEW_SELECTIONS |
                                 PREVIEW_DATE_TIME | PREVIEW_USER_PROJECT;

// The texts the preview stands in for the shell's screen with.
constexpr const char* PREVIEW_VERSION = " Kelvara 5.1 ";

// The colour the shell draws its status texts in: black on a white
// background, else bright white.
int preview_contrast_colour(const ConfigRecord& record);

// Paints the parts of `parts` in their order. The greeting stores the
// contrast colour into the record (the shell recomputes it at every start).
void paint_preview(ConfigRecord& record, const PreviewBox& box, unsigned parts);

// The whole preview.
void draw_preview(ConfigRecord& record, const PreviewBox& box);

}  // namespace kv
