// Files one program has open are refused to every other program until they
// are closed, and the first one goes on working with them; a killed
// program leaves no lock behind.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/isam_file.h"
#include "support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kData = 0;

isam::FileDefinition definition() {
  isam::FileDefinition d;
  d.file_name = "store";
  d.record_length = 8;
  isam::IndexDefinition index;
  index.segments = {isam::KeySegment{0, 4, 0}};
  index.key_length = 8;
  d.indexes.push_back(index);
  return d;
}

void add(const std::string& text) {
  std::array<uint8_t, 8> r{};
  std::copy(text.begin(), text.end(), r.begin());
  const int32_t p = isam::new_record(kData);
  isam::add_key(1, r, p, 1);
  isam::write_record(kData, p, r);
}

std::vector<std::string> keys_in_order() {
  std::vector<std::string> out;
  std::array<uint8_t, 4> k{};
  for (int32_t p = isam::first_key(1, k); p != 0; p = isam::next_key(1, k)) out.emplace_back(k.begin(), k.end());
  return out;
}

// Another program with the files open: it adds a record, says so, and
// waits for a word from the test before it adds one more and closes.
class OtherProgram {
 public:
  OtherProgram() {
    if (pipe(to_child_) != 0 || pipe(from_child_) != 0) return;
    pid_ = fork();
    if (pid_ != 0) {
      close(to_child_[0]);
      close(from_child_[1]);
      return;
    }
    close(to_child_[1]);
    close(from_child_[0]);
    isam::reset_handler();
    isam::FileDefinition d = definition();
    if (isam::initialise(12, 12, 4) != 0 || isam::open_files(d) != 0) _exit(1);
    add("BBBB");
    char c = 'o';
    if (write(from_child_[1], &c, 1) != 1 || read(to_child_[0], &c, 1) != 1) _exit(2);
    add("CCCC");
    _exit(isam::close_files(d) == 0 ? 0 : 3);
  }
  ~OtherProgram() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Whether it has the files open and has added its first record.
  bool ready() {
    char c = 0;
    return pid_ > 0 && read(from_child_[0], &c, 1) == 1;
  }
  // Lets it finish: its exit code.
  int finish() {
    char c = 'g';
    if (write(to_child_[1], &c, 1) != 1) return -1;
    return wait_end();
  }
  void kill_it() {
    kill(pid_, SIGKILL);
    wait_end();
  }

 private:
  int wait_end() {
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int to_child_[2] = {-1, -1};
  int from_child_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool ended_ = false;
};

class IsamInUseTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    isam::reset_handler();
    ASSERT_EQ(isam::initialise(12, 12, 4), 0);
    isam::FileDefinition d = definition();
    ASSERT_EQ(isam::create_files(d), 0);
    add("AAAA");
    ASSERT_EQ(isam::close_files(d), 0);
  }
  void TearDown() override { isam::reset_handler(); }
  std::string host(const std::string& name) const { return drive_c / name; }
};

TEST_F(IsamInUseTest, WhileAnotherProgramHasTheFilesOpenTheyAreRefusedAndItsChangesStay) {
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  isam::FileDefinition d = definition();
  EXPECT_NE(isam::open_files(d), 0);
  EXPECT_EQ(isam::error_code(), isam::kFilesInUse) << "a reader that went on to write would lose its changes";
  EXPECT_NE(isam::rebuild_files(d), 0);
  EXPECT_EQ(isam::error_code(), isam::kFilesInUse);
  EXPECT_NE(isam::create_files(d), 0);
  EXPECT_EQ(isam::error_code(), isam::kFilesInUse) << "the files are not replaced under it";
  EXPECT_TRUE(fs::exists(host("STORE.DAT")) && fs::exists(host("STORE.IDX")));

  EXPECT_EQ(other.finish(), 0) << "the first program goes on working";
  ASSERT_EQ(isam::open_files(d), 0) << isam::error_code();
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"AAAA", "BBBB", "CCCC"}));
  EXPECT_EQ(isam::active_records(kData), 3);
}

TEST_F(IsamInUseTest, AKilledProgramLeavesNoLockBehind) {
  {
    OtherProgram other;
    ASSERT_TRUE(other.ready());
    other.kill_it();
  }
  isam::FileDefinition d = definition();
  ASSERT_EQ(isam::open_files(d), 0) << isam::error_code();
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"AAAA", "BBBB"})) << "its whole unit is kept";
}

}  // namespace
