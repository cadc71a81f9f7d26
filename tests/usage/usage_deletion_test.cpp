// Delete Data: the backup that holds the records that stay while "Ok To
// Delete?" waits, No leaving everything as it was, Yes putting the
// backups in the logs' places (event logs too, a log that loses every
// record keeping its header), the counts shown afterwards, the number of
// the signed-on user's open record moved with it, the logs left alone
// when a backup or a log cannot be opened, and a second program appending
// to the log during the deletion losing nothing.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/user_file.h"
#include "platform/crt.h"
#include "usage/usage_deletion.h"
#include "platform/dos.h"
#include "report_fixture.h"
#include "support/file_size_limit.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "usagelog/event_log.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_records.h"

namespace {

using kvtest::AppRun;
using kvtest::Bytes;
using kvtest::key_of;
using kvtest::operator+;

// Deletes records from logs built out of known runs and compares the files byte for byte with logs
// built from the runs that should stay. Most tests go through the program with keys; two call
// finish_deletion directly on a Deletion filled in by hand, to fail at a chosen step. The fixture
// selects the user ANN for deletion, who owns the first and third record here, so BOB's and CARL's
// are left unless a test changes the criteria. These build on the previous ones, so a test that
// loops over cases has to set back what an earlier case changed.
const std::vector<AppRun> FOUR = {
    {"ALPHA", "ANN", "Editor", 2026, 3, 2, 9, 0, 30},
    {"ALPHA", "BOB", "Editor", 2026, 3, 2, 10, 0, 30},
    {"BETA", "ANN", "Compiler", 2026, 3, 3, 11, 0, 30},
    {"BETA", "CARL", "Compiler", 2026, 3, 4, 12, 0, 30},
};

class UsageDeletion : public kvtest::ReportTest {
 protected:
  // The selection of ANN comes after the base set-up, so it is the starting point of every test in
  // this class.
  void SetUp() override {
    ReportTest::SetUp();
    delete_user("ANN");
  }
  // Selects records by an exact user name. The user has to be the primary key, as the text is
  // compared with that key's field. The date range is not touched, so one set earlier still
  // applies.
  void delete_user(const std::string& name) {
    criteria([&](kv::ReportSettings& s) {
      s.primary_key = kv::SORT_USER;
      s.secondary_key = kv::SORT_NONE;
      s.criteria_operator = kv::FIND_EQUAL;
      kv::set_text(s.criteria_text, name);
    });
  }
  static Bytes log_of(const std::vector<AppRun>& runs) { return kvtest::usage_log_of(runs); }
  std::vector<kv::UsageRecord> records_of(const std::string& name) const {
    const Bytes bytes = host_bytes(name);
    std::vector<kv::UsageRecord> out;
    // Records start behind the 6-byte header. A remainder shorter than a whole record is not
    // decoded, and a file with nothing but a header gives an empty list.
    for (size_t at = 6; at + kv::USAGE_RECORD_SIZE <= bytes.size(); at += kv::USAGE_RECORD_SIZE) {
      out.push_back(kv::decode<kv::UsageRecord>(std::span<const uint8_t>(bytes).subspan(at).first<kv::USAGE_RECORD_SIZE>()));
    }
    return out;
  }
};

TEST_F(UsageDeletion, TheBackupHoldsTheRecordsThatStayWhileTheQuestionWaits) {
  write_log("USAGE.LOG", FOUR);
  // No answer is given, so the run stops at the question and the files can be examined in that
  // state.
  const kvtest::UsageRun run = deletion({});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("2 Records Found To Delete.")) << screen();
  EXPECT_TRUE(shows("Ok To Delete?"));
  EXPECT_EQ(host_bytes(kv_file("USAGE.BAK")), log_of({FOUR[1], FOUR[3]}));
  EXPECT_EQ(host_bytes(kv_file("USAGE.LOG")), log_of(FOUR)) << "the log stays as it is until Yes";
}

TEST_F(UsageDeletion, NoLeavesTheLogAndNoBackup) {
  write_log("USAGE.LOG", FOUR);
  const kvtest::UsageRun run = deletion({key_of('n')});
  ASSERT_TRUE(run.waiting);
  EXPECT_FALSE(host_exists(kv_file("USAGE.BAK")));
  EXPECT_EQ(host_bytes(kv_file("USAGE.LOG")), log_of(FOUR));
  EXPECT_TRUE(shows("D E L E T E   D A T A")) << screen();
}

TEST_F(UsageDeletion, YesPutsTheBackupInTheLogsPlaceAndShowsTheNewCount) {
  struct Case {
    std::string label;
    std::function<void(kv::ReportSettings&)> change;
    std::vector<AppRun> left;
  };
  const std::vector<Case> cases = {
      {"one user", [](kv::ReportSettings&) {}, {FOUR[1], FOUR[3]}},
      {"a user name that begins so", [](kv::ReportSettings& s) {
         // The small b finds BOB, so capitals make no difference. The other three records stay.
         s.criteria_operator = kv::FIND_BEGINS_WITH;
         kv::set_text(s.criteria_text, "b");
       },
       {FOUR[0], FOUR[2], FOUR[3]}},
      {"the date range alone with All Records", [](kv::ReportSettings& s) {
         // With all records selected the name ANN no longer counts and the start date decides: the
         // two runs of 2 March lie before it and stay, those of 3 and 4 March go.
         s.criteria_operator = kv::FIND_ALL;
         s.range_start = kv::pack_dos_date(2026, 3, 3);
       },
       {FOUR[0], FOUR[1]}},
      {"every record: the header alone", [](kv::ReportSettings& s) { s.primary_key = kv::SORT_DATE; }, {}},
  };
  for (const Case& c : cases) {
    restart();
    write_log("USAGE.LOG", FOUR);
    // Sets back the operator and the name that the case before may have changed.
    delete_user("ANN");
    // Undoes the start date of an earlier case. The last case would otherwise keep the two runs
    // before 3 March instead of losing all four. 1 January 1980 is the earliest date DOS can
    // express.
    criteria([](kv::ReportSettings& s) { s.range_start = kv::pack_dos_date(1980, 1, 1); });
    criteria(c.change);
    const kvtest::UsageRun run = deletion({key_of('y')});
    ASSERT_TRUE(run.waiting) << c.label;
    EXPECT_EQ(host_bytes(kv_file("USAGE.LOG")), log_of(c.left)) << c.label;
    EXPECT_FALSE(host_exists(kv_file("USAGE.BAK"))) << c.label;
    const int counts = row_of("Number Of Records:");
    ASSERT_GE(counts, 0) << c.label << "\n" << screen();
    // The blanks on both sides keep a 2 from being found inside a larger number such as 12.
    EXPECT_NE(row(counts).find(" " + std::to_string(c.left.size()) + " "), std::string::npos) << c.label << "\n"
                                                                                               << row(counts);
  }
  // Looks at the log of the last case, which lost all its records.
  EXPECT_EQ(host_size(kv_file("USAGE.LOG")), 6) << "nothing but its header";
}

TEST_F(UsageDeletion, AnEventLogKeepsItsRecordsAsTheyWere) {
  write_log("USAGE.LOG", FOUR);
  Bytes events;
  const std::vector<std::pair<std::string, uint16_t>> people = {{"ANN", kv::EVENT_USER_LOG_ON},
                                                                 {"BOB", kv::EVENT_USER_LOG_ON},
                                                                 {"ANN", kv::EVENT_LOG_OFF}};
  std::vector<Bytes> kept;
  for (const auto& [name, code] : people) {
    kv::EventRecord e;
    kv::set_text(e.project_id, "ALPHA");
    kv::set_text(e.user_name, name);
    e.event_code = code;
    e.event_date = kv::pack_dos_date(2026, 3, 2);
    events = kvtest::concat(events, kvtest::record_bytes(e));
    // Both of ANN's events are to go, whatever their code, which leaves BOB's as the single
    // expected record.
    if (name != "ANN") kept.push_back(kvtest::record_bytes(e));
  }
  write_host_bytes(kv_file("LOGINOUT.LOG"), kvtest::current_log(events));
  // The list: LOGINOUT first; Space selects it, F2 goes on.
  const kvtest::UsageRun run =
      run_usage({key_of('b'), kvtest::SPACE, kvtest::F2, kvtest::F2}, {key_of('y')}, 5'000'000);
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(host_bytes(kv_file("LOGINOUT.LOG")), kvtest::current_log(kept[0]));
  EXPECT_EQ(host_bytes(kv_file("USAGE.LOG")), log_of(FOUR)) << "not selected";
}

// The signed-on user's open record was number 4; two records before it go.
TEST_F(UsageDeletion, TheOpenRecordOfTheSignedOnUserMovesWithIt) {
  struct Case {
    std::string user;
    uint32_t before, after;
  };
  // ANN's records are numbers 1 and 3. Number 4 has both before it and becomes 2, and 9, beyond
  // the end of the log, still drops by two to 7. A number whose own record is deleted becomes 0: 4
  // for CARL and 1 for ANN.
  for (const Case& c : std::vector<Case>{{"ANN", 4, 2}, {"CARL", 4, 0}, {"ANN", 1, 0}, {"ANN", 9, 7}}) {
    restart();
    write_log("USAGE.LOG", FOUR);
    delete_user(c.user);
    kv::UserRecord u = kv::default_user_record(0, 0);
    u.usage_record_number = c.before;
    ASSERT_EQ(kv::write_user_record("C:", "\\KV", u), 1);
    deletion({key_of('y'), kvtest::F10});
    kv::UserRecord saved = kv::default_user_record(0, 0);
    ASSERT_EQ(kv::read_user_record("C:", "\\KV", saved), 1);
    EXPECT_EQ(saved.usage_record_number, c.after) << c.user << " " << c.before;
  }
}

TEST_F(UsageDeletion, ALogOrBackupThatCannotBeOpenedLeavesEveryLogAsItWas) {
  drive_c.mkdir("DATA");
  // The logs get a directory of their own, so that it can be made read-only while the program
  // directory C:\KV stays writable.
  set_environment({{"KVDAT", "C:\\DATA"}});
  ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  write_host_bytes("DATA/USAGE.LOG", log_of(FOUR));
  // A read-only log: its records cannot be taken out of it.
  std::filesystem::permissions(drive_c / "DATA/USAGE.LOG", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  kvtest::UsageRun run = deletion({key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("Could Not Open Input File")) << screen();
  EXPECT_FALSE(host_exists("DATA/USAGE.BAK"));
  EXPECT_EQ(host_bytes("DATA/USAGE.LOG"), log_of(FOUR));

  // A read-only data directory: no backup can be made there.
  std::filesystem::permissions(drive_c / "DATA/USAGE.LOG", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  // The log itself is writable again by now, so creating the backup is the one step that the
  // directory's permissions prevent.
  std::filesystem::permissions(drive_c / "DATA", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  run = deletion({key_of('y')});
  // Write permission is given back before the assertions, since a failing ASSERT leaves the test
  // at once and the directory would stay read-only.
  std::filesystem::permissions(drive_c / "DATA", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("Could Not Open Output File")) << screen();
  EXPECT_EQ(host_bytes("DATA/USAGE.LOG"), log_of(FOUR));
}

// The copy made after Yes cannot be written (here: the folder has become
// read-only): the log stays as it was, no backup is left, "Error on Write".
TEST_F(UsageDeletion, AReplacementThatFailsKeepsTheLog) {
  write_log("USAGE.LOG", FOUR);
  // Filled in as it stands when the question has been answered: the log is open, its four records
  // are counted and marked, and two of them are to go.
  kv::Deletion deletion;
  kv::DeletionLog& d = deletion.logs.emplace_back();
  d.name = "USAGE";
  d.log_path = "C:\\KV\\USAGE.LOG";
  d.backup_path = "C:\\KV\\USAGE.BAK";
  d.record_size = kv::USAGE_RECORD_SIZE;
  // Opened before the directory becomes read-only. From here on finish_deletion is responsible for
  // the handle and has to close it on failure too, which the last check confirms.
  d.log = static_cast<kv::DataHandle>(crt::open(d.log_path, crt::OPEN_RDWR | crt::OPEN_BINARY));
  ASSERT_GE(d.log, 0);
  d.measured = 4;
  // One flag for each measured record, in the order of the log; true means that the record is to
  // be deleted.
  d.removed = {true, false, true, false};
  d.deleted = 2;
  kv::ScrollList list;
  std::filesystem::permissions(drive_c / "KV", std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  const int result = kv::finish_deletion(list, true, deletion);
  std::filesystem::permissions(drive_c / "KV", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(result, 9);
  EXPECT_EQ(host_bytes(kv_file("USAGE.LOG")), log_of(FOUR));
  EXPECT_FALSE(host_exists(kv_file("USAGE.BAK")));
  // The total counts records that are really gone, so a failed replacement adds nothing to it.
  EXPECT_EQ(deletion.deleted_total, 0u);
  EXPECT_EQ(d.log, kv::CLOSED_HANDLE) << "the log is closed";
}

// Two logs; the second one's copy after Yes fails (it has lost a record
// since it was read): neither log is replaced, no backup is left.
TEST_F(UsageDeletion, AReplacementThatFailsForOneLogKeepsEveryLog) {
  write_log("USAGE.LOG", FOUR);
  write_log("OTHER.LOG", FOUR);
  kv::Deletion deletion;
  for (const std::string name : {"USAGE", "OTHER"}) {
    kv::DeletionLog& d = deletion.logs.emplace_back();
    d.name = name;
    d.log_path = "C:\\KV\\" + name + ".LOG";
    d.backup_path = "C:\\KV\\" + name + ".BAK";
    d.record_size = kv::USAGE_RECORD_SIZE;
    d.log = static_cast<kv::DataHandle>(crt::open(d.log_path, crt::OPEN_RDWR | crt::OPEN_BINARY));
    ASSERT_GE(d.log, 0);
    // OTHER.LOG has four records, but five are claimed, so its copy comes up one record short and
    // fails. The numbers for USAGE.LOG are right.
    d.measured = name == "OTHER" ? 5 : 4;
    d.removed = {true, false, true, false, false};
    // Cuts the five flags to four for USAGE, so that there is again one flag per measured record.
    d.removed.resize(d.measured);
    d.deleted = 2;
  }
  kv::ScrollList list;
  // USAGE comes first and its copy succeeds. It may still not replace its log until the copy for
  // OTHER is complete as well; replacing the logs one by one would have changed USAGE.LOG by now.
  EXPECT_EQ(kv::finish_deletion(list, true, deletion), 9);
  EXPECT_EQ(host_bytes(kv_file("USAGE.LOG")), log_of(FOUR)) << "the first log is kept too";
  EXPECT_EQ(host_bytes(kv_file("OTHER.LOG")), log_of(FOUR));
  EXPECT_FALSE(host_exists(kv_file("USAGE.BAK")));
  EXPECT_FALSE(host_exists(kv_file("OTHER.BAK")));
  EXPECT_EQ(deletion.deleted_total, 0u);
}

// A disk with no room for the backups: "Insufficient Disk Space.", every
// log as it was, no backup left.
TEST_F(UsageDeletion, AFullDiskKeepsEveryLog) {
  std::vector<AppRun> many(40, FOUR[1]);
  many.insert(many.end(), FOUR.begin(), FOUR.end());
  write_log("USAGE.LOG", FOUR);
  write_log("OTHER.LOG", many);
  // With 0 not even a header can be written. The second limit is 686 bytes: the backup of
  // USAGE.LOG with its 2 remaining records needs 142 and fits, while that of OTHER.LOG with 42
  // needs 2862 and does not. A finished backup has to be removed too when another one fails.
  for (const rlim_t limit : {rlim_t{0}, rlim_t{6 + 10 * 68}}) {
    restart();
    kvtest::UsageRun run;
    {
      const kvtest::FileSizeLimit full(limit);
      // Space selects the first log, Down and Space the second. No answer is sent, because the
      // message is expected before the question.
      run = run_usage({key_of('b'), kvtest::SPACE, kvtest::DOWN, kvtest::SPACE, kvtest::F2, kvtest::F2});
    }
    ASSERT_TRUE(run.waiting) << limit;
    EXPECT_TRUE(shows("Insufficient Disk Space.")) << limit << "\n" << screen();
    EXPECT_EQ(host_bytes(kv_file("USAGE.LOG")), log_of(FOUR)) << limit;
    EXPECT_EQ(host_bytes(kv_file("OTHER.LOG")), log_of(many)) << limit;
    EXPECT_FALSE(host_exists(kv_file("USAGE.BAK"))) << limit;
    EXPECT_FALSE(host_exists(kv_file("OTHER.BAK"))) << limit;
  }
}

// A second program appends usage records of its own (and ends each
// again) while ANN's are deleted: every one of its records is there
// afterwards, ended, and every record of the others.
TEST_F(UsageDeletion, ASecondProgramAppendingMeanwhileLosesNothing) {
  std::vector<AppRun> runs;
  for (int i = 0; i < 3000; ++i) {
    // Every third run is ANN's, which makes 1000 to delete and 2000 of BOB to keep.
    runs.push_back({"ALPHA", i % 3 == 0 ? "ANN" : "BOB", "Editor" + std::to_string(i), 2026, 3, 2, 9, 0, 30});
  }
  write_log("USAGE.LOG", runs);
  const std::string stop = drive_c / "stop";
  const std::string count_file = drive_c / "appended";
  // The second program is a child process with its own copy of the memory, so the user and
  // settings it puts in place below do not reach the parent. The two communicate through files on
  // the test drive.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kv::usage_log_state().data_directory = "C:\\KV";
    kv::config().log_on_flags = kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_USER_NAME | kv::LOG_ON_PROJECT_ID;
    kv::set_text(kv::user().user_name, "NEW");
    kv::set_text(kv::user().project_id, "GAMMA");
    int appended = 0;
    // The upper bound ends the child even if the parent never gets to write the stop file.
    while (::access(stop.c_str(), F_OK) != 0 && appended < 20000) {
      kv::DataHandle handle = kv::CLOSED_HANDLE;
      uint32_t number = 0;
      kv::set_text(kv::user().activity, "Run " + std::to_string(appended));
      kv::begin_usage_record(handle, std::to_string(appended), "Run " + std::to_string(appended), number);
      // Failures are reported through the exit code. _exit skips the clean-up of the test
      // framework and the fixture, which belongs to the parent.
      if (number == 0) _exit(1);
      // One minute passes between beginning and ending the record, hence the 60 seconds that the
      // parent expects below.
      clock->advance_ms(60'000);
      if (kv::end_usage_record(handle, number) != kv::USAGE_RECORD_ENDED) _exit(2);
      kv::close_handle(handle);
      ++appended;
    }
    FILE* out = std::fopen(count_file.c_str(), "w");
    std::fprintf(out, "%d", appended);
    // The file has to be closed explicitly, because _exit does not write out buffered output and
    // the count would be lost.
    std::fclose(out);
    _exit(0);
  }
  // Let the other program get going first.
  while (host_size(kv_file("USAGE.LOG")) < 6 + (3000 + 50) * 68) ::usleep(1000);
  const kvtest::UsageRun run = deletion({key_of('y')});
  // The child is told to stop after the deletion has returned, so it may append during the whole
  // of it, including the moment the log is replaced.
  drive_c.write("stop", "");
  int status = 0;
  // The count is read after the child has ended, when its file is complete. Waiting before the
  // checks on the run also means that a failure there leaves no child behind.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "1: a record not appended, 2: a record not ended";
  ASSERT_TRUE(run.waiting);
  const int appended = std::stoi(drive_c.read("appended"));

  std::set<std::string> commands;
  size_t others = 0;
  for (const kv::UsageRecord& r : records_of(kv_file("USAGE.LOG"))) {
    const std::string user = kv::text_of(r.user_name);
    EXPECT_NE(user, "ANN");
    if (user == "BOB") ++others;
    if (user != "NEW") continue;
    // Each command text is used once by the child, so insert() reports a repeated record. A lost
    // one makes the set smaller than the count the child wrote, which the comparison after the
    // loop detects.
    EXPECT_TRUE(commands.insert(kv::text_of(r.command)).second) << kv::text_of(r.command) << " twice";
    EXPECT_EQ(r.elapsed_seconds, 60u) << kv::text_of(r.command) << " ended";
  }
  EXPECT_EQ(others, 2000u);
  EXPECT_EQ(commands.size(), static_cast<size_t>(appended));
  EXPECT_GT(appended, 50);
}

}  // namespace
