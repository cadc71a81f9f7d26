#pragma once
// APPSCOUT started headless as its users start it: with the words of a
// command line, the shipped files beside it or a database of the user's
// own, and started again as the next run.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "librarian/librarian_main.h"
#include "librarian_fixture.h"

namespace kvtest {

namespace fs = std::filesystem;

// Six lines of one merge record.
inline std::string merge_entry(const std::string& exe, const std::string& program) {
  return exe + "\n\n\n" + program + "\nU\nMaker\n";
}

inline size_t shipped_records() {
  std::ifstream in(KV_SHIPPED_LIST);
  size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines / 6;
}

class LibrarianStartTest : public LibrarianTest {
 protected:
  RunEnd start(const std::vector<std::string>& arguments, std::vector<Step> steps) {
    std::vector<std::string> words = {"C:\\APPSCOUT.EXE"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return run_steps(std::move(steps), [&] { kv::librarian_main(static_cast<int>(words.size()), argv.data()); });
  }
  // Back to a program start on the same drive, as the next run of APPSCOUT.
  void restart() {
    kv::reset_search_state();
    kv::reset_librarian_state();
    kv::reset_program_records();
    kv::reset_video_state();
  }
  void ship() {
    fs::copy_file(std::string(KV_SHIPPED_DATABASE) + "/FSEARCH0.KV5", drive_c / "FSEARCH0.KV5");
    fs::copy_file(std::string(KV_SHIPPED_DATABASE) + "/FSEARCH1.KV5", drive_c / "FSEARCH1.KV5");
  }
  // A database of the user's own with one record.
  void own_database() {
    open_database();
    ASSERT_EQ(kv::add_search_record(record("OWN.EXE", "My Own", "Me")), 0);
    close_database();
    restart();
  }
  bool exists(const std::string& name) const { return fs::exists(drive_c / name); }

  // The steps from the title screen to the browse screen and out.
  std::vector<Step> through(bool no_database_message, std::function<void()> on_browse) {
    std::vector<Step> steps = {{kvtest::kEnter}};
    if (no_database_message) {
      steps.push_back({kvtest::kEnter, [this] { EXPECT_NE(row(13).find("No database found."), std::string::npos); }});
    }
    steps.push_back({kvtest::kF10, std::move(on_browse)});
    return steps;
  }
  std::string status() const {
    const std::string r = row(0);
    const size_t first = r.find_first_not_of(' ');
    return first == std::string::npos ? "" : r.substr(first, r.find_last_not_of(' ') + 1 - first);
  }
};

}  // namespace kvtest
