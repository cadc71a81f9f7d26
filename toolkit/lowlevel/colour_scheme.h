#pragma once
// The 16 colour bytes that every screen of the system draws with. They
// live inside the configuration record; each byte is a text colour 0-15.

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t COLOUR_SCHEME_SIZE = 16;

struct ColourScheme {
  uint8_t title_colour = 0;                // "Titles & Subscripts"
  uint8_t selection_colour = 0;            // "Selections"
  uint8_t border_colour = 0;               // "Borders"
  uint8_t background_colour = 0;           // "Background"
  uint8_t screen_border_colour = 0;        // "Screen Border"
  uint8_t menu_background_colour = 0;      // set together with the background
  uint8_t greeting_text_colour = 0;        // set together with the selections
  uint8_t greeting_background_colour = 0;  // set together with the background
  uint8_t greeting_border_colour = 0;      // set together with the borders
  uint8_t contrast_colour = 0;             // 0 on a white background, else 15
  uint8_t bar_colour = 0;                  // "Highlight Bar"
  uint8_t bar_text_colour = 0;             // "Selections In Bar"
  uint8_t bar_letter_colour = 0;           // option letter in the bar, mnemonic mode
  uint8_t saved_bar_colour = 0;            // bar colours kept while the bar is off
  uint8_t saved_bar_text_colour = 0;
  uint8_t saved_bar_letter_colour = 0;

  friend bool operator==(const ColourScheme&, const ColourScheme&) = default;
};

template <>
struct RecordLayout<ColourScheme> {
  using R = ColourScheme;
  static constexpr size_t size = COLOUR_SCHEME_SIZE;
  static constexpr auto fields = std::make_tuple(
      field("title_colour", 0, &R::title_colour),
      field("selection_colour", 1, &R::selection_colour),
      field("border_colour", 2, &R::border_colour),
      field("background_colour", 3, &R::background_colour),
      field("screen_border_colour", 4, &R::screen_border_colour),
      field("menu_background_colour", 5, &R::menu_background_colour),
      field("greeting_text_colour", 6, &R::greeting_text_colour),
      field("greeting_background_colour", 7, &R::greeting_background_colour),
      field("greeting_border_colour", 8, &R::greeting_border_colour),
      field("contrast_colour", 9, &R::contrast_colour),
      field("bar_colour", 10, &R::bar_colour),
      field("bar_text_colour", 11, &R::bar_text_colour),
      field("bar_letter_colour", 12, &R::bar_letter_colour),
      field("saved_bar_colour", 13, &R::saved_bar_colour),
      field("saved_bar_text_colour", 14, &R::saved_bar_text_colour),
      field("saved_bar_letter_colour", 15, &R::saved_bar_letter_colour));
};
static_assert(layout_is_exact<ColourScheme>());

}  // namespace kv
