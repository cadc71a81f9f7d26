/*
 * Feeds fuzz input to the program's readers and stops the process as soon as a result breaks the
 * rules tested here. A caller takes rows from the table at the end, by fuzz_readers or
 * find_reader, and calls the row's function with the input. The functions for files open the DOS
 * path their row names, where the input already lies, and use the span only for what they work out
 * from the bytes themselves. The tests go through expect, which aborts by way of broken. Several
 * readers work on state shared by the whole program, such as the usage log's and the search's, so
 * they reset it before they start.
 */
#include "fuzz/readers.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/config_file.h"
#include "common/data_file.h"
#include "common/menu_file.h"
#include "common/menu_release.h"
#include "common/menu_view.h"
#include "common/program_paths.h"
#include "common/text_chain_file.h"
#include "common/text_chain_reader.h"
#include "common/text_chain_store.h"
#include "common/user_file.h"
#include "common/valid_names_file.h"
#include "librarian/merge_file.h"
#include "librarian/search_db.h"
#include "platform/dos.h"
#include "platform/graphics_kit.h"
#include "platform/isam_log.h"
#include "platform/machine.h"
#include "platform/pcx_picture.h"
#include "shell/exit_to_dos.h"
#include "toolkit/help_file.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/program_records.h"
#include "usagelog/event_log.h"
#include "usagelog/legacy_usage_record.h"
#include "usagelog/usage_log_check.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_records.h"

namespace kvfuzz {

namespace {

// The same header is judged twice, once from the bytes in memory and once from the file they
// became.
void header_check(std::span<const uint8_t> input) {
  int checked = kv::check_data_file_header(input, kv::DATA_FILE_SIGNATURE);
  expect(checked == kv::DATA_FILE_OPEN || checked == kv::DATA_FILE_WRONG_SIGNATURE, "header", "check result");
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  int opened = kv::open_data_file(handle, "C:\\INPUT.DAT", kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE, 0);
  expect(opened >= 0 && opened <= 2, "header", "open result");
  // The handle stays closed exactly when the result says the file was not opened. A wrong
  // signature therefore still leaves an open handle, which the close below gives back.
  expect((opened == kv::DATA_FILE_NOT_OPEN) == (handle == kv::CLOSED_HANDLE), "header", "handle");
  kv::close_handle(handle);
}

void config_records(std::span<const uint8_t> input) {
  // Records 0 to 2: inside, at the end and beyond short inputs.
  for (uint16_t n = 0; n < 3; ++n) {
    kv::ConfigRecord record;
    int result = kv::read_config("MENU.CNF", record, n);
    expect(result == kv::CONFIG_OK || result == kv::CONFIG_ERROR || result == kv::CONFIG_DISK_FULL, "read_config",
           "result");
  }
  // first<N>() on a span of run-time length requires at least N bytes, so shorter inputs have to
  // be kept away from the conversion.
  if (input.size() >= kv::CONFIG_RECORD_SIZE) {
    kv::ConfigRecord record = kv::config_from_file_bytes(input.first<kv::CONFIG_RECORD_SIZE>());
    (void)record;
  }
}

void config_record_at(std::span<const uint8_t>) {
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  // DATA_FILE_NO_HEADER goes with the row of this reader, which has no signature: the input is the
  // whole file. If it does not open there is no handle to read from, and the run ends quietly.
  if (kv::open_data_file(handle, "MENU.CNF", kv::DATA_FILE_FLAGS, "", kv::DATA_FILE_NO_HEADER) != kv::DATA_FILE_OPEN) {
    return;
  }
  // The offsets come to 0, 6, 1064 and 1048576. The last lies past the end of any input shorter
  // than a mebibyte, so a seek beyond the data is tried as well.
  for (long offset : {0L, 6L, 6L + 1058L, 1L << 20}) {
    kv::ConfigRecord record;
    int result = kv::read_config_at(record, handle, offset);
    // Narrower than the test for read_config: a full disk is no accepted answer when reading
    // through an open handle.
    expect(result == kv::CONFIG_OK || result == kv::CONFIG_ERROR, "read_config_at", "result");
  }
  kv::close_handle(handle);
}

// Only the first call has a result to test. The second has to come back from the same bytes,
// whatever record it makes of them.
void user_record(std::span<const uint8_t>) {
  kv::UserRecord record;
  int result = kv::read_user_record("C:", "", record);
  expect(result == 0 || result == 1, "read_user_record", "result");
  kv::UserRecord loaded;
  kv::load_user_record("C:", "", loaded, 0);
}

void valid_lists(std::span<const uint8_t>) {
  for (int kind : {kv::VALID_USERS, kv::VALID_PROJECTS}) {
    kv::ValidNamesTable table;
    uint16_t count = 0;
    int result = kv::read_valid_list("C:", table, count, kind);
    expect(result == kv::VALID_LIST_NONE || result == kv::VALID_LIST_READ || result == kv::VALID_LIST_UNREADABLE,
           "read_valid_list", "result");
    // The count may not pass the room in the table, however many names the input holds.
    expect(count <= kv::VALID_NAMES_COUNT, "read_valid_list", "count");
    // Only a list that was read may come with names: the results for no list and for an unreadable
    // one require a count of 0.
    expect(result == kv::VALID_LIST_READ || count == 0, "read_valid_list", "count without a list");
  }
}

// The usage log's state for a run on drive C: with every conversion
// question answered Yes.
void start_usage_log() {
  // Both resets come before the assignments, so that the values set below are the ones in force
  // when a reader starts, and nothing of an earlier input is carried over.
  kv::reset_usage_log_state();
  kv::reset_program_records();
  kv::usage_log_state().data_directory = "C:\\";
  // Answers at once in place of a dialog, so a run never waits for a key.
  kv::usage_log_state().message_box = [](std::string_view, int) { return static_cast<int>('Y'); };
  kv::config().log_on_flags = kv::LOG_ON_USAGE_TRACKING;
}

// The bytes of a file of drive C:, empty when it cannot be read.
std::vector<uint8_t> file_bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  dos::Handle h = -1;
  if (dos::open_file(path, 0, h) != dos::kOk) return bytes;
  std::array<uint8_t, 4096> buffer{};
  // Only the first got bytes of the buffer belong to the latest read; the rest is left from the
  // one before. A file of 5000 bytes arrives as 4096 and then 904, and a read of 0 ends the loop.
  // A failed read ends it too and keeps what came so far.
  for (uint32_t got = 0; dos::read_file(h, buffer.data(), buffer.size(), got) == dos::kOk && got > 0;) {
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
  }
  dos::close_file(h);
  return bytes;
}

// Takes one log through three calls: a probe, a check, and a check that may convert. The order
// matters, since the comparison of the file's bytes has to come before a call that is allowed to
// change them. The text gets the bare name again before each further call, so no call sees what
// the one before left in it.
void check_log(const char* reader, const std::string& name) {
  uint32_t count = 0;
  uint16_t version = 0;
  std::string text = name;
  // The read-only look of a list of logs changes nothing.
  const std::string path = "C:\\" + name + ".LOG";
  const std::vector<uint8_t> before = file_bytes(path);
  int result = kv::probe_usage_log(count, text, true, version);
  // A log that is not usable must report neither records nor a version.
  expect(result == kv::USAGE_LOG_USABLE || (count == 0 && version == 0), reader, "probe of a refused log");
  expect(file_bytes(path) == before, reader, "probe wrote");
  text = name;
  result = kv::check_usage_log(count, text, false, false, false, 23, true, version);
  expect(result == kv::USAGE_LOG_USABLE || result == kv::USAGE_LOG_UNUSABLE, reader, "check result");
  // Count and version still hold the probe's values when this call starts. If the probe found 5
  // records and the check then refuses the log, the check has to have set both back to 0.
  expect(result == kv::USAGE_LOG_USABLE || (count == 0 && version == 0), reader, "count of a refused log");
  text = name;
  result = kv::check_usage_log(count, text, true, false, false, 23, false, version);
  // A comparison by range, so it relies on the order of the result constants:
  // USAGE_LOG_NOT_CONVERTED is the lowest accepted value and USAGE_LOG_USABLE the highest.
  expect(result >= kv::USAGE_LOG_NOT_CONVERTED && result <= kv::USAGE_LOG_USABLE, reader, "conversion result");
  expect(version == 0 || version == 40 || version == 41 || version == 50 || version == 51, reader, "version");
}

// Checks the log as a whole first, then reads and ends single records, and last begins a new one.
// One handle variable serves all these calls and must be closed after the last of them.
void usage_log(std::span<const uint8_t>) {
  start_usage_log();
  check_log("usage log", "USAGE");
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  // Covers number 0, the first records, and one that lies beyond the end of a short log.
  for (uint32_t n : {0u, 1u, 2u, 1000u}) {
    int got = kv::read_usage_record(handle, n);
    // A short read is allowed, as the input may end inside a record, but never more than one
    // record's size.
    expect(got >= 0 && got <= static_cast<int>(kv::USAGE_RECORD_SIZE), "usage log", "read count");
    int ended = kv::end_usage_record(handle, n);
    expect(ended >= kv::USAGE_RECORD_ENDED && ended <= kv::USAGE_RECORD_NO_SPACE, "usage log", "end result");
  }
  uint32_t number = 0;
  const int begun = kv::begin_usage_record(handle, "CMD", "Activity", number);
  expect(begun >= kv::WRITE_DONE && begun <= kv::WRITE_DISK_FULL, "usage log", "begin result");
  // The number starts at 0 and may differ from 0 only if the record was written, so a caller can
  // take 0 to mean that there is no record.
  expect((begun == kv::WRITE_DONE) == (number != 0), "usage log", "number of a record not written");
  expect(handle == kv::CLOSED_HANDLE, "usage log", "handle left open");
}

// The input behind the text header record of each older version, so the
// conversion runs over it.
void old_usage_logs(std::span<const uint8_t> input) {
  start_usage_log();
  for (uint16_t version : {kv::USAGE_LOG_VERSION_40, kv::USAGE_LOG_VERSION_41, kv::USAGE_LOG_VERSION_50}) {
    // A header record of blanks in the size of the version, with only the marker filled in. The
    // input follows directly behind it and so stands where the old log's records are expected.
    std::vector<uint8_t> bytes(kv::legacy_record_size(version), ' ');
    const std::string_view marker = version == kv::USAGE_LOG_VERSION_50 ? kv::LEGACY_MARKER_50 : kv::LEGACY_MARKER_4X;
    // Version 50 shares the marker offset of version 41 but has a marker text of its own, while 40
    // and 41 share the text and differ in the offset.
    const size_t at = version == kv::USAGE_LOG_VERSION_40 ? kv::LEGACY_MARKER_OFFSET_40 : kv::LEGACY_MARKER_OFFSET_41;
    std::copy(marker.begin(), marker.end(), bytes.begin() + static_cast<long>(at));
    bytes.insert(bytes.end(), input.begin(), input.end());
    dos::Handle h = -1;
    // The file is written anew for each version, because check_log may have converted the one
    // before. If it cannot be created, the remaining versions are skipped too.
    if (dos::create_file("C:\\OLD.LOG", 0, h) != dos::kOk) return;
    uint32_t done = 0;
    dos::write_file(h, bytes.data(), static_cast<uint32_t>(bytes.size()), done);
    dos::close_file(h);
    check_log("old usage log", "OLD");
  }
}

// Runs the usage log's checks over the event log, then appends a record to whatever they left of
// it. The append only has to come back; no result of it is tested.
void event_log(std::span<const uint8_t>) {
  start_usage_log();
  check_log("event log", "EXCPTION");
  kv::EventRecord record;
  kv::build_event_record(record, kv::user(), kv::EVENT_INVALID_USER);
  kv::append_event_record(record, kv::EXCEPTION_LOG_NAME);
}

// The chain of free pages must be acyclic and hold only free pages of
// their own offsets: what every save leaves behind.
void expect_sound_free_chain(kv::DataHandle handle, const char* reader) {
  kv::MenuPage root;
  // Without a complete first page there is no head of the chain to follow, so a file too short for
  // one passes.
  if (kv::read_menu_page(handle, root) != static_cast<int>(kv::MENU_PAGE_SIZE)) return;
  const long length = kv::menu_file_length(handle);
  long steps = 0;
  for (uint32_t link = root.free_link; link != 0; ++steps) {
    // A chain without repeats cannot visit more pages than the file holds. In a file of 4 pages,
    // steps 0 to 4 pass and the sixth visit aborts, so a loop cannot keep the walk going.
    expect(steps <= length / static_cast<long>(kv::MENU_PAGE_SIZE), reader, "free chain loops");
    kv::MenuPage page;
    // The offset set here tells read_menu_page which page to fetch. After the read it is compared
    // with the link again, which catches a page that names another place as its own.
    page.page_offset = link;
    expect(kv::read_menu_page(handle, page) == static_cast<int>(kv::MENU_PAGE_SIZE), reader, "free chain leaves the file");
    expect(page.page_state == kv::PAGE_FREE && page.page_offset == link, reader, "free chain names a page in use");
    link = page.free_link;
  }
}

void menu_file(std::span<const uint8_t>) {
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  std::array<kv::BoundField, kv::MENU_OPTION_COUNT * kv::GRID_ITEMS_PER_LINE> form{};
  kv::OptionGrid grid;
  // Each row's first field lies four places after that of the row above: row 0 starts at 0, row 1
  // at 4, row 2 at 8. load_menu gets the grid with these places already set.
  for (size_t i = 0; i < grid.rows.size(); ++i) grid.rows[i].first_item = static_cast<uint16_t>(i * 4);
  kv::MenuPage first;
  kv::MenuPage second;
  // Every page of a short input as the first page of a menu, then a save
  // of the main menu and of the last one, releasing the sub-menus of page 0.
  for (uint32_t offset = 0; offset <= 6 * kv::MENU_PAGE_SIZE; offset += kv::MENU_PAGE_SIZE) {
    // The flag changes with the offset: it is false at 0, true at 1500 and false again at 3000, so
    // both settings are tried on one input.
    int loaded = kv::load_menu(form, grid, offset, handle, "C:\\MENU.DAT", first, second, offset % 3000 != 0, 0);
    expect(loaded == 0 || loaded == 1, "load_menu", "result");
    // Every row's first field is the description of a line of the pages.
    for (const kv::OptionGridRow& row : grid.rows) {
      // The form's fields point into the two pages rather than holding text of their own, so first
      // and second must live as long as the form is used. A pointer that leads back to no line of
      // either page breaks the binding.
      expect(kv::line_of_description(first, second, form[row.first_item].data) != nullptr, "load_menu",
             "row bound outside the pages");
    }
  }
  for (uint32_t offset : {0u, 1500u}) {
    // Loads again before each save, since the loop above left the pages of its last offset behind.
    // The releases below are gathered from the lines of this load.
    int loaded = kv::load_menu(form, grid, offset, handle, "C:\\MENU.DAT", first, second, false, 0);
    (void)loaded;
    kv::ReleaseList release;
    for (const kv::MenuLine& line : first.lines) {
      // The target of a sub-menu line is released as a tree of pages, that of a custom application
      // as a text chain. A line with both bits set gives two entries.
      if (line.option_word & kv::OPTION_SUB_MENU) kv::append_release(release, line.target, kv::RELEASE_PAGE_TREE);
      if (line.option_word & kv::OPTION_CUSTOM_APP) kv::append_release(release, line.target, kv::RELEASE_CUSTOM_TEXT);
    }
    int saved = kv::save_menu("C:\\MENU.CUS", "C:\\MENU.KVH", form, grid, handle, first, second, 0, 1, release, 0);
    expect(saved >= kv::SAVE_MENU_WRITE_FAILED && saved <= 1, "save_menu", "result");
    // The chain is walked after each save, whichever of the accepted results it gave.
    expect_sound_free_chain(handle, "save_menu");
  }
  uint32_t offset = 0, head = 0;
  // Offset 0 is the root page, and a link of 0 ends the free chain, so an allocated block may
  // never have that offset. It must also start on a page boundary.
  if (kv::alloc_block(handle, offset, head)) expect(offset != 0 && offset % kv::MENU_PAGE_SIZE == 0, "alloc_block", "offset");
  kv::close_handle(handle);
}

// Reads chains out of the input first, then frees, allocates and stores in the same file. The
// later steps change it, so the reads have to come first to see the input as it was given.
void text_file(std::span<const uint8_t>) {
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  uint16_t chain = 1;
  if (!kv::open_text_file("C:\\MENU.CUS", handle, chain)) return;
  const uint32_t count = kv::text_file_record_count(handle);
  for (uint16_t first = 0; first <= 4; ++first) {
    kv::ChainText text = kv::read_text_chain(handle, first, 30);
    // A chain whose links form a loop must still stop: no more records may be read than the file
    // has.
    expect(text.records_read <= count, "read_text_chain", "records read");
    expect(text.lines.size() <= 30, "read_text_chain", "lines");
    for (const std::string& line : text.lines) expect(line.size() <= kv::TEXT_LINE_LIMIT, "read_text_chain", "line length");
    expect(text.open_line.size() <= kv::TEXT_LINE_LIMIT, "read_text_chain", "open line");
  }
  kv::free_record_chain("C:\\MENU.CUS", handle, 2);
  uint16_t number = 0;
  // 0 stands for no record, so a successful allocation has to give another number.
  if (kv::alloc_record("C:\\MENU.CUS", handle, number)) expect(number != 0, "alloc_record", "number");
  // Storing over chain 1 gives back exactly the lines stored.
  const std::array<std::string, 3> lines = {std::string(69, 'a'), "", std::string(30, 'b')};
  // Stores over chain 1 if opening the file reported a chain, and otherwise starts from 0, which
  // means there is no old chain to replace.
  const uint16_t head = chain == 0 ? 0 : 1;
  // store_custom_text gets a variable of its own that it may move on, while head keeps the start
  // of the chain for reading it back.
  uint16_t last = head;
  int stored = kv::store_custom_text("C:\\MENU.CUS", handle, last, lines, 3);
  expect(stored >= -1 && stored <= 1, "store_custom_text", "result");
  if (stored == 1 && head != 0) {
    uint16_t unused = head;
    if (kv::open_text_file("C:\\MENU.CUS", handle, unused)) {
      kv::ChainText text = kv::read_text_chain(handle, head);
      expect(text.end == kv::CHAIN_END_MARK, "store_custom_text", "stored chain ends");
      // The size is tested first, so the lines are indexed only when all three are there.
      expect(text.lines.size() == 3 && text.lines[0] == lines[0] && text.lines[2] == lines[2], "store_custom_text",
             "stored lines");
    }
  }
  kv::close_handle(handle);
}

// Every link the searches find can be selected and leads to a page a link
// can name; the column and byte maps stay inside the line.
void expect_sound_help_page(const kv::HelpPage& page) {
  for (int l = 0; l < kv::HELP_PAGE_LINES; ++l) {
    const kv::HelpLine& line = page.lines[static_cast<size_t>(l)];
    const int length = kv::help_line_length(line);
    // Runs one column past the last shown one, so the end of the line is tested as well. A column
    // behind the text must map to the line's length.
    for (int column = 0; column <= kv::HELP_SHOWN_COLUMNS; ++column) {
      const int at = kv::help_byte_at_column(line, column);
      expect(at >= 0 && at <= length, "help_byte_at_column", "inside the line");
      // Going from a column to its byte and back must end at the same column, except at the end of
      // the line, where many columns share one position.
      expect(at == length || kv::help_screen_column(line, at) == column, "help_screen_column", "round trip");
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    int line = 0, column = 0;
    // At most 40 links are followed in each direction, which ends the walk even if a search keeps
    // finding the same link.
    for (int step = 0; step < 40; ++step) {
      const int found = pass == 0 ? kv::find_next_help_link(line, column, kv::HELP_PAGE_LINES, 73, page)
                                  : kv::find_prev_help_link(line, column, page);
      if (!found) break;
      expect(line >= 0 && line < kv::HELP_PAGE_LINES, "help link search", "line");
      const kv::HelpLine& text = page.lines[static_cast<size_t>(line)];
      expect(kv::help_link_selectable(text, column), "help link search", "selectable");
      const int target = kv::help_link_target(text, column);
      expect(target >= 0 && target < kv::HELP_LAST_PAGE, "help_link_target", "page");
      // The searches give the column of a link's end byte, so the start has to lie to the left of
      // it.
      expect(kv::help_link_start(text, column) < column, "help_link_start", "before the end byte");
      // Moves off the link just found, to the right when searching forward and to the left when
      // searching back, with 0 as the lowest column.
      if (pass == 0)
        kv::bump_counter(column);
      else
        column = column > 0 ? column - 1 : 0;
    }
  }
}

void help_file(std::span<const uint8_t> input) {
  int handle = -1;
  kv::open_page_file("C:\\INPUT.HLP", handle);
  if (handle == -1) return;
  kv::HelpPage page;
  for (int n = 0; n < 3; ++n) {
    const int got = kv::read_help_page(page, n, handle);
    // The sizes are compared before subtracting because they are unsigned: an input that ends
    // before page n would otherwise give a huge rest. An input of one and a half pages gives a
    // full page, half a page and then 0 bytes.
    const size_t rest = input.size() > static_cast<size_t>(n) * kv::HELP_PAGE_BYTES
                            ? input.size() - static_cast<size_t>(n) * kv::HELP_PAGE_BYTES
                            : 0;
    expect(got == static_cast<int>(rest < kv::HELP_PAGE_BYTES ? rest : kv::HELP_PAGE_BYTES), "read_help_page",
           "bytes read");
    // Checked after short and empty reads too, so read_help_page must leave a well-formed page
    // even where the file has ended.
    expect_sound_help_page(page);
  }
  kv::close_page_file(handle);
  expect(handle == -1, "close_page_file", "handle");
}

// Follows a picture from header to pixels to colours, testing each stage against the one before,
// and then asks for the display type from both the header and the file.
void pcx_picture(std::span<const uint8_t> input) {
  auto header = pc::parse_pcx_header(input);
  expect(header.has_value() == (input.size() >= pc::kPcxHeaderSize), "parse_pcx_header", "short input");
  auto pixels = pc::decode_pcx_pixels(input);
  // Pixels may exist only together with a usable header. The code below relies on this when it
  // takes the bit depth from the header without testing it again.
  expect(!pixels || (header && pc::pcx_header_usable(*header)), "decode_pcx_pixels", "usable header");
  if (pixels) {
    // The width is widened before the multiplication, so the product is worked out in size_t.
    expect(pixels->values.size() == static_cast<size_t>(pixels->width) * pixels->height, "decode_pcx_pixels",
           "pixel count");
    auto palette = pc::pcx_palette(input);
    // A picture without a palette of its own gets the default one for its bit depth.
    pc::RgbPicture picture =
        pc::colour_pcx_pixels(*pixels, palette ? *palette : pc::default_pcx_palette(header->bits()));
    expect(picture.pixels.size() == pixels->values.size(), "colour_pcx_pixels", "pixel count");
  }
  if (header) {
    const int type = pc::kit_display_type_of_header(*header);
    // A negative type passes as well as 0 to 15; only a value above 15 is refused.
    expect(type < 0 || type <= 15, "kit_display_type_of_header", "type");
  }
  const int type = pc::kit_file_display_type("C:\\INPUT.PCX");
  expect(type < 0 || type <= 15, "kit_file_display_type", "type");
}

void merge_file(std::span<const uint8_t> input) {
  // The search state and the screen are set up before the hook and the database, as both the merge
  // and its error boxes work on them.
  kv::reset_search_state();
  kv::init_screen();
  // Every error box is answered with Enter, so the merge reads on.
  kv::input_state().idle_hook = [](kv::InputEvent&) { pc::machine().push_key(0x1C0D); };
  if (kv::open_search_db(kv::search_state().definition, 0) == 0) {
    const int refused = kv::merge_search_file("C:\\INPUT.LST");
    expect(refused == 0, "merge_search_file", "records refused");
    // Starts at 1 to count a last line that has no line feed behind it.
    size_t lines = 1;
    for (uint8_t b : input) lines += b == '\n' ? 1 : 0;
    const int32_t count = isam::active_records(kv::SEARCH_DATA_FILE);
    // A record takes at least six lines of the list. With 11 line feeds there are 12 lines, so at
    // most 2 records may have been added.
    expect(count >= 0 && static_cast<size_t>(count) <= lines / 6, "merge_search_file", "records added");
    kv::build_sort_order();
    expect(kv::search_state().sort_positions.size() == static_cast<size_t>(count), "build_sort_order", "every record");
    kv::load_record_page(0);
    expect(kv::search_state().page_end <= count, "load_record_page", "page end");
    expect(kv::close_search_db(kv::search_state().definition) == 0, "close_search_db", "result");
  }
  // The hook belongs to the whole program, so it is taken out again; otherwise later readers would
  // go on receiving key presses.
  kv::input_state().idle_hook = nullptr;
  kv::reset_search_state();
}

void isam_unit_log(std::span<const uint8_t> input) {
  size_t offset = 0;
  isam::LoggedUnit unit;
  while (true) {
    const size_t before = offset;
    if (!isam::decode_unit(input, offset, unit)) {
      // A unit that cannot be decoded must leave the offset where it was, so the caller still
      // knows where the good part of the log ends.
      expect(offset == before, "decode_unit", "offset kept at the end");
      break;
    }
    // The offset has to grow with every unit, which is also what makes this loop end.
    expect(offset > before && offset <= input.size(), "decode_unit", "offset");
    const std::vector<uint8_t> again = isam::encode_unit(unit);
    // Encoding must give back exactly the bytes that were decoded. The sizes are compared first,
    // so std::equal stays inside the input. The same unit object is used again each round, and
    // anything left in it from the round before would show here as a difference.
    expect(again.size() == offset - before && std::equal(again.begin(), again.end(), input.begin() + static_cast<std::ptrdiff_t>(before)),
           "encode_unit", "round trip");
  }
}

// EXIT2DOS.TXT in the program directory C:\, naming a batch file of the
// root of the interpreter's drive; one of them exists.
void exit_message(std::span<const uint8_t>) {
  kv::init_program_paths("C:\\KVSHELL.EXE");
  dos::set_env("COMSPEC", "C:\\KVCMD.EXE");
  dos::Handle handle = -1;
  // Only the file's existence matters, so it is created and closed without content.
  if (dos::create_file("C:\\MENU.BAT", 0, handle) == dos::kOk) dos::close_file(handle);
  const std::optional<std::string> message = kv::exit_start_message();
  // Having no message is a valid answer, but a message that is there must have text.
  expect(!message || !message->empty(), "exit_start_message", "an empty message");
  kv::free_paths();
}

// The rows of fuzz_readers(), and so the targets: the file readers
// first, then those fed in memory.
constexpr std::array kReaders = {
    FuzzReader{"header", "C:\\INPUT.DAT", "KV51 ", header_check},
    FuzzReader{"menu_cnf", "C:\\MENU.CNF", "KV51 ", config_records},
    FuzzReader{"menu_cnf_at", "C:\\MENU.CNF", nullptr, config_record_at},
    FuzzReader{"user_file", "C:\\00000000.USR", "KV51 ", user_record},
    FuzzReader{"valid_names", "C:\\KV_VALID.LST", "KV51 ", valid_lists},
    FuzzReader{"usage_log", "C:\\USAGE.LOG", "KV51 ", usage_log},
    FuzzReader{"old_usage_logs", "C:\\INPUT.DAT", nullptr, old_usage_logs},
    FuzzReader{"event_log", "C:\\EXCPTION.LOG", "KV51 ", event_log},
    FuzzReader{"menu_dat", "C:\\MENU.DAT", "KV51 ", menu_file},
    FuzzReader{"text_chains", "C:\\MENU.CUS", "KV51 ", text_file},
    FuzzReader{"help_file", "C:\\INPUT.HLP", nullptr, help_file},
    FuzzReader{"pcx_picture", "C:\\INPUT.PCX", nullptr, pcx_picture},
    FuzzReader{"exit_message", "C:\\EXIT2DOS.TXT", nullptr, exit_message},
    FuzzReader{"merge_file", "C:\\INPUT.LST", nullptr, merge_file},
    FuzzReader{"level_file", nullptr, nullptr, read_level_records},
    FuzzReader{"lzhuf", nullptr, nullptr, read_lzhuf_stream},
    FuzzReader{"batch_file", nullptr, nullptr, read_batch_file},
    FuzzReader{"session_file", nullptr, nullptr, read_session_file},
    FuzzReader{"launch_arguments", nullptr, nullptr, read_launch_arguments},
    FuzzReader{"drive_list", nullptr, nullptr, read_drive_list},
    FuzzReader{"stamp_block", nullptr, nullptr, read_stamp_block},
    FuzzReader{"kv_drives", nullptr, nullptr, read_drive_setting},
    FuzzReader{"scramble_keys", nullptr, nullptr, read_scramble_keys},
    FuzzReader{"key_decoder", nullptr, nullptr, read_terminal_keys},
    FuzzReader{"isam_unit_log", nullptr, nullptr, isam_unit_log},
};

}  // namespace

std::span<const FuzzReader> fuzz_readers() { return kReaders; }

// The result points into the constant table and stays valid for the whole run. The name must not
// be null, as it is compared by its characters.
const FuzzReader* find_reader(const char* name) {
  for (const FuzzReader& reader : kReaders) {
    if (std::string_view(reader.name) == name) return &reader;
  }
  return nullptr;
}

void broken(const char* reader, const char* what) {
  std::fprintf(stderr, "%s: %s outside its interface\n", reader, what);
  // abort raises SIGABRT, which a fuzz engine takes for a crash, so the input that led here is
  // reported. The message is out by then, as stderr is not buffered.
  std::abort();
}

}  // namespace kvfuzz
