// Finding the usage logs of the data directory: each *.LOG that is a
// usage log of some version is listed with its entries ("%14lu"), a 5.1
// log marked as such; anything else is left out; and finding them never
// changes a file, a log of an older version included.

#include "usage/log_discovery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/tree_list.h"
#include "usage/usage_state.h"
#include "usage_fixture.h"
#include "usagelog/event_record.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_log_versions.h"

namespace {

using kvtest::Bytes;
using kvtest::ESC;
using kvtest::key_of;
using kvtest::OldRecord;

// The older logs built here repeat this one run, because the list cares only about how many
// records a log holds and the files are compared as whole byte strings.
const OldRecord kRun{"PROJ", "ANN", "Editor", "03/14/91", "03/14/91", "10:00", "11:00"};

class LogDiscovery : public kvtest::UsageTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, so nothing it does to the log state can undo the directory given
    // next.
    UsageTest::SetUp();
    // The frame's data directory, as the start-up leaves it.
    kv::usage_log_state().data_directory = "C:\\KV";
  }

  struct Listed {
    std::string text;
    bool current;
    uint32_t size;
  };
  // Walks the linked nodes from head to end and copies text, flag and size in list order, so the
  // tests can compare by index. The 5.1 mark is one bit among the node's flags and is masked out;
  // an empty list gives an empty vector.
  std::vector<Listed> listed(kv::ScrollList& list) {
    std::vector<Listed> out;
    for (const kv::TreeNode* n = list.head; n != nullptr; n = n->next) {
      out.push_back({kv::node_name(*n), (n->flags & kv::NODE_CURRENT_LOG) != 0, n->size});
    }
    return out;
  }
  // Builds the expected entry: the name padded with blanks to 8 columns, then the count
  // right-aligned in 14, 22 characters in all. resize would also cut a longer name, so names must
  // have at most 8 characters.
  static std::string list_text(const std::string& name, unsigned long count) {
    std::string text = name;
    text.resize(8, ' ');
    char digits[16];
    std::snprintf(digits, sizeof digits, "%14lu", count);
    return text + digits;
  }
};

TEST_F(LogDiscovery, EveryUsageLogIsListedWithItsEntriesAndNothingElse) {
  struct File {
    std::string name;
    Bytes bytes;
  };
  // The first four are usage logs. The rest must be left out for different reasons: plain text, no
  // bytes at all, only three bytes, and a proper log under another extension.
  const std::vector<File> files = {
      {"USAGE.LOG", kvtest::current_log(Bytes(3 * kv::USAGE_RECORD_SIZE, 'u'))},
      {"LOGINOUT.LOG", kvtest::current_log(Bytes(4 * kv::EVENT_RECORD_SIZE, 'e'))},
      {"OLD41.LOG", kvtest::legacy_log(kv::USAGE_LOG_VERSION_41, std::vector<OldRecord>(10, kRun))},
      {"OLD50.LOG", kvtest::legacy_log(kv::USAGE_LOG_VERSION_50, std::vector<OldRecord>(2, kRun))},
      {"NOTES.LOG", Bytes{'n', 'o', 't', 'e', 's', '\r', '\n'}},
      {"EMPTY.LOG", Bytes{}},
      {"CUT.LOG", Bytes{0x1A, 'K', 'V'}},
      {"README.TXT", kvtest::current_log()},
  };
  for (const File& f : files) write_host_bytes(kv_file(f.name), f.bytes);

  kv::ScrollList list;
  EXPECT_EQ(kv::find_usage_logs(list), 4);
  const std::vector<Listed> found = listed(list);
  // The order is by name, not the order of writing: USAGE is written first and listed last.
  // LOGINOUT holds event records and USAGE usage records, so a count comes out right only if each
  // log is measured by its own record size.
  const std::vector<Listed> expected = {
      {list_text("LOGINOUT", 4), true, 4},
      {list_text("OLD41", 10), false, 10},
      {list_text("OLD50", 2), false, 2},
      {list_text("USAGE", 3), true, 3},
  };
  // This has to stop the test on a mismatch, since the loop below indexes found by the length of
  // expected.
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(found[i].text, expected[i].text) << i;
    EXPECT_EQ(found[i].current, expected[i].current) << found[i].text << ": only 5.1 logs carry the flag";
    EXPECT_EQ(found[i].size, expected[i].size) << found[i].text;
  }
  for (const File& f : files) EXPECT_EQ(host_bytes(kv_file(f.name)), f.bytes) << f.name << " was changed";
}

TEST_F(LogDiscovery, TheListIsFilledOnceAndTheFilterCountsIntoTheNode) {
  write_current_log("USAGE.LOG", 12);
  kv::ScrollList list;
  EXPECT_EQ(kv::find_usage_logs(list), 1);
  // "USAGE" needs 3 blanks to reach column 8, and "12" fills the last 2 of 14 columns, which
  // leaves 12 blanks before it.
  EXPECT_EQ(kv::node_name(*list.head), "USAGE" + std::string(3 + 12, ' ') + "12")
      << "the name padded to 8, then 14 columns";
  write_current_log("MORE.LOG", 1);
  EXPECT_EQ(kv::find_usage_logs(list), 1) << "a filled list is not read again";
}

TEST_F(LogDiscovery, ALogNamedLaterJoinsTheFilledListInNameOrderUnderTheSameCursor) {
  write_current_log("ALPHA.LOG", 1);
  write_current_log("GAMMA.LOG", 2);
  kv::ScrollList list;
  ASSERT_EQ(kv::find_usage_logs(list), 2);
  // The cursor is kept twice, as a node pointer and as an index. BETA goes in ahead of GAMMA, so
  // the pointer must stay while the index moves from 1 to 2.
  list.current = list.head->next;  // GAMMA
  list.current_index = 1;
  write_current_log("BETA.LOG", 5);
  kv::add_log_node(list, "BETA");
  kv::add_log_node(list, "beta");
  ASSERT_EQ(list.count, 3) << "once only, whatever the case";
  EXPECT_EQ(kv::log_name_of(*list.head->next), "BETA");
  EXPECT_EQ(list.head->next->size, 5u);
  EXPECT_EQ(list.head->next->depth, 0) << "a top-level entry like the others";
  EXPECT_EQ(kv::log_name_of(*list.current), "GAMMA");
  EXPECT_EQ(list.current_index, 2);

  // Adding a node here would make the list look filled, and the next find_usage_logs would then
  // skip the directory and miss the other logs.
  kv::ScrollList empty;
  kv::add_log_node(empty, "BETA");
  EXPECT_EQ(empty.count, 0) << "an unfilled list finds the log when it is scanned";
}

TEST_F(LogDiscovery, PrintReportsLeavesAForeignLogAsItWas) {
  const std::string foreign = "Backup of 03/14/91\r\nAll files copied.\r\n\x1a";
  drive_c.write(kv_file("BACKUP.LOG"), foreign);
  drive_c.write(kv_file("SHORT.LOG"), "ab");
  const Bytes old_log = kvtest::legacy_log(kv::USAGE_LOG_VERSION_40, std::vector<OldRecord>(3, kRun));
  write_host_bytes(kv_file("OLD40.LOG"), old_log);
  // With the two foreign files left out, the list holds OLD40 and USAGE, so the single DOWN in the
  // keys below lands on USAGE and OLD40 is passed over.
  write_current_log("USAGE.LOG", 2);
  // Print Reports, the list, the old log left untagged, the 5.1 one tagged,
  // F2 to the criteria, F2 to the report, Esc back.
  const kvtest::UsageRun run =
      run_usage({key_of('a'), kvtest::DOWN, kvtest::SPACE, kvtest::F2, kvtest::F2, kvtest::ENTER, ESC, ESC});
  ASSERT_TRUE(run.waiting) << screen();
  EXPECT_EQ(drive_c.read(kv_file("BACKUP.LOG")), foreign);
  EXPECT_EQ(drive_c.read(kv_file("SHORT.LOG")), "ab");
  EXPECT_EQ(host_bytes(kv_file("OLD40.LOG")), old_log) << "only the user's Yes converts a log";
  // A conversion leaves a file with the old version as its extension beside the log, so its
  // absence shows that none was begun.
  EXPECT_FALSE(host_exists(kv_file("OLD40.V40")));
}

}  // namespace
