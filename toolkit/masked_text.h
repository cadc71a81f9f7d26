#pragma once
// Output of a secret: one shade character per character of the text.

#include <cstdint>
#include <string_view>

namespace kv {

constexpr uint8_t MASK_CHAR = 0xB0;  // light shade

// Writes one MASK_CHAR per character of text (up to its first NUL) at the
// cursor of the displayed page and puts the cursor behind them; with
// hide_pointer the mouse pointer is hidden meanwhile (callers pass
// `use_mouse`). An empty text writes nothing.
void put_masked_at_cursor(std::string_view text, int hide_pointer, int colour, int background);

}  // namespace kv
