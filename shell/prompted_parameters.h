#pragma once
// Values a custom application asks for at launch time. A line may hold one
// prompt marker: a percent sign, the parameter's name, optional type and
// length fields after commas, then the prompt in double quotes. The shell
// cuts the marker out, asks the user in a box of the marker's type, and
// replaces every later use of the name in the lines of the same launch by
// the answer. Lines that still hold a percent sign are kept back until
// every line has been read, so a parameter may be used before the line
// that asks for it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/launch_batch.h"

namespace kv {

// The type letter of a marker without a type: a text of any characters.
constexpr char PROMPT_DEFAULT_TYPE = 'Z';
// A LENGTH of 0 or less, or none, means this; above the limit it is cut.
constexpr int PROMPT_DEFAULT_LENGTH = 30;
constexpr int PROMPT_MAX_LENGTH = 130;
// Prompts are wrapped to this width.
constexpr size_t PROMPT_WRAP_WIDTH = 60;

// One marker as found in a line.
struct PromptMarker {
  std::string name;     // from the percent sign (included) to the first comma or the prompt, trimmed
  std::string prompt;   // between the quotes
  int length = 0;       // as written: 0 when missing
  char type = PROMPT_DEFAULT_TYPE;  // A, N, D, O, Y, or Z for any other
  char drive = 0;       // type D: the drive letter of the third field, 0 when none
};

// Finds the marker that begins at the first percent sign of `line` and has
// a double quote at or after it, and cuts it out with its quoted prompt.
// 1 when one was found (and removed), 0 otherwise.
int parse_prompt_marker(std::string& line, PromptMarker& marker);

// The LENGTH a box takes: 0 or less is PROMPT_DEFAULT_LENGTH, above
// PROMPT_MAX_LENGTH is that.
int prompt_length(int length);

// Breaks lines of `text` longer than `width` at their last blank at or
// before the width, or replaces the character at the width by a line break
// when there is none. A text that fits is left alone.
void wrap_prompt_text(std::string& text, size_t width = PROMPT_WRAP_WIDTH);

// True when an answer may go into a batch line: no ", |, <, >, % and no
// control character.
bool is_safe_answer(std::string_view answer);

// What the box of a refused answer says under its prompt.
constexpr std::string_view REFUSED_ANSWER = "The characters \" | < > % cannot be used here.";

// Asks for the marker's value in its box: A letters, N digits, D the disk
// prompt for its drive (A when none), O an Ok box, Y a Yes/No question
// ("YES" or "NO"), any other a text of any characters. An answer that
// `is_safe_answer` refuses beeps and is asked again, the box saying why
// and the answer in its field to be put right. 1 answered (`answer` set),
// 0 Esc, KEY_IDLE_TIMEOUT when the idle time ran out.
int ask_parameter(const PromptMarker& marker, std::string& answer);

struct PromptParameter {
  std::string name;
  std::string value;
};

// The parameters of one launch in the order they were asked, and the lines
// kept back until the end of the text.
struct PromptedLines {
  std::vector<PromptParameter> parameters;
  std::vector<std::string> kept;
};

void add_parameter(std::string_view answer, std::string_view name, PromptedLines& lines);

// Replaces each parameter's name, in the order asked, by its value (every
// occurrence, any case, within BATCH_LINE_LIMIT characters), stopping as
// soon as the line holds no percent sign.
void substitute_parameters(std::string& line, const PromptedLines& lines);

void buffer_batch_line(std::string_view line, PromptedLines& lines);

// Appends the kept lines to `body` in order, the parameters substituted
// into those that still hold a percent sign, and releases everything.
void write_buffered_lines(BatchBody& body, PromptedLines& lines);

// Releases the kept lines and the parameters without writing them.
void free_buffered_lines(PromptedLines& lines);

}  // namespace kv
