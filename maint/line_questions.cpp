/*
 * Shows a question box for one menu line, marking the line while the box is open, and reads a
 * line's description as text.
 */
#include "maint/line_questions.h"

#include "maint/editor_frame.h"
#include "toolkit/line_marker.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"

namespace kv {

int ask_about_line(MenuEditState& state, int first_item, std::string_view text, int kind) {
  draw_editor_frame(state.legend_redraw);
  const FormItem* item = get_form_item(state.form, first_item);
  // Without an item the question is still asked, just with no mark.
  if (item != nullptr) draw_line_marker(*item, true);
  error_beep(1, 1);
  const int answer = message_box(text, kind, 0, 0, 0, nullptr);
  if (item != nullptr) draw_line_marker(*item, false);
  return answer;
}

std::string description_of(const MenuLine& line) { return text_of(line.description); }

std::string trimmed_description(const MenuLine& line) {
  std::string text = description_of(line);
  // Filters the copy in place; the line keeps its blanks.
  filter_string(text, text, STRING_TRIM_START | STRING_TRIM_END);
  return text;
}

}  // namespace kv
