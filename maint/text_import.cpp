/*
 * Copies a plain text file into the editor's lines from a given line on, and writes the lines out
 * to such a file. Both directions first get a path from a pop-up that loops until the name passes
 * its checks or the user cancels, and an empty path means cancelled from there on. An import then
 * confirms the overwriting, opens the file raw and splits its bytes into lines through a block
 * reader, and the touched lines are marked as changed. An export opens or creates the file, has
 * the lines written and removes the file again if that fails. The pop-up is gone before any
 * message about the transfer itself appears.
 */
#include "maint/text_import.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "common/path_building.h"
#include "common/text_chain_store.h"
#include "maint/line_conversion.h"
#include "maint/maintenance_hooks.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_layout.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_filter.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
// Ends the text of a DOS file, so whatever follows it in the file is ignored.
constexpr uint8_t CTRL_Z = 0x1A;
constexpr size_t BLOCK_SIZE = 100;

// The name field holds a path with its extension.
constexpr int NAME_WIDTH = 64;
// The pop-up: rows 9-15, columns 5-74, the title under its top edge, the
// field in brackets on row 12, the legend on row 14.
constexpr int POPUP_TOP = 9;
// Rows and columns are counted without the border: columns 6 to 73 are the 68 inside, and the
// border adds columns 5 and 74.
constexpr int POPUP_ROWS = 5;
constexpr int POPUP_COLUMNS = 68;
constexpr int INNER_LEFT = 6;
constexpr int INNER_RIGHT = 73;
constexpr int FIELD_ROW = 12;
// The 64 characters take columns 8 to 71; with a bracket on each side they make 66, which centred
// in columns 6 to 73 start at 7.
constexpr int FIELD_COLUMN = 8;
constexpr std::string_view POPUP_TITLE = "Enter File Name (Include Path And Extension)";

constexpr int SINGLE_JOIN_LEFT = 199;   // double vertical, single branch to the right
constexpr int SINGLE_HORIZONTAL = 196;
constexpr int SINGLE_JOIN_RIGHT = 182;  // double vertical, single branch to the left
constexpr int DIRECTORY_ATTRIBUTE = 0x10;

constexpr std::string_view NAME_BLANK = "File Name Must Not Be Blank";
constexpr std::string_view NO_SUCH_FILE = "The Specified File Does Not Exist";
constexpr std::string_view NAME_REQUIRED = "File Name Is Required.";
constexpr std::string_view NAME_TOO_LONG = "File Name Is Too Long.";
constexpr std::string_view CREATE_PATH = "\nDoes Not Exist.\n\nDo You Want To Create This Path?";
constexpr std::string_view FILE_EXISTS = "File Exists. Overwrite?";
constexpr std::string_view UNREADABLE = "Unable To Read The File!";
constexpr std::string_view TRUNCATED =
    "There Is Not Enough Room In The Custom\nApplication For the Entire File.\n\nThe Data Will Be Truncated!";

// Both key lists end with 0. F7 is missing from the export list because only an import can choose
// an existing file with the Tree.
constexpr std::array<uint16_t, 4> IMPORT_KEYS = {KEY_ENTER, KEY_ESC, KEY_F7, 0};
constexpr std::array<uint16_t, 3> EXPORT_KEYS = {KEY_ESC, KEY_ENTER, 0};

// A plain file read in blocks of 100 bytes, a byte at a time.
class BlockReader {
 public:
  explicit BlockReader(DataHandle handle) : handle_(handle) {}
  // Bytes are unsigned, so 0 to 255 can never be mistaken for the -1 that stands for the end of
  // the file.
  int next() { return available() ? block_[position_++] : -1; }
  int peek() { return available() ? block_[position_] : -1; }

 private:
  // Loads the next block only when the present one is used up, so peek can cross a block border
  // without losing a byte: with a CR as byte 100, peeking for its LF reads the second block. Each
  // read first seeks to the total read so far, and a read that returns nothing or fails ends the
  // file for good.
  bool available() {
    if (position_ < length_) return true;
    if (ended_ || crt::lseek(handle_, total_, 0) != total_) return false;
    const int read = crt::read(handle_, block_.data(), static_cast<unsigned>(block_.size()));
    if (read <= 0) {
      ended_ = true;
      return false;
    }
    total_ += read;
    length_ = static_cast<size_t>(read);
    position_ = 0;
    return true;
  }

  DataHandle handle_;
  std::array<uint8_t, BLOCK_SIZE> block_{};
  size_t position_ = 0;
  size_t length_ = 0;
  long total_ = 0;
  bool ended_ = false;
};

// Whether text is left: a byte other than a line end before the file's
// end or its Ctrl-Z.
int text_left(BlockReader& reader) {
  // Uses up the reader, so it can only be the last step of an import. Blank lines at the end of a
  // file do not count as lost text.
  for (int byte = reader.next(); byte >= 0 && byte != CTRL_Z; byte = reader.next()) {
    if (byte != CR && byte != LF) return 1;
  }
  return 0;
}

void warn(std::string_view text, int kind) {
  error_beep(1, 1);
  message_box(text, kind, 0, 0, 0, nullptr);
}

// The pop-up that asks for the file name: the caller's form and the
// screen under it come back when it goes.
class FileNamePopup {
 public:
  // The caller's form context is saved in the initialiser list, before the body points the shared
  // context at this form's field.
  explicit FileNamePopup(bool import) : import_(import), caller_(save_form_context()) {
    const ColourScheme& c = config().colours;
    open_popup(POPUP_ROWS, POPUP_COLUMNS, POPUP_CENTRED, POPUP_TOP, 2, box_, 0);
    center_text(POPUP_TOP + 1, INNER_LEFT, INNER_RIGHT, POPUP_TITLE, c.title_colour, c.greeting_background_colour);
    std::string placeholder;
    build_field_placeholder(placeholder, 0, NAME_WIDTH);
    center_text(FIELD_ROW, INNER_LEFT, INNER_RIGHT, placeholder, c.greeting_text_colour,
                c.greeting_background_colour);
    // The frame stands one column inside the box on each side.
    draw_hline(FIELD_ROW + 1, box_.left + 1, SINGLE_JOIN_LEFT, SINGLE_HORIZONTAL, SINGLE_JOIN_RIGHT,
               box_.right - box_.left - 3, c.greeting_border_colour, c.greeting_background_colour);
    if (import_) add_key("F7", "Tree", KEY_F7);
    add_key("Esc", "Cancel", KEY_ESC);
    // Counted before the field is added, so that the legend layout below places the buttons alone.
    const int legend_count = form_.size();
    FormItemSetup s;
    s.row = s.row2 = FIELD_ROW;
    s.col = s.hit_left = FIELD_COLUMN;
    s.col2 = s.hit_right = FIELD_COLUMN + NAME_WIDTH - 1;
    s.max_length = NAME_WIDTH;
    s.value = FILTER_ANY;
    s.flags = ITEM_WINDOW | ITEM_SHARED_DATA;
    s.type = ITEM_TYPE_TEXT;
    field_ = add_form_item(form_, 0, s) - 1;
    // The field edits text_ directly, which is how name and run see what was typed. The form
    // therefore depends on this object staying where it is, and copying is ruled out.
    get_form_item(form_, field_)->data = ItemText::bound(text_, NAME_WIDTH);
    FormContext& ctx = form_context();
    ctx.first_field = ctx.last_field = field_;
    layout_key_legend(0, legend_count, FIELD_ROW + 2, INNER_LEFT, INNER_RIGHT, 0, 0, 0, 0);
    init_input_event(event_, input_state().use_mouse);
  }
  ~FileNamePopup() {
    close_popup(box_, 1);
    // The form goes while text_, to which its field is bound, still exists; the caller's context
    // is put back last.
    free_form(form_);
    restore_form_context(caller_);
  }
  FileNamePopup(const FileNamePopup&) = delete;
  FileNamePopup& operator=(const FileNamePopup&) = delete;

  // Runs the field, emptied first unless `keep`: Enter, Esc or F7.
  uint16_t run(bool keep) {
    if (!keep) text_.clear();
    // The context is set up again for every run, so that a run does not depend on what a message
    // box or the Tree left there.
    FormContext& ctx = form_context();
    ctx.form = &form_;
    ctx.first_field = ctx.last_field = field_;
    event_.current_item = event_.previous_item = field_;
    draw_form_item(form_, field_, 1, 0);
    int final_item = 0;
    const uint16_t code =
        run_form(form_, final_item, FORM_RAW_FIELD_KEYS, import_ ? ExitKeyList(IMPORT_KEYS) : ExitKeyList(EXPORT_KEYS),
                 event_);
    event_.ready = 0;
    return code;
  }

  std::string name() const {
    std::string name = text_;
    // Only the returned copy is trimmed, the field stays as typed. A name of nothing but spaces
    // comes back empty and is refused as blank.
    filter_string(name, name, STRING_TRIM_START | STRING_TRIM_END);
    return name;
  }
  void set_name(std::string_view name) {
    // The field holds 64 characters, so a longer name would be cut here; the export checks the
    // length before it calls this.
    text_ = std::string(name.substr(0, NAME_WIDTH));
    draw_form_item(form_, field_, 1, 0);
  }
  InputEvent& event() { return event_; }

 private:
  void add_key(std::string_view label, std::string_view text, uint16_t key) {
    FormItemSetup s;
    // The buttons get their real positions from the legend layout once all of them are known.
    s.row = s.row2 = s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
    s.hot_key1 = key;
    s.return_code = key;
    s.label = label;
    s.data = text;
    s.flags = ITEM_WINDOW | ITEM_TITLE | ITEM_PAD;
    s.type = ITEM_TYPE_BUTTON;
    add_form_item(form_, form_.size() == 0, s);
  }

  bool import_;
  SavedForm caller_;
  PopupBox box_;
  Form form_;
  int field_ = 0;
  std::string text_;
  InputEvent event_;
};

// The file to import, typed or chosen with the Tree; empty when cancelled.
std::string ask_import_name() {
  FileNamePopup popup(true);
  // Applies to the next run only: it is reset after each one, and a path through the loop that
  // wants the typed name to survive must set it again.
  bool keep = false;
  for (;;) {
    const uint16_t code = popup.run(keep);
    keep = false;
    if (code == KEY_ESC) return {};
    if (code == KEY_ENTER) {
      const std::string name = popup.name();
      if (name.empty() || !file_exists(name)) {
        error_beep(1, 1);
        // A message closed with Cancel leaves the name to be corrected.
        keep = message_box(name.empty() ? NAME_BLANK : NO_SUCH_FILE, MB_OK_CANCEL, 0, 0, 0, nullptr) == KEY_ESC;
        continue;
      }
      return name;
    }
    if (code == KEY_F7) {
      std::string description = popup.name();
      char drive = 0;
      std::string directory;
      std::string file;
      uint8_t chosen = 0;
      InputEvent event = popup.event();
      maintenance_hooks().browse_for_file(&description, drive, directory, file, 1, event, chosen, 3);
      // Bit 0 tells whether a file was chosen. Without it the question starts again with an empty
      // field.
      if (!(chosen & 1)) continue;
      // The whole path, however long its directory: the field's width
      // does not apply to a choice.
      std::string path{drive, ':'};
      path += directory;
      if (path.back() != '\\') path += '\\';
      path += file;
      // A chosen file that is no longer there counts as a cancelled import.
      return file_exists(path) ? path : std::string();
    }
  }
}

// The directory part of an export name (up to its last backslash) exists:
// the root of a drive that exists, or a directory found as itself.
bool directory_exists(std::string_view part) {
  if (part.empty() || part == "\\") return true;
  // A root has no directory entry of its own that a search could find, so for "C:" and "C:\" the
  // drive is tested instead.
  if (part.size() >= 2 && part[1] == ':' && (part.size() == 2 || part.substr(2) == "\\")) {
    return dos::drive_exists(ascii_upper(part[0]));
  }
  std::string directory(part);
  // The search wants the name of the entry itself, so "C:\DIR\" is looked up as "C:\DIR".
  if (directory.back() == '\\') directory.pop_back();
  FindData found;
  // A search with the directory attribute also returns ordinary files, so the attribute found must
  // be tested; a file of that name is no directory.
  return find_first_file(directory, DIRECTORY_ATTRIBUTE, found) == 0 && (found.attribute & DIRECTORY_ATTRIBUTE) != 0;
}

// The file to export to; empty when cancelled.
std::string ask_export_name() {
  FileNamePopup popup(false);
  bool keep = false;
  for (;;) {
    const uint16_t code = popup.run(keep);
    keep = false;
    if (code == KEY_ESC) return {};
    if (code != KEY_ENTER) continue;
    std::string name = popup.name();
    if (name.empty()) {
      warn(NAME_BLANK, MB_OK);
      continue;
    }
    if (name.back() == '\\') {
      warn(NAME_REQUIRED, MB_OK);
      keep = true;
      continue;
    }
    size_t slash = name.rfind('\\');
    // The part passed on keeps its last backslash, so "\FILE" is tested as the root "\". A name
    // without a backslash has no directory to test.
    if (slash != std::string::npos && !directory_exists(std::string_view(name).substr(0, slash + 1))) {
      // "C:DIR\FILE" is taken from the root of its drive.
      if (name.size() > 2 && name[1] == ':' && name[2] != '\\') {
        // The inserted backslash needs one more character: a name of 63 still fits the field, one
        // of 64 is refused.
        if (name.size() + 1 > static_cast<size_t>(NAME_WIDTH)) {
          warn(NAME_TOO_LONG, MB_OK);
          keep = true;
          continue;
        }
        name.insert(2, "\\");
        popup.set_name(name);
        // The insertion moves everything after the colon: in "C:DIR\FILE" the last backslash goes
        // from index 5 to 6, and the old index would cut the directory to "C:\DI".
        slash = name.rfind('\\');
      }
      error_beep(1, 1);
      if (message_box(name + std::string(CREATE_PATH), MB_YES_NO, 0, 0, 0, nullptr) != 'Y') {
        keep = true;
        continue;
      }
      // The directories only: the last part of the name is the file.
      make_directory_path(std::string_view(name).substr(0, slash));
    }
    if (file_exists(name)) {
      error_beep(1, 1);
      // Every answer but Yes returns to the name field, which is then emptied.
      if (message_box(FILE_EXISTS, MB_YES_NO_CANCEL, 0, 0, 0, nullptr) != 'Y') continue;
    }
    return name;
  }
}

}  // namespace

int read_text_file_lines(DataHandle handle, std::span<std::string> lines, int start_line, int& last_line) {
  last_line = -1;
  if (handle < 0 || lines.empty()) return 0;
  int line = start_line >= 0 && start_line < static_cast<int>(lines.size()) ? start_line : 0;
  const int count = static_cast<int>(lines.size());
  // The first line is emptied before anything is read, so even an empty file blanks it. Later
  // lines are emptied only when reached, and those below last_line keep their text.
  lines[static_cast<size_t>(line)].clear();
  last_line = line;
  BlockReader reader(handle);
  for (int byte = reader.next(); byte >= 0; byte = reader.next()) {
    if (byte == CTRL_Z) return 0;
    const bool line_end = byte == CR || byte == LF;
    if (line_end) {
      const int after = reader.peek();
      // CR LF and LF CR count as one line end, while two equal bytes are two: A, CR LF, CR LF, B
      // gives "A", an empty line and "B".
      if ((byte == CR && after == LF) || (byte == LF && after == CR)) reader.next();
    } else if (byte == 0) {
      continue;  // a line of the editor ends at its first NUL
    }
    // Wrapping waits for the 70th character, so a line of exactly 69 followed by a line end leaves
    // no empty line behind. A run of 150 characters becomes lines of 69, 69 and 12.
    const bool wraps = !line_end && lines[static_cast<size_t>(line)].size() >= static_cast<size_t>(TEXT_LINE_WIDTH);
    if (line_end || wraps) {
      // With no line left, a wrapping byte is itself text that does not fit; after a line end the
      // rest of the file must be searched for some.
      if (line + 1 >= count) return wraps ? 1 : text_left(reader);
      // A line end opens the next line at once, so a file that ends with one also empties the line
      // after its last text.
      lines[static_cast<size_t>(++line)].clear();
      last_line = line;
      // The line end is not stored, but a byte that caused a wrap goes on to become the first
      // character of the new line.
      if (line_end) continue;
    }
    lines[static_cast<size_t>(line)].push_back(static_cast<char>(byte));
  }
  return 0;
}

int text_import_dialog(TextEditorState& t, int start_line) {
  const std::string path = ask_import_name();
  if (path.empty()) return 0;
  // The length of the file is not known yet, so text in any line from the start line to the last
  // calls for the question. start_line must lie within the lines.
  const bool used = std::any_of(t.lines.begin() + start_line, t.lines.end(),
                                [](const std::string& line) { return !line.empty(); });
  if (used) {
    error_beep(1, 1);
    const std::string question =
        start_line == t.line_count() - 1
            ? crt::format("Warning! Data On Line %d Will Be Over Written.\n\nContinue Anyway?", t.line_count())
            : crt::format("%s %d %s", "Warning! Any Data On Lines", start_line + 1,
                          crt::format("\nThru %d Could Be Over Written.\n\nContinue Anyway?", t.line_count()).c_str());
    if (message_box(question, MB_YES_NO_CANCEL, 0, 0, 0, nullptr) != 'Y') return 0;
  }
  DataHandle handle = CLOSED_HANDLE;
  // Binary mode hands CR, LF and Ctrl-Z to the reader unchanged, which does its own line
  // splitting.
  if (open_data_file(handle, path, crt::OPEN_RDONLY | crt::OPEN_BINARY, "", DATA_FILE_NO_HEADER) != DATA_FILE_OPEN) {
    warn(std::string(UNREADABLE) + "\n" + path, MB_OK);
    return 0;
  }
  int last_line = -1;
  const int truncated = read_text_file_lines(handle, t.lines, start_line, last_line);
  close_handle(handle);
  // Includes lines that were only emptied, since they changed too. With last_line at -1 nothing is
  // marked.
  for (int line = start_line; line <= last_line; ++line) t.mark_modified(line);
  if (truncated) warn(TRUNCATED, MB_OK);
  return 0;
}

int export_text_dialog(TextEditorState& t, int last_line) {
  const std::string path = ask_export_name();
  if (path.empty()) return 0;
  DataHandle handle = CLOSED_HANDLE;
  // An existing file loses its contents as soon as it is opened, so the overwrite question has to
  // come before this.
  const int flags = crt::OPEN_RDWR | crt::OPEN_BINARY | crt::OPEN_CREAT | crt::OPEN_TRUNC;
  if (open_data_file(handle, path, flags, "", DATA_FILE_NO_HEADER) != DATA_FILE_OPEN) {
    warn(WRITE_FAILED_MESSAGE, MB_OK_CANCEL);
    return 0;
  }
  bool written = export_text_lines(handle, t.lines, last_line) == 1;
  // An error reported only on closing also makes the export fail. The handle must be closed before
  // the file is deleted.
  if (close_handle(handle) != 0) written = false;
  if (!written) {
    // A file cut short by a full disk would pass for the whole text.
    crt::unlink(path);
    warn(WRITE_FAILED_MESSAGE, MB_OK_CANCEL);
  }
  return 0;
}

}  // namespace kv
