// The directory-tree cache files: their names, the 56-byte records as
// they lie in the file, the tree lines worked out before writing, reading
// a tree back (also from a damaged or a very large file), and when a file
// is trusted.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "common/program_paths.h"
#include "maint/maintenance_state.h"
#include "maint/tree_cache.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/tree_list.h"

namespace {

using namespace kv;

// Builds directory trees as lists, writes them to a drive's cache file and checks the raw records,
// the tree read back and the decision to rebuild. A list goes through fill, then mark_tree_lines,
// which works out the line masks, then open_tree_cache and write_tree_cache; reading opens the
// file again and calls read_tree_cache. Both ways share the drive bits in the maintenance state:
// opening drive C: sets its bit, and only with that bit and an existing file does a later open
// keep the contents. Tests that lay down their own bytes therefore set the bit by hand.
class TreeCacheTest : public kvtest::BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    start_with_drives("");
  }
  // A list of nodes of these names and depths, in this order.
  static void fill(ScrollList& list, const std::vector<std::pair<std::string, int>>& nodes) {
    // New nodes go behind the tail, so a second call continues the list; the test with 70,000
    // directories builds its tree that way. Only order and depth say which directory is whose
    // parent.
    for (const auto& [name, depth] : nodes) {
      auto node = make_tree_node();
      set_node_name(*node, name);
      node->depth = static_cast<uint8_t>(depth);
      link_tree_node(std::move(node), list.tail, list);
    }
  }
  // Writes `list` as drive C:'s cache of this run.
  void write_cache(ScrollList& list) {
    TreeCacheFile cache;
    int rebuild = 0;
    std::string path;
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and
    // fails at its own checks.
    ASSERT_EQ(open_tree_cache(cache, 'C', rebuild, path), 1);
    ASSERT_EQ(write_tree_cache(cache, list), 0);
  }
  std::vector<uint8_t> cache_bytes() const { return host_bytes("KV/CDIRFILE.KV5"); }
};

// Parents come before their children: WP and TOOLS lie in UTIL, and DOCS lies in WP. DOCS has the
// greatest depth, 3, which both marking and reading return.
const std::vector<std::pair<std::string, int>> TREE = {
    {"C:\\", 0}, {"GAMES", 1}, {"UTIL", 1}, {"WP", 2}, {"DOCS", 3}, {"TOOLS", 2}};

TEST_F(TreeCacheTest, TheFileOfADriveLiesInTheTemporaryDirectory) {
  // The file name is put straight behind this path, so the path brings its own backslash. The
  // drive letter is raised to upper case, the rest of the name stays lower.
  program_paths()[PATH_TEMP_DIRECTORY] = "C:\\TMP\\";
  EXPECT_EQ(tree_cache_path('D'), "C:\\TMP\\Ddirfile.kv5");
  EXPECT_EQ(tree_cache_path('z'), "C:\\TMP\\Zdirfile.kv5");
}

TEST_F(TreeCacheTest, EveryDirectoryIsOneRecordInTheOrderOfTheTree) {
  ScrollList list;
  fill(list, TREE);
  EXPECT_EQ(mark_tree_lines(list), 3);
  write_cache(list);
  const std::vector<uint8_t> bytes = cache_bytes();
  // 6 * 56 = 336 bytes: the file has no header, so a record's place is its index times 56.
  ASSERT_EQ(bytes.size(), TREE.size() * TREE_CACHE_RECORD_SIZE);
  // An entry's own depth is always in its mask. DOCS has 0xC, bits 3 and 2, because TOOLS still
  // follows at depth 2; bit 1 is missing because UTIL is the last directory of depth 1. The flag
  // is 1 where another directory of the same parent follows, as with GAMES and WP.
  struct Expected {
    const char* name;
    uint32_t mask;
    uint8_t depth;
    uint8_t flags;
  };
  // Bit n of the mask: the lines of depth n go on below the entry.
  const Expected expected[] = {{"C:\\", 0x1, 0, 0x00}, {"GAMES", 0x2, 1, 0x01}, {"UTIL", 0x2, 1, 0x00},
                               {"WP", 0x4, 2, 0x01},   {"DOCS", 0xC, 3, 0x00},  {"TOOLS", 0x4, 2, 0x00}};
  for (size_t n = 0; n < TREE.size(); ++n) {
    SCOPED_TRACE(expected[n].name);
    const uint8_t* r = bytes.data() + n * TREE_CACHE_RECORD_SIZE;
    // Taken with its full length of 32, so that the zeros behind the name stay in the string and
    // can be checked.
    const std::string name(reinterpret_cast<const char*>(r), 32);
    EXPECT_EQ(name.substr(0, name.find('\0')), expected[n].name);
    EXPECT_EQ(name.find_first_not_of('\0', name.find('\0')), std::string::npos) << "zero-filled";
    for (size_t i = 32; i < 42; ++i) EXPECT_EQ(r[i], 0) << "byte " << i;
    // The mask lies at byte 42, lowest byte first.
    EXPECT_EQ(static_cast<uint32_t>(r[42] | r[43] << 8 | r[44] << 16 | r[45] << 24), expected[n].mask);
    for (size_t i = 46; i < 54; ++i) EXPECT_EQ(r[i], 0) << "byte " << i;
    EXPECT_EQ(r[54], expected[n].depth);
    EXPECT_EQ(r[55], expected[n].flags);
  }
}

TEST_F(TreeCacheTest, TheWorkNodeGivesTheListItsIndexWhenTheLinesAreMarked) {
  ScrollList list;
  fill(list, TREE);
  // The tail is TOOLS with index 5, so the node before it has index 4, counted from the root as 0.
  list.work = list.tail->previous;  // DOCS
  mark_tree_lines(list);
  EXPECT_EQ(list.current_index, 4);
  EXPECT_EQ(list.target_index, 4);
}

TEST_F(TreeCacheTest, ATreeReadBackStartsAtTheDirectoryAsked) {
  ScrollList written;
  fill(written, TREE);
  mark_tree_lines(written);
  write_cache(written);
  // The start is a path below the root, without the drive, and is matched whatever its case. An
  // empty or unknown one leaves the root current.
  struct Case {
    const char* start;
    int index;
    const char* current;
  };
  for (const Case& c : {Case{"util\\wp\\docs", 4, "DOCS"}, Case{"UTIL\\TOOLS", 5, "TOOLS"}, Case{"", 0, "C:\\"},
                        Case{"NOPE", 0, "C:\\"}}) {
    SCOPED_TRACE(c.start);
    TreeCacheFile cache;
    int rebuild = 0;
    std::string path;
    ASSERT_EQ(open_tree_cache(cache, 'C', rebuild, path), 1);
    // The file was written in this same run, so it is kept and can be read.
    ASSERT_EQ(rebuild, 0);
    ScrollList list;
    std::string buffer;
    EXPECT_EQ(read_tree_cache(cache, buffer, c.start, list), 3);
    ASSERT_EQ(list.count, static_cast<int>(TREE.size()));
    EXPECT_EQ(list.current_index, c.index);
    EXPECT_EQ(node_name(*list.current), c.current);
    int n = 0;
    for (const TreeNode* node = list.head; node != nullptr; node = node->next, ++n) {
      EXPECT_EQ(node_name(*node), TREE[static_cast<size_t>(n)].first);
      EXPECT_EQ(node->depth, TREE[static_cast<size_t>(n)].second);
      // The masks are compared with those of the list that was written, not with constants, so
      // `written` has to outlive the loop.
      EXPECT_EQ(node->continuation_mask, written.nodes[static_cast<size_t>(n)]->continuation_mask);
    }
  }
}

TEST_F(TreeCacheTest, ADamagedFileStillGivesATree) {
  // 3 * 56 + 30 = 198 bytes: three whole records and a piece of a fourth that must not become a
  // node.
  std::vector<uint8_t> bytes(3 * TREE_CACHE_RECORD_SIZE + 30, 0);
  const std::string root = "C:\\";
  std::copy(root.begin(), root.end(), bytes.begin());
  // Record 1: a name of 32 letters without its terminator, nine levels
  // below the root; record 2 claims depth 200. The rest is a torn record.
  std::fill_n(bytes.begin() + TREE_CACHE_RECORD_SIZE, 32, 'N');
  bytes[TREE_CACHE_RECORD_SIZE + 54] = 9;
  bytes[2 * TREE_CACHE_RECORD_SIZE] = 'X';
  bytes[2 * TREE_CACHE_RECORD_SIZE + 54] = 200;
  std::fill_n(bytes.begin() + 3 * TREE_CACHE_RECORD_SIZE, 30, 'Y');
  write_host_bytes("KV/CDIRFILE.KV5", bytes);
  // Without the bit, opening would ask for a rebuild and start the file empty, and the damaged
  // records would never be read.
  maintenance_state().tree_cache_drives = tree_cache_drive_bit('C');

  TreeCacheFile cache;
  int rebuild = 0;
  std::string path;
  ASSERT_EQ(open_tree_cache(cache, 'C', rebuild, path), 1);
  ASSERT_EQ(rebuild, 0);
  ScrollList list;
  std::string buffer;
  EXPECT_EQ(read_tree_cache(cache, buffer, "", list), 2);
  ASSERT_EQ(list.count, 3);
  // The 32nd byte is given up for the terminator, so 31 letters remain.
  EXPECT_EQ(node_name(*list.head->next), std::string(31, 'N'));
  // A depth may be at most one more than that of the entry before: 9 after the root becomes 1, and
  // 200 after that becomes 2, which is then also the greatest depth returned.
  EXPECT_EQ(list.head->next->depth, 1);
  EXPECT_EQ(node_name(*list.tail), "X");
  EXPECT_EQ(list.tail->depth, 2);
}

// What a list read back from a file must be to count as the drive's tree;
// one that is not is scanned again by the browser.
struct SoundCase {
  const char* name;
  std::vector<std::pair<std::string, int>> nodes;
  bool sound;
};

TEST_F(TreeCacheTest, OnlyATreeOfTheDriveWithDosNamesIsSound) {
  // The root has to come first, belong to the drive and appear once. Bytes above 0x7F are allowed
  // in names, while blanks, control characters and backslashes are not.
  const std::vector<SoundCase> cases = {
      {"the tree as written", TREE, true},
      {"the root alone", {{"C:\\", 0}}, true},
      {"names with a dot and letters of code page 437", {{"C:\\", 0}, {"OLD.V1", 1}, {"\xE1\x82T~1", 1}}, true},
      {"nothing", {}, false},
      {"another drive's root", {{"D:\\", 0}, {"UTIL", 1}}, false},
      {"no root first", {{"UTIL", 0}, {"WP", 1}}, false},
      {"a second root", {{"C:\\", 0}, {"UTIL", 1}, {"C:\\", 0}}, false},
      {"a name longer than 8.3", {{"C:\\", 0}, {"PROGRAMFILES", 1}}, false},
      {"a backslash in a name", {{"C:\\", 0}, {"UT\\IL", 1}}, false},
      {"a control character", {{"C:\\", 0}, {"UT\x01L", 1}}, false},
      {"a blank", {{"C:\\", 0}, {"MY DIR", 1}}, false},
  };
  for (const SoundCase& c : cases) {
    ScrollList list;
    fill(list, c.nodes);
    // The drive is passed in lower case on purpose; it must still match "C:\".
    EXPECT_EQ(is_tree_of_drive(list, 'c'), c.sound) << c.name;
    free_list_nodes(list);
  }
}

TEST_F(TreeCacheTest, MoreThan65535DirectoriesKeepEveryRecord) {
  // A 16-bit count would wrap to 70,000 - 65,536 = 4,464. The file must have 70,000 * 56 =
  // 3,920,000 bytes.
  constexpr int directories = 70'000;
  ScrollList list;
  fill(list, {{"C:\\", 0}});
  for (int i = 1; i < directories; ++i) fill(list, {{"D" + std::to_string(i), 1}});
  mark_tree_lines(list);
  write_cache(list);
  EXPECT_EQ(host_size("KV/CDIRFILE.KV5"), static_cast<long>(directories * TREE_CACHE_RECORD_SIZE));

  TreeCacheFile cache;
  int rebuild = 0;
  std::string path;
  ASSERT_EQ(open_tree_cache(cache, 'C', rebuild, path), 1);
  EXPECT_EQ(cache.record_count, static_cast<uint32_t>(directories));
  ScrollList back;
  std::string buffer;
  read_tree_cache(cache, buffer, "D69999", back);
  EXPECT_EQ(back.count, directories);
  // The last directory is found by name at index 69,999, and D1 behind the root shows that the
  // front of the list is there as well.
  EXPECT_EQ(node_name(*back.current), "D69999");
  EXPECT_EQ(back.current_index, directories - 1);
  EXPECT_EQ(node_name(*back.head->next), "D1");
}

// Whether a drive's file is trusted: only when this run wrote it.
struct OpenCase {
  const char* name;
  char drive;
  bool file_there;
  bool bit_set;
  // 1 asks the caller to scan the drive and write the file anew, 0 lets it read the records.
  int rebuild;
  bool bit_after;
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class TreeCacheOpen : public TreeCacheTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(TreeCacheOpen, TrustsOnlyThisRunsFile) {
  const OpenCase& c = GetParam();
  const std::string file = std::string("KV/") + c.drive + "DIRFILE.KV5";
  // Two empty records are enough, since only their number matters: it stays 2 if the file is kept
  // and drops to 0 if it is rebuilt.
  if (c.file_there) write_host_bytes(file, std::vector<uint8_t>(2 * TREE_CACHE_RECORD_SIZE, 0));
  // The 24 bits for C: to Z:, all set; the top eight must still be clear after the open.
  if (c.bit_set) maintenance_state().tree_cache_drives = 0x00FFFFFF;
  TreeCacheFile cache;
  // Neither 0 nor 1, so the open has to set it.
  int rebuild = -1;
  std::string path;
  ASSERT_EQ(open_tree_cache(cache, c.drive, rebuild, path), 1);
  EXPECT_EQ(path, std::string("C:\\KV\\") + c.drive + "dirfile.kv5");
  EXPECT_EQ(rebuild, c.rebuild);
  EXPECT_EQ(cache.record_count, c.rebuild != 0 ? 0u : 2u) << "a rebuilt file starts empty";
  const uint32_t bit = tree_cache_drive_bit(c.drive);
  EXPECT_EQ((maintenance_state().tree_cache_drives & bit) != 0, c.bit_after);
  EXPECT_EQ(maintenance_state().tree_cache_drives & 0xFF000000u, 0u) << "no bit beyond Z:";
}

// Only a file and its bit together give rebuild 0. The diskette drives A: and B: are rebuilt even
// with both, and no bit is left for them. These names are single words and can serve as test
// names.
INSTANTIATE_TEST_SUITE_P(
    Runs, TreeCacheOpen,
    ::testing::Values(OpenCase{"NoFileYet", 'C', false, false, 1, true},
                      OpenCase{"FileOfAnEarlierRun", 'C', true, false, 1, true},
                      OpenCase{"BitWithoutFile", 'C', false, true, 1, true},
                      OpenCase{"FileOfThisRun", 'C', true, true, 0, true},
                      OpenCase{"DiskettesAreNeverTrusted", 'A', true, true, 1, false},
                      OpenCase{"NorCached", 'B', false, false, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeCacheTest, AFullDiskFailsTheWrite) {
  ScrollList list;
  fill(list, TREE);
  TreeCacheFile cache;
  int rebuild = 0;
  std::string path;
  ASSERT_EQ(open_tree_cache(cache, 'C', rebuild, path), 1);
  // Writing past the size limit raises SIGXFSZ, which would end the test program; ignored, it lets
  // the write fail with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Room for 112 of the 336 bytes. Only the soft limit is lowered, since a process without
  // privileges could not raise the hard one again.
  small.rlim_cur = 2 * TREE_CACHE_RECORD_SIZE;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after the old limit is back, so the limit covers nothing
  // but this write.
  const int result = write_tree_cache(cache, list);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(result, -1);
}

TEST_F(TreeCacheTest, AComponentIsCutOffAPathAndTheRootStays) {
  struct Case {
    const char* path;
    const char* cut;
    const char* after_drive;
  };
  for (const Case& c : {Case{"C:\\UTIL\\WP", "C:\\UTIL", "UTIL\\WP"}, Case{"C:\\UTIL", "C:\\", "UTIL"},
                        Case{"C:\\", "C:\\", ""}, Case{"WP", "", ""}}) {
    std::string path = c.path;
    cut_last_component(path);
    EXPECT_EQ(path, c.cut) << c.path;
    EXPECT_EQ(path_after_drive(c.path), c.after_drive) << c.path;
  }
}

}  // namespace
