#pragma once
// KVSETUP started on the test PC with more drives than C: (each on a
// folder of its own), folders and programs made on them by the host, and a
// call of the file browser on the keys a test types.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "setup_fixture.h"
#include "support/temp_dir.h"

namespace kvtest {

// What a test hands the browser, and what it gave back.
struct BrowseCall {
  bool with_description = true;
  std::string description;
  char drive = 0;
  std::string directory;
  std::string file;
  int extension_set = 0;
  int flags = 0;
};

struct BrowseResult {
  bool returned = false;  // false: it waited for a key when the typed keys ran out
  uint16_t code = 0;
  uint8_t chosen = 0;
  BrowseCall out;
};

class BrowserTest : public SetupTest {
 protected:
  // C: (the fixture's) and the letters given, then KVSETUP's start-up.
  void start_with_drives(std::string_view letters);
  // A host folder or file ("UTIL/WP.EXE"; a name ending in "/" is a
  // folder) on a drive; a file without extension is made executable.
  void make(char drive, const std::string& path);
  std::string host_folder(char drive) const;

  // On a cleared screen, with `keys` typed.
  BrowseResult browse(const BrowseCall& call, const std::vector<uint16_t>& keys);

  // The texts on the screen's rows in the panes.
  std::string tree_row(int entry) const;  // entry 1 = the first row of entries
  std::string file_row(int entry) const;
  // The message and legend line, and the path line.
  std::string message_line() const;
  std::string path_line() const;
  // The row of the highlight bar in the file pane (1 the first), or 0.
  int file_bar_row() const;
  int tree_bar_row() const;

 private:
  int bar_row(int left, int right) const;
  std::map<char, std::unique_ptr<TempDir>> drives_;
};

}  // namespace kvtest
