// The search database: the sort orders, their buckets, the page cache and
// the changes, on the real handler in a temporary drive C:.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "librarian_fixture.h"

namespace {

using kvtest::LibrarianTest;

class SearchDbTest : public LibrarianTest {
 protected:
  void SetUp() override {
    LibrarianTest::SetUp();
    open_database();
  }
  // A failed ASSERT leaves this helper but not the test that called it.
  void add_programs(const std::vector<std::string>& programs) {
    for (const std::string& p : programs) ASSERT_EQ(kv::add_search_record(record("X.EXE", p, "Maker")), 0);
  }
  // Gives, for each character, the sort index at which its bucket begins, counted from 0; -1
  // stands for a bucket without a record.
  std::vector<int32_t> buckets_of(const std::string& letters) {
    std::vector<int32_t> out;
    for (char c : letters) out.push_back(kv::search_state().sort_buckets[static_cast<size_t>(kv::sort_bucket_of(c))]);
    return out;
  }
};

// "wordstar" and "WORDSTAR" are equal without case, so the one added first comes first. "Word"
// precedes "WordPerfect" because a name sorts before a longer one that begins with it.
TEST_F(SearchDbTest, ProgramNamesThatDifferInCaseSortTogether) {
  add_programs({"wordstar", "Lotus 1-2-3", "WordPerfect", "WORDSTAR", "lotus Agenda", "Word"});
  kv::build_sort_order();
  EXPECT_EQ(programs_in_order(),
            (std::vector<std::string>{"Lotus 1-2-3", "lotus Agenda", "Word", "WordPerfect", "wordstar", "WORDSTAR"}));
}

// The first two names differ only at character 23, Z against A, so they stay as added. The third
// has A at character 22 where they have V, and goes first although it was added last.
TEST_F(SearchDbTest, AProgramIsOrderedByItsFirst22Characters) {
  // Equal in the first 22: the order of their positions decides.
  add_programs({"ABCDEFGHIJKLMNOPQRSTUVZ", "ABCDEFGHIJKLMNOPQRSTUVA", "ABCDEFGHIJKLMNOPQRSTUA"});
  kv::build_sort_order();
  EXPECT_EQ(programs_in_order(), (std::vector<std::string>{"ABCDEFGHIJKLMNOPQRSTUA", "ABCDEFGHIJKLMNOPQRSTUVZ",
                                                           "ABCDEFGHIJKLMNOPQRSTUVA"}));
}

TEST_F(SearchDbTest, BucketsHoldTheFirstIndexOfEachLeadingDigitAndLetter) {
  add_programs({"3D Studio", "Alpha", "alpha two", "(Other)", "Cobol", "zork", "~tilde"});
  kv::build_sort_order();
  // In order: "(Other)" (counts for bucket 0), "3D Studio", "Alpha",
  // "alpha two", "Cobol", "zork", "~tilde" (counts for Z).
  EXPECT_EQ(buckets_of("0123"), (std::vector<int32_t>{0, -1, -1, 1}));
  // "Alpha" and "alpha two" share a bucket, which keeps the lower index, 2. "zork" at 5 comes
  // before "~tilde" at 6, so Z keeps 5.
  EXPECT_EQ(buckets_of("ABCZ"), (std::vector<int32_t>{2, -1, 4, 5}));
  EXPECT_EQ(kv::search_state().sort_buckets[36], -1);
}

TEST_F(SearchDbTest, EveryRecordIsInEveryOrderEmptyKeysFirst) {
  ASSERT_EQ(kv::add_search_record(record("B.EXE", "Beta", "Maker", "")), 0);
  ASSERT_EQ(kv::add_search_record(record("A.EXE", "Alpha", "", "W")), 0);
  for (int key : {kv::KEY_PROGRAM, kv::KEY_COMPANY, kv::KEY_CATEGORY}) {
    SCOPED_TRACE(key);
    kv::search_state().sort_key = key;
    kv::build_sort_order();
    EXPECT_EQ(kv::search_state().sort_positions.size(), 2u);
  }
  kv::search_state().sort_key = kv::KEY_COMPANY;
  kv::build_sort_order();
  // Alpha has no company, so it comes before Beta with its "Maker" though it was added second.
  EXPECT_EQ(programs_in_order(), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(SearchDbTest, DeletingTheOnlyRecordLeavesAnEmptyOrder) {
  add_programs({"Only"});
  kv::build_sort_order();
  // The argument is a sort index, so the order has to be built before the delete.
  ASSERT_EQ(kv::delete_search_record(0), 0);
  kv::build_sort_order();
  kv::load_record_page(0);
  EXPECT_TRUE(kv::search_state().sort_positions.empty());
  EXPECT_EQ(kv::search_state().record_count, 0);
  EXPECT_EQ(kv::search_state().page_end, 0);
}

TEST_F(SearchDbTest, AnUpdateMovesTheRecordInEveryOrder) {
  add_programs({"Apple", "Banana", "Cherry"});
  kv::build_sort_order();
  // Index 0 is Apple in the order just built; the new name takes the record from first place to
  // last.
  ASSERT_EQ(kv::update_search_record(record("Z.EXE", "Zucchini", "Grower"), 0), 0);
  kv::build_sort_order();
  EXPECT_EQ(programs_in_order(), (std::vector<std::string>{"Banana", "Cherry", "Zucchini"}));
  kv::search_state().sort_key = kv::KEY_COMPANY;
  kv::build_sort_order();
  // "Grower" sorts before "Maker"; Banana and Cherry share a company, so their positions decide.
  EXPECT_EQ(programs_in_order(), (std::vector<std::string>{"Zucchini", "Banana", "Cherry"}));
  EXPECT_NE(kv::update_search_record(record("Q.EXE", "Q", "Q"), 3), 0) << "no record at sort index 3";
  EXPECT_NE(kv::delete_search_record(-1), 0);
}

TEST_F(SearchDbTest, APageEntryHoldsEachFieldZeroTerminated) {
  // The program fills its 23 bytes and the company its 30, which leaves no room for a terminator
  // in the stored record. The page entry has to supply one, or the strings read below would run on
  // past their fields.
  kv::SearchRecord r = record("WORDPERF.EXE", "ABCDEFGHIJKLMNOPQRSTUVW", "123456789012345678901234567890", "DTP");
  put(r.filename1, "WP.FIL");
  put(r.filename2, "WPHELP.FIL");
  ASSERT_EQ(kv::add_search_record(r), 0);
  kv::build_sort_order();
  kv::load_record_page(0);
  const kv::SearchPageEntry& e = kv::search_state().page[0];
  EXPECT_EQ(e.flag, kv::SEARCH_FLAG_EDITED);
  EXPECT_EQ(std::string(e.executable.data()), "WORDPERF.EXE");
  EXPECT_EQ(std::string(e.filename1.data()), "WP.FIL");
  EXPECT_EQ(std::string(e.filename2.data()), "WPHELP.FIL");
  EXPECT_EQ(std::string(e.program.data()), "ABCDEFGHIJKLMNOPQRSTUVW");
  EXPECT_EQ(std::string(e.category.data()), "DTP");
  EXPECT_EQ(std::string(e.company.data()), "123456789012345678901234567890");
}

TEST_F(SearchDbTest, MoreThanTenThousandRecordsAreBrowsedToTheEnd) {
  constexpr int kRecords = 10'050;
  for (int i = 0; i < kRecords; ++i) {
    char program[24];
    // The names count down while the records are added: the first is "Program 10050" and must end
    // at sort index 10049. The leading zeros make the order of the texts that of the numbers.
    std::snprintf(program, sizeof program, "Program %05d", kRecords - i);
    ASSERT_EQ(kv::add_search_record(record("P.EXE", program, "Maker")), 0);
  }
  kv::build_sort_order();
  kv::SearchState& s = kv::search_state();
  ASSERT_EQ(s.sort_positions.size(), static_cast<size_t>(kRecords));
  int32_t seen = 0;
  for (s.page_start = 0; s.page_start < kRecords; s.page_start += kv::PAGE_ENTRIES) {
    kv::load_record_page(s.page_start);
    ASSERT_EQ(s.record_count, kRecords);
    for (int32_t i = s.page_start; i < s.page_end; ++i, ++seen) {
      char want[24];
      std::snprintf(want, sizeof want, "Program %05d", i + 1);
      // Page entries count from the page's own start, so sort index i lies at i - page_start.
      // ASSERT stops at the first wrong entry instead of reporting thousands.
      ASSERT_STREQ(s.page[static_cast<size_t>(i - s.page_start)].program.data(), want);
    }
  }
  EXPECT_EQ(seen, kRecords);
  EXPECT_EQ(s.page_end, kRecords) << "the last page holds the last 50";
}

TEST_F(SearchDbTest, AClosedDatabaseCountsNoRecords) {
  add_programs({"One"});
  kv::build_sort_order();
  close_database();
  kv::load_record_page(0);
  EXPECT_EQ(kv::search_state().record_count, 0);
  // Without an open database page_end is a full page, unlike the 0 of an open but empty one, so
  // record_count is what tells that there is nothing to show.
  EXPECT_EQ(kv::search_state().page_end, kv::PAGE_ENTRIES);
}

// The open of each state of the files, and what it leaves.
class OpenSearchDbTest : public LibrarianTest {
 protected:
  std::string host(const std::string& name) const { return drive_c / name; }
  void make_database(const std::vector<std::string>& programs) {
    open_database();
    for (const std::string& p : programs) ASSERT_EQ(kv::add_search_record(record("X.EXE", p, "Maker")), 0);
    close_database();
  }
};

TEST_F(OpenSearchDbTest, EachStateOfTheFilesOpensAsItShould) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int mode;
    int result;
    std::vector<std::string> programs;  // what the open database holds
  };
  const std::vector<Case> cases = {
      {"no files: created empty", [] {}, 0, 0, {}},
      {"no files in mode 2", [] {}, 2, -1, {}},
      {"no files in mode 1", [] {}, 1, 2, {}},
      {"both files", [this] { make_database({"b", "A"}); }, 0, 0, {"A", "b"}},
      {"no index: rebuilt, case-blind as before",
       [this] {
         // By plain character codes GAMMA would come before beta; the expected order holds only if
         // case is still ignored after the rebuild.
         make_database({"beta", "Alpha", "GAMMA"});
         fs::remove(host("FSEARCH.IDX"));
       },
       0, 0, {"Alpha", "beta", "GAMMA"}},
      {"a damaged index: rebuilt",
       [this] {
         make_database({"beta", "Alpha"});
         // The index can be made anew from the records in the data file, so this damage costs
         // nothing.
         drive_c.write("FSEARCH.IDX", std::string(5000, '\x55'));
       },
       0, 0, {"Alpha", "beta"}},
      {"a damaged data file: the open fails",
       [this] {
         make_database({"beta"});
         // The records themselves are in this file, so the index alone cannot bring them back and
         // the open answers 1 even in mode 0.
         drive_c.write("FSEARCH.DAT", std::string(5000, '\x55'));
       },
       0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kv::reset_search_state();
    for (const auto& entry : fs::directory_iterator(drive_c.path())) fs::remove_all(entry.path());
    c.prepare();
    // make_database works on the same state, so it is reset again: the open has to rely on what
    // the files hold.
    kv::reset_search_state();
    EXPECT_EQ(kv::open_search_db(kv::search_state().definition, c.mode), c.result);
    kv::build_sort_order();
    EXPECT_EQ(programs_in_order(), c.programs);
    if (c.result == 0) {
      EXPECT_TRUE(fs::exists(host("FSEARCH.DAT")));
      EXPECT_TRUE(fs::exists(host("FSEARCH.IDX")));
    }
  }
}

}  // namespace
