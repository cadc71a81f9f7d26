// Name resolution without folder scans: another program's create, delete
// and rename seen at the very next DOS call, which host name shows when
// several stand for one DOS name, the layer's own changes keeping what a
// scan learnt, and the store that shares it with the next program.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "dos_test_support.h"
#include "platform/dos_state.h"
#include "platform/folder_store.h"

namespace {

using kvtest::DosTest;

// The hour matters to the tests that count scans: a scan of a folder changed just now is not
// relied on, and the next miss would scan again. It also makes a later change stand out, since
// that brings the folder's time back to the present.
void age_folder(const std::string& folder) {
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// Runs `change` in a child process, as another program would change the
// folder, and waits for it to end.
void in_another_process(const std::function<void()>& change) {
  // The child leaves by _exit, so it neither runs the test program's exit handlers nor writes out
  // buffers it shares with the parent. A change that fails must call _exit(1) itself, because only
  // the exit status comes back. Waiting for the child ensures that the change is complete before
  // the next DOS call.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    change();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The names a whole-folder search shows, in its order.
std::vector<std::string> listed(const std::string& pattern) {
  // Asks for all but volume labels, so directories and the dot entries are included. The final
  // code is not checked: an empty list can mean no match or a missing folder.
  std::vector<std::string> names;
  dos::FindData dta;
  for (uint16_t e = dos::find_first(pattern, 0x37, dta); e == dos::kOk; e = dos::find_next(dta)) {
    names.emplace_back(dta.name.data());
  }
  return names;
}

// The count belongs to the current kernel and starts at 0 with a new one. Tests compare it either
// with an earlier value or with the number of scans since next_program().
uint64_t scans() { return dos::kernel_state().folders.scans(); }

enum class Op { Create, Remove, Rename };

// One row: the files there at first, one change by another process, and what the next open must
// give. Each file is written with its own host name as content, so the content read tells which
// host file was opened.
struct ForeignChange {
  const char* what;
  std::vector<std::string> before;  // host files in DATA
  Op op;
  std::string name, to;             // host names
  std::string dos_path;             // what the next call opens
  // "<error 2>" is how dos_read shows that the file was not found.
  std::string expected;             // its content, or "<error n>"
};

// A renamed file keeps its content, so DATA\TO.TXT is expected to read "from.txt". Where two
// spellings share a DOS name, deleting the shown one must bring up the other and not an error. The
// rename to a long name leaves a file that DOS cannot see, so only the old name's absence can be
// checked.
const ForeignChange kForeignChanges[] = {
    {"create in upper case", {}, Op::Create, "NEW.TXT", "", "DATA\\NEW.TXT", "made"},
    {"create in lower case", {}, Op::Create, "new.txt", "", "DATA\\NEW.TXT", "made"},
    {"create in mixed case", {}, Op::Create, "New.Txt", "", "DATA\\NEW.TXT", "made"},
    {"delete in lower case", {"old.txt"}, Op::Remove, "old.txt", "", "DATA\\OLD.TXT", "<error 2>"},
    {"delete in upper case", {"OLD.TXT"}, Op::Remove, "OLD.TXT", "", "DATA\\OLD.TXT", "<error 2>"},
    {"delete in mixed case", {"Old.Txt"}, Op::Remove, "Old.Txt", "", "DATA\\OLD.TXT", "<error 2>"},
    {"delete of the shown one of two", {"OLD.TXT", "old.txt"}, Op::Remove, "OLD.TXT", "", "DATA\\OLD.TXT",
     "old.txt"},
    {"rename: the old name is gone", {"from.txt"}, Op::Rename, "from.txt", "to.txt", "DATA\\FROM.TXT", "<error 2>"},
    {"rename: the new name is there", {"from.txt"}, Op::Rename, "from.txt", "to.txt", "DATA\\TO.TXT", "from.txt"},
    {"rename in mixed case: old name", {"From.Txt"}, Op::Rename, "From.Txt", "To.Txt", "DATA\\FROM.TXT",
     "<error 2>"},
    {"rename in mixed case: new name", {"From.Txt"}, Op::Rename, "From.Txt", "To.Txt", "DATA\\TO.TXT", "From.Txt"},
    {"rename to a name that does not fit", {"from.txt"}, Op::Rename, "from.txt", "much-too-long.txt",
     "DATA\\FROM.TXT", "<error 2>"},
};

TEST_F(DosTest, AnotherProgramsCreateDeleteAndRenameShowAtTheVeryNextCall) {
  for (const ForeignChange& c : kForeignChanges) {
    SCOPED_TRACE(c.what);
    // The rows use the same folder, so each starts by removing what the last one left.
    std::filesystem::remove_all(host("data"));
    drive_c.mkdir("data");
    for (const std::string& name : c.before) drive_c.write("data/" + name, name);
    age_folder(host("data"));
    // Everything the folder holds is known and trusted before the change.
    EXPECT_EQ(open_error("DATA\\NOSUCH.TXT"), dos::kFileNotFound);
    // The list itself is not needed; the search, like the miss before it, makes the layer learn
    // the folder. The change below must then beat knowledge that looks settled.
    listed("DATA\\*.*");

    // Both paths are made before the fork. Only the rename uses the second; for the other rows it
    // names just the folder.
    const std::string from = host("data/" + c.name), to = host("data/" + c.to);
    in_another_process([&] {
      switch (c.op) {
        case Op::Create: {
          int fd = ::open(from.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          // A failure in the child must become an exit status, as a test assertion there would not
          // reach the parent.
          if (fd < 0 || ::write(fd, "made", 4) != 4) _exit(1);
          ::close(fd);
          break;
        }
        case Op::Remove:
          if (::unlink(from.c_str()) != 0) _exit(1);
          break;
        case Op::Rename:
          if (std::rename(from.c_str(), to.c_str()) != 0) _exit(1);
          break;
      }
    });
    // No DOS call comes between the change and this one, so nothing else could have refreshed what
    // was known.
    EXPECT_EQ(dos_read(c.dos_path), c.expected);
  }
}

// The same holds for searches: a listing already given once must not be served again after the
// folder has changed. The delete and the rename both happen before the next look, so one file
// vanishes and the other returns under its new name.
TEST_F(DosTest, ASearchAfterAnotherProgramsChangeListsTheFolderAsItIsNow) {
  drive_c.mkdir("data");
  drive_c.write("data/gone.txt", "x");
  drive_c.write("data/kept.txt", "x");
  age_folder(host("data"));
  EXPECT_EQ(listed("DATA\\*.TXT"), (std::vector<std::string>{"GONE.TXT", "KEPT.TXT"}));
  in_another_process([&] {
    if (::unlink(host("data/gone.txt").c_str()) != 0) _exit(1);
    if (std::rename(host("data/kept.txt").c_str(), host("data/Moved.Txt").c_str()) != 0) _exit(1);
  });
  EXPECT_EQ(listed("DATA\\*.TXT"), (std::vector<std::string>{"MOVED.TXT"}));
}

// The mode matters for names without an extension: with an execute bit the file shows as NAME.EXE.
struct HostFile {
  std::string name;
  std::string content;
  mode_t mode = 0644;
};

struct ShownCase {
  const char* what;
  std::vector<HostFile> files;
  std::string dos_name;
  std::string shown;  // content of the host file that shows
};

// The order of preference is all upper case, then all lower case, then byte order among mixed
// spellings. The form in upper case wins even where the file is a program: TOOL.EXE beats "tool",
// yet "tool" beats "tool.exe". In the last row "NOTES" is executable and so answers only to
// NOTES.EXE, which leaves "Notes" to show.
const ShownCase kShownCases[] = {
    {"upper case before lower case", {{"menu.dat", "lower"}, {"MENU.DAT", "upper!"}}, "MENU.DAT", "upper!"},
    {"lower case before mixed case", {{"Menu.dat", "mixed"}, {"menu.dat", "lower!"}}, "MENU.DAT", "lower!"},
    {"of mixed cases the first in byte order", {{"mENU.DAT", "second"}, {"Menu.dat", "first!"}}, "MENU.DAT",
     "first!"},
    {"the program file before NAME.EXE", {{"tool.exe", "named", 0644}, {"tool", "program!", 0755}}, "TOOL.EXE",
     "program!"},
    {"upper-case NAME.EXE before a lower-case program", {{"tool", "program", 0755}, {"TOOL.EXE", "named!"}},
     "TOOL.EXE", "named!"},
    {"a program does not show without its extension", {{"NOTES", "program", 0755}, {"Notes", "text!"}}, "NOTES",
     "text!"},
};

TEST_F(DosTest, OfSeveralHostNamesForOneDosNameUpperThenLowerThenByteOrderShows) {
  for (const ShownCase& c : kShownCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(host("data"));
    drive_c.mkdir("data");
    for (const HostFile& f : c.files) {
      drive_c.write("data/" + f.name, f.content);
      // Set for every file, so that the mode does not depend on the umask of whoever runs the
      // tests.
      host_chmod("data/" + f.name, f.mode);
    }
    // Opened by name (tried directly) and listed (from a scan, through a
    // pattern that matches the name alone): the same host file, told by
    // its size.
    EXPECT_EQ(dos_read("DATA\\" + c.dos_name), c.shown);
    std::string pattern = c.dos_name;
    // Turns the last character before the extension into '?': MENU.DAT becomes MEN?.DAT. NOTES has
    // no dot, so find gives npos, min brings that down to the length 5, and the result is NOTE?.
    // The wildcard makes this a search and not a lookup of one name.
    pattern[std::min(pattern.find('.'), pattern.size()) - 1] = '?';
    dos::FindData dta;
    ASSERT_EQ(dos::find_first("DATA\\" + pattern, 0x27, dta), dos::kOk);
    EXPECT_STREQ(dta.name.data(), c.dos_name.c_str());
    EXPECT_EQ(dta.size, c.shown.size());
    // However many host files share the name, the search must show it once.
    EXPECT_EQ(dos::find_next(dta), dos::kNoMoreFiles);
  }
}

// The miss and the listing make the folder known, and the scan count is noted. Then every kind of
// change by the layer itself follows, a mixed-case source and a directory made and removed again
// among them. Each one alters the folder on the host, so without carrying them into the cache the
// later miss and listing would need a new scan.
TEST_F(DosTest, TheLayersOwnChangesKeepWhatAScanLearnt) {
  drive_c.mkdir("data");
  for (const char* name : {"a.txt", "b.txt", "c.txt", "Mixed.Txt"}) drive_c.write(std::string("data/") + name, "x");
  age_folder(host("data"));
  EXPECT_EQ(open_error("DATA\\NOSUCH.TXT"), dos::kFileNotFound);
  listed("DATA\\*.*");
  const uint64_t known = scans();

  dos::close_file(create("DATA\\NEW.TXT"));
  ASSERT_EQ(dos::delete_file("DATA\\A.TXT"), dos::kOk);
  ASSERT_EQ(dos::rename_file("DATA\\B.TXT", "DATA\\RENAMED.TXT"), dos::kOk);
  ASSERT_EQ(dos::rename_file("DATA\\MIXED.TXT", "DATA\\PLAIN.TXT"), dos::kOk);
  ASSERT_EQ(dos::make_directory("DATA\\SUB"), dos::kOk);
  ASSERT_EQ(dos::make_directory("DATA\\TEMP"), dos::kOk);
  ASSERT_EQ(dos::remove_directory("DATA\\TEMP"), dos::kOk);

  EXPECT_EQ(open_error("DATA\\NOSUCH.TXT"), dos::kFileNotFound);
  EXPECT_EQ(open_error("DATA\\MIXED.TXT"), dos::kFileNotFound);
  EXPECT_EQ(listed("DATA\\*.*"),
            (std::vector<std::string>{".", "..", "C.TXT", "NEW.TXT", "PLAIN.TXT", "RENAMED.TXT", "SUB"}));
  EXPECT_EQ(scans(), known) << "the own changes were carried into what was known";

  // Another program's change right after ours is still seen.
  in_another_process([&] {
    int fd = ::open(host("data/Late.Txt").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) _exit(1);
    ::close(fd);
  });
  // The mixed-case spelling cannot be hit by trying upper or lower case, so the open succeeds only
  // if the foreign change is noticed and not taken for part of the layer's own.
  EXPECT_EQ(open_error("DATA\\LATE.TXT"), dos::kOk);
}

// Removing the known entry is not enough here: a second host file with the same DOS name was
// hidden behind it and must now take its place, for opening and for searching.
TEST_F(DosTest, DeletingTheShownOfTwoHostNamesShowsTheOther) {
  drive_c.mkdir("data");
  drive_c.write("data/MENU.DAT", "upper");
  drive_c.write("data/menu.dat", "lower");
  age_folder(host("data"));
  EXPECT_EQ(listed("DATA\\MENU.*"), std::vector<std::string>{"MENU.DAT"});
  ASSERT_EQ(dos::delete_file("DATA\\MENU.DAT"), dos::kOk);
  EXPECT_EQ(dos_read("DATA\\MENU.DAT"), "lower");
  dos::FindData dta;
  ASSERT_EQ(dos::find_first("DATA\\M*.*", 0x27, dta), dos::kOk);
  EXPECT_EQ(dta.size, 5u);
}

// A folder large enough to go into the store.
class SharedFolderTest : public DosTest {
 protected:
  // One mixed-case file is added to the many in lower case because only what a scan learnt can
  // lead to it. The folder is aged last, as every write before that moves its time forward again.
  void SetUp() override {
    DosTest::SetUp();
    drive_c.mkdir("big");
    for (size_t i = 0; i < dos::HostFolderCache::kStoredFolderEntries; ++i) {
      drive_c.write("big/f" + std::to_string(i) + ".dat", "x");
    }
    drive_c.write("big/Mixed.Txt", "mixed");
    age_folder(host("big"));
  }
  // A new program: a kernel of its own on the same store.
  void next_program() {
    // Nothing learnt in memory survives into the new kernel, so a lookup without a scan must have
    // got its answer from the store.
    remap([&](dos::Settings& s) { s.folder_store = store_path; });
  }

  kvtest::TempDir store_folder;
  // Uses store_folder, so it has to be declared after it: members are initialized in the order of
  // declaration.
  std::string store_path = store_folder / "folders";
};

// The first program scans once and leaves the result in the store; the second answers both a miss
// and a mixed-case name from it without a scan. After the second program's create, the third finds
// the store still valid. Only another process's rename makes it stale, and one scan then serves
// both lookups that follow.
TEST_F(SharedFolderTest, WhatAScanLearntServesTheNextProgramUntilAnotherChangesTheFolder) {
  next_program();
  EXPECT_EQ(open_error("BIG\\NOSUCH.TXT"), dos::kFileNotFound);
  EXPECT_EQ(scans(), 1u);

  next_program();
  EXPECT_EQ(open_error("BIG\\NOSUCH.TXT"), dos::kFileNotFound);
  EXPECT_EQ(dos_read("BIG\\MIXED.TXT"), "mixed");
  EXPECT_EQ(scans(), 0u) << "the store proved the name absent and found the mixed-case one";
  // This program's own change keeps the store up to date.
  dos::close_file(create("BIG\\NEW.TXT"));

  next_program();
  EXPECT_EQ(open_error("BIG\\NOSUCH.TXT"), dos::kFileNotFound);
  EXPECT_EQ(open_error("BIG\\NEW.TXT"), dos::kOk);
  EXPECT_EQ(scans(), 0u);
  in_another_process([&] {
    if (std::rename(host("big/Mixed.Txt").c_str(), host("big/Other.Txt").c_str()) != 0) _exit(1);
    // Long enough ago for the scan that follows to be trusted.
    age_folder(host("big"));
  });
  EXPECT_EQ(open_error("BIG\\MIXED.TXT"), dos::kFileNotFound);
  EXPECT_EQ(dos_read("BIG\\OTHER.TXT"), "mixed");
  EXPECT_EQ(scans(), 1u);
}

// The store also keeps the beginnings of the folder's names. If none fits the fixed start of a
// pattern, the search can end empty at once.
TEST_F(SharedFolderTest, ASearchForABeginningNoNameHasNeedsNoScan) {
  next_program();
  EXPECT_EQ(open_error("BIG\\NOSUCH.TXT"), dos::kFileNotFound);
  next_program();
  EXPECT_EQ(listed("BIG\\LOGO_*.PCX"), std::vector<std::string>{});
  EXPECT_EQ(listed("BIG\\Q*.*"), std::vector<std::string>{});
  EXPECT_EQ(scans(), 0u);
  // The create has to add its own beginning to the store, or the next program would take
  // LOGO_*.PCX for a search without matches and miss the new file.
  dos::close_file(create("BIG\\LOGO_1.PCX"));
  next_program();
  EXPECT_EQ(listed("BIG\\ZZ*.*"), std::vector<std::string>{});
  EXPECT_EQ(scans(), 0u);
  // A beginning that is present only says that a match is possible, so the folder is scanned now;
  // the search for MIX*.* uses that same scan.
  EXPECT_EQ(listed("BIG\\LOGO_*.PCX"), std::vector<std::string>{"LOGO_1.PCX"});
  EXPECT_EQ(listed("BIG\\MIX*.*"), std::vector<std::string>{"MIXED.TXT"});
  EXPECT_EQ(scans(), 1u) << "names that begin so are found in the folder's listing";
}

// The store only saves work, so a bad one must cost a scan and never an error or a wrong answer.
// The three contents are a short piece beginning with KVFOLD, a hundred equal letters and an empty
// file. After each, one program scans and writes the store, and the next one has to manage without
// scanning.
TEST_F(SharedFolderTest, AStoreThatIsDamagedOrOpenToOthersIsNotUsed) {
  next_program();
  EXPECT_EQ(open_error("BIG\\NOSUCH.TXT"), dos::kFileNotFound);
  // The inner block closes the stream, so the damaged bytes are on disk before the next program
  // looks at them.
  for (const std::string& damage : {std::string("KVFOLD\x1a\x01\xff\xff"), std::string(100, 'x'), std::string()}) {
    { std::ofstream(store_path, std::ios::binary | std::ios::trunc) << damage; }
    next_program();
    EXPECT_EQ(open_error("BIG\\NOSUCH.TXT"), dos::kFileNotFound);
    EXPECT_EQ(scans(), 1u) << "a damaged store is read again by a scan";
    next_program();
    EXPECT_EQ(open_error("BIG\\NOSUCH.TXT"), dos::kFileNotFound);
    EXPECT_EQ(scans(), 0u) << "and written anew";
  }
  // Only the mode changes here, while the content stays as the last program wrote it; the scan
  // that follows is therefore due to the permissions alone.
  ASSERT_EQ(chmod(store_path.c_str(), 0644), 0);
  next_program();
  EXPECT_EQ(open_error("BIG\\NOSUCH.TXT"), dos::kFileNotFound);
  EXPECT_EQ(scans(), 1u) << "a store others may read is not trusted";
}

// Encodes one folder with every kind of content and compares what comes back. The signature holds
// a negative number, so a sign lost on the way would show, and the second indirect entry carries
// the execute-bit flag that the first lacks.
TEST(FolderStoreBytes, ARecordComesBackAsWrittenAndTruncatedBytesAreRefused) {
  dos::StoredFolder f;
  f.folder = "/srv/kelvara/KV";
  f.summary.signature = {1, 2, 3, -4, 5};
  f.summary.indirect.push_back({"MIXED.TXT", "Mixed.Txt", dos::EntryKind::File, false});
  f.summary.indirect.push_back({"TOOL", "Tool", dos::EntryKind::File, true});
  f.summary.prefixes_known = true;
  f.summary.prefixes = {"F00", "KV", "MIX"};
  f.last_use = 7;
  std::vector<uint8_t> bytes = dos::encode_folder_store({f});
  auto back = dos::decode_folder_store(bytes);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ((*back)[0].folder, f.folder);
  EXPECT_EQ((*back)[0].summary.signature, f.summary.signature);
  ASSERT_EQ((*back)[0].summary.indirect.size(), 2u);
  EXPECT_EQ((*back)[0].summary.indirect[1].host_name, "Tool");
  EXPECT_TRUE((*back)[0].summary.indirect[1].named_by_execute_bit);
  EXPECT_EQ((*back)[0].summary.prefixes, f.summary.prefixes);
  // Prefixes out of order would make a search miss names: refused.
  std::swap(f.summary.prefixes[0], f.summary.prefixes[1]);
  // Swapping the first two gives KV, F00, MIX. The encoder writes them as they stand, so it is the
  // decoder that has to notice the order and refuse.
  EXPECT_FALSE(dos::decode_folder_store(dos::encode_folder_store({f})));
  std::swap(f.summary.prefixes[0], f.summary.prefixes[1]);
  // Every shorter length is tried, from no bytes to all but the last, so a cut inside any field
  // must be noticed. The full length is left out because it is the valid record decoded above.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(dos::decode_folder_store(std::span<const uint8_t>(bytes.data(), cut))) << cut;
  }
}

}  // namespace
