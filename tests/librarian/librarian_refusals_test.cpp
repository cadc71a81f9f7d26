// When APPSCOUT must not show the database: another APPSCOUT has it open
// or is unpacking it, or the disk has no room to unpack it or to bring it
// up to date. Each time the start says why and ends, touching nothing,
// and the database is whole at the next start.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "librarian_start_fixture.h"
#include "platform/dos.h"
#include "support/file_size_limit.h"
#include "support/other_program.h"
#include "support/small_disk.h"

namespace {

using kvtest::LibrarianStartTest;
using kvtest::RunEnd;
using kvtest::Step;
using kvtest::shipped_records;
namespace fs = std::filesystem;

const std::string IN_USE = "The database is in use by another program.";
const std::string DISK_FULL = "Insufficient Disk Space.";
const std::string NOT_UP_TO_DATE = "Insufficient Disk Space.  The database could not be brought up to date.";

class LibrarianRefusalsTest : public LibrarianStartTest {
 protected:
  // The title, then the message on row 13 that a key closes, and the end.
  std::vector<Step> refused_with(const std::string& message) {
    return {{kvtest::kEnter}, {kvtest::kEnter, [this, message] { EXPECT_EQ(message_shown(), message); }}};
  }
  std::string message_shown() const {
    const std::string r = row(13);
    const size_t first = r.find_first_not_of(" \xBA");
    return first == std::string::npos ? "" : r.substr(first, r.find_last_not_of(" \xBA") + 1 - first);
  }
  static kv::SearchRecord mine(const std::string& executable) { return record(executable, executable, "Me"); }
  // Another APPSCOUT with the database open: it adds a record, and once
  // the test lets it, one more, and ends.
  static kvtest::OtherProgram other_librarian() {
    return kvtest::OtherProgram(
        [] {
          kv::reset_search_state();
          return kv::open_search_db(kv::search_state().definition, 0) == 0 &&
                 kv::add_search_record(mine("FIRST.EXE")) == 0;
        },
        [] {
          if (kv::add_search_record(mine("SECOND.EXE")) != 0) return 1;
          return kv::close_search_db(kv::search_state().definition);
        });
  }
  int32_t records_now() {
    restart();
    open_database();
    const int32_t count = isam::active_records(kv::SEARCH_DATA_FILE);
    close_database();
    restart();
    return count;
  }
};

TEST_F(LibrarianRefusalsTest, ADatabaseAnotherLibrarianHasOpenIsRefusedAndItsChangesStay) {
  own_database();
  kvtest::OtherProgram other = other_librarian();
  ASSERT_TRUE(other.ready());
  // From the browse as from a merge of the command line.
  drive_c.write("NEW.LST", kvtest::merge_entry("NEW.EXE", "A New One"));
  EXPECT_EQ(start({}, refused_with(IN_USE)), RunEnd::EXITED);
  restart();
  EXPECT_EQ(start({"NEW.LST"}, {{kvtest::kEnter, [this] { EXPECT_EQ(message_shown(), IN_USE); }}}), RunEnd::EXITED);

  EXPECT_EQ(other.finish(), 0) << "the first one goes on working";
  EXPECT_EQ(records_now(), 3) << "its own record, the other's two, and no merge";
}

TEST_F(LibrarianRefusalsTest, AShippedDatabaseAnotherStartIsUnpackingIsLeftToIt) {
  ship();
  dos::Handle other = -1;
  ASSERT_EQ(dos::create_file("FSEARCH.LCK", 0, other), dos::kOk);
  ASSERT_EQ(dos::lock_region(other, 0, 1), dos::kOk);
  EXPECT_EQ(start({}, refused_with(IN_USE)), RunEnd::EXITED);
  EXPECT_FALSE(exists("FSEARCH.DAT"));
  EXPECT_FALSE(exists("FSEARCH0.$$$")) << "its files are not touched";
  dos::close_file(other);

  restart();
  EXPECT_EQ(start({}, through(false, [this] {
              EXPECT_EQ(status(), "Record   1 of " + std::to_string(shipped_records()));
            })),
            RunEnd::RETURNED);
  EXPECT_FALSE(exists("FSEARCH.LCK")) << "the lock's file goes with a whole database";
}

TEST_F(LibrarianRefusalsTest, AShippedDatabaseWithoutRoomToUnpackSaysSoAndLeavesNothing) {
  ship();
  {
    // Writes come out short, as on a full disk.
    const kvtest::FileSizeLimit full_disk(20000);
    EXPECT_EQ(start({}, refused_with(DISK_FULL)), RunEnd::EXITED);
  }
  for (const char* name : {"FSEARCH.DAT", "FSEARCH.IDX", "FSEARCH0.$$$", "FSEARCH1.$$$"}) {
    EXPECT_FALSE(exists(name)) << name;
  }
  restart();
  EXPECT_EQ(start({}, through(false, [this] {
              EXPECT_EQ(status(), "Record   1 of " + std::to_string(shipped_records()));
            })),
            RunEnd::RETURNED)
      << "once there is room, the next start unpacks it";
}

// On a real small disk: room for the data file but not for the index, which
// the expansion sees before it writes the index.
TEST_F(LibrarianRefusalsTest, OnASmallDiskTheUnpackedDataFileGoesWhenTheIndexHasNoRoom) {
  const int result = kvtest::on_small_disk(drive_c.path(), "112k", [this] {
    ship();
    EXPECT_EQ(start({}, refused_with(DISK_FULL)), RunEnd::EXITED);
    for (const char* name : {"FSEARCH.DAT", "FSEARCH.IDX", "FSEARCH0.$$$", "FSEARCH1.$$$"}) {
      EXPECT_FALSE(exists(name)) << name;
    }
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (result == kvtest::kNoSmallDisk) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  EXPECT_EQ(result, 0) << "the child's failures are above";
}

// Changes a killed run left for the database, and a disk with no room to
// take them: the start says so instead of showing the database without
// them; with room again they are all there.
TEST_F(LibrarianRefusalsTest, ADatabaseTheDiskHasNoRoomToBringUpToDateIsNotShownEmpty) {
  constexpr int kPending = 300;
  const int result = kvtest::on_small_disk(drive_c.path(), "512k", [this] {
    own_database();
    const pid_t killed = fork();
    if (killed == 0) {
      kv::reset_search_state();
      kv::open_search_db(kv::search_state().definition, 0);
      for (int i = 0; i < kPending; ++i) kv::add_search_record(mine("APP" + std::to_string(i) + ".EXE"));
      raise(SIGKILL);
    }
    int how = 0;
    EXPECT_EQ(waitpid(killed, &how, 0), killed);
    EXPECT_TRUE(WIFSIGNALED(how));
    kvtest::fill_disk(drive_c / "FILLER");
    EXPECT_EQ(start({}, refused_with(NOT_UP_TO_DATE)), RunEnd::EXITED);
    fs::remove(drive_c / "FILLER");
    restart();
    EXPECT_EQ(start({}, through(false, [this] {
                EXPECT_EQ(status(), "Record   1 of " + std::to_string(kPending + 1));
              })),
              RunEnd::RETURNED);
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (result == kvtest::kNoSmallDisk) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  EXPECT_EQ(result, 0) << "the child's failures are above";
}

}  // namespace
