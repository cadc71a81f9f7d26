/*
 * Turns a prompt marker in a launch line into a value and puts that value into the lines kept
 * back. parse_prompt_marker fills the marker that ask_parameter shows in a box, and add_parameter
 * records the accepted answer under the marker's name. Answers and kept lines share one
 * PromptedLines, which write_buffered_lines empties into the batch body. Answers must therefore be
 * added before that call: a name without a recorded answer stays in the line as written.
 */
#include "shell/prompted_parameters.h"

#include <cctype>
#include <cstdlib>

#include "common/replace_text.h"
#include "platform/crt.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_filter.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "shell/shell_strings.h"

namespace kv {

namespace {


char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The comma fields of a marker's text before its prompt.
std::vector<std::string> comma_fields(std::string_view text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    fields.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // Even an empty text gives one field, so the parser can read the first unchecked. "%N,,8"
    // gives three, the middle one empty.
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

// The prompt as the box shows it: "\n" typed as two characters is a line
// break, and long lines are wrapped.
std::string prompt_text(std::string_view prompt) {
  std::string text;
  for (size_t i = 0; i < prompt.size(); ++i) {
    // A backslash at the end, or before another character, stays as typed.
    if (prompt[i] == '\\' && i + 1 < prompt.size() && prompt[i + 1] == 'n') {
      text += '\n';
      ++i;
    } else {
      text += prompt[i];
    }
  }
  wrap_prompt_text(text, PROMPT_WRAP_WIDTH);
  return text;
}

// A text entry box with the key filter `filter`: 1 answered, 0 Esc, or
// the idle time-out.
int ask_text(const std::string& text, uint16_t filter, int length, std::string& answer,
             const std::string& proposed) {
  std::string typed;
  const int code = message_box(text, MB_INPUT, 0, filter, length, &typed, proposed);
  if (code == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
  if (code == KEY_ESC) return 0;
  answer = typed.substr(0, static_cast<size_t>(length));
  return 1;
}

// `refused` is the answer given before, which the box says why it could
// not take and offers again for editing.
int ask_once(const PromptMarker& marker, std::string& answer, const std::string& refused) {
  const int length = prompt_length(marker.length);
  std::string text = prompt_text(marker.prompt);
  if (!refused.empty()) text += (text.empty() ? "" : "\n") + std::string(REFUSED_ANSWER);
  // The disk and Ok boxes never fill this, so they return 1 with an empty answer.
  answer.clear();
  switch (marker.type) {
    case 'A':
      return ask_text(text, FILTER_UPPER | FILTER_LOWER, length, answer, refused);
    case 'N':
      return ask_text(text, FILTER_DIGITS, length, answer, refused);
    case 'D': {
      const char drive = marker.drive != 0 ? marker.drive : 'A';
      if (text.empty()) text = crt::format("%s %c", "Insert Diskette In Drive", drive);
      const int code = message_box(text, MB_DISK_PROMPT, 0, 0, drive, nullptr);
      if (code == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
      return code == 'O' ? 1 : 0;
    }
    case 'O': {
      const int code = message_box(text, MB_OK, 0, 0, 0, nullptr);
      if (code == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
      return code == 'O' ? 1 : 0;
    }
    case 'Y': {
      const int code = message_box(text, MB_YES_NO, 0, 0, 0, nullptr);
      if (code == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
      if (code == 'Y') answer = "YES";
      else if (code == 'N') answer = "NO";
      else return 0;
      return 1;
    }
    default:
      return ask_text(text, FILTER_ANY, length, answer, refused);
  }
}

}  // namespace

// With `go %F,N,8"Size?" now` the percent sign is at 3 and the quotes at 9 and 15. The name is
// "%F", the type N, the length 8 and the prompt "Size?"; 13 characters are cut, leaving "go " and
// " now". Without a closing quote the prompt runs to the end of the line, and all of that is cut.
int parse_prompt_marker(std::string& line, PromptMarker& marker) {
  const size_t percent = line.find('%');
  if (percent == std::string::npos) return 0;
  const size_t open_quote = line.find('"', percent);
  if (open_quote == std::string::npos) return 0;
  const size_t close_quote = line.find('"', open_quote + 1);

  marker = PromptMarker{};
  marker.prompt = close_quote == std::string::npos ? line.substr(open_quote + 1)
                                                   : line.substr(open_quote + 1, close_quote - open_quote - 1);
  const std::vector<std::string> fields = comma_fields(std::string_view(line).substr(percent, open_quote - percent));
  marker.name = trim_blanks(fields[0]);
  if (fields.size() > 1) {
    const std::string type = trim_blanks(fields[1]);
    if (!type.empty()) marker.type = upper(type[0]);
  }
  if (fields.size() > 2) {
    // The third field depends on the type, so the type must be set first. Text that is no number
    // gives length 0, which prompt_length turns into the default.
    const std::string third = trim_blanks(fields[2]);
    if (marker.type == 'D') {
      if (!third.empty()) marker.drive = upper(third[0]);
    } else {
      marker.length = std::atoi(third.c_str());
    }
  }
  line.erase(percent, close_quote == std::string::npos ? std::string::npos : close_quote + 1 - percent);
  return 1;
}

int prompt_length(int length) {
  if (length <= 0) return PROMPT_DEFAULT_LENGTH;
  return length > PROMPT_MAX_LENGTH ? PROMPT_MAX_LENGTH : length;
}

// At width 10, "Enter the file name" breaks at the blank at 9; the remaining "file name" has 9
// characters and fits.
void wrap_prompt_text(std::string& text, size_t width) {
  if (width == 0 || text.size() <= width) return;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end - start <= width) {
      start = end + 1;
      continue;
    }
    // The backward search can run past the start of this line into an earlier one, so a blank
    // before `start` does not count.
    const size_t blank = text.rfind(' ', start + width);
    if (blank != std::string::npos && blank >= start) {
      text[blank] = '\n';
      start = blank + 1;
    } else {
      text[start + width] = '\n';
      start += width + 1;
    }
  }
}

bool is_safe_answer(std::string_view answer) {
  for (const char c : answer) {
    // Unsigned, so that characters from 0x80 up are not taken for control codes.
    const auto ch = static_cast<uint8_t>(c);
    if (ch < 0x20 || ch == 0x7F || c == '"' || c == '|' || c == '<' || c == '>' || c == '%') return false;
  }
  return true;
}

int ask_parameter(const PromptMarker& marker, std::string& answer) {
  std::string refused;
  while (true) {
    const int result = ask_once(marker, answer, refused);
    if (result != 1) return result;
    // The answer goes into a command line: it may not quote, redirect,
    // pipe or expand anything there.
    if (is_safe_answer(answer)) return 1;
    error_beep(1, 1);
    // Kept apart because ask_once clears `answer` before it shows the box again.
    refused = answer;
  }
}

void add_parameter(std::string_view answer, std::string_view name, PromptedLines& lines) {
  lines.parameters.push_back(PromptParameter{std::string(name), std::string(answer)});
}

void substitute_parameters(std::string& line, const PromptedLines& lines) {
  for (const PromptParameter& parameter : lines.parameters) {
    // Parsed names begin with the percent sign, so a line without one has nothing left to replace.
    if (line.find('%') == std::string::npos) return;
    if (parameter.name.empty()) continue;
    replace_text(line, parameter.name, parameter.value, BATCH_LINE_LIMIT, 0);
  }
}

void buffer_batch_line(std::string_view line, PromptedLines& lines) { lines.kept.emplace_back(line); }

void write_buffered_lines(BatchBody& body, PromptedLines& lines) {
  for (std::string& line : lines.kept) {
    if (line.find('%') != std::string::npos) substitute_parameters(line, lines);
    // Moving empties the kept strings, so the list is cleared right after the loop and cannot be
    // written twice.
    body.push_back(std::move(line));
  }
  free_buffered_lines(lines);
}

void free_buffered_lines(PromptedLines& lines) {
  lines.kept.clear();
  lines.parameters.clear();
}

}  // namespace kv
