/*
 * Scans temporary host folders through the DOS layer and checks which entries reach the two linked
 * lists, a directory tree and a file list. A test fills a folder, sets the tree's current node or
 * the file list's flags, runs the scan, then compares names in list order. The tree's state
 * matters as well as the pattern: the current node takes the search mark, and files are listed
 * only while it is also the first visible node. The last test types keys during a scan to see
 * which ones end it.
 */
#include "toolkit/directory_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"

namespace {

// Scans of host folders seen through the DOS layer: C: on the fixture's
// folder, D: on a second one.
class ScanTest : public kvtest::MachineTest {
 protected:
  // The base setup must come first, because the machine and the folder for C: are used right after
  // it. The input state is reached through a free function and not through the fixture, so it is
  // reset before and after each test to keep keys from leaking between them.
  void SetUp() override {
    MachineTest::SetUp();
    kv::reset_input_state();
    dos::Settings settings;
    settings.drives['C'] = drive_c.path();
    settings.drives['D'] = drive_d.path();
    machine->set_dos_settings(settings);
    tree.flags = kv::LIST_TREE;
  }
  void TearDown() override { kv::reset_input_state(); }

  // The tree pane's root as its current node, the directory the file pane
  // shows (first_visible).
  kv::TreeNode* root(const char* name = "C:\\") {
    // Making one node both current and first visible is what opens a directory for file listing.
    // Tests that need a closed directory move only the current node afterwards.
    kv::TreeNode* node = kv::new_tree_node(name, tree, {}, 0);
    tree.current = tree.first_visible = node;
    return node;
  }

  // Scans for both lists. An empty search text means no search, and an empty context lets every
  // entry join.
  int scan(const std::string& pattern, int max_name = 27, std::string_view search = {},
           const kv::MayAddNode& context = {}) {
    return kv::scan_directory(pattern, add, &tree, files, context, max_name, search);
  }
  // Passing no tree makes this a scan for files alone: directories are ignored and no open node is
  // needed.
  int scan_files(const std::string& pattern, const kv::MayAddNode& context = {}) {
    return kv::scan_directory(pattern, add, nullptr, files, context, 27, {});
  }

  static std::vector<std::string> names(const kv::ScrollList& list, int skip = 0) {
    std::vector<std::string> out;
    for (const kv::TreeNode* n = list.head; n != nullptr; n = n->next) {
      if (skip-- > 0) continue;
      out.push_back(kv::node_name(*n));
    }
    return out;
  }

  // The scan creates nodes only through this callback, which just reorders the arguments for
  // new_tree_node.
  const kv::AddListNode add = [](std::string_view name, kv::ScrollList& list, const kv::MayAddNode& context,
                                 uint32_t size) { return kv::new_tree_node(name, list, context, size); };

  kvtest::TempDir drive_d;
  kv::ScrollList tree;
  kv::ScrollList files;
};

using Names = std::vector<std::string>;

TEST_F(ScanTest, ADirectoryScanAddsTheSubdirectoriesInNameOrder) {
  // Created out of order and in mixed case, so the sorted capital names must come from the scan.
  // With a limit of 5, GAMES and UTILS just fit while LONGNAME does not.
  drive_c.mkdir("UTILS");
  drive_c.mkdir("apps");
  drive_c.mkdir("GAMES");
  drive_c.mkdir("LONGNAME");
  drive_c.mkdir("not-8.3-folder");
  drive_c.write("RUN.EXE", "x");
  kv::TreeNode* top = root();
  EXPECT_EQ(scan("C:\\*.*", 5), 0);
  EXPECT_EQ(names(tree), (Names{"C:\\", "APPS", "GAMES", "UTILS"}))
      << "names longer than the limit and names DOS does not show are left out";
  for (const kv::TreeNode* n = top->next; n != nullptr; n = n->next) {
    EXPECT_EQ(n->depth, 1);
    EXPECT_EQ(n->size, 0u);
  }
  EXPECT_EQ(tree.current, top) << "the scan does not move the current node";
}

TEST_F(ScanTest, TheDotEntriesOfASubdirectoryAreSkipped) {
  drive_c.mkdir("KV/DATA");
  drive_c.mkdir("KV/HELP");
  // The node's name is only a label here; the pattern decides which folder is read.
  root("KV");
  EXPECT_EQ(scan("C:\\KV\\*.*"), 0);
  EXPECT_EQ(names(tree), (Names{"KV", "DATA", "HELP"}));
}

TEST_F(ScanTest, FilesOfTheOpenDirectoryGoToTheFileListPadded) {
  drive_c.write("ZAP.COM", "12345");
  drive_c.write("MENU.BAT", "@echo");
  drive_c.write("README.TXT", "text");
  drive_c.write("NOEXT", "x");
  drive_c.write("tool.exe", "1234567");
  drive_c.mkdir("SUB");
  root();
  EXPECT_EQ(scan("C:\\*.*"), 0);
  // The name is padded to 8 columns and a space follows, so the extension starts at column 10:
  // MENU gets 4 + 1 spaces before BAT. With no flags set, TXT files and names without an extension
  // are left out.
  EXPECT_EQ(names(files), (Names{"MENU     BAT", "TOOL     EXE", "ZAP      COM"}))
      << "programs only, in name order; the host's small letters come as DOS shows them";
  ASSERT_NE(files.head, nullptr);
  EXPECT_EQ(files.head->next->size, 7u);
  EXPECT_EQ(files.head->depth, 0);
  EXPECT_EQ(names(tree), (Names{"C:\\", "SUB"}));
}

TEST_F(ScanTest, FilesAreNotListedWhileTheCurrentNodeIsAnotherDirectory) {
  drive_c.write("SUB/RUN.EXE", "x");
  root();
  kv::TreeNode* sub = kv::new_tree_node("SUB", tree, {}, 0);
  // The first visible node is still the root, so SUB counts as not open and its program is not
  // listed.
  tree.current = sub;
  EXPECT_EQ(scan("C:\\SUB\\*.*"), 0);
  EXPECT_EQ(files.count, 0);
}

TEST_F(ScanTest, ASearchMarksTheDirectoryHoldingTheName) {
  drive_c.write("SUB/WP.EXE", "x");
  drive_c.write("SUB/WPX.EXE", "x");
  drive_c.write("OTHER/WPX.COM", "x");
  root();
  kv::TreeNode* sub = kv::new_tree_node("SUB", tree, {}, 0);
  kv::TreeNode* other = kv::new_tree_node("OTHER", tree, {}, 0);
  // The mark goes on the current node, so it has to match the folder in the pattern before each
  // scan. The name is compared whole and without its extension: "wp" finds WP.EXE but not WPX.COM.
  tree.current = other;
  EXPECT_EQ(scan("C:\\OTHER\\*.*", 27, "wp"), 0);
  EXPECT_EQ(other->flags & kv::NODE_HOLDS_MATCH, 0) << "WPX is no match for WP";
  tree.current = sub;
  EXPECT_EQ(scan("C:\\SUB\\*.*", 27, "wp"), 0);
  EXPECT_NE(sub->flags & kv::NODE_HOLDS_MATCH, 0) << "the case of the search name does not matter";
  EXPECT_EQ(files.count, 0) << "files of a directory that is not open are only searched";
}

struct ExtensionCase {
  uint16_t flags;
  Names expected;
};

TEST_F(ScanTest, TheFileListFlagsChooseTheExtensionsAndTheNameForm) {
  drive_d.write("LIST.TXT", "abc");
  drive_d.write("GO.BAT", "x");
  drive_d.write("RUN.EXE", "x");
  drive_d.write("USAGE.LOG", "x");
  drive_d.write("OLD.LOG.BAK", "x");
  // LIST_BAT_TXT replaces EXE with TXT, and LIST_LOG shows logs alone. OLD.LOG.BAK appears in no
  // row, as a name with two dots does not fit the DOS 8.3 form.
  const ExtensionCase cases[] = {
      {0, {"GO       BAT", "RUN      EXE"}},
      {kv::LIST_BAT_TXT, {"GO       BAT", "LIST     TXT"}},
      {kv::LIST_BAT_TXT | kv::LIST_NAMES_AS_FOUND, {"GO.BAT", "LIST.TXT"}},
      {kv::LIST_LOG, {"USAGE    LOG"}},
      {kv::LIST_LOG | kv::LIST_NAMES_AS_FOUND, {"USAGE.LOG"}},
  };
  for (const ExtensionCase& c : cases) {
    // A scan adds to what the list already holds, so the nodes of the previous row must go first.
    kv::free_list_nodes(files);
    files.flags = c.flags;
    EXPECT_EQ(scan_files("D:\\*.*"), 0);
    EXPECT_EQ(names(files), c.expected) << "flags " << c.flags;
  }
}

TEST_F(ScanTest, AFileScanIgnoresDirectoriesAndReadsReadOnlyFiles) {
  drive_d.mkdir("TOOLS.EXE");
  drive_d.write("LOCKED.EXE", "x");
  // Without the owner's write bit DOS sees the file as read-only, and the scan must still find it.
  chmod((drive_d / "LOCKED.EXE").c_str(), 0444);
  EXPECT_EQ(scan_files("D:\\*.*"), 0);
  EXPECT_EQ(names(files), (Names{"LOCKED   EXE"}));
}

TEST_F(ScanTest, AMissingDirectoryEndsTheScanWithNothing) {
  root();
  // The result is 0 here too, so a caller cannot tell a missing folder or an unmapped drive from
  // an empty one.
  EXPECT_EQ(scan("C:\\NOWHERE\\*.*"), 0);
  EXPECT_EQ(scan_files("Q:\\*.*"), 0);
  EXPECT_EQ(tree.count, 1);
  EXPECT_EQ(files.count, 0);
}

TEST_F(ScanTest, TheContextDecidesWhatJoins) {
  drive_d.write("A.EXE", "x");
  drive_d.write("B.EXE", "xx");
  drive_d.write("C.EXE", "xxx");
  // The context sees the node with its size already filled in, and returning 0 keeps it out:
  // B.EXE, with 2 bytes, is dropped.
  EXPECT_EQ(scan_files("D:\\*.*", [](kv::TreeNode& n) { return n.size != 2 ? 1 : 0; }), 0);
  EXPECT_EQ(names(files), (Names{"A        EXE", "C        EXE"}));
}

struct StopCase {
  uint16_t flags;
  uint16_t key;
  uint16_t result;  // 0: the key was dropped and the scan ran to its end
};

// A key typed while the third entry is being added.
TEST_F(ScanTest, NavigationKeysStopAFileScan) {
  for (const char* name : {"A.EXE", "B.EXE", "C.EXE", "D.EXE", "E.EXE"}) drive_d.write(name, "x");
  const StopCase cases[] = {
      {kv::LIST_SCAN_STOPS_UP, kv::KEY_PGDN, kv::KEY_PGDN},
      {kv::LIST_SCAN_STOPS_UP, kv::KEY_PGUP, kv::KEY_PGUP},
      {kv::LIST_SCAN_STOPS_UP, kv::KEY_UP, kv::KEY_UP},
      {kv::LIST_SCAN_STOPS_UP, kv::KEY_DOWN, 0},
      {kv::LIST_SCAN_STOPS_DOWN, kv::KEY_DOWN, kv::KEY_DOWN},
      {kv::LIST_SCAN_STOPS_DOWN, kv::KEY_UP, 0},
      {kv::LIST_SCAN_STOPS_DOWN, 0x1E61, 0},  // 'a'
      {0, kv::KEY_PGDN, 0},
  };
  for (const StopCase& c : cases) {
    kv::free_list_nodes(files);
    files.flags = c.flags;
    int added = 0;
    // Typing from inside the context callback places the key at an exact point of the scan,
    // without timing. A stopping key therefore leaves 3 of the 5 files, the third included.
    auto type_on_third = [&](kv::TreeNode&) {
      if (++added == 3) machine->push_key(c.key);
      return 1;
    };
    EXPECT_EQ(scan_files("D:\\*.*", type_on_third), c.result) << "flags " << c.flags << " key " << c.key;
    EXPECT_EQ(files.count, c.result != 0 ? 3 : 5) << "the entries added so far stay";
    // A scan with a stop flag consumes the key even when it does not stop for it, while one
    // without flags leaves it queued. The loop below drains that key, or it would disturb the next
    // row.
    EXPECT_EQ(machine->keys_waiting(), c.flags != 0 ? 0u : 1u) << "only a scan that looks reads the key";
    while (machine->keys_waiting() > 0) kv::read_key();
  }
  EXPECT_EQ(kv::input_state().ascii_only_keys, 0) << "the scan reads keys as the polls do";
}

}  // namespace
