// The one-line text editor: the key table of text_editing run against the
// keyboard and the mouse, with the field drawn after every change and the
// end mark standing in for the cursor behind the last possible character.

#include <string>

#include "toolkit/field_editors.h"
#include "toolkit/field_input.h"
#include "toolkit/form_context.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/text_editing.h"

namespace kv {

namespace {

constexpr char END_MARK = '\x04';
constexpr int LAST_COLUMN = 79;

// The mark behind a field whose cursor stands after its last possible
// character. A mark that would fall off the row is not written.
class EndMark {
 public:
  EndMark(int column, int row) : column_(column), row_(row) {}
  void show() {
    if (shown_) return;
    write(END_MARK);
    shown_ = true;
  }
  void erase() {
    if (!shown_) return;
    write(' ');
    shown_ = false;
  }
  int column() const { return column_; }

 private:
  void write(char ch) const {
    if (column_ > LAST_COLUMN) return;
    const ColourScheme& c = config().colours;
    put_string(column_, row_, c.selection_colour, c.background_colour, std::string(1, ch));
  }
  int column_;
  int row_;
  bool shown_ = false;
};

}  // namespace

int edit_text_field(int max_length, ExitKeyList exit_keys, int beep, std::string& text,
                    int auto_enter, int options, int end_mark_outside, int width,
                    InputEvent& event, int colour, int background) {
  int fg = 0, bg = 0;
  editing_colours(colour, background, fg, bg);
  if (max_length < 1 || max_length > EDIT_MAX_LENGTH || static_cast<int>(text.size()) > max_length)
    return EDIT_BAD_ARGUMENTS;
  TextEdit edit = start_text_edit(text, max_length, width, options, end_mark_outside != 0);
  int x = 0, y = 0;
  get_cursor_position(x, y);
  FormContext& ctx = form_context();
  ctx.field_row = y;
  ctx.field_hit_left = x;
  ctx.field_hit_right = x + edit.visible();
  hide_cursor();
  // The click that entered the field is not a click inside it.
  if (event.flags & INPUT_MOUSE) event.flags |= INPUT_AWAIT_RELEASE;
  EndMark mark(x + edit.visible() + (end_mark_outside ? 1 : 0), y);
  auto draw = [&] { put_string(x, y, fg, bg, window_text(edit)); };
  auto finish = [&](int code) {
    mark.erase();
    hide_cursor();
    text = edit.text;
    return code;
  };
  draw();
  for (;;) {
    edit.mode = current_edit_mode();
    if (edit.at_end_mark()) {
      mark.show();
      if (end_mark_outside) set_cursor_position(mark.column(), y);
      hide_cursor();
    } else {
      mark.erase();
      set_cursor_position(x + edit.cursor_column(), y);
      show_cursor_for_insert_lock();
    }
    const FieldInput in = wait_for_field_input(event, x + edit.cursor_column());
    edit.mode = current_edit_mode();
    if (in.code == 0 || is_exit_key(exit_keys, in.code)) {
      // A name or path that fails its check is not let go, whether by a
      // key or by a click elsewhere.
      if (!text_may_leave(edit)) {
        refuse_key(beep);
        continue;
      }
      return finish(in.code);
    }
    const TextKeyOutcome o = apply_text_key(edit, in.code, in.move_count, auto_enter != 0);
    switch (o.result) {
      case TextKeyResult::Refused: refuse_key(beep); break;
      case TextKeyResult::Ignored:
      case TextKeyResult::CursorShape: break;
      case TextKeyResult::Changed:
      case TextKeyResult::Moved: draw(); break;
      case TextKeyResult::Leave:
        if (!text_may_leave(edit)) {
          refuse_key(beep);
          break;
        }
        return finish(o.leave_code);
      case TextKeyResult::Full:
        draw();
        return finish(EDIT_FIELD_FULL);
    }
  }
}

}  // namespace kv
