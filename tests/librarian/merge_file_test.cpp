// The merge file: records of six lines, the counter of records read, the
// checks and the cleaning of each line, the error box and the ends of the
// program from inside a merge.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "librarian/librarian_messages.h"
#include "librarian/merge_file.h"
#include "librarian_fixture.h"
#include "platform/machine.h"

namespace {

// Keys as the BIOS gives them: the scan code in the high byte and the ASCII code in the low one.
constexpr uint16_t kEnterKey = 0x1C0D;
constexpr uint16_t kEscKey = 0x011B;

// Six lines of one record.
std::string entry(const std::string& exe, const std::string& f1, const std::string& f2, const std::string& program,
                  const std::string& category, const std::string& company, const std::string& eol = "\n") {
  // An empty field still gives its line end, so a record keeps its six lines whatever is left out.
  return exe + eol + f1 + eol + f2 + eol + program + eol + category + eol + company + eol;
}

// Runs merge_search_file on a real file and a real database. No keys are prepared beforehand:
// on_wait answers an error box when the program waits for a key, after keeping a copy of what the
// screen showed.
class MergeFileTest : public kvtest::LibrarianTest {
 protected:
  // What an error box showed when it waited, and the counter beside it.
  struct Box {
    std::vector<std::string> rows;  // rows 7 to 17, columns 18 to 60
    std::string counter;
  };

  // Merges a file as the command line does; each box is answered with `answer`.
  void merge(const std::string& content, uint16_t answer = kEnterKey) {
    drive_c.write("MERGE.LST", content);
    merge_named("MERGE.LST", answer);
  }
  void merge_named(const std::string& name, uint16_t answer = kEnterKey) {
    open_database();
    on_wait = [this, answer] {
      // The hook can be called again before the program has taken the answer. Without this test
      // the same box would be stored twice and a second key would be left over for the next one.
      if (machine->keys_waiting() != 0 || console->pending() != 0) return;
      Box box;
      for (int r = 7; r <= 17; ++r) box.rows.push_back(text(18, r, 43));
      box.counter = text(46, 22, 4);
      boxes.push_back(box);
      console->key(answer);
    };
    // The message stays open during the merge and is closed below. When the merge ends the
    // program, the exception passes over that close.
    kv::librarian_message(7, kv::MESSAGE_STAYS);
    kv::merge_search_file(name);
    kv::close_popup_window(kv::librarian_state().message_window);
  }

  std::vector<kv::SearchRecord> stored() {
    std::vector<kv::SearchRecord> out;
    kv::SearchRecordBytes r{};
    // Positions in the data file start at 1 and the first failed read ends the loop, so the
    // records come in the order they were added, not in a sort order.
    for (int32_t p = 1; isam::read_record(kv::SEARCH_DATA_FILE, p, r) == 0; ++p) {
      // Records lie scrambled in the file; subtracting undoes that and must come before the
      // decoding.
      kv::scramble_search_record(r, kv::SCRAMBLE_SUBTRACT, kv::SEARCH_RECORD_SIZE);
      out.push_back(kv::decode_search_record(r));
    }
    return out;
  }

  std::vector<Box> boxes;
};

TEST_F(MergeFileTest, TwelveLinesAddTwoRecordsAndAThirteenthOnlyMovesTheCounter) {
  // The bad names make boxes, which show the counter as it stands.
  const std::string twelve = entry("A.EXE", "", "", "Alpha", "A", "Maker") +
                             entry("TOOLONGNAME.EXE", "", "", "Beta", "W", "Maker");
  merge(twelve + "THIRTEENTH.LINE\n");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].counter, "   1") << "line 7";
  EXPECT_EQ(boxes[1].counter, "   2") << "line 13";
  const std::vector<kv::SearchRecord> records = stored();
  ASSERT_EQ(records.size(), 2u);
  // The name has 15 characters and the field keeps 12, so the cut falls just after the dot.
  EXPECT_EQ(kv::field_text(records[1].executable), "TOOLONGNAME.") << "an invalid name is still stored, cut";
}

TEST_F(MergeFileTest, CrLfAndLfLinesGiveTheSameRecords) {
  const auto file = [](const std::string& eol) {
    return entry("wp.exe", "wp.fil", "", "WordPerfect", "W", "WordPerfect Corp", eol) +
           entry("123.EXE", "", "", "Lotus 1-2-3", "S", "Lotus", eol);
  };
  merge(file("\r\n"));
  const std::vector<kv::SearchRecord> crlf = stored();
  // The second merge needs a new database; otherwise it would add to the first one and stored()
  // would give four records.
  kv::reset_search_state();
  std::filesystem::remove(drive_c / "FSEARCH.DAT");
  std::filesystem::remove(drive_c / "FSEARCH.IDX");
  merge(file("\n"));
  EXPECT_EQ(stored(), crlf);
  ASSERT_EQ(crlf.size(), 2u);
  EXPECT_EQ(kv::field_text(crlf[0].company), "WordPerfect Corp");
}

TEST_F(MergeFileTest, ARecordIsStoredAsAMergeMakesIt) {
  // Leading and trailing blanks are trimmed, but the tab is not a blank for this purpose: it stays
  // in its place and becomes a question mark.
  merge(entry("   lotus.com   ", "   lotus.com  ", "\tTAB.CFG", "  1-2-3  ", "g", "Lotus Development"));
  const std::vector<kv::SearchRecord> records = stored();
  ASSERT_EQ(records.size(), 1u);
  const kv::SearchRecord& r = records[0];
  EXPECT_EQ(r.flag, kv::SEARCH_FLAG_MERGED);
  EXPECT_EQ(kv::field_text(r.executable), "LOTUS.COM") << "trimmed and upper-cased";
  EXPECT_EQ(kv::field_text(r.filename1), "lotus.com") << "trimmed, case kept";
  EXPECT_EQ(kv::field_text(r.filename2), "?TAB.CFG") << "a byte outside 20h-7Eh";
  EXPECT_EQ(kv::field_text(r.program), "1-2-3");
  EXPECT_EQ(kv::field_text(r.category), "g") << "taken as it stands";
  EXPECT_EQ(r.end_byte, 0x0A);
  EXPECT_EQ(r.spare, ' ');
  // Blanks after each terminator, as the merge starts from 95 blanks.
  const kv::SearchRecordBytes b = kv::encode_search_record(r);
  // The executable starts at byte 1 and LOTUS.COM has 9 characters, so its terminator is byte 10
  // and byte 11 is the first one left blank.
  EXPECT_EQ(b[1 + 9], 0);
  EXPECT_EQ(b[1 + 10], ' ');
}

TEST_F(MergeFileTest, RequiredFieldsDecideWhichRecordsAreAdded) {
  merge(entry("A.EXE", "", "", "No category", "", "Maker") +  // added: the category is not required
        entry("B.EXE", "", "", "No company", "W", "   ") +    // skipped
        entry("", "", "", "No executable", "W", "Maker") +    // skipped
        entry("D.EXE", "", "", "", "W", "Maker") +            // skipped
        entry("E.EXE", "", "", "Last", "W", "Maker"));
  std::vector<std::string> programs;
  for (const kv::SearchRecord& r : stored()) programs.emplace_back(kv::field_text(r.program));
  EXPECT_EQ(programs, (std::vector<std::string>{"No category", "Last"}));
  // Skipped records are passed over without a message, and an empty file name is no error.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MergeFileTest, TheRestOfAnOverLongLineIsDroppedSoLaterRecordsKeepTheirPlaces) {
  // If the rest of the long line were read as further lines, the count of six would shift and the
  // second record would get its fields from the wrong lines.
  merge(entry("A.EXE", "", "", "Long" + std::string(200, 'x'), "W", "Maker") + entry("B.EXE", "", "", "Next", "W", "Co"));
  const std::vector<kv::SearchRecord> records = stored();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(kv::field_text(records[0].program), "Longxxxxxxxxxxxxxxxxxxx");
  EXPECT_EQ(kv::field_text(records[1].program), "Next");
  EXPECT_EQ(kv::field_text(records[1].company), "Co");
}

TEST_F(MergeFileTest, TheNameTestCountsDotsAndTheLengthsAroundThem) {
  struct Case {
    const char* name;
    int valid;
  };
  // Up to eight characters may stand before the dot and three after it, and there may be one dot
  // at most. Nine characters fail with a dot or without, while an empty name or nothing before the
  // dot passes.
  for (const Case& c : {Case{"WORDPERF.EXE", 1}, Case{"", 1}, Case{"README", 1}, Case{"A.B", 1}, Case{".EXE", 1},
                        Case{"WORDPERFE.EX", 0}, Case{"X.Y.Z", 0}, Case{"ABC.EXEC", 0}, Case{"ABCDEFGHI", 0}}) {
    EXPECT_EQ(kv::check_83_name(c.name), c.valid) << '"' << c.name << '"';
  }
}

TEST_F(MergeFileTest, TheErrorBoxNamesTheLineAndTheText) {
  merge(entry("A.EXE", "X.Y.Z", "", "Alpha", "A", "Maker"));
  ASSERT_EQ(boxes.size(), 1u);
  const std::vector<std::string>& rows = boxes[0].rows;
  // Five lines, the longest of 36 characters: rows 7 to 17, columns 18 to 60.
  EXPECT_EQ(rows[0], "\xC9" + std::string(41, '\xCD') + "\xBB");
  // The lines from column 21, the right edge at column 60.
  const auto line = [](std::string t) { return t + std::string(39 - t.size(), ' ') + "\xBA"; };
  EXPECT_EQ(rows[2].substr(3), line("Error from the Merge File:"));
  EXPECT_EQ(rows[3].substr(3), line("There was an invalid file name field"));
  EXPECT_EQ(rows[4].substr(3), line("Line number in merge file:  2"));
  EXPECT_EQ(rows[5].substr(3), line("Incorrect Filename:  X.Y.Z"));
  EXPECT_EQ(rows[6].substr(3), line("You may want to correct this later."));
  EXPECT_EQ(rows[8], "\xBA        Press Any Key To Continue        \xBA");
  EXPECT_EQ(rows[10], "\xC8" + std::string(41, '\xCD') + "\xBC");
  EXPECT_EQ(stored().size(), 1u) << "the record is stored all the same";
}

TEST_F(MergeFileTest, EscInAnErrorBoxEndsTheProgramWithTheDatabaseClosed) {
  const std::string file = entry("A.EXE", "", "", "Kept", "A", "Maker") + entry("BADNAME12.EXE", "", "", "Lost", "A", "M") +
                           entry("C.EXE", "", "", "Never read", "A", "Maker");
  // The end of the program reaches the test as a ProgramExit exception, so coming back from
  // merge() at all is the failure.
  try {
    merge(file, kEscKey);
    FAIL() << "the merge went on after Esc";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_EQ(kv::search_state().definition.data_file_number, -1) << "closed before the end";
  kv::reset_search_state();
  open_database();
  // The first record was added before the box came up. The box belongs to the first line of the
  // second record, so that record was not yet complete, and the third was not reached.
  EXPECT_EQ(isam::active_records(kv::SEARCH_DATA_FILE), 1);
}

TEST_F(MergeFileTest, AMissingMergeFileIsReportedAndEndsTheProgram) {
  std::string shown;
  try {
    open_database();
    // This hook keeps only row 13, where the message stands, and answers it with Enter. As in
    // merge_named, it does nothing while a key is still on its way.
    on_wait = [this, &shown] {
      if (machine->keys_waiting() != 0 || console->pending() != 0) return;
      shown = row(13);
      console->key(kEnterKey);
    };
    kv::librarian_message(7, kv::MESSAGE_STAYS);
    kv::merge_search_file("NOSUCH.LST");
    FAIL() << "the merge returned";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_NE(shown.find("The Merge file specified does not exist."), std::string::npos) << shown;
  EXPECT_EQ(kv::search_state().definition.data_file_number, -1);
}

TEST_F(MergeFileTest, AReadOnlyMergeFileIsMerged) {
  drive_c.write("MERGE.LST", entry("A.EXE", "", "", "Alpha", "A", "Maker"));
  ASSERT_EQ(chmod((drive_c / "MERGE.LST").c_str(), 0444), 0);
  // merge() would write the file again, so the merge is started by name. Opening the file for
  // writing as well would fail here, unless the tests run as root.
  merge_named("MERGE.LST");
  EXPECT_EQ(stored().size(), 1u);
}

}  // namespace
