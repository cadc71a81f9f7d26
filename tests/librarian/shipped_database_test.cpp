// The shipped database: FSEARCH0.KV5 and FSEARCH1.KV5 as the build packed
// them expand into a database that opens as it is, with every application
// of the list in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/lzhuf_expand.h"
#include "librarian_fixture.h"

namespace {

// The list's records, six lines each.
std::vector<std::vector<std::string>> list_records() {
  std::ifstream in(KV_SHIPPED_LIST);
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> lines;
  // Each full group of six lines is moved out and leaves the buffer empty for the next; an
  // incomplete group at the end is dropped.
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
    if (lines.size() == 6) out.push_back(std::exchange(lines, {}));
  }
  return out;
}

// The set-up opens no database here, so the expanded files can be put on the drive first.
class ShippedDatabaseTest : public kvtest::LibrarianTest {};

TEST_F(ShippedDatabaseTest, ThePackedFilesExpandIntoADatabaseWithTheWholeList) {
  namespace fs = std::filesystem;
  fs::copy_file(std::string(KV_SHIPPED_DATABASE) + "/FSEARCH0.KV5", drive_c / "FSEARCH0.KV5");
  fs::copy_file(std::string(KV_SHIPPED_DATABASE) + "/FSEARCH1.KV5", drive_c / "FSEARCH1.KV5");
  ASSERT_EQ(kv::lzhuf_expand("FSEARCH0.KV5", "FSEARCH.DAT", 19, 40, 7, 0), 0);
  ASSERT_EQ(kv::lzhuf_expand("FSEARCH1.KV5", "FSEARCH.IDX", 19, 40, 7, 0), 0);
  // Mode 1 neither rebuilds nor creates: the files must open as they are.
  ASSERT_EQ(kv::open_search_db(kv::search_state().definition, 1), 0);

  const std::vector<std::vector<std::string>> list = list_records();
  ASSERT_GE(list.size(), 150u);
  EXPECT_EQ(isam::active_records(kv::SEARCH_DATA_FILE), static_cast<int32_t>(list.size()));
  kv::build_sort_order();
  std::multiset<std::string> want, got;
  for (const auto& r : list) want.insert(r[0] + "|" + r[3] + "|" + r[4] + "|" + r[5]);
  kv::SearchState& s = kv::search_state();
  // record_count may still be 0 before a page is loaded, so the test for first == 0 lets the first
  // load happen; from then on the count ends the loop.
  for (int32_t first = 0; first < s.record_count || first == 0; first += kv::PAGE_ENTRIES) {
    kv::load_record_page(first);
    for (int32_t i = first; i < s.page_end; ++i) {
      const kv::SearchPageEntry& e = s.page[static_cast<size_t>(i - first)];
      // Shipped records carry the merged flag, while a record added in the search database tests
      // reads back as edited.
      EXPECT_EQ(e.flag, kv::SEARCH_FLAG_MERGED);
      got.insert(std::string(e.executable.data()) + "|" + e.program.data() + "|" + e.category.data() + "|" +
                 e.company.data());
    }
  }
  EXPECT_EQ(got, want);
}

TEST_F(ShippedDatabaseTest, EveryListedApplicationHasAKnownCategoryAndAnExecutable) {
  const std::set<std::string> categories = {"A", "C", "D", "DTP", "DOS", "E", "ED", "G",
                                            "GR", "I", "L", "PR", "S", "U", "W", "WIN"};
  std::set<std::string> executables;
  for (const auto& r : list_records()) {
    SCOPED_TRACE(r[0]);
    EXPECT_TRUE(categories.count(r[4])) << r[4];
    EXPECT_TRUE(r[0].ends_with(".EXE")) << "as the DOS view shows a Linux program";
    // insert answers false in second for a name already in the set, so two applications cannot
    // share an executable.
    EXPECT_TRUE(executables.insert(r[0]).second) << "listed twice";
    EXPECT_FALSE(r[3].empty() || r[5].empty());
  }
}

}  // namespace
