// The log of units of work: its form, and what an open makes of the units
// a killed program left in it, whichever file had committed them, and
// what it makes of them on a disk without room for them.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/isam_small_store.h"
#include "platform/isam_file.h"
#include "platform/isam_log.h"
#include "support/machine_fixture.h"
#include "support/small_disk.h"

namespace {

namespace fs = std::filesystem;

isam::LoggedUnit sample_unit() {
  isam::LoggedUnit u;
  u.sequence = 7;
  u.ops = {{isam::LogOp::NewRecord, 0, 3, {}},
           {isam::LogOp::AddKey, 1, 3, {'K', 0, 0xFF}},
           {isam::LogOp::DeleteKey, 0, 2, {'A', 'B'}},
           {isam::LogOp::WriteRecord, 0, 3, std::vector<uint8_t>(95, 0x41)},
           {isam::LogOp::ReleaseRecord, 0, 1, {}}};
  return u;
}

TEST(IsamLogTest, AUnitReadsBackAsItWasWritten) {
  const std::vector<uint8_t> bytes = isam::encode_unit(sample_unit());
  size_t offset = 0;
  isam::LoggedUnit back;
  ASSERT_TRUE(isam::decode_unit(bytes, offset, back));
  EXPECT_EQ(back, sample_unit());
  EXPECT_EQ(offset, bytes.size());
  EXPECT_FALSE(isam::decode_unit(bytes, offset, back)) << "the end of the log";
}

TEST(IsamLogTest, AUnitCutShortOrChangedEndsTheLog) {
  const std::vector<uint8_t> whole = isam::encode_unit(sample_unit());
  for (size_t cut : {size_t{1}, size_t{4}, whole.size() / 2, whole.size() - 1}) {
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    size_t offset = 0;
    isam::LoggedUnit u;
    EXPECT_FALSE(isam::decode_unit(bytes, offset, u)) << "cut at " << cut;
  }
  for (size_t at : {size_t{0}, size_t{5}, size_t{12}, whole.size() - 1}) {
    std::vector<uint8_t> bytes = whole;
    bytes[at] ^= 0x10;
    size_t offset = 0;
    isam::LoggedUnit u;
    EXPECT_FALSE(isam::decode_unit(bytes, offset, u)) << "byte " << at << " changed";
  }
}

constexpr int kData = kvtest::kSmallStoreData;
using kvtest::small_store;

class IsamRecoveryTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    isam::reset_handler();
    ASSERT_EQ(isam::initialise(12, 12, 4), 0);
  }
  void TearDown() override { isam::reset_handler(); }

  void add(const std::string& text) { ASSERT_EQ(kvtest::add_to_small_store(text), 0); }
  // A process of its own adds the records and ends without closing the files.
  void add_and_die(const std::vector<std::string>& texts) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      isam::FileDefinition d = small_store();
      if (isam::open_files(d) != 0) _exit(1);
      for (const std::string& t : texts) add(t);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> keys_in_order() { return kvtest::small_store_keys(); }
  std::string host(const std::string& name) const { return drive_c / name; }
  void save(const std::string& from, const std::string& to) {
    fs::copy_file(host(from), host(to), fs::copy_options::overwrite_existing);
  }
};

TEST_F(IsamRecoveryTest, TheUnitsOfAKilledProgramAreInTheFilesAtTheNextOpen) {
  isam::FileDefinition d = small_store();
  ASSERT_EQ(isam::create_files(d), 0);
  add("BBBB");
  ASSERT_EQ(isam::close_files(d), 0);
  add_and_die({"DDDD", "AAAA", "CCCC"});
  EXPECT_TRUE(fs::exists(host("STORE.DAT-redo")));
  ASSERT_EQ(isam::open_files(d), 0);
  EXPECT_EQ(isam::active_records(kData), 4);
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"AAAA", "BBBB", "CCCC", "DDDD"}));
  ASSERT_EQ(isam::close_files(d), 0);
  EXPECT_FALSE(fs::exists(host("STORE.DAT-redo"))) << "nothing stays beside the files";
}

TEST_F(IsamRecoveryTest, EachFileTakesTheUnitsItMisses) {
  isam::FileDefinition d = small_store();
  ASSERT_EQ(isam::create_files(d), 0);
  add("BBBB");
  ASSERT_EQ(isam::close_files(d), 0);
  save("STORE.IDX", "BEFORE.IDX");
  save("STORE.DAT", "BEFORE.DAT");
  add_and_die({"AAAA", "CCCC"});
  save("STORE.DAT-redo", "UNITS.LOG");
  // The files with the two units committed, as the open leaves them.
  ASSERT_EQ(isam::open_files(d), 0);
  ASSERT_EQ(isam::close_files(d), 0);
  save("STORE.DAT", "AFTER.DAT");
  save("STORE.IDX", "AFTER.IDX");

  struct Case {
    const char* what;
    const char* data;
    const char* index;
    int cut;  // bytes cut off the end of the log
    int records;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"neither file committed them", "BEFORE.DAT", "BEFORE.IDX", 0, 3, {"AAAA", "BBBB", "CCCC"}},
      {"the data file committed them, the index not", "AFTER.DAT", "BEFORE.IDX", 0, 3, {"AAAA", "BBBB", "CCCC"}},
      {"both committed them before the log was emptied", "AFTER.DAT", "AFTER.IDX", 0, 3, {"AAAA", "BBBB", "CCCC"}},
      {"the last unit cut short by the kill", "BEFORE.DAT", "BEFORE.IDX", 3, 2, {"AAAA", "BBBB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    save(c.data, "STORE.DAT");
    save(c.index, "STORE.IDX");
    save("UNITS.LOG", "STORE.DAT-redo");
    fs::resize_file(host("STORE.DAT-redo"), fs::file_size(host("STORE.DAT-redo")) - static_cast<uintmax_t>(c.cut));
    ASSERT_EQ(isam::open_files(d), 0) << isam::error_code();
    EXPECT_EQ(isam::active_records(kData), c.records);
    EXPECT_EQ(keys_in_order(), c.keys);
    ASSERT_EQ(isam::close_files(d), 0);
  }
}

TEST_F(IsamRecoveryTest, AnIndexBehindItsDataFileWithoutTheLogIsOutOfStep) {
  isam::FileDefinition d = small_store();
  ASSERT_EQ(isam::create_files(d), 0);
  add("BBBB");
  ASSERT_EQ(isam::close_files(d), 0);
  save("STORE.IDX", "BEFORE.IDX");
  add_and_die({"AAAA"});
  ASSERT_EQ(isam::open_files(d), 0);
  ASSERT_EQ(isam::close_files(d), 0);
  save("BEFORE.IDX", "STORE.IDX");
  EXPECT_NE(isam::open_files(d), 0);
  EXPECT_EQ(isam::error_code(), isam::kIndexOutOfStep);
  ASSERT_EQ(isam::rebuild_files(d), 0);
  ASSERT_EQ(isam::open_files(d), 0);
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"AAAA", "BBBB"}));
}

TEST_F(IsamRecoveryTest, ARebuildTakesTheUnitsTheDataFileMisses) {
  isam::FileDefinition d = small_store();
  ASSERT_EQ(isam::create_files(d), 0);
  add("BBBB");
  ASSERT_EQ(isam::close_files(d), 0);
  add_and_die({"AAAA"});
  fs::remove(host("STORE.IDX"));
  ASSERT_NE(isam::open_files(d), 0);
  ASSERT_EQ(isam::rebuild_files(d), 0);
  ASSERT_EQ(isam::open_files(d), 0);
  EXPECT_EQ(isam::active_records(kData), 2);
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"AAAA", "BBBB"}));
}

// DOS does not show the log, so deleting a database's files leaves it; a
// database made or put in their place later must not get its units.
TEST_F(IsamRecoveryTest, ALogLeftByADeletedDatabaseIsNotAppliedToTheOneInItsPlace) {
  isam::FileDefinition d = small_store();
  ASSERT_EQ(isam::create_files(d), 0);
  ASSERT_EQ(isam::close_files(d), 0);
  save("STORE.DAT", "SHIPPED.DAT");
  save("STORE.IDX", "SHIPPED.IDX");
  add_and_die({"AAAA", "CCCC"});
  save("STORE.DAT-redo", "UNITS.LOG");

  struct Case {
    const char* what;
    std::function<void()> put_in_place;
  };
  const std::vector<Case> cases = {
      // One made anew, at the generation the log goes on from: only the
      // identity tells them apart.
      {"made anew", [&] {
         ASSERT_EQ(isam::create_files(d), 0);
         ASSERT_EQ(isam::close_files(d), 0);
         save("UNITS.LOG", "STORE.DAT-redo");
       }},
      // A copy of the database the log was written for, as an unpack of the
      // shipped files gives: only the removal of the stale files saves it.
      {"a copy put in place after remove_files", [&] {
         ASSERT_EQ(isam::remove_files("STORE"), 0);
         EXPECT_FALSE(fs::exists(host("STORE.DAT-redo")));
         save("SHIPPED.DAT", "STORE.DAT");
         save("SHIPPED.IDX", "STORE.IDX");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The user's DEL STORE.DAT and STORE.IDX; the log stays.
    save("UNITS.LOG", "STORE.DAT-redo");
    fs::remove(host("STORE.DAT"));
    fs::remove(host("STORE.IDX"));
    c.put_in_place();
    ASSERT_EQ(isam::open_files(d), 0) << isam::error_code();
    EXPECT_EQ(isam::active_records(kData), 0);
    EXPECT_TRUE(keys_in_order().empty());
    add("BBBB");
    ASSERT_EQ(isam::close_files(d), 0);
    ASSERT_EQ(isam::open_files(d), 0) << "its own units are kept";
    EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"BBBB"}));
    ASSERT_EQ(isam::close_files(d), 0);
  }
}

// A data file made before files had an identity takes one with its first
// change, before the log names it, so a killed program's units still come.
TEST_F(IsamRecoveryTest, ADataFileWithoutAnIdentityGetsOneAndItsLogIsApplied) {
  isam::FileDefinition d = small_store();
  ASSERT_EQ(isam::create_files(d), 0);
  add("BBBB");
  ASSERT_EQ(isam::close_files(d), 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(host("STORE.DAT").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "DROP TABLE isam_identity", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  add_and_die({"AAAA"});
  ASSERT_EQ(isam::open_files(d), 0) << isam::error_code();
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"AAAA", "BBBB"}));
  ASSERT_EQ(isam::close_files(d), 0);
}

// A disk with no room for the units a killed program left: the open says
// the disk is full rather than opening files that lack them, the log stays,
// and the next open with room brings the files up to date.
TEST_F(IsamRecoveryTest, UnitsLeftForAFullDiskWaitInTheLogForRoom) {
  constexpr int kPending = 400;
  const int result = kvtest::on_small_disk(drive_c.path(), "512k", [&] {
    isam::FileDefinition d = small_store();
    EXPECT_EQ(isam::create_files(d), 0);
    add("BBBB");
    EXPECT_EQ(isam::close_files(d), 0);
    std::vector<std::string> texts;
    for (int i = 0; i < kPending; ++i) texts.push_back("K" + std::to_string(1000 + i));
    add_and_die(texts);
    const uintmax_t log_size = fs::file_size(host("STORE.DAT-redo"));
    kvtest::fill_disk(host("FILLER"));
    EXPECT_NE(isam::open_files(d), 0);
    EXPECT_EQ(isam::error_code(), isam::kDiskFull);
    EXPECT_EQ(fs::file_size(host("STORE.DAT-redo")), log_size) << "the units wait in the log";
    fs::remove(host("FILLER"));
    EXPECT_EQ(isam::open_files(d), 0) << isam::error_code();
    EXPECT_EQ(isam::active_records(kData), kPending + 1);
    EXPECT_EQ(keys_in_order().size(), static_cast<size_t>(kPending + 1));
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (result == kvtest::kNoSmallDisk) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  EXPECT_EQ(result, 0) << "the child's failures are above";
}

}  // namespace
