// A start killed while it unpacks the shipped database leaves no database
// that later starts would take for a whole one: the next start unpacks
// again and opens every shipped application. The start runs in a child
// process with its output through the video BIOS; the test's BIOS hook
// kills the child with SIGKILL at the point a case names.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "librarian_start_fixture.h"
#include "platform/registers.h"

namespace {

using kvtest::LibrarianStartTest;
using kvtest::RunEnd;
using kvtest::shipped_records;
namespace fs = std::filesystem;

constexpr int kExpansionRow = 19;
const std::string DATA_LABEL = "Decompressing DataBase Data:";
const std::string INDEX_LABEL = "Decompressing DataBase Index:";

class ExpansionKillTest : public LibrarianStartTest {
 protected:
  // The percentage after a label on the expansion row, -1 without it.
  static int percent_after(const std::string& row, const std::string& label) {
    const size_t at = row.find(label);
    if (at == std::string::npos) return -1;
    try {
      return std::stoi(row.substr(at + label.size() + 1, 5));
    } catch (...) {
      return -1;
    }
  }

  // A start (with its output through the BIOS) in a child that `kill_here`,
  // given the expansion row after each BIOS call, kills; whether it was
  // killed.
  bool start_until(const std::function<bool(const std::string& row)>& kill_here) {
    const pid_t child = fork();
    if (child == 0) {
      const pc::FarPtr bios = machine->vector(0x10);
      machine->set_vector(0x10, machine->register_host_handler([&](pc::Registers& r) {
        machine->invoke(bios, 0x10, r);
        if (kill_here(row(kExpansionRow))) raise(SIGKILL);
      }));
      start({"/BIOS"}, {{kvtest::kEnter}});
      _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  void expect_whole_database_at_next_start() {
    restart();
    EXPECT_EQ(start({}, through(false, [this] {
                EXPECT_EQ(status(), "Record   1 of " + std::to_string(shipped_records()));
              })),
              RunEnd::RETURNED);
    for (const char* name : {"FSEARCH0.$$$", "FSEARCH1.$$$", "FSEARCH.LCK"}) EXPECT_FALSE(exists(name)) << name;
  }
};

TEST_F(ExpansionKillTest, AKillAtAnyPointOfTheUnpackLeavesNoDatabaseAndTheNextStartUnpacksAgain) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> kill_here;
  };
  bool index_seen = false;
  const std::vector<Case> cases = {
      {"halfway through the data file", [](const std::string& r) { return percent_after(r, DATA_LABEL) >= 50; }},
      {"with the data file unpacked", [](const std::string& r) { return percent_after(r, INDEX_LABEL) == 0; }},
      {"halfway through the index file", [](const std::string& r) { return percent_after(r, INDEX_LABEL) >= 50; }},
      {"with both unpacked, before they are put in place",
       [&index_seen](const std::string& r) {
         if (percent_after(r, INDEX_LABEL) == 100) index_seen = true;
         return index_seen && r.find_first_not_of(' ', 2) > 77;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"FSEARCH.DAT", "FSEARCH.IDX", "FSEARCH0.KV5", "FSEARCH1.KV5"}) fs::remove(drive_c / name);
    ship();
    index_seen = false;
    ASSERT_TRUE(start_until(c.kill_here)) << "the child was not killed there";
    EXPECT_FALSE(exists("FSEARCH.DAT")) << "no database for later starts to take as it stands";
    expect_whole_database_at_next_start();
  }
}

TEST_F(ExpansionKillTest, AKillBetweenPuttingTheIndexAndTheDataFileInPlaceIsUnpackedAgain) {
  ship();
  // As such a kill leaves the files: the index in place, the data file
  // still under its own name, and a stale lock's file.
  restart();
  ASSERT_EQ(kv::expand_shipped_database(), kv::Expansion::EXPANDED);
  fs::rename(drive_c / "FSEARCH.DAT", drive_c / "FSEARCH0.$$$");
  drive_c.write("FSEARCH.LCK", "");
  expect_whole_database_at_next_start();
}

}  // namespace
