// Text files into the custom-application editor and out of it: how the
// bytes of a file become lines, the import's questions and messages, and
// the export's file with its checks of the name and the directory.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "maint/text_import.h"
#include "platform/crt.h"
#include "support/screen_assert.h"
#include "text_editor_fixture.h"
#include "toolkit/key_codes.h"

namespace {

using kvtest::key_of;
using kvtest::keys;
using kvtest::numbered_lines;
using kvtest::TextEditorTest;
using kvtest::typed;

// Checks the text reader directly on files written to the fake drive C:, then the import (F5) and
// the export (F6) through the whole editor with typed keys. The editor tests first put a chain
// into the menu file with add_chain and write_menu_files, then run edit on its record. The
// table-driven ones run it twice: once with the keys that lead up to a question or message, so
// that the screen can be looked at, and once more from the start with the answer added. Import
// results are read back from the stored chain after F10, export results from the host file.
std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// ---- From bytes to lines ------------------------------------------------------

struct ReadCase {
  const char* name;
  std::string bytes;
  int start;
  std::vector<std::string> lines;  // the lines from `start` on that the reading reached
  // 1 when text is left over that the 30 lines could not take, 0 when it all fitted.
  int result;
};

// Lets gtest show the sentence of a failing case instead of a dump of the struct's bytes. The
// sentence cannot be the test's name, since gtest wants letters and digits there, so the suite is
// numbered case0, case1 and so on.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ReadLines : public TextEditorTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadLines, BytesBecomeLinesOfTheEditor) {
  const ReadCase& c = GetParam();
  // Written by its host path below the drive and opened by its DOS path: both name the same file.
  drive_c.write("KV/IN.TXT", c.bytes);
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  // Opened in binary, because CR, LF and Ctrl-Z are just what the reader has to see for itself.
  ASSERT_EQ(kv::open_data_file(handle, "C:\\KV\\IN.TXT", crt::OPEN_RDONLY | crt::OPEN_BINARY, "",
                               kv::DATA_FILE_NO_HEADER),
            kv::DATA_FILE_OPEN);
  // The marker text tells a line that was never touched from one that was read as empty.
  std::vector<std::string> lines(30, "before");
  // No case expects -2, so a reading that leaves `last` unset fails below.
  int last = -2;
  EXPECT_EQ(kv::read_text_file_lines(handle, lines, c.start, last), c.result);
  kv::close_handle(handle);
  // Two lines read from index 28 end at 28 + 2 - 1 = 29. This has to be an ASSERT: the next check
  // makes iterators out of `last`, and a wrong value could reach outside the vector.
  ASSERT_EQ(last, c.start + static_cast<int>(c.lines.size()) - 1);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + c.start, lines.begin() + last + 1), c.lines);
  // With start 4 and last 5, the indexes 0 to 3 and 6 to 29 must still hold the marker.
  for (int i = 0; i < 30; ++i) {
    if (i < c.start || i > last) {
      EXPECT_EQ(lines[static_cast<size_t>(i)], "before") << "line " << i + 1;
    }
  }
}

const std::vector<std::string> LONG_30TH = [] {
  std::vector<std::string> lines = numbered_lines(29);
  lines.push_back(std::string(69, 'w'));
  return lines;
}();

INSTANTIATE_TEST_SUITE_P(
    Files, ReadLines,
    ::testing::Values(
        ReadCase{"lines ending in CR LF", "ab\r\ncd\r\n", 0, {"ab", "cd", ""}, 0},
        ReadCase{"lines ending in LF only", "ab\ncd\n", 0, {"ab", "cd", ""}, 0},
        ReadCase{"lines ending in LF CR", "ab\n\rcd\n\r", 0, {"ab", "cd", ""}, 0},
        ReadCase{"lines ending in CR only, the last without", "ab\rcd", 0, {"ab", "cd"}, 0},
        ReadCase{"a line of 100 characters goes on on the next", std::string(100, 'x'), 0,
                 {std::string(69, 'x'), std::string(31, 'x')}, 0},
        ReadCase{"a line of exactly 69 characters and CR LF is one line", std::string(69, 'x') + "\r\n", 0,
                 {std::string(69, 'x'), ""}, 0},
        ReadCase{"text after a Ctrl-Z is not read", "ab\x1A" "cd\r\n", 0, {"ab"}, 0},
        ReadCase{"a Ctrl-Z right after a line end ends the file", "ab\n\x1A" "cd\r\n", 0, {"ab", ""}, 0},
        ReadCase{"a line end split between two blocks", std::string(99, 'x') + "\r\ny", 0,
                 {std::string(69, 'x'), std::string(30, 'x'), "y"}, 0},
        ReadCase{"from line 5", "ab\r\n", 4, {"ab", ""}, 0},
        ReadCase{"a 31st line is left out and said", crlf_lines(numbered_lines(31)), 0, numbered_lines(30), 1},
        ReadCase{"30 lines and their line ends fill the text", crlf_lines(numbered_lines(30)), 0, numbered_lines(30),
                 0},
        ReadCase{"line ends and what follows a Ctrl-Z are no text left over",
                 crlf_lines(numbered_lines(30)) + "\r\n\n\x1A" "more", 0, numbered_lines(30), 0},
        ReadCase{"a long 30th line that would go on is left over", crlf_lines(numbered_lines(29)) + std::string(70, 'w'),
                 0, LONG_30TH, 1},
        ReadCase{"from line 29 the third line is left over", "a\r\nb\r\nc\r\n", 28, {"a", "b"}, 1}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return "case" + std::to_string(info.index); });

// The result is 0, the same as for a file that fitted, so it is the untouched line that shows
// nothing was read.
TEST_F(TextEditorTest, AClosedFileReadsNothing) {
  std::vector<std::string> lines(30, "before");
  int last = 0;
  EXPECT_EQ(kv::read_text_file_lines(kv::CLOSED_HANDLE, lines, 0, last), 0);
  EXPECT_EQ(lines[0], "before");
}

// ---- The import ---------------------------------------------------------------

struct ImportCase {
  const char* name;
  std::vector<std::string> text;   // the custom application before
  std::vector<uint16_t> keys;      // the moves before F5, the name and Enter
  const char* shown;               // a question or message, "" none
  std::vector<uint16_t> answer;    // then F10
  // The chain on disk after F10. The empty line opened by the file's last line end does not turn
  // up in it, but empty lines between two texts do.
  std::vector<std::string> stored;
};

void PrintTo(const ImportCase& c, std::ostream* out) { *out << c.name; }

class ImportText : public TextEditorTest, public ::testing::WithParamInterface<ImportCase> {
 protected:
  void SetUp() override {
    TextEditorTest::SetUp();
    // The same form that the export writes: CR LF after the lines and a Ctrl-Z at the end, which
    // must not end up in the text.
    drive_c.write("KV/IN.TXT", "one\r\ntwo\r\n\x1A");
    drive_c.write("KV/LONG.TXT", crlf_lines(numbered_lines(31)));
  }
};

// The moves come before F5 because the import starts at the line the cursor is on. The keys end
// with the name's Enter, so a run stops right where a question would be on the screen.
std::vector<uint16_t> import_of(const std::string& name, std::vector<uint16_t> moves = {}) {
  return keys({moves, {kv::KEY_F5}, typed(name), {kv::KEY_ENTER}});
}

TEST_P(ImportText, ReadsTheFileIntoTheLinesFromTheCurrentOne) {
  const ImportCase& c = GetParam();
  const uint16_t record = custom.add_chain(c.text);
  write_menu_files();
  // Without F10 the editor does not return; it stops when the keys run out, and the screen of that
  // moment is what the checks look at.
  ASSERT_FALSE(edit(c.keys, record).returned);
  if (*c.shown != '\0') {
    EXPECT_NE(screen_at_stop.find(c.shown), std::string::npos) << screen_at_stop;
  } else {
    EXPECT_EQ(row_of("Warning!"), -1) << screen();
  }
  // Starts over from the record on disk, so the keys of the first run have to be typed again
  // before the answer.
  const Edit e = edit(keys({c.keys, c.answer, {kv::KEY_F10}}), record);
  ASSERT_TRUE(e.returned) << screen();
  EXPECT_EQ(stored(record), c.stored);
}

std::vector<std::string> line_30(const std::string& first, const std::string& last) {
  std::vector<std::string> lines(30);
  lines.front() = first;
  lines.back() = last;
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportText,
    ::testing::Values(
        ImportCase{"into an empty text nothing is asked", {}, import_of("IN.TXT"), "", {}, {"one", "two"}},
        ImportCase{"at line 30 the warning names that line", line_30("first", "keep"),
                   import_of("IN.TXT", {kv::KEY_END}), "Warning! Data On Line 30 Will Be Over Written.",
                   {key_of('y'), kv::KEY_ENTER}, line_30("first", "one")},
        ImportCase{"the rest of the file at line 30 is said to be left out", {"keep"},
                   import_of("IN.TXT", {kv::KEY_END}), "The Data Will Be Truncated!", {kv::KEY_ENTER},
                   line_30("keep", "one")},
        ImportCase{"below text the warning names the lines; No keeps them", {"a", "b"},
                   import_of("IN.TXT", {kv::KEY_DOWN}), "Warning! Any Data On Lines 2", {key_of('n')}, {"a", "b"}},
        ImportCase{"Yes reads over them", {"a", "b"}, import_of("IN.TXT", {kv::KEY_DOWN}), "Thru 30 Could Be Over",
                   {key_of('y')}, {"a", "one", "two"}},
        ImportCase{"a file too long for the text is cut and said", {}, import_of("LONG.TXT"),
                   "The Data Will Be Truncated!", {kv::KEY_ENTER}, numbered_lines(30)},
        ImportCase{"a missing file is said and asked for again", {"keep"}, import_of("NONE.TXT"),
                   "The Specified File Does Not Exist",
                   keys({{kv::KEY_ENTER}, typed("IN.TXT"), {kv::KEY_ENTER, key_of('y')}}),
                   {"one", "two"}},
        ImportCase{"an empty name is said", {"keep"}, import_of(""), "File Name Must Not Be Blank",
                   {kv::KEY_ENTER, kv::KEY_ESC}, {"keep"}},
        ImportCase{"Esc cancels", {"keep"}, {kv::KEY_F5}, "", {kv::KEY_ESC}, {"keep"}}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return "case" + std::to_string(info.index); });

// An import that opened its file for writing as well would fail on mode 0444. Run as root, the
// mode stops nobody, and the test then shows less.
TEST_F(TextEditorTest, AFileThatRefusesWritingIsImported) {
  drive_c.write("KV/IN.TXT", "only\r\n");
  ::chmod((drive_c / "KV/IN.TXT").c_str(), 0444);
  const uint16_t record = custom.add_chain({});
  write_menu_files();
  ASSERT_TRUE(edit(keys({import_of("IN.TXT"), {kv::KEY_F10}}), record).returned) << screen();
  EXPECT_EQ(stored(record), std::vector<std::string>{"only"});
}

// The Tree of the import hands its whole path on, whatever the length of
// the directory: it is opened as it is, never cut to the field.
TEST_F(TextEditorTest, TheTreeOfTheImportTakesTheWholePathOfItsChoice) {
  // Eleven levels, A to K, of a backslash and eight letters: 11 * 9 = 99 characters.
  std::string directory;
  for (char c = 'A'; c <= 'K'; ++c) directory += "\\" + std::string(8, c);
  ASSERT_EQ(directory.size(), 99u);
  const std::string host = drive_c / "";
  std::string host_dir = host;
  for (char c = 'A'; c <= 'K'; ++c) host_dir += std::string(8, c) + "/";
  std::filesystem::create_directories(host_dir);
  // Taking the drive's host root off the front leaves the path relative to the drive, the form the
  // other tests give to write.
  drive_c.write(host_dir.substr(host.size()) + "IN.TXT", "deep\r\n");
  fake_browser();
  browse.chosen = true;
  browse.drive = 'C';
  browse.directory = directory;
  browse.file = "IN.TXT";
  const uint16_t record = custom.add_chain({});
  write_menu_files();
  // No Enter stands between F7 and F10: the choice made in the Tree is imported at once, and the
  // empty text raises no question.
  ASSERT_TRUE(edit({kv::KEY_F5, kv::KEY_F7, kv::KEY_F10}, record).returned) << screen();
  EXPECT_EQ(browse.extension_set, 1) << "text and batch files";
  EXPECT_EQ(browse.flags, 3) << "files only, the name not taken along";
  EXPECT_EQ(stored(record), std::vector<std::string>{"deep"});

  // Unlike a typed name, a missing file from the Tree brings up no message. One would have taken
  // the F10, and the editor would not have returned.
  browse.file = "GONE.TXT";
  ASSERT_TRUE(edit({kv::KEY_F5, kv::KEY_F7, kv::KEY_F10}, record).returned) << "a missing file cancels silently";
  EXPECT_EQ(stored(record), std::vector<std::string>{"deep"});
}

// ---- The export ---------------------------------------------------------------

struct ExportCase {
  const char* name;
  std::vector<uint16_t> keys;  // after F6
  const char* shown;           // a question or message, "" none
  std::vector<uint16_t> answer;
  const char* file;            // the host file written, "" none
  // Last and with a default, so that cases that do not look at the field can leave it out.
  const char* field = "";      // what the name field holds afterwards, "" not looked at
};

void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

class ExportText : public TextEditorTest, public ::testing::WithParamInterface<ExportCase> {};

constexpr const char* EXPORTED = "a\r\nb\r\nc\r\n\x1A";

TEST_P(ExportText, WritesTheLinesWithCrLfAndOneCtrlZ) {
  const ExportCase& c = GetParam();
  // Lies there in all cases, to show that an export under another name, or one answered with No,
  // does not touch it.
  drive_c.write("KV/OLD.TXT", "old");
  const uint16_t record = custom.add_chain({"a", "b", "c"});
  write_menu_files();
  ASSERT_FALSE(edit(keys({{kv::KEY_F6}, c.keys}), record).returned);
  if (*c.shown != '\0') {
    EXPECT_NE(screen_at_stop.find(c.shown), std::string::npos) << screen_at_stop;
  } else {
    EXPECT_EQ(row_of("Enter File Name"), -1) << "the pop-up is gone\n" << screen();
  }
  // Where nothing is asked, the first run has already written the file and this one finds it
  // there; the bytes expected are the same either way.
  ASSERT_FALSE(edit(keys({{kv::KEY_F6}, c.keys, c.answer}), record).returned);
  if (*c.field != '\0') {
    // The blank after the name shows that the field holds nothing more behind it.
    EXPECT_NE(screen_at_stop.find(std::string("[") + c.field + " "), std::string::npos) << screen_at_stop;
  }
  if (*c.file != '\0') {
    ASSERT_TRUE(host_exists(c.file)) << c.file;
    const auto bytes = host_bytes(c.file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), EXPORTED);
  }
  const auto old = host_bytes("KV/OLD.TXT");
  // The one case that overwrites OLD.TXT has had its new bytes compared above.
  if (std::string(c.file) != "KV/OLD.TXT") {
    EXPECT_EQ(std::string(old.begin(), old.end()), "old");
  }
}

std::vector<uint16_t> name_of(const std::string& name) { return keys({typed(name), {kv::KEY_ENTER}}); }

// A name without a directory lands in C:\KV, as OLD.TXT shows. The name that is too long has 2 + 9
// + 1 + 52 = 64 characters; the backslash put in after "C:" would make it 65. Directories are made
// only after a y, and after an n the name is still there to be changed.
INSTANTIATE_TEST_SUITE_P(
    Names, ExportText,
    ::testing::Values(
        ExportCase{"into the root, which exists", name_of("C:\\OUT.TXT"), "", {}, "OUT.TXT"},
        ExportCase{"two missing levels are offered and made", name_of("C:\\NEW\\DEEP\\OUT.BAT"),
                   "C:\\NEW\\DEEP\\OUT.BAT", {key_of('y')}, "NEW/DEEP/OUT.BAT"},
        ExportCase{"No to the path keeps the name in the field", name_of("C:\\NEW\\OUT.BAT"), "Create This Path?",
                   {key_of('n')}, "", "C:\\NEW\\OUT.BAT"},
        ExportCase{"a drive without its backslash gets one", name_of("C:NEW\\OUT.TXT"), "C:\\NEW\\OUT.TXT",
                   {key_of('y')}, "NEW/OUT.TXT"},
        ExportCase{"the backslash that would not fit the field is refused",
                   name_of("C:" + std::string(9, 'N') + "\\" + std::string(52, 'F')), "File Name Is Too Long.",
                   {kv::KEY_ENTER}, ""},
        ExportCase{"a name ending in a backslash", name_of("C:\\KV\\"), "File Name Is Required.", {kv::KEY_ENTER},
                   "", "C:\\KV\\"},
        ExportCase{"an empty name", name_of(""), "File Name Must Not Be Blank", {kv::KEY_ENTER}, ""},
        ExportCase{"an existing file is asked about; No keeps it", name_of("OLD.TXT"), "File Exists. Overwrite?",
                   {key_of('n')}, ""},
        ExportCase{"Yes replaces it", name_of("OLD.TXT"), "File Exists. Overwrite?", {key_of('y')}, "KV/OLD.TXT"}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(TextEditorTest, AnExportThatCannotBeWrittenSaysSo) {
  link_to_full_device("KV/FULL.TXT");
  const uint16_t record = custom.add_chain({"a"});
  write_menu_files();
  ASSERT_FALSE(edit(keys({{kv::KEY_F6}, typed("FULL.TXT"), {kv::KEY_ENTER}}), record).returned);
  // Whether the linked file counts as existing is left open. If the question comes up, the run is
  // repeated with y, which also replaces the screen that the last check reads.
  if (screen_at_stop.find("File Exists. Overwrite?") != std::string::npos) {
    ASSERT_FALSE(edit(keys({{kv::KEY_F6}, typed("FULL.TXT"), {kv::KEY_ENTER, key_of('y')}}), record).returned);
  }
  EXPECT_NE(screen_at_stop.find("Unable To Write To The File!"), std::string::npos) << screen_at_stop;
}

// A disk that fills up while the lines are written leaves no file cut short.
TEST_F(TextEditorTest, AnExportCutShortByAFullDiskLeavesNoFile) {
  const uint16_t record = custom.add_chain({"a"});
  write_menu_files();
  // The device takes the file's creation but none of its bytes.
  drive_c.mkdir("FULL");
  // The directory has to be there before the link is made in it, and it keeps the export from
  // asking to create the path.
  link_to_full_device("FULL/OUT.TXT");
  ASSERT_FALSE(edit(keys({{kv::KEY_F6}, typed("C:\\FULL\\OUT.TXT"), {kv::KEY_ENTER}}), record).returned);
  if (screen_at_stop.find("File Exists. Overwrite?") != std::string::npos) {
    ASSERT_FALSE(
        edit(keys({{kv::KEY_F6}, typed("C:\\FULL\\OUT.TXT"), {kv::KEY_ENTER, key_of('y')}}), record).returned);
  }
  EXPECT_NE(screen_at_stop.find("Unable To Write To The File!"), std::string::npos) << screen_at_stop;
  // The message alone is not enough: the name must be gone from the directory too.
  EXPECT_FALSE(host_exists("FULL/OUT.TXT"));
}

}  // namespace
