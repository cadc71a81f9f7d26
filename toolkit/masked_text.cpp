/*
 * Prints a secret as a run of shade characters as long as the text before its first NUL, passing
 * on only its length.
 */
#include "toolkit/masked_text.h"

#include <string>

#include "toolkit/lowlevel/output_path.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

void put_masked_at_cursor(std::string_view text, int hide_pointer, int colour, int background) {
  text = until_nul(text);
  if (text.empty()) return;
  put_string_at_cursor(std::string(text.size(), static_cast<char>(MASK_CHAR)), hide_pointer, colour,
                       background);
}

}  // namespace kv
