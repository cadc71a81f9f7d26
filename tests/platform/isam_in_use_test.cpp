// Files one program has open are refused to every other program until they
// are closed, and the first one goes on working with them; a killed
// program leaves no lock behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/isam_small_store.h"
#include "platform/isam_file.h"
#include "support/machine_fixture.h"
#include "support/other_program.h"

namespace {

namespace fs = std::filesystem;
using kvtest::add_to_small_store;
using kvtest::small_store;
using kvtest::small_store_keys;

// Another program with the files open: it adds a record, and once the test
// lets it, one more, and closes them.
kvtest::OtherProgram other_program() {
  // Both steps need the same definition, and the second runs after this function has returned. A
  // static outlives the call and can be used by lambdas that capture nothing.
  static isam::FileDefinition d;
  return kvtest::OtherProgram(
      [] {
        isam::reset_handler();
        d = small_store();
        // BBBB is written before the program counts as ready, so the test can rely on that unit;
        // the files stay open afterwards. A failing step stops the chain.
        return isam::initialise(12, 12, 4) == 0 && isam::open_files(d) == 0 && add_to_small_store("BBBB") == 0;
      },
      [] { return add_to_small_store("CCCC") == 0 && isam::close_files(d) == 0 ? 0 : 1; });
}

class IsamInUseTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    isam::reset_handler();
    ASSERT_EQ(isam::initialise(12, 12, 4), 0);
    isam::FileDefinition d = small_store();
    ASSERT_EQ(isam::create_files(d), 0);
    ASSERT_EQ(add_to_small_store("AAAA"), 0);
    // The store must be closed here, or the other program could not open it.
    ASSERT_EQ(isam::close_files(d), 0);
  }
  void TearDown() override { isam::reset_handler(); }
  std::string host(const std::string& name) const { return drive_c / name; }
};

TEST_F(IsamInUseTest, WhileAnotherProgramHasTheFilesOpenTheyAreRefusedAndItsChangesStay) {
  // The other program holds the files from ready() until finish(). The refusals are checked
  // between the two, and the contents only after it has closed them.
  kvtest::OtherProgram other = other_program();
  ASSERT_TRUE(other.ready());
  isam::FileDefinition d = small_store();
  EXPECT_NE(isam::open_files(d), 0);
  EXPECT_EQ(isam::error_code(), isam::kFilesInUse) << "a reader that went on to write would lose its changes";
  EXPECT_NE(isam::rebuild_files(d), 0);
  EXPECT_EQ(isam::error_code(), isam::kFilesInUse);
  EXPECT_NE(isam::create_files(d), 0);
  EXPECT_EQ(isam::error_code(), isam::kFilesInUse) << "the files are not replaced under it";
  EXPECT_TRUE(isam::files_in_use("STORE"));
  // remove_files returns the error code itself, unlike the calls above, whose code is read through
  // error_code().
  EXPECT_EQ(isam::remove_files("store"), isam::kFilesInUse) << "nor deleted under it";
  EXPECT_TRUE(fs::exists(host("STORE.DAT")) && fs::exists(host("STORE.IDX")));
  EXPECT_TRUE(fs::exists(host("STORE.DAT-redo")));

  EXPECT_EQ(other.finish(), 0) << "the first program goes on working";
  EXPECT_FALSE(isam::files_in_use("STORE"));
  ASSERT_EQ(isam::open_files(d), 0) << isam::error_code();
  // AAAA comes from SetUp, BBBB from before ready() and CCCC from finish(), so the refused calls
  // in between lost nothing.
  EXPECT_EQ(small_store_keys(), (std::vector<std::string>{"AAAA", "BBBB", "CCCC"}));
  EXPECT_EQ(isam::active_records(kvtest::kSmallStoreData), 3);
}

TEST_F(IsamInUseTest, AKilledProgramLeavesNoLockBehind) {
  {
    // The inner block ends the life of this object before the files are opened again.
    kvtest::OtherProgram other = other_program();
    ASSERT_TRUE(other.ready());
    other.kill_it();
  }
  isam::FileDefinition d = small_store();
  ASSERT_EQ(isam::open_files(d), 0) << isam::error_code();
  // BBBB was written but its program never closed the files, so the open has to bring it in; CCCC
  // was never added.
  EXPECT_EQ(small_store_keys(), (std::vector<std::string>{"AAAA", "BBBB"})) << "its whole unit is kept";
}

}  // namespace
