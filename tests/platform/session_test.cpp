/*
 * Checks how the state one program leaves reaches the next: as a pc::Session taken from a machine,
 * as encoded bytes, and as a file shared between processes. The first tests run encode_session and
 * decode_session alone. The SessionMachine tests capture a session from one machine and apply it
 * to a freshly made one. The SessionFileTest tests then cover the file: locking, rewriting in
 * place, failed writes, and telling another writer's version from one's own. The hand-over test
 * starts a real program with posix_spawn. full_session and expect_same supply and compare the
 * sample that many of these tests share.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "platform/bios_data.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/session.h"
#include "platform/session_file.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

// A session with distinctive values, so that a field lost on the way shows up in expect_same. The
// cursor stands on the last of 25 rows, and cell 79, the right end of the top row, differs from
// the other 1999 so that a shifted screen is noticed.
pc::Session full_session() {
  pc::Session s;
  s.creator_pid = 4242;
  s.writer_pid = 77;
  s.write_serial = 9;
  s.current_drive = 3;
  s.directories[2] = "KV\\SUB";
  s.directories[3] = "DATA";
  s.keys = {0x2E63, 0x1C0D};
  s.break_disabled = true;
  s.insert_lock = true;
  s.leave_batch_loop = true;
  s.screen.valid = true;
  s.screen.cursor_column = 5;
  s.screen.cursor_row = 24;
  s.screen.cells.assign(80 * 25, 0x1F41);
  s.screen.cells[79] = 0x07FF;
  return s;
}

// Compares field by field with EXPECT, so one run reports every field that differs. A field added
// to the session needs its own line here, or the round-trip tests will not notice its loss.
void expect_same(const pc::Session& a, const pc::Session& b) {
  EXPECT_EQ(a.creator_pid, b.creator_pid);
  EXPECT_EQ(a.writer_pid, b.writer_pid);
  EXPECT_EQ(a.write_serial, b.write_serial);
  EXPECT_EQ(a.current_drive, b.current_drive);
  EXPECT_EQ(a.directories, b.directories);
  EXPECT_EQ(a.keys, b.keys);
  EXPECT_EQ(a.break_disabled, b.break_disabled);
  EXPECT_EQ(a.insert_lock, b.insert_lock);
  EXPECT_EQ(a.leave_batch_loop, b.leave_batch_loop);
  EXPECT_EQ(a.screen.valid, b.screen.valid);
  EXPECT_EQ(a.screen.cursor_column, b.screen.cursor_column);
  EXPECT_EQ(a.screen.cursor_row, b.screen.cursor_row);
  EXPECT_EQ(a.screen.cells, b.screen.cells);
}

TEST(Session, EveryFieldSurvivesTheFile) {
  pc::Session s = full_session();
  std::optional<pc::Session> back = pc::decode_session(pc::encode_session(s));
  ASSERT_TRUE(back);
  expect_same(*back, s);
}

// Bytes that are not a session of this layout are refused whole, never
// half taken.
TEST(Session, DamagedBytesAreNoSession) {
  const std::vector<uint8_t> good = pc::encode_session(full_session());
  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  // The offsets follow the encoded layout and must move with it: a 64-byte header, then two bytes
  // a cell. 2000 cells need 4000 bytes, so 64 + 1000 stops inside them. Drives count from 0, which
  // makes 25 the letter Z and 26 too many. The last directory is the four letters of DATA, so the
  // fifth byte from the end is its length.
  const Damage damages[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"header cut short", [](auto& b) { b.resize(40); }},
      {"wrong signature", [](auto& b) { b[0] = 'X'; }},
      {"drive past Z", [](auto& b) { b[20] = 26; }},
      {"sixteen keys", [](auto& b) { b[22] = 16; }},
      {"cells cut short", [](auto& b) { b.resize(64 + 1000); }},
      {"cell count not the screen's", [](auto& b) { b[62] = 0x10; }},
      {"a byte too many", [](auto& b) { b.push_back(0); }},
      {"directory past the end", [](auto& b) { b[b.size() - 5] = 200; }},
  };
  for (const Damage& d : damages) {
    // Each case damages its own copy, so a refusal comes from that one change alone.
    std::vector<uint8_t> bytes = good;
    d.apply(bytes);
    EXPECT_FALSE(pc::decode_session(bytes)) << d.what;
  }
}

class SessionMachine : public kvtest::MachineTest {
 protected:
  // The directories are made on the host before remap, so the drives already hold them when a test
  // changes into them.
  void SetUp() override {
    MachineTest::SetUp();
    drive_c.mkdir("KV/SUB");
    drive_d.mkdir("DATA");
    remap();
  }
  // A fresh machine with the same drives, as the next program gets.
  void remap() {
    // The settings belong to the machine they are given to, so the new machine has to exist first.
    make_machine(pc::MachineProfile{});
    dos::Settings settings;
    settings.drives['C'] = drive_c.path();
    settings.drives['D'] = drive_d.path();
    machine->set_dos_settings(settings);
  }
  kvtest::TempDir drive_d;
};

// What one program leaves is what the next one finds: drive, directories,
// keys typed ahead, the Insert lock and the screen.
TEST_F(SessionMachine, TheNextMachineFindsWhatTheLastOneLeft) {
  ASSERT_EQ(dos::change_directory("C:\\KV\\SUB"), dos::kOk);
  ASSERT_EQ(dos::change_directory("D:\\DATA"), dos::kOk);
  // select_drive counts from 0, so 3 is D. Changing the directory on D: above did not make it the
  // current drive.
  dos::select_drive(3);
  machine->push_key(0x2E63);
  machine->push_key(0x1C0D);
  // Bit 7 of the BIOS shift flags is the Insert lock.
  machine->memory.write8(pc::bda::kShiftFlags, 0x80);
  uint32_t screen = pc::linear_address(pc::make_far(machine->video_segment(), machine->display_offset()));
  // Cell 81 of an 80-column screen is row 1, column 1, at two bytes a cell. The low byte 0x58 is
  // the letter X and the high byte 0x4E its attribute, which are read back separately below.
  machine->memory.write16(screen + 2 * 81, 0x4E58);
  machine->memory.write8(pc::bda::kCursorPositions, 7);
  machine->memory.write8(pc::bda::kCursorPositions + 1, 3);
  pc::Session s;
  pc::capture_session(*machine, s, pc::SessionParts::All, true);
  // The session goes through its bytes here, so a value that the encoding dropped would be missed
  // on the next machine.
  std::optional<pc::Session> stored = pc::decode_session(pc::encode_session(s));
  ASSERT_TRUE(stored);

  remap();
  pc::apply_session(*machine, *stored, pc::SessionParts::All);
  EXPECT_EQ(dos::current_drive(), 3);
  std::string dir;
  // Unlike select_drive, current_directory counts drives from 1: 3 is C and 4 is D.
  dos::current_directory(3, dir);
  EXPECT_EQ(dir, "KV\\SUB");
  dos::current_directory(4, dir);
  EXPECT_EQ(dir, "DATA");
  EXPECT_EQ(machine->pop_key(), 0x2E63);
  EXPECT_EQ(machine->pop_key(), 0x1C0D);
  // Two keys went in, so a third pop must find the ring empty.
  EXPECT_FALSE(machine->pop_key());
  EXPECT_EQ(machine->memory.read8(pc::bda::kShiftFlags) & 0x80, 0x80);
  EXPECT_EQ(pc::screen_char(*machine, 1, 1), 'X');
  EXPECT_EQ(pc::screen_attribute(*machine, 1, 1), 0x4E);
  EXPECT_EQ(machine->cursor_column(), 7);
  EXPECT_EQ(machine->cursor_row(), 3);
}

TEST_F(SessionMachine, ADirectoryRemovedMeanwhileLeavesItsDriveAtTheRoot) {
  ASSERT_EQ(dos::change_directory("C:\\KV\\SUB"), dos::kOk);
  pc::Session s;
  pc::capture_session(*machine, s, pc::SessionParts::Machine, false);
  std::filesystem::remove_all(drive_c / "KV");
  remap();
  pc::apply_session(*machine, s, pc::SessionParts::Machine);
  // Starts with a text that is not a directory, so the empty result shows that the call really
  // answered with the root.
  std::string dir = "unchanged";
  dos::current_directory(3, dir);
  EXPECT_EQ(dir, "");
}

// A screen the terminal does not show is no screen to trust: the next
// program draws all of its own.
TEST_F(SessionMachine, AScreenNotShownIsNotPassedOn) {
  pc::Session s;
  pc::capture_session(*machine, s, pc::SessionParts::All, false);
  EXPECT_FALSE(s.screen.valid);
  EXPECT_TRUE(s.screen.cells.empty());
  uint32_t screen = pc::linear_address(pc::make_far(machine->video_segment(), machine->display_offset()));
  uint16_t before = machine->memory.read16(screen);
  s = full_session();
  s.screen.columns = 40;  // another mode's screen
  // 40 by 25 cells agree with the 40 columns, so the session is consistent in itself and only its
  // difference from the machine's own screen can keep it from being drawn.
  s.screen.cells.assign(40 * 25, 0x1F41);
  pc::apply_session(*machine, s, pc::SessionParts::All);
  EXPECT_EQ(machine->memory.read16(screen), before);
}

// A program that ends with its own Ctrl-Break handler still in place
// leaves the break disabled for the commands after it.
TEST_F(SessionMachine, ACtrlBreakHandlerLeftInPlaceDisablesTheBreak) {
  pc::Session s;
  pc::capture_session(*machine, s, pc::SessionParts::Program, false);
  EXPECT_FALSE(s.break_disabled);
  // Interrupt 0x1B is the one the BIOS raises for Ctrl-Break. The handler does nothing, because
  // its presence in the vector is what counts.
  machine->set_vector(0x1B, machine->register_host_handler([](pc::Registers&) {}));
  pc::capture_session(*machine, s, pc::SessionParts::Program, false);
  EXPECT_TRUE(s.break_disabled);
  // The machine parts alone leave the break state as it was.
  s.break_disabled = false;
  // The handler is still in place, so a capture that covered the break state would turn the flag
  // back to true.
  pc::capture_session(*machine, s, pc::SessionParts::Machine, false);
  EXPECT_FALSE(s.break_disabled);
}

class SessionFileTest : public ::testing::Test {
 protected:
  kvtest::TempDir dir;
  // Built from dir, so it must stay declared after it: members are initialised in the order of
  // declaration.
  std::string path = dir / "session";
};

TEST_F(SessionFileTest, AWriteIsReadBackAndLeavesNoTemporaryFile) {
  pc::SessionFile file(path);
  pc::Session s = full_session();
  ASSERT_TRUE(file.write(s));
  // write stamps the caller's session with the writing process, replacing the 77 from
  // full_session. That is why s can be compared with what is read back.
  EXPECT_EQ(s.writer_pid, static_cast<uint32_t>(getpid()));
  // A second object has nothing from the write in memory, so what it returns comes from the file.
  pc::SessionFile reader(path);
  std::optional<pc::Session> back = reader.read();
  ASSERT_TRUE(back);
  expect_same(*back, s);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(SessionFileTest, AWriteChangesTheFileInPlaceAndLeavesNoTailOfALongerOne) {
  pc::SessionFile file(path);
  pc::Session s = full_session();
  ASSERT_TRUE(file.write(s));
  struct stat first{};
  ASSERT_EQ(stat(path.c_str(), &first), 0);
  pc::Session shorter = s;
  shorter.screen = pc::SessionScreen{};
  shorter.directories = {};
  ASSERT_TRUE(file.write(shorter));
  struct stat second{};
  ASSERT_EQ(stat(path.c_str(), &second), 0);
  EXPECT_EQ(second.st_ino, first.st_ino) << "the same file, not a new one renamed over it";
  EXPECT_EQ(second.st_size, static_cast<off_t>(pc::encode_session(shorter).size()));
  std::optional<pc::Session> back = pc::SessionFile(path).read();
  ASSERT_TRUE(back);
  expect_same(*back, shorter);
}

// A reader takes the session only once a writer's one write is complete.
TEST_F(SessionFileTest, AReaderWaitsWhileAWriterHoldsTheFile) {
  pc::SessionFile file(path);
  pc::Session s = full_session();
  ASSERT_TRUE(file.write(s));
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // An open-file-description lock belongs to this descriptor's open file, so it holds back a
  // reader thread in the same process, which an ordinary per-process lock would not. Such locks
  // require l_pid to be zero, and a zero start and length cover the whole file; the braces set all
  // three.
  struct flock l{};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &l), 0);
  // Half a session is on the disk while the writer holds the lock.
  ASSERT_EQ(::ftruncate(fd, 10), 0);
  std::atomic<bool> done{false};
  std::optional<pc::Session> seen;
  std::thread reader([&] {
    seen = pc::SessionFile(path).read();
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(done) << "the reader did not wait";
  std::vector<uint8_t> bytes = pc::encode_session(s);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  l.l_type = F_UNLCK;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &l), 0);
  // seen is a plain variable written by the thread, so it may be looked at only after the join.
  // done is atomic because it is read while the thread runs.
  reader.join();
  ::close(fd);
  ASSERT_TRUE(seen) << "the whole session, once written";
  expect_same(*seen, s);
}

// A session that needs more room than the disk has fails to be written
// and leaves the one before whole (here the file size limit stands in for
// the full disk).
TEST_F(SessionFileTest, AWriteThatFindsNoRoomLeavesTheSessionBeforeIt) {
  pc::SessionFile file(path);
  pc::Session small = full_session();
  small.screen = pc::SessionScreen{};
  ASSERT_TRUE(file.write(small));
  // The limit is set in a child process because it would otherwise stay in force for the tests
  // that follow.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ kills the process at the limit. Ignored, it lets the write fail with an
    // error that the code must handle.
    signal(SIGXFSZ, SIG_IGN);
    // 1000 bytes are too few for the big session, whose cells alone take 4000.
    rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    pc::Session big = full_session();
    // _exit skips the destructors and exit handlers the child inherited from the test program.
    // Code 0 means the write was refused, as wanted.
    _exit(pc::SessionFile(path).write(big) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write reported success";
  std::optional<pc::Session> back = pc::SessionFile(path).read();
  ASSERT_TRUE(back) << "the session before is still whole";
  expect_same(*back, small);
}

TEST_F(SessionFileTest, ALinkInThePlaceOfTheSessionIsNotWrittenThrough) {
  kvtest::TempDir elsewhere;
  elsewhere.write("victim", "keep");
  ASSERT_EQ(symlink((elsewhere / "victim").c_str(), path.c_str()), 0);
  pc::SessionFile file(path);
  pc::Session s = full_session();
  EXPECT_FALSE(file.write(s));
  EXPECT_EQ(elsewhere.read("victim"), "keep");
}

// Started from a Linux shell with keys typed ahead, a program that cannot
// hand its session to the interpreter says why and ends with code 1, not
// silently as if it had run.
TEST(SessionHandOver, AProgramThatCannotHandOverSaysWhyAndFails) {
  kvtest::TempDir dir;
  std::vector<std::string> environment;
  // Inherited values are left out so that the test's own surroundings cannot supply a session or
  // an interpreter, and so that TMPDIR appears once, naming a directory that does not exist.
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    if (entry.starts_with("KV_SESSION=") || entry.starts_with("KV_INTERPRETER=") || entry.starts_with("TMPDIR=")) {
      continue;
    }
    environment.push_back(entry);
  }
  environment.push_back("TMPDIR=" + (dir / "missing"));
  environment.push_back("KV_DRIVES=C=" + dir.path());
  std::vector<char*> envp;
  // The pointers lead into the strings themselves, so they are collected only after the last
  // push_back, which could have moved them.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = KV_EXEC_PROBE, what = "type", text = "MAIN\\r";
  char* argv[] = {program.data(), what.data(), text.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(dir.read("errors.txt").find("No session file can be made in " + (dir / "missing")), std::string::npos)
      << dir.read("errors.txt");
}

// The interpreter tells a session a program left from the one it wrote
// itself before starting the program.
TEST_F(SessionFileTest, OnlyAnotherWritersVersionCountsAsChanged) {
  pc::SessionFile file(path);
  pc::Session s = full_session();
  ASSERT_TRUE(file.write(s));
  EXPECT_FALSE(file.read_if_changed());

  pc::Session other = s;
  // Another process id makes this a different writer's version. It is written around the
  // SessionFile, which therefore has no record of it.
  other.writer_pid = s.writer_pid + 1;
  other.write_serial = 1;
  other.current_drive = 2;
  std::vector<uint8_t> bytes = pc::encode_session(other);
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the next read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  std::optional<pc::Session> changed = file.read_if_changed();
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->current_drive, 2);
  EXPECT_FALSE(file.read_if_changed()) << "the same version is not new twice";
}

TEST_F(SessionFileTest, ANewSessionLiesInTmpdirForItsOwnerOnly) {
  const char* saved = std::getenv("TMPDIR");
  // Copied, because setenv may invalidate the text that getenv pointed to.
  std::string before = saved ? saved : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  std::optional<pc::SessionFile> made = pc::SessionFile::create_temporary();
  // TMPDIR is put back before the first ASSERT, which would leave the function early and let the
  // changed value reach later tests.
  if (saved) {
    setenv("TMPDIR", before.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_TRUE(made);
  EXPECT_EQ(made->path().rfind(dir.path() + "/kv-session-", 0), 0u) << made->path();
  struct stat st{};
  ASSERT_EQ(stat(made->path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  made->remove();
  EXPECT_NE(stat(made->path().c_str(), &st), 0);
}

}  // namespace
