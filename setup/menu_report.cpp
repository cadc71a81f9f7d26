/*
 * Prints the menu tree of the menu file as a paged text report, to the printer or to a file.
 * `run_menu_report` opens the output and runs the user's commands; `write_menu_report` puts out
 * the first page header and walks the menus depth first from the page at offset 0, calling itself
 * through `report_pages` and `report_menu_entry` for sub-menus. Report lines go out through
 * `emit`, which counts them in `r.line`, and `report_line` uses that count to break pages. A
 * non-zero result stops the walk and is handed up to the top.
 */
#include "setup/menu_report.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "common/menu_file.h"
#include "common/program_paths.h"
#include "platform/ascii_text.h"
#include "setup/system_files.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "toolkit/printer_ready.h"

namespace kv {

namespace {

constexpr int DEFAULT_LINE_WIDTH = 80;
constexpr int MIN_LINE_WIDTH = 40;
constexpr int MAX_LINE_WIDTH = 255;
constexpr int DEFAULT_PAGE_INDEX = 16;
constexpr int PAGE_INDEX_COUNT = 50;
// A page is full when fewer lines than this are left on it.
constexpr int PAGE_END_LINES = 6;
// An application's lines stay on one page: its 4 lines (5 with the
// password) and the page's end.
constexpr int ENTRY_KEEP_LINES = 9;
constexpr int ENTRY_KEEP_LINES_WITH_PASSWORD = 10;
constexpr int NEW_PAGE_LINE = 14;
constexpr int DESCRIPTION_COLUMN = 39;
// Equals 39 + 13, so "SUB-MENU" stands under the "CURRENT SETTING" head.
constexpr int SUB_MENU_COLUMN = 52;
constexpr int FIELD_COLUMN = 13;
constexpr int STATUS_ROW = 22;
constexpr int TIME_STYLE = TIME_HH_MM_AMPM;
constexpr const char* FORM_FEED = "\f";

std::string padded(std::string text, int width) {
  // Longer text is not cut; it pushes the columns after it to the right.
  if (static_cast<int>(text.size()) < width) text.append(static_cast<size_t>(width - static_cast<int>(text.size())), ' ');
  return text;
}

// "%-39s%-13s%s" of a blank cell, a field name and its setting.
std::string field_line(std::string_view name, std::string_view value) {
  return padded("   ", DESCRIPTION_COLUMN) + padded(std::string(name), FIELD_COLUMN) + std::string(value);
}

bool with_passwords(const MenuReport& r) { return (r.settings->menu_report_settings.flags & MENU_REPORT_PASSWORDS) != 0; }

// One line out, to the printer or the file.
int emit(MenuReport& r, std::string_view text) {
  std::string bytes(text);
  bytes += "\r\n";
  if (r.to_printer) {
    for (;;) {
      // Asked before every attempt, also before a line is sent again. A result other than 0 ends
      // the report, and the line is not counted.
      if (const int ready = printer_ready(); ready != 0) return ready;
      if (crt::fwrite(bytes.data(), 1, bytes.size(), r.printer) == bytes.size()) break;
      // The port took nothing (its printer has gone): asked as a printer
      // that is not ready; "Y" sends the line again.
      error_beep(1, 1);
      if (message_box(PRINTER_ERROR_QUESTION, MB_YES_NO, 1, 0, 0, nullptr) != 'Y') return PRINTER_GIVEN_UP;
    }
  } else if (r.to_file) {
    if (crt::write(r.file, bytes.data(), static_cast<unsigned>(bytes.size())) != static_cast<int>(bytes.size())) {
      error_beep(1, 1);
      message_box(DISK_FULL_REPORT_MESSAGE, MB_OK, 1, 0, 0, nullptr);
      return REPORT_DISK_FULL;
    }
  }
  // Reached only when the line went out whole, so the count matches the lines on the page.
  ++r.line;
  return 0;
}

char option_letter(const MenuLine& line) {
  return line.letter_index <= LAST_LETTER_INDEX ? static_cast<char>('A' + line.letter_index) : '?';
}

std::string option_text(const MenuLine& line) { return std::string(1, option_letter(line)) + ") " + text_of(line.description); }

// A page of the menu being walked: read whole, owned by `owner`, and not
// met before in this walk (a damaged file may lead back to one).
bool read_owned_page(MenuReport& r, uint32_t offset, uint32_t owner, MenuPage& page) {
  // The list holds the pages of all menus met so far, not just those on the current path, so a
  // loop between menus ends and no page is listed twice. An offset is added only after its page
  // has passed every check.
  if (std::find(r.visited.begin(), r.visited.end(), offset) != r.visited.end()) return false;
  page.page_offset = offset;
  if (read_menu_page(r.menu, page) != static_cast<int>(MENU_PAGE_SIZE) || page.owner_page != owner) return false;
  r.visited.push_back(offset);
  return true;
}

// Both pages of the menu whose first page is at `first_offset`.
bool read_menu(MenuReport& r, uint32_t first_offset, uint32_t owner, MenuPage& first, MenuPage& second) {
  // A menu's first page must name as owner the first page of the menu that leads to it, and its
  // second page must name its own first page.
  if (!read_owned_page(r, first_offset, owner, first)) return false;
  // A menu with a single page gets an empty second one, so that `report_pages` can treat both
  // alike.
  second = empty_menu_page(0);
  return first.second_page == 0 || read_owned_page(r, first.second_page, first_offset, second);
}

int report_lines(MenuReport& r, std::initializer_list<std::string> lines) {
  for (const std::string& text : lines) {
    if (const int rc = report_line(r, text, ""); rc != 0) return rc;
  }
  return 0;
}

int report_pages(MenuReport& r, const MenuPage& first, const MenuPage& second, uint32_t owner, int depth) {
  for (const MenuPage* page : {&first, &second}) {
    for (const MenuLine& line : page->lines) {
      if (const int rc = report_menu_entry(r, line, owner, depth); rc != 0) return rc;
    }
  }
  return 0;
}

}  // namespace

int report_line_width(const ConfigRecord& settings) {
  const int w = settings.report_settings.line_width;
  // A width outside 40 to 255 is replaced, not moved to the nearest limit: 39 gives 80.
  return w >= MIN_LINE_WIDTH && w <= MAX_LINE_WIDTH ? w : DEFAULT_LINE_WIDTH;
}

int report_page_length(const ConfigRecord& settings) {
  const int index = settings.menu_report_settings.lines_per_page;
  // The setting is an index added to the shortest page length; an index of 50 or more counts as
  // 16.
  return MENU_REPORT_FIRST_PAGE_LENGTH + (index < PAGE_INDEX_COUNT ? index : DEFAULT_PAGE_INDEX);
}

int report_date_style(int date_choice) {
  // The test for 10 must precede the one for values over 5, which would catch it too. So 10 gives
  // day first with slashes, 6 day first with dashes, 4 month first with slashes and 5 month first
  // with dashes.
  if (date_choice == 10) return DATE_DD_MM_YY_SLASH;
  if (date_choice > 5) return DATE_DD_MM_YY_DASH;
  if (date_choice == 4) return DATE_MM_DD_YY_SLASH;
  return DATE_MM_DD_YY_DASH;
}

std::string report_column_heads() {
  return padded("MENU DESCRIPTION", DESCRIPTION_COLUMN) + padded("MENU FIELD", FIELD_COLUMN) + "CURRENT SETTING";
}

int report_page_header(MenuReport& r) {
  const int w = report_line_width(*r.settings);
  const int heading_column = w / 2 - static_cast<int>(REPORT_HEADING.size()) / 2;
  std::string time_line = padded(r.time, w);
  const std::string title = text_of(r.settings->menu_report_settings.report_title);
  // The title is laid over the line that begins with the time: at width 80 a title of 20
  // characters starts at column 30. A title wider than the line starts at 0, and the line is
  // lengthened to hold it.
  const size_t title_column = static_cast<size_t>(std::max(0, w / 2 - static_cast<int>(title.size()) / 2));
  if (time_line.size() < title_column + title.size()) time_line.resize(title_column + title.size(), ' ');
  time_line.replace(title_column, title.size(), title);
  // The filler of w - 15 places the page number at the right edge: with a date of 8 characters and
  // a width of 80, a two-digit number ends the line at 80.
  const std::string lines[] = {
      "   ",
      std::string(static_cast<size_t>(heading_column), ' ') + std::string(REPORT_HEADING),
      r.date + std::string(static_cast<size_t>(w - 15), ' ') + "PAGE " + std::to_string(r.page),
      time_line,
      "   ",
      report_column_heads(),
      std::string(static_cast<size_t>(w), '='),
  };
  // Goes straight to `emit`, since `report_line` itself calls this function at a page break. The
  // header's seven lines count towards the new page.
  for (const std::string& text : lines) {
    if (const int rc = emit(r, text); rc != 0) return rc;
  }
  ++r.page;
  return 0;
}

int report_line(MenuReport& r, std::string_view text, std::optional<std::string_view> continuation) {
  const int length = report_page_length(*r.settings);
  // With a page length of 66 the break comes once 60 lines are out: six blank lines fill the page,
  // the count restarts at 0 and the header brings it to 7. The continuation line, if given,
  // follows the header before the text.
  if (r.line + PAGE_END_LINES >= length) {
    while (r.line < length) {
      if (const int rc = emit(r, " "); rc != 0) return rc;
    }
    r.line = 0;
    if (const int rc = report_page_header(r); rc != 0) return rc;
    if (continuation) {
      if (const int rc = emit(r, *continuation); rc != 0) return rc;
    }
    // An empty text can only cause the break and adds no line of its own after it.
    if (text.empty()) return 0;
  }
  return emit(r, text);
}

int report_menu_entry(MenuReport& r, const MenuLine& line, uint32_t owner, int depth) {
  if (line.letter_index == EMPTY_LINE) return 0;
  const std::string indent(static_cast<size_t>(2 * depth), ' ');
  const bool passwords = with_passwords(r);
  if ((line.option_word & OPTION_SUB_MENU) != 0 && line.target != 0) {
    // The padding shrinks by as much as the indent grows, 2 for each level, so the right-hand
    // column stays in place: at depth 2 it is 4 + 48.
    int rc = report_line(r, indent + padded(option_text(line), SUB_MENU_COLUMN - 2 * depth) + "SUB-MENU", "");
    if (rc == 0 && passwords) rc = report_line(r, field_line("PASSWORD", text_of(line.password)), "");
    if (rc == 0) rc = report_line(r, "  ", "");
    if (rc != 0) return rc;
    // Each level holds its own two pages, because the callers are still going through the lines of
    // theirs.
    MenuPage first;
    MenuPage second;
    // The sub-menu's own line is already out at this point. A menu nested too deeply or a page
    // that fails its checks gives -1, which ends the whole report.
    if (depth + 1 > MAX_REPORT_DEPTH || !read_menu(r, line.target, owner, first, second)) return -1;
    return report_pages(r, first, second, line.target, depth + 1) != 0 ? -1 : 0;
  }
  const int keep = passwords ? ENTRY_KEEP_LINES_WITH_PASSWORD : ENTRY_KEEP_LINES;
  if (r.line + keep >= report_page_length(*r.settings)) {
    while (r.line > NEW_PAGE_LINE) {
      if (const int rc = report_line(r, "   ", ""); rc != 0) return rc;
    }
  }
  // A drive letter that is no character prints nothing.
  const std::string drive = static_cast<unsigned char>(line.drive) > ' ' ? std::string(1, line.drive) : "";
  if (const int rc = report_lines(r, {indent + padded(option_text(line), DESCRIPTION_COLUMN - 2 * depth) +
                                          padded("DRIVE", FIELD_COLUMN) + drive,
                                      field_line("DIRECTORY", text_of(line.directory)),
                                      field_line("FILE NAME", text_of(line.command))});
      rc != 0) {
    return rc;
  }
  if (passwords) {
    if (const int rc = report_line(r, field_line("PASSWORD", text_of(line.password)), ""); rc != 0) return rc;
  }
  return report_line(r, "  ", "");
}

int report_menu_file(MenuReport& r) {
  const std::string path = program_menu_file();
  if (open_data_file(r.menu, path, crt::OPEN_RDONLY | crt::OPEN_BINARY, "", DATA_FILE_NO_HEADER) != DATA_FILE_OPEN) {
    close_handle(r.menu);
    return 1;
  }
  r.visited.clear();
  MenuPage first;
  MenuPage second;
  // Stays 1 when the main menu cannot be read, the same result as for a file that does not open.
  int rc = 1;
  if (read_menu(r, 0, 0, first, second)) rc = report_pages(r, first, second, 0, 0);
  close_handle(r.menu);
  return rc;
}

int write_menu_report(MenuReport& r) {
  if (const int rc = report_page_header(r); rc != 0) return rc;
  return report_menu_file(r);
}

std::string report_file_name(const ConfigRecord& settings) {
  const auto& field = settings.menu_report_settings.output_file;
  // The name ends at the first zero byte or at the fixed length, whichever comes first, so a full
  // field needs no terminator.
  const auto end = field.begin() + REPORT_FILE_NAME_LENGTH;
  return pc::trim_blanks(std::string(field.begin(), std::find(field.begin(), end, '\0')));
}

// Returns 1 when the screen was cleared for the user's commands, so that the caller knows its own
// screen is gone, else 0.
int run_menu_report(const ConfigRecord& settings) {
  const ColourScheme& c = config().colours;
  const auto clear_lower_rows = [&c] {
    for (int row = 21; row <= 23; ++row) clear_row_span(2, 79, row, c.selection_colour, c.background_colour);
  };
  clear_lower_rows();
  const MenuReportSettings& m = settings.menu_report_settings;
  const std::string before = pc::trim_blanks(text_of(m.before_command));
  const std::string after = pc::trim_blanks(text_of(m.after_command));
  // The commands run only when the report goes to the printer; for a file they are ignored.
  const bool commands = !before.empty() || !after.empty();

  MenuReport r;
  r.settings = &settings;
  int cleared = 0;
  bool opened = true;
  if ((m.flags & MENU_REPORT_TO_FILE) == 0) {
    r.to_printer = true;
    r.printer = crt::stdprn();
    if (commands) {
      clear_screen(c.selection_colour, c.background_colour);
      set_border_colour(c.screen_border_colour);
      set_cursor_position(0, 0);
      if (!before.empty()) crt::system(before);
      const std::string printing = "\r\nPrinting ... ";
      crt::write(1, printing.data(), static_cast<unsigned>(printing.size()));
      cleared = 1;
    } else {
      center_text(STATUS_ROW, 0, 79, "Printing ... ", c.title_colour, c.background_colour);
    }
  } else {
    r.to_file = true;
    const std::string path = report_file_name(settings);
    // Must come before the deletion below, so that a refused name is left untouched on the disk.
    opened = !refuse_system_file(path);
    if (opened) {
      crt::unlink(path);
      opened = open_data_file(r.file, path, DATA_FILE_FLAGS, "", DATA_FILE_CREATE | DATA_FILE_NO_HEADER) ==
               DATA_FILE_OPEN;
      if (!opened) {
        close_handle(r.file);
        error_beep(1, 1);
        message_box(std::string(UNABLE_TO_OPEN_MESSAGE) + "\n" + path, MB_OK, 1, 0, 0, nullptr);
      }
    }
    clear_lower_rows();
    center_text(STATUS_ROW, 0, 79, "Writing ...", c.title_colour, c.background_colour);
  }

  // Date and time are taken once, so every page header shows the same moment. The date's style
  // comes from the running configuration, not from `settings`.
  format_today(r.date, report_date_style(config().date_style));
  format_current_time(r.time, TIME_STYLE);
  int rc = opened ? write_menu_report(r) : 1;
  // The last page is ejected only after a complete report. The command for afterwards also depends
  // on this, while the one before has run in any case.
  if (r.to_printer && rc == 0 && report_line(r, FORM_FEED, "") == 0) {
    // Empties the printer stream's buffer before the next command starts, so its output cannot get
    // ahead of the report's end.
    crt::fflush(r.printer);
    if (commands) {
      const std::string done = "Done\r\n\r\n";
      crt::write(1, done.data(), static_cast<unsigned>(done.size()));
    }
    if (!after.empty()) crt::system(after);
  }
  close_handle(r.file);
  return cleared;
}

}  // namespace kv
