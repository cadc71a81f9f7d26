/*
 * Holds the single page stack behind the help viewer, which also changes it directly through the
 * returned reference.
 */
#include "toolkit/help_page_stack.h"

#include "toolkit/help_file.h"

namespace kv {

namespace {
HelpPageStack stack;
}  // namespace

HelpPageStack& help_page_stack() { return stack; }

void reset_help_page_stack() { stack = HelpPageStack{}; }

int push_help_page(int page) {
  // With 100 entries the last accepted push finds top at 98 and makes it 99.
  if (page < 0 || page > HELP_LAST_PAGE || stack.top + 1 >= HELP_STACK_SIZE) return -1;
  ++stack.top;
  stack.entries[static_cast<size_t>(stack.top)] = HelpStackEntry{static_cast<uint8_t>(page), 0, 0};
  return stack.top;
}

int pop_help_page() {
  if (stack.top > 0) --stack.top;
  stack.redraw = 1;
  return stack.top;
}

}  // namespace kv
