// A merge killed with SIGKILL leaves a database that opens with every
// record merged before the kill. The merge reads its file from a pipe that
// the test feeds: once the merging process waits on an empty pipe, every
// record written so far has been added (the merge reads the next record
// only after adding the one before). Then more records follow, and the
// kill comes while they are being merged.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "librarian/librarian_messages.h"
#include "librarian/merge_file.h"
#include "librarian_fixture.h"

namespace {

std::string merge_entry(int n) {
  char program[24];
  std::snprintf(program, sizeof program, "Application %05d", n);
  return "APP" + std::to_string(n % 10000) + ".EXE\nAPP.CFG\n\n" + program + "\nU\nMaker " + std::to_string(n) + "\n";
}

// The kernel's name for where a process sleeps.
std::string wait_channel(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
  std::string s;
  std::getline(in, s);
  return s;
}

bool wait_until_reading_empty_pipe(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int in_a_row = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    // "pipe_read", or "anon_pipe_read" on newer kernels.
    in_a_row = wait_channel(pid).ends_with("pipe_read") ? in_a_row + 1 : 0;
    if (in_a_row == 3) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool write_all(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

class MergeKillTest : public kvtest::LibrarianTest {};

TEST_F(MergeKillTest, AKilledMergeLeavesEveryRecordMergedBeforeTheKill) {
  constexpr int kBefore = 1500;
  const std::string feed = drive_c / "FEED.LST";
  ASSERT_EQ(mkfifo(feed.c_str(), 0644), 0);
  // The database exists before the merge, as at a command-line merge.
  open_database();
  close_database();
  kv::reset_search_state();

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kv::input_state().idle_hook = nullptr;
    try {
      kv::open_search_db(kv::search_state().definition, 0);
      kv::librarian_message(7, kv::MESSAGE_STAYS);
      kv::merge_search_file("FEED.LST");
    } catch (...) {
    }
    _exit(0);
  }
  const int fd = open(feed.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  std::string first;
  for (int i = 1; i <= kBefore; ++i) first += merge_entry(i);
  ASSERT_TRUE(write_all(fd, first));
  ASSERT_TRUE(wait_until_reading_empty_pipe(child)) << "the merge did not take the first records";

  // As much more as the pipe holds, then the kill while it is merged.
  ASSERT_EQ(fcntl(fd, F_SETFL, O_NONBLOCK), 0);
  std::string more;
  for (int i = kBefore + 1; i <= kBefore + 5000; ++i) more += merge_entry(i);
  const ssize_t written = write(fd, more.data(), more.size());
  ASSERT_GT(written, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the merge ended before the kill";
  close(fd);

  kv::reset_search_state();
  ASSERT_EQ(kv::open_search_db(kv::search_state().definition, 0), 0);
  const int32_t count = isam::active_records(kv::SEARCH_DATA_FILE);
  EXPECT_GE(count, kBefore);
  EXPECT_LE(count, kBefore + 5000);
  // The records are the file's first ones, whole, in every order.
  kv::build_sort_order();
  const std::vector<std::string> programs = programs_in_order();
  ASSERT_EQ(programs.size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    char want[24];
    std::snprintf(want, sizeof want, "Application %05d", i + 1);
    ASSERT_EQ(programs[static_cast<size_t>(i)], want);
  }
  for (int key : {kv::KEY_EXECUTABLE, kv::KEY_COMPANY, kv::KEY_CATEGORY}) {
    kv::search_state().sort_key = key;
    kv::build_sort_order();
    EXPECT_EQ(kv::search_state().sort_positions.size(), static_cast<size_t>(count)) << "key " << key;
  }
  std::printf("records merged before the kill: %d of %d fed\n", count,
              kBefore + static_cast<int>(written / static_cast<ssize_t>(merge_entry(kBefore + 1).size())));
}

}  // namespace
