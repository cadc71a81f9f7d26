/*
 * Runs the file browser against temporary host folders that stand in for DOS drives, and reads the
 * result back from the screen. start_with_drives comes first: it maps the folders, then starts the
 * program, and files can be made on the extra drives only once it has run. browse types the keys
 * and calls the browser; the row and bar helpers then read whatever the call left on the screen.
 */
#include "browser_fixture.h"

#include <sys/stat.h>

#include <filesystem>

#include "maint/file_browser.h"
#include "platform/dos.h"
#include "toolkit/input_event.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kvtest {

namespace {

// The panes' entry columns, rows 5-19.
constexpr int FIRST_ENTRY_ROW = 5;
// Both edges belong to the pane, hence the + 1 in the widths below: 27 columns for the tree, 12
// for the files.
constexpr int TREE_LEFT = 33;
constexpr int TREE_RIGHT = 59;
constexpr int FILE_LEFT = 64;
constexpr int FILE_RIGHT = 75;

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

void BrowserTest::start_with_drives(std::string_view letters) {
  dos::Settings settings;
  settings.drives['C'] = drive_c.path();
  for (char letter : letters) {
    auto folder = std::make_unique<TempDir>();
    settings.drives[letter] = folder->path();
    // The fixture keeps the folder, since the drive needs it for the whole test.
    drives_[letter] = std::move(folder);
  }
  settings.host_environment.emplace();
  machine->set_dos_settings(settings);
  ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  start_program();
}

std::string BrowserTest::host_folder(char drive) const {
  return drive == 'C' ? drive_c.path() : drives_.at(drive)->path();
}

void BrowserTest::make(char drive, const std::string& path) {
  const std::filesystem::path host = std::filesystem::path(host_folder(drive)) / path;
  if (!path.empty() && path.back() == '/') {
    std::filesystem::create_directories(host);
    return;
  }
  std::filesystem::create_directories(host.parent_path());
  std::FILE* f = std::fopen(host.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("program", f);
  std::fclose(f);
  // Only the last part of the path counts, so a dot in a folder's name does not keep a program
  // from being made executable.
  if (host.filename().string().find('.') == std::string::npos) ::chmod(host.c_str(), 0755);
}

BrowseResult BrowserTest::browse(const BrowseCall& call, const std::vector<uint16_t>& keys) {
  // Nothing a call before left on the screen.
  kv::clear_screen(7, 0);
  type_keys(keys);
  BrowseResult result;
  // The browser gets the fields of this copy and may change them; the caller's request stays as it
  // was for comparison.
  result.out = call;
  kv::InputEvent event;
  kv::init_input_event(event, 0);
  result.returned = returns([&] {
    result.code = kv::browse_for_file(call.with_description ? &result.out.description : nullptr, result.out.drive,
                                      result.out.directory, result.out.file, call.extension_set, event,
                                      result.chosen, call.flags);
  });
  return result;
}

std::string BrowserTest::tree_row(int entry) const {
  return trimmed(row(FIRST_ENTRY_ROW + entry - 1).substr(TREE_LEFT, TREE_RIGHT - TREE_LEFT + 1));
}

std::string BrowserTest::file_row(int entry) const {
  return trimmed(row(FIRST_ENTRY_ROW + entry - 1).substr(FILE_LEFT, FILE_RIGHT - FILE_LEFT + 1));
}

std::string BrowserTest::message_line() const { return trimmed(row(21).substr(31, 47)); }
std::string BrowserTest::path_line() const { return trimmed(row(23).substr(2, 76)); }

// Finds the first entry row whose cells from left to right, both included, all have the bar's
// attribute. Entry 1 is screen row 5 and entry 15 is row 19.
int BrowserTest::bar_row(int left, int right) const {
  for (int entry = 1; entry <= 15; ++entry) {
    bool all = true;
    for (int column = left; column <= right && all; ++column) {
      all = attribute(column, FIRST_ENTRY_ROW + entry - 1) == bar_attribute();
    }
    if (all) return entry;
  }
  return 0;
}

int BrowserTest::file_bar_row() const { return bar_row(FILE_LEFT, FILE_LEFT + 3); }
// Columns 56 to 58 are tested, at the right end of the pane.
int BrowserTest::tree_bar_row() const { return bar_row(TREE_RIGHT - 3, TREE_RIGHT - 1); }

}  // namespace kvtest
