/*
 * Fills the editor's lines from a record chain and changes them on request by inserting, deleting,
 * moving or writing batch lines from a browser choice. The editing functions work on the strings
 * of TextEditorState at its current line, mark what they touch as modified and return 1 when the
 * caller must redraw, 0 when nothing was carried out. Questions and refusals come before the first
 * shift, swap or overwrite, so a declined operation leaves the lines in their places. Drawing the
 * changed lines and storing them are left to the caller.
 */
#include "maint/custom_text_lines.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/text_chain_file.h"
#include "common/text_chain_reader.h"
#include "maint/editor_frame.h"
#include "maint/maintenance_hooks.h"
#include "maint/program_batch_line.h"
#include "platform/crt.h"
#include "toolkit/key_codes.h"
#include "toolkit/line_marker.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

// The line numbers the questions give and the answers they take.
constexpr int NUMBER_ANSWER = 128;

// Works in place, so a line of blanks becomes empty and passes the empty() tests that decide
// whether a question is needed.
void trim(std::string& line) { filter_string(line, line, STRING_TRIM_START | STRING_TRIM_END); }

// A question about the current line, with the line marked meanwhile.
int ask_about_text_line(TextEditorState& t, std::string_view text, int kind) {
  const FormItem& item = t.item(t.current_line());
  // The marker stays while the box waits for an answer and is taken off before returning, whatever
  // the answer is.
  draw_line_marker(item, true);
  error_beep(1, 1);
  draw_editor_frame(t.legend_redraw);
  const int answer = message_box(text, kind, 0, 0, 0, nullptr);
  draw_line_marker(item, false);
  return answer;
}

void say(TextEditorState& t, const std::string& text, int kind) {
  error_beep(1, 1);
  draw_editor_frame(t.legend_redraw);
  message_box(text, kind, 0, 0, 0, nullptr);
}

}  // namespace

int load_custom_text(std::string_view path, DataHandle& handle, uint16_t first_record, std::span<std::string> lines) {
  for (std::string& line : lines) line.clear();
  uint16_t head = first_record;
  // A file that refuses writing is read all the same: its text is shown,
  // and storing it says that it failed.
  if (handle < 0 && !open_text_file(path, handle, head) &&
      open_data_file(handle, path, crt::OPEN_RDONLY | crt::OPEN_BINARY, DATA_FILE_SIGNATURE, 0) ==
          DATA_FILE_NOT_OPEN) {
    return TEXT_NOT_LOADED;
  }
  if (head == 0) {
    close_handle(handle);
    return TEXT_NOT_LOADED;
  }
  ChainText text = read_text_chain(handle, head, lines.size());
  close_handle(handle);
  // Text after the last separator is a line as well.
  if (!text.open_line.empty()) text.lines.push_back(std::move(text.open_line));
  // The open line can be one too many: after 30 complete lines for a span of 30 it would be the
  // 31st, and the minimum leaves it out.
  const size_t count = std::min(text.lines.size(), lines.size());
  for (size_t i = 0; i < count; ++i) {
    // A line of the editor ends at its first NUL (a damaged record's
    // padding is no text).
    std::string& line = text.lines[i];
    lines[i] = line.substr(0, line.find('\0'));
  }
  // Tested after the copying, so the lines read before a break in the chain are in the editor even
  // though the result says not loaded.
  if (!text.whole()) return TEXT_NOT_LOADED;
  const bool any = std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return !line.empty(); });
  return any ? TEXT_LOADED : TEXT_EMPTY;
}

int insert_text_line(TextEditorState& t) {
  const int current = t.current_line();
  const int last = t.line_count() - 1;
  std::string& last_line = t.lines[static_cast<size_t>(last)];
  trim(last_line);
  if (!last_line.empty()) {
    const std::string text = crt::format("Inserting This Line Will\nCause Line '%d' To Be Deleted.\nAre Yow Sure?",
                                         t.line_count());
    if (ask_about_text_line(t, text, MB_YES_NO) != 'Y') return 0;
  }
  // Runs from the bottom up, so each line is copied before it is overwritten; from the top down
  // the current line would be repeated to the end. The old last line drops out, which is why it
  // was asked about.
  for (int line = last; line > current; --line) {
    t.lines[static_cast<size_t>(line)] = t.lines[static_cast<size_t>(line - 1)];
    t.mark_modified(line);
  }
  t.lines[static_cast<size_t>(current)].clear();
  t.mark_modified(current);
  return 1;
}

int delete_text_line(TextEditorState& t) {
  const int current = t.current_line();
  const int last = t.line_count() - 1;
  std::string& line_text = t.lines[static_cast<size_t>(current)];
  trim(line_text);
  if (!line_text.empty()) {
    const std::string text = crt::format("%s '%d'?", "Are You Sure You Want\nTo Delete Line", current + 1);
    if (ask_about_text_line(t, text, MB_YES_NO) != 'Y') return 0;
  }
  // Runs from the top down, the reverse of inserting, so that each line takes its successor's text
  // before that one changes. On the last line the loop does nothing and the clearing below does
  // the deletion.
  for (int line = current; line < last; ++line) {
    t.lines[static_cast<size_t>(line)] = t.lines[static_cast<size_t>(line + 1)];
    t.mark_modified(line);
  }
  t.lines[static_cast<size_t>(last)].clear();
  t.mark_modified(last);
  return 1;
}

int move_text_line(TextEditorState& t) {
  const int current = t.current_line();
  std::string& source = t.lines[static_cast<size_t>(current)];
  trim(source);
  if (source.empty()) {
    error_beep(1, 1);
    return 0;
  }
  const std::string question = crt::format("%s '%d'%s", "Where Would You Like\nTo Move Line", current + 1,
                                           t.help ? "To?\n(1-19)" : "To?\n(1-30)");
  int target = -1;
  for (;;) {
    const int answer = ask_about_text_line(t, question, MB_NUMBER);
    // Esc, or anything that is no number.
    if (answer < NUMBER_ANSWER || answer > NUMBER_ANSWER + 0xFF) return 0;
    target = answer - NUMBER_ANSWER;
    if (target >= 1 && target <= t.line_count()) break;
  }
  std::string& there = t.lines[static_cast<size_t>(target - 1)];
  trim(there);
  // Naming the current line itself ends here too, since its own text is not empty. The swap below
  // therefore exchanges text with an empty string, which leaves the source line empty.
  if (!there.empty()) {
    say(t, crt::format("%s '%d' %s", "Line", target, "Is Not Empty."), MB_CANCEL_ONLY);
    return 0;
  }
  std::swap(source, there);
  t.mark_modified(current);
  t.mark_modified(target - 1);
  return 1;
}

int text_tree(TextEditorState& t) {
  draw_editor_frame(t.legend_redraw);
  uint8_t chosen = 0;
  // The browser works on a copy, so the editor's own event keeps its state.
  InputEvent event = t.event;
  maintenance_hooks().browse_for_file(nullptr, t.drive, t.directory, t.file_name, 0, event, chosen, 0);
  if (!(chosen & 1)) {
    error_beep(1, 1);
    return 0;
  }
  // Drive and directory take two lines, a chosen file a third.
  const int needed = t.file_name.empty() ? 2 : 3;
  const int first = t.current_line();
  if (t.line_count() - first < needed) {
    say(t,
        crt::format("%s %d.", "Not Enough Room To Add Lines To Custom.\nPlease Try Again Before Line",
                    t.line_count() - needed + 2),
        MB_CONTINUE_CANCEL);
    return 0;
  }
  const std::array<std::string, 3> lines = program_batch_lines(t.drive, t.directory, t.file_name);
  if (lines[1].size() > static_cast<size_t>(TEXT_LINE_WIDTH)) {
    // A directory cut short would be another directory.
    say(t, std::string(DIRECTORY_TOO_LONG_MESSAGE), MB_OK);
    return 0;
  }
  bool used = false;
  for (int i = 0; i < needed; ++i) used = used || !t.lines[static_cast<size_t>(first + i)].empty();
  if (used) {
    const std::string question =
        crt::format("%s %d-%d?", "Do You Want To Overwrite\nThe Information On Lines", first + 1, first + needed);
    if (message_box(question, MB_YES_NO, 0, 0, 0, nullptr) != 'Y') return 0;
  }
  for (int i = 0; i < needed; ++i) {
    t.lines[static_cast<size_t>(first + i)] = lines[static_cast<size_t>(i)];
    t.mark_modified(first + i);
  }
  return 1;
}

}  // namespace kv
