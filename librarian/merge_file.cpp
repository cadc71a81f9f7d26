/*
 * Reads application entries from a text file and adds them to the open search database, showing a
 * running count. merge_search_file takes six lines per record, passes each through read_merge_line
 * and clean_merge_line, and stores the result with put_merge_field according to MERGE_FIELDS. A
 * bad file name is reported through show_merge_error, but the record goes on with the name as it
 * is. Lines are told apart by their place alone, so an empty line is an empty field and one line
 * too many shifts what follows.
 */
#include "librarian/merge_file.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "librarian/librarian_messages.h"
#include "librarian/librarian_screen.h"
#include "librarian/popup_window.h"
#include "librarian/search_db.h"
#include "platform/crt.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

constexpr int MESSAGE_MERGE_FILE_MISSING = 8;
constexpr std::string_view COUNTER_LABEL = "Records Merged:";
constexpr int COUNTER_ROW = 22;
constexpr int COUNTER_COLUMN = 46;
constexpr int LINES_PER_RECORD = 6;

// The six lines of a record: where each goes and how it is treated.
struct MergeField {
  size_t width;
  bool upper_case;
  bool name_test;
};
constexpr std::array<MergeField, LINES_PER_RECORD> MERGE_FIELDS = {{
    {12, true, true},     // executable
    {12, false, true},    // filename1
    {12, false, true},    // filename2
    {23, false, false},   // program
    {3, false, false},    // category, as it stands
    {30, false, false},   // company
}};

// The stream closes however the merge ends, the program's end included.
struct StreamCloser {
  crt::Stream* stream;
  ~StreamCloser() {
    if (stream != nullptr) crt::fclose(stream);
  }
};

// The next line, at most 99 characters; the rest of a longer line is read
// through to its newline and dropped. False at the end of the file.
bool read_merge_line(crt::Stream* stream, std::string& line) {
  if (!crt::fgets(line, MERGE_LINE_LENGTH, stream)) return false;
  if (line.empty() || line.back() != '\n') {
    // An int, so that EOF stays distinct from a byte of FFh. A last line without a newline meets
    // EOF here at once and still counts as a line.
    int c;
    while ((c = crt::fgetc(stream)) != EOF && c != '\n') {
    }
  }
  return true;
}

// The text copied into a field of blanks, with its terminator when shorter.
template <size_t N>
void put_field(std::array<char, N>& field, std::string_view text) {
  // Text that fills the field exactly gets no terminator, so readers must stop at the field's
  // width as well as at a zero.
  std::copy_n(text.begin(), std::min(text.size(), N), field.begin());
  if (text.size() < N) field[text.size()] = 0;
}

void put_merge_field(SearchRecord& r, int line, std::string_view text) {
  switch (line) {
    case 0: put_field(r.executable, text); break;
    case 1: put_field(r.filename1, text); break;
    case 2: put_field(r.filename2, text); break;
    case 3: put_field(r.program, text); break;
    case 4: put_field(r.category, text); break;
    default: put_field(r.company, text); break;
  }
}

SearchRecord blank_record() {
  SearchRecordBytes blanks;
  blanks.fill(' ');
  return decode_search_record(blanks);
}

}  // namespace

// "SETUP.EXE" has 5 characters before the dot and 4 from it on and passes; "SETUP.HTML" has 5 from
// the dot on and fails. Without a dot the whole name is the base and the extension length is 0.
int check_83_name(std::string_view name) {
  if (std::count(name.begin(), name.end(), '.') > 1) return 0;
  const size_t dot = name.find('.');
  const size_t base = dot == std::string_view::npos ? name.size() : dot;
  const size_t extension = name.size() - base;  // the dot and what follows it
  return base <= 8 && extension <= 4 ? 1 : 0;
}

std::string clean_merge_line(std::string_view line, size_t width) {
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string text(line);
  // A scrambled byte must never be 0, and the editor admits no others.
  for (char& c : text) {
    // This runs before the trimming, so a tab at either end becomes "?" and stays, while blanks
    // go.
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  }
  filter_string(text, text, STRING_TRIM_START | STRING_TRIM_END);
  // Cutting after the trim keeps leading blanks from using up the width: "  ABCD" at width 3 gives
  // "ABC", not a lone "A".
  if (text.size() > width) text.resize(width);
  return text;
}

int show_merge_error(std::string_view text, int line_number) {
  const std::vector<std::string> lines = {
      "Error from the Merge File:",
      "There was an invalid file name field",
      "Line number in merge file:  " + std::to_string(line_number),
      "Incorrect Filename:  " + std::string(text),
      "You may want to correct this later.",
  };
  const int key = librarian_message_box(lines, "Press Any Key To Continue", nullptr, MESSAGE_STAYS);
  // Esc ends the whole program, not just this merge; records added before it have already gone to
  // the database.
  if (key == 0x1B) librarian_exit();
  return key;
}

int merge_search_file(std::string_view file_name) {
  const ColourScheme& c = config().colours;
  // Only read, so a merge file may be read-only.
  StreamCloser file{crt::fopen(file_name, "rt")};
  // The label has 15 characters, so the width is 24 and the window spans columns 27 to 51. The
  // label then takes columns 29 to 43 and the four-digit count starts at 46, inside the frame.
  const int width = static_cast<int>(COUNTER_LABEL.size()) + 9;
  std::unique_ptr<PopupWindow> counter =
      open_popup_window(21, 39 - width / 2, 23, 39 + width - width / 2, FRAME_DOUBLE, c.greeting_text_colour,
                        c.greeting_background_colour, c.greeting_border_colour, c.greeting_background_colour);
  put_string(29, COUNTER_ROW, c.greeting_text_colour, c.greeting_background_colour, COUNTER_LABEL);
  // The counter window is already open at this point, so it and the message window are both closed
  // before the message appears.
  if (file.stream == nullptr) {
    close_popup_window(librarian_state().message_window);
    close_popup_window(counter);
    librarian_message(MESSAGE_MERGE_FILE_MISSING, MESSAGE_WAIT);
    librarian_exit();
  }
  int lines_read = 0;
  int refused = 0;
  std::string line;
  for (;;) {
    // A fresh record each time, so nothing of the previous entry can remain behind a shorter text.
    SearchRecord record = blank_record();
    bool complete = true;
    for (int i = 0; i < LINES_PER_RECORD && complete; ++i) {
      if (!read_merge_line(file.stream, line)) {
        // A file that ends within a record loses that unfinished record; it is neither added nor
        // counted as refused.
        complete = false;
        break;
      }
      ++lines_read;
      // The integer division counts completed groups of six: 11 lines show 1, the twelfth shows 2.
      // Records skipped below for a missing field are counted here too.
      put_formatted(COUNTER_COLUMN, COUNTER_ROW, c.greeting_text_colour, c.greeting_background_colour, "%4d",
                    lines_read / LINES_PER_RECORD);
      const MergeField& field = MERGE_FIELDS[static_cast<size_t>(i)];
      std::string text = clean_merge_line(line, field.width);
      if (field.upper_case) filter_string(text, text, STRING_UPPER_CASE);
      put_merge_field(record, i, text);
      // lines_read has already been raised, so the line number reported starts at 1.
      if (field.name_test && check_83_name(text) == 0) show_merge_error(text, lines_read);
    }
    if (!complete) break;
    record.flag = SEARCH_FLAG_MERGED;
    record.end_byte = 0x0A;
    // A record without company, program or executable is passed over silently and does not add to
    // the returned count.
    if (!field_text(record.company).empty() && !field_text(record.program).empty() &&
        !field_text(record.executable).empty()) {
      if (add_search_record(record) != 0) ++refused;
    }
  }
  crt::fclose(file.stream);
  // Cleared so that the destructor of StreamCloser does not close the stream a second time.
  file.stream = nullptr;
  close_popup_window(counter);
  return refused;
}

}  // namespace kv
