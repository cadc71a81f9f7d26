#pragma once
// The help viewer's page history: the pages the user went through, each
// with the cross-reference selected on it, so going back selects it again.
// Module state: it lives while the viewer runs, and every viewer starts it
// empty.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

constexpr int HELP_STACK_SIZE = 100;

struct HelpStackEntry {
  uint8_t page = 0;
  // The end byte (80h) of the cross-reference selected on the page.
  int line = 0;
  int column = 0;
};

struct HelpPageStack {
  std::array<HelpStackEntry, HELP_STACK_SIZE> entries{};
  int top = -1;  // -1 when empty
  int redraw = 0;  // 1: the top page is to be drawn again

  int pages() const { return top + 1; }
  HelpStackEntry& top_entry() { return entries[static_cast<size_t>(top < 0 ? 0 : top)]; }
};

HelpPageStack& help_page_stack();
// Empties the stack (at the start of a viewer, and for tests).
void reset_help_page_stack();

// A new top entry for `page` with line 0 and column 0; the new top index,
// or -1 (nothing pushed) when the stack is full or the page is outside
// 0..127.
int push_help_page(int page);
// Removes the top entry unless it is the first and asks for a redraw; the
// new top index.
int pop_help_page();

}  // namespace kv
