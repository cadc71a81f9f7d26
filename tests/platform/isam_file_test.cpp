// The ISAM file handler: the open's answers for missing, damaged and
// out-of-step files, key order with duplicates, units of work, positions,
// the rebuild and the key walk.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/isam_file.h"
#include "support/machine_fixture.h"
#include "support/small_disk.h"

namespace {

// Runs the isam functions against real files in the fixture's drive directory and checks return
// values, error codes and what is left on disk. The calls take file numbers rather than a handle,
// so the open files are state shared by a whole test, and the fixture resets and initialises the
// handler around it. A test creates files from a definition, adds records as units of new_record,
// add_key and write_record, and then walks an index or closes, damages and reopens the files. File
// numbers 0, 1 and 2 are the data file and its two indexes, in the order of the definition.
constexpr int kRecordLength = 20;
constexpr int kData = 0;
constexpr int kFirstKey = 1;   // 4 bytes from offset 0
constexpr int kSecondKey = 2;  // 6 bytes from offset 4

isam::FileDefinition definition(const std::string& name = "store") {
  isam::FileDefinition d;
  d.file_name = name;
  d.record_length = kRecordLength;
  // The order of these pairs gives the index numbers, so the pair 0, 4 must stay first to match
  // kFirstKey and 4, 6 must stay second to match kSecondKey. key_at cuts the same ranges by hand
  // and has to change with them.
  for (auto [offset, length] : {std::pair{0, 4}, std::pair{4, 6}}) {
    isam::IndexDefinition index;
    index.segments = {isam::KeySegment{offset, length, 0}};
    // The key length counts four bytes beyond the segment, for the suffix that tells duplicates
    // apart: 4 + 4 = 8 for the first index and 6 + 4 = 10 for the second.
    index.key_length = length + 4;
    d.indexes.push_back(index);
  }
  return d;
}

using Record = std::array<uint8_t, kRecordLength>;

Record record_of(const std::string& text) {
  // The braces zero the record, so a short text is padded with zero bytes. "BBBB" therefore has a
  // second key of six zeros, and text past 20 bytes is dropped.
  Record r{};
  for (size_t i = 0; i < text.size() && i < r.size(); ++i) r[i] = static_cast<uint8_t>(text[i]);
  return r;
}

// Returns a view into the record, not a copy, so the record must outlive the span. A key other
// than kFirstKey is taken as the second one.
std::span<const uint8_t> key_at(const Record& r, int key) {
  return key == kFirstKey ? std::span<const uint8_t>(r).first(4) : std::span<const uint8_t>(r).subspan(4, 6);
}

class IsamFileTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Clears what an earlier test may have left open before the handler is initialised anew.
    isam::reset_handler();
    ASSERT_EQ(isam::initialise(12, 12, 4), 0);
  }
  void TearDown() override { isam::reset_handler(); }

  // A new record with both keys cut from it; its position.
  int32_t add(const std::string& text) {
    // The order makes one unit: new_record takes the position, the keys are added for it, and
    // write_record completes the unit. The check is an EXPECT because an ASSERT cannot be used in
    // a function that returns a value.
    Record r = record_of(text);
    int32_t position = isam::new_record(kData);
    isam::add_key(kFirstKey, key_at(r, kFirstKey), position, 1);
    isam::add_key(kSecondKey, key_at(r, kSecondKey), position, 1);
    EXPECT_EQ(isam::write_record(kData, position, r), 0);
    return position;
  }

  // The positions of an index in key order.
  std::vector<int32_t> walk(int key) {
    std::vector<int32_t> out;
    // Six bytes fit the longer of the two segments; a walk of the first index fills only four of
    // them.
    std::array<uint8_t, 6> buffer{};
    // Position 0 can end the loop because records are numbered from 1.
    for (int32_t p = isam::first_key(key, buffer); p != 0; p = isam::next_key(key, buffer)) out.push_back(p);
    return out;
  }

  // create_files leaves the files open, so the records can be added at once. The close at the end
  // lets a test copy, delete or overwrite the files from outside the handler.
  void make_files(isam::FileDefinition& d, const std::vector<std::string>& records) {
    ASSERT_EQ(isam::create_files(d), 0);
    for (const std::string& r : records) add(r);
    ASSERT_EQ(isam::close_files(d), 0);
  }

  std::string host(const std::string& name) const { return drive_c / name; }
};

TEST_F(IsamFileTest, OpenTellsWhyTheFilesCannotBeUsed) {
  namespace fs = std::filesystem;
  // One state of the files on disk: prepare brings it about with the files closed, and error is
  // the code the open must then leave.
  struct Case {
    const char* what;
    std::function<void(isam::FileDefinition&)> prepare;
    int error;
  };
  const std::vector<Case> cases = {
      {"no files", [](isam::FileDefinition&) {}, isam::kFilesMissing},
      {"an index without its data file",
       [this](isam::FileDefinition& d) {
         make_files(d, {"AAAAbbbbbb"});
         fs::remove(host("STORE.DAT"));
       },
       isam::kFilesMissing},
      {"no index file",
       [this](isam::FileDefinition& d) {
         make_files(d, {"AAAAbbbbbb"});
         // With the data file still there the answer is kIndexOutOfStep and not kFilesMissing,
         // because the index can be rebuilt from the records.
         fs::remove(host("STORE.IDX"));
       },
       isam::kIndexOutOfStep},
      {"an index file of text",
       [this](isam::FileDefinition& d) {
         make_files(d, {"AAAAbbbbbb"});
         drive_c.write("STORE.IDX", std::string(3000, 'x'));
       },
       isam::kIndexDamaged},
      {"the index file of another definition",
       [this](isam::FileDefinition& d) {
         isam::FileDefinition other = definition("other");
         // Only the segment length differs, 5 against 6, so the copied index is a well-formed file
         // that still does not fit the definition of the store.
         other.indexes[1].segments[0].length = 5;
         make_files(other, {});
         make_files(d, {"AAAAbbbbbb"});
         fs::copy_file(host("OTHER.IDX"), host("STORE.IDX"), fs::copy_options::overwrite_existing);
       },
       isam::kIndexDamaged},
      {"an index file from before the last change",
       [this](isam::FileDefinition& d) {
         make_files(d, {"AAAAbbbbbb"});
         // OLD.IDX knows one record. The unit added next moves both files on, so putting the old
         // copy back leaves the index one unit behind its data file.
         fs::copy_file(host("STORE.IDX"), host("OLD.IDX"));
         ASSERT_EQ(isam::open_files(d), 0);
         add("CCCCdddddd");
         ASSERT_EQ(isam::close_files(d), 0);
         fs::copy_file(host("OLD.IDX"), host("STORE.IDX"), fs::copy_options::overwrite_existing);
       },
       isam::kIndexOutOfStep},
      {"a data file of text",
       [this](isam::FileDefinition& d) {
         make_files(d, {"AAAAbbbbbb"});
         drive_c.write("STORE.DAT", std::string(3000, 'x'));
       },
       isam::kDataFileDamaged},
      {"a data file of another record length",
       [this](isam::FileDefinition& d) {
         isam::FileDefinition longer = d;
         // The copy keeps the name "store", so STORE.DAT is made for 30 bytes a record while the
         // open below asks for 20.
         longer.record_length = 30;
         make_files(longer, {});
       },
       isam::kDefinitionMismatch},
      {"a read-only data file",
       [this](isam::FileDefinition& d) {
         make_files(d, {"AAAAbbbbbb"});
         chmod(host("STORE.DAT").c_str(), 0444);
       },
       isam::kReadOnlyFile},
      {"both files in step", [this](isam::FileDefinition& d) { make_files(d, {"AAAAbbbbbb"}); },
       isam::kNoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the STORE names, so the drive is emptied first; the "no files" case depends
    // on it.
    for (const auto& entry : fs::directory_iterator(drive_c.path())) fs::remove_all(entry.path());
    isam::FileDefinition d = definition();
    c.prepare(d);
    int result = isam::open_files(d);
    EXPECT_EQ(isam::error_code(), c.error);
    // The return value and the error code must agree: nonzero goes with an error, zero with
    // kNoError.
    EXPECT_EQ(result != 0, c.error != isam::kNoError);
    // Files left open here would still be open when the next case deletes them.
    if (result == 0) isam::close_files(d);
  }
}

TEST_F(IsamFileTest, ARebuiltIndexHoldsEveryRecordCutThroughTheKeySource) {
  isam::FileDefinition d = definition();
  // The program keys its records upper-cased; the rebuild must too.
  d.key_source = [](std::span<uint8_t> r) {
    // Changes the bytes in place: 'z' is 122 and becomes 90, 'Z'. Other bytes, such as the dots,
    // stay as they are.
    for (uint8_t& b : r) b = static_cast<uint8_t>(b >= 'a' && b <= 'z' ? b - 32 : b);
  };
  ASSERT_EQ(isam::create_files(d), 0);
  for (const char* text : {"zulu......", "ALFAxxxxxx", "mike......"}) {
    Record r = record_of(text);
    // The keys are cut from an upper-cased copy while the record is written as typed, so the data
    // file alone does not show the keys as they were added.
    Record upper = r;
    d.key_source(upper);
    int32_t p = isam::new_record(kData);
    isam::add_key(kFirstKey, key_at(upper, kFirstKey), p, 1);
    isam::add_key(kSecondKey, key_at(upper, kSecondKey), p, 1);
    ASSERT_EQ(isam::write_record(kData, p, r), 0);
  }
  const std::vector<int32_t> order = walk(kFirstKey);
  ASSERT_EQ(isam::close_files(d), 0);
  std::filesystem::remove(host("STORE.IDX"));

  ASSERT_NE(isam::open_files(d), 0);
  ASSERT_EQ(isam::error_code(), isam::kIndexOutOfStep);
  ASSERT_EQ(isam::rebuild_files(d), 0);
  ASSERT_EQ(isam::open_files(d), 0);
  EXPECT_EQ(walk(kFirstKey), order);
  // Positions follow the order of adding, ZULU 1, ALFA 2 and MIKE 3, so key order gives 2, 3, 1.
  EXPECT_EQ(walk(kFirstKey), (std::vector<int32_t>{2, 3, 1}));
  EXPECT_EQ(walk(kSecondKey).size(), 3u);
}

TEST_F(IsamFileTest, TheDosNamesOfEitherCaseReachOneOpenDefinition) {
  isam::FileDefinition lower = definition("store");
  ASSERT_EQ(isam::create_files(lower), 0);
  add("AAAAbbbbbb");
  isam::FileDefinition upper = definition("C:\\STORE");
  // Opening what is open already succeeds, with the same numbers.
  ASSERT_EQ(isam::open_files(upper), 0);
  EXPECT_EQ(upper.data_file_number, lower.data_file_number);
  EXPECT_EQ(lower.data_file_number, 0);
  EXPECT_EQ(isam::active_records(0), 1);
  // One close is enough although the files were both created and opened; the directory listing
  // that follows relies on it.
  ASSERT_EQ(isam::close_files(lower), 0);
  // The files have the DOS names, and nothing of SQLite's stays beside them.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(drive_c.path())) names.push_back(e.path().filename());
  // A directory iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"STORE.DAT", "STORE.IDX"}));
}

TEST_F(IsamFileTest, EqualKeysFollowTheirPositionsAndEmptyKeysComeFirst) {
  isam::FileDefinition d = definition();
  ASSERT_EQ(isam::create_files(d), 0);
  add("BBBB");           // 1
  add("AAAA");           // 2
  add("BBBB");           // 3
  add(std::string(""));  // 4: an empty key
  add("AAAA");           // 5
  // The empty key is four zero bytes and sorts before 'A'. AAAA then gives 2 and 5, and BBBB gives
  // 1 and 3, each pair in order of position.
  EXPECT_EQ(walk(kFirstKey), (std::vector<int32_t>{4, 2, 5, 1, 3}));
}

TEST_F(IsamFileTest, TheKeyWalkCopiesTheSegmentAndNotTheDuplicateSuffix) {
  isam::FileDefinition d = definition();
  ASSERT_EQ(isam::create_files(d), 0);
  add("WXYZ");
  std::array<uint8_t, 12> buffer;
  // The marker byte shows how far the walk writes. With the suffix the key would take 8 bytes, so
  // bytes 4 to 7 would change if it were copied too.
  buffer.fill(0xEE);
  ASSERT_EQ(isam::first_key(kFirstKey, buffer), 1);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "WXYZ");
  for (size_t i = 4; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "byte " << i;
  EXPECT_EQ(isam::next_key(kFirstKey, buffer), 0);
  EXPECT_EQ(isam::next_key(kFirstKey, buffer), 0) << "the walk stays at its end";
}

TEST_F(IsamFileTest, AWalkGoesOnAfterTheFilesChangeUnderIt) {
  isam::FileDefinition d = definition();
  ASSERT_EQ(isam::create_files(d), 0);
  add("BBBB");
  add("DDDD");
  std::array<uint8_t, 4> buffer{};
  ASSERT_EQ(isam::first_key(kFirstKey, buffer), 1);
  add("AAAA");  // before the walk's place: not met
  add("CCCC");  // after it: met
  std::vector<int32_t> rest;
  for (int32_t p = isam::next_key(kFirstKey, buffer); p != 0; p = isam::next_key(kFirstKey, buffer)) rest.push_back(p);
  // The walk stood on BBBB. CCCC was added last and has position 4, DDDD has position 2, and AAAA
  // at position 3 lies behind the walk.
  EXPECT_EQ(rest, (std::vector<int32_t>{4, 2}));
}

TEST_F(IsamFileTest, AUnitWhoseWriteFailsLeavesNothingBehind) {
  isam::FileDefinition d = definition();
  ASSERT_EQ(isam::create_files(d), 0);
  add("KEEP");
  Record r = record_of("LOST");
  int32_t p = isam::new_record(kData);
  ASSERT_EQ(p, 2);
  isam::add_key(kFirstKey, key_at(r, kFirstKey), p, 1);
  // The unit took position 2, so a write to 12 fails. That must undo the whole unit, including the
  // key already added, or the index would point at a record that was never written.
  EXPECT_NE(isam::write_record(kData, p + 10, r), 0);
  EXPECT_EQ(isam::error_code(), isam::kBadPosition);
  EXPECT_EQ(walk(kFirstKey), (std::vector<int32_t>{1}));
  EXPECT_EQ(isam::active_records(kData), 1);
  // Position 2 was never taken for good.
  EXPECT_EQ(isam::new_record(kData), 2);
}

TEST_F(IsamFileTest, PositionsStartAtOneAndReleasedOnesAreTakenAgain) {
  isam::FileDefinition d = definition();
  ASSERT_EQ(isam::create_files(d), 0);
  EXPECT_EQ(add("ONE."), 1);
  EXPECT_EQ(add("TWO."), 2);
  EXPECT_EQ(add("SIX."), 3);
  // Releasing 2 leaves records 1 and 3. The next add fills the gap at 2, and only the one after it
  // extends the file to 4.
  ASSERT_EQ(isam::release_record(kData, 2), 0);
  EXPECT_EQ(isam::active_records(kData), 2);
  EXPECT_EQ(add("TEN."), 2);
  EXPECT_EQ(add("NEW."), 4);
  EXPECT_EQ(isam::active_records(kData), 4);
}

TEST_F(IsamFileTest, ReadsAndReleasesOfPositionsWithoutARecordFail) {
  isam::FileDefinition d = definition();
  ASSERT_EQ(isam::create_files(d), 0);
  add("ONE.");
  add("TWO.");
  ASSERT_EQ(isam::release_record(kData, 2), 0);
  Record r{};
  // Zero and -1 lie below the first position, 2 has been released, and 3 and 1000000 lie past the
  // last one used.
  for (int32_t position : {0, -1, 2, 3, 1000000}) {
    SCOPED_TRACE(position);
    EXPECT_NE(isam::read_record(kData, position, r), 0);
    EXPECT_NE(isam::release_record(kData, position), 0);
  }
  EXPECT_EQ(isam::read_record(kData, 1, r), 0);
  EXPECT_EQ(r, record_of("ONE."));
  // File numbers here run from 0 to 2, so 7 names no file; the error code is itself the return
  // value.
  EXPECT_EQ(isam::read_record(7, 1, r), isam::kBadFileNumber);
  EXPECT_EQ(isam::active_records(kFirstKey), -1) << "an index is not a data file";
}

TEST_F(IsamFileTest, FilesThatCannotBeMadeWholeForWantOfRoomAreNotLeftHalfMade) {
  namespace fs = std::filesystem;
  const int result = kvtest::on_small_disk(drive_c.path(), "64k", [&] {
    // The filler takes up the room on the small disk, so create_files runs out of space; removing
    // it later lets the same call succeed.
    kvtest::fill_disk(host("FILLER"));
    isam::FileDefinition d = definition();
    EXPECT_NE(isam::create_files(d), 0);
    EXPECT_EQ(isam::error_code(), isam::kDiskFull);
    EXPECT_FALSE(fs::exists(host("STORE.DAT"))) << "a later open would take it for a damaged data file";
    EXPECT_FALSE(fs::exists(host("STORE.IDX")));
    EXPECT_NE(isam::open_files(d), 0);
    EXPECT_EQ(isam::error_code(), isam::kFilesMissing) << "so the files are made anew once there is room";
    fs::remove(host("FILLER"));
    EXPECT_EQ(isam::create_files(d), 0);
    // The body runs in a child process, whose failures do not count in the parent, so they are
    // passed on as its result.
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (result == kvtest::kNoSmallDisk) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  EXPECT_EQ(result, 0) << "the child's failures are above";
}

TEST_F(IsamFileTest, NothingWorksBeforeTheHandlerIsInitialised) {
  // Undoes the initialise of SetUp, so the calls below meet a handler that was never started.
  isam::reset_handler();
  isam::FileDefinition d = definition();
  EXPECT_NE(isam::create_files(d), 0);
  EXPECT_EQ(isam::error_code(), isam::kNotInitialised);
  EXPECT_EQ(isam::active_records(0), -1);
}

}  // namespace
