// The tree scan of a drive and the loading of the browser's tree pane:
// the order of the tree, the files of the start directory, the marks of a
// search, the limits of depth and path length, Esc, the indentation, and
// the cache written once and read back.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "maint/maintenance_state.h"
#include "maint/tree_cache.h"
#include "maint/tree_scan.h"
#include "toolkit/key_codes.h"

namespace {

using namespace kv;

// Each test creates folders on the host with make, loads them through load and compares the
// resulting lists as strings, so one assertion covers order, depth and flags together.
class TreeScanTest : public kvtest::BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    start_with_drives("D");
    tree.flags = LIST_TREE;
    tree.window = {2, 30, 22, 62};
  }
  // Loads drive D: as the browser does; the result of the load.
  int load(std::string_view start, std::string& search_name) {
    // open_tree_cache sets rebuild, and load_drive_tree gets it unchanged. The copy in rebuilt
    // lets a test tell a fresh scan (1) from a tree read back from the cache (0).
    TreeCacheFile cache;
    int rebuild = 0;
    std::string path;
    EXPECT_EQ(open_tree_cache(cache, 'D', rebuild, path), 1);
    rebuilt = rebuild;
    // The list outlives a load, so it is emptied first; otherwise a second load in one test could
    // show the files of the one before.
    free_list_nodes(files);
    return load_drive_tree('D', start, search_name, cache, tree, files, rebuild);
  }
  int load(std::string_view start = "") {
    std::string none;
    return load(start, none);
  }
  // "name/depth" of every node, in order.
  static std::string outline(const ScrollList& list) {
    std::string out;
    for (const TreeNode* n = list.head; n != nullptr; n = n->next) {
      if (!out.empty()) out += ' ';
      out += node_name(*n) + "/" + std::to_string(n->depth);
    }
    return out;
  }
  static std::string marked(const ScrollList& list) {
    std::string out;
    for (const TreeNode* n = list.head; n != nullptr; n = n->next) {
      // Only directories with the flag appear, in tree order, and the blank goes before every name
      // but the first.
      if ((n->flags & NODE_HOLDS_MATCH) != 0) out += (out.empty() ? "" : " ") + node_name(*n);
    }
    return out;
  }
  ScrollList tree;
  ScrollList files;
  // Stays -1 until the first load, which matches neither of the values a load is expected to
  // leave.
  int rebuilt = -1;
};

TEST_F(TreeScanTest, EveryDirectoryIsFollowedByItsSubdirectoriesInNameOrder) {
  for (const char* d : {"UTIL/WP/DOCS/", "UTIL/EDIT/", "GAMES/", "ARC/"}) make('D', d);
  make('D', "UTIL/WP/NOTES.TXT");
  EXPECT_EQ(load(), TREE_LOADED);
  EXPECT_EQ(rebuilt, 1);
  // UTIL is created first but comes after ARC and GAMES. Its own subtree follows it at once: EDIT,
  // then WP, then DOCS below WP at depth 3.
  EXPECT_EQ(outline(tree), "D:\\/0 ARC/1 GAMES/1 UTIL/1 EDIT/2 WP/2 DOCS/3");
  EXPECT_EQ(node_name(*tree.current), "D:\\");
  EXPECT_EQ(tree.indent, 3);
}

TEST_F(TreeScanTest, TheStartDirectoryIsCurrentAndItsFilesFillTheFilePane) {
  make('D', "UTIL/WP/WP.EXE");
  make('D', "UTIL/WP/SPELL.COM");
  make('D', "UTIL/WP/WP.TXT");
  make('D', "UTIL/EDIT.EXE");
  // The start is matched in lower case and with a backslash at both ends. Counting the root as 0
  // and UTIL as 1, WP has index 2.
  EXPECT_EQ(load("\\util\\wp\\"), TREE_LOADED);
  EXPECT_EQ(node_name(*tree.current), "WP");
  EXPECT_EQ(tree.current_index, 2);
  // Names are padded to eight characters and a blank before the extension. WP.TXT is left out as
  // no program, and EDIT.EXE because it lies in the parent directory.
  EXPECT_EQ(outline(files), "SPELL    COM/0 WP       EXE/0") << "the start directory's programs only";

  maintenance_state().tree_cache_drives = 0;  // scanned again
  EXPECT_EQ(load("UTIL\\NOPE"), TREE_START_MISSING);
  EXPECT_EQ(node_name(*tree.current), "D:\\") << "a missing start is the root";
}

TEST_F(TreeScanTest, ASearchMarksTheDirectoriesHoldingTheProgram) {
  make('D', "A/WP.EXE");
  make('D', "B/X/WP.BAT");
  make('D', "C/WP.TXT");   // not a program
  make('D', "D/WPX.EXE");  // another name
  std::string name = "wp file";
  EXPECT_EQ(load("", name), TREE_LOADED);
  EXPECT_EQ(name, "wp") << "cut at its first blank";
  // B is not marked although X below it is: the mark belongs to the directory that holds the file,
  // not to those above it.
  EXPECT_EQ(marked(tree), "A X");
  EXPECT_NE(tree.flags & LIST_SEARCH_MARKS, 0);
}

TEST_F(TreeScanTest, NoDirectoryDeeperThan27LevelsNorAPathLongerThan100IsListed) {
  std::string deep;
  // Names of one letter keep the path short: 27 levels take 3 + 27 * 2 = 57 characters, so here
  // the depth limit stops the scan and not the length limit.
  for (int level = 1; level <= 30; ++level) deep += "A/";
  make('D', deep);
  std::string wide = "LONG/";
  for (int level = 0; level < 12; ++level) wide += "ABCDEFGH/";
  make('D', wide);
  load();
  int deepest = 0;
  int longest = 0;
  for (const TreeNode* n = tree.head; n != nullptr; n = n->next) deepest = std::max(deepest, static_cast<int>(n->depth));
  std::string path;
  for (const TreeNode* n = tree.head; n != nullptr; n = n->next) {
    if (node_name(*n) == "ABCDEFGH") longest = std::max(longest, static_cast<int>(n->depth));
  }
  EXPECT_EQ(deepest, SCAN_DEPTH_LIMIT);
  // D:\LONG\ and ten names of eight make 96 characters; the next would pass 100.
  EXPECT_EQ(longest, 11);
  EXPECT_EQ(tree.indent, 1);
}

TEST_F(TreeScanTest, TheIndentShrinksWithTheDepthOfTheTree) {
  struct Case {
    int deepest;
    int indent;
  };
  // The cases sit on both sides of each step. An indent of 3 still holds at depth 5 (15 columns)
  // but not at 6 (18), and an indent of 2 holds at depth 8 (16) but not at 9 (18).
  for (const Case& c : {Case{0, 3}, Case{5, 3}, Case{6, 2}, Case{8, 2}, Case{9, 1}, Case{27, 1}}) {
    EXPECT_EQ(tree_indent(c.deepest, 31), c.indent) << "deepest " << c.deepest;
  }
}

TEST_F(TreeScanTest, EscAbandonsAPlainScanAndOnlyTheSearchOfASearchScan) {
  make('D', "A/WP.EXE");
  make('D', "B/");
  // The key is queued before the load starts, so the scan finds it already waiting.
  console->key(KEY_ESC, 0);
  EXPECT_EQ(load(), TREE_ABANDONED);

  maintenance_state().tree_cache_drives = 0;
  console->key(KEY_ESC, 0);
  std::string name = "WP";
  EXPECT_EQ(load("", name), TREE_LOADED);
  // The emptied name and the missing flag tell the caller that no search result exists, while the
  // tree itself is complete.
  EXPECT_EQ(name, "");
  EXPECT_EQ(outline(tree), "D:\\/0 A/1 B/1");
  EXPECT_EQ(tree.flags & LIST_SEARCH_MARKS, 0);
  EXPECT_NE(row(21).find("Search Aborted ... Finishing Load"), std::string::npos) << row(21);
}

TEST_F(TreeScanTest, TheCacheIsWrittenOnceAndGivesTheSameTreeBack) {
  for (const char* d : {"UTIL/WP/", "GAMES/"}) make('D', d);
  make('D', "UTIL/WP/WP.EXE");
  load("UTIL\\WP");
  const std::string scanned = outline(tree);
  EXPECT_FALSE(std::filesystem::exists(host_folder('D') + "/DDIRFILE.KV5")) << "it lives in the temporary directory";
  // One record for each directory: the root, GAMES, UTIL and WP. WP.EXE takes none.
  EXPECT_EQ(host_size("KV/DDIRFILE.KV5"), static_cast<long>(4 * TREE_CACHE_RECORD_SIZE));

  // Created after the cache was written, so its absence from the second outline shows that the
  // tree came from the cache.
  make('D', "NEW/");
  EXPECT_EQ(load("UTIL\\WP"), TREE_LOADED);
  EXPECT_EQ(rebuilt, 0);
  EXPECT_EQ(outline(tree), scanned);
  EXPECT_EQ(node_name(*tree.current), "WP");
  EXPECT_EQ(files.count, 0) << "the files are read when they are shown";
}

TEST_F(TreeScanTest, ACacheThatCannotBeWrittenAbandonsTheLoad) {
  for (const char* d : {"A/", "B/", "C/", "D/"}) make('D', d);
  // A write past the file size limit raises this signal, which ends the process by default. When
  // it is ignored, the write fails with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only one of the five records needed fits. Just the soft limit is lowered, so the process may
  // raise it again afterwards.
  small.rlim_cur = TREE_CACHE_RECORD_SIZE;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  int result = -1;
  // With no key waiting the load stays at its message, which is read from the screen before the
  // second load gets its Enter.
  const bool waited = !returns([&] { result = load(); });
  const std::string message = screen();
  maintenance_state().tree_cache_drives = 0;
  type_keys({KEY_ENTER});
  const bool returned = returns([&] { result = load(); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The checks follow the restored limit because a failing ASSERT leaves the test at once and
  // would pass the small limit on to later tests.
  EXPECT_TRUE(waited);
  EXPECT_NE(message.find("Cannot Write Temporary File."), std::string::npos) << message;
  ASSERT_TRUE(returned);
  EXPECT_EQ(result, TREE_ABANDONED);
}

}  // namespace
