// KV_VALID.LST: its two tables of valid user names and project IDs, how
// they are read and written, and how a typed name is compared with an
// entry.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/scrambler.h"
#include "common/valid_names_file.h"
#include "common/valid_names_table.h"
#include "data_file_fixture.h"
#include "platform/crt.h"
#include "platform/dos.h"

namespace {

using Bytes = std::vector<uint8_t>;
using kv::ValidNameEntry;
using kv::ValidNamesTable;

constexpr const char* kList = "KV_VALID.LST";

// Entries not named stay empty, so a test can leave gaps. The password is derived from the name,
// "PWANN" for "ANN", so a mixed-up entry shows in a table comparison.
ValidNamesTable table_of(const std::vector<std::pair<size_t, std::string>>& names) {
  ValidNamesTable table;
  for (const auto& [index, name] : names) kv::set_entry(table.entries[index], name, "PW" + name);
  return table;
}

// Each table is encoded and scrambled on its own, from its first byte. That lets one table be
// replaced in the file without touching the bytes of the other.
Bytes file_bytes(const ValidNamesTable& table) {
  std::array<uint8_t, kv::VALID_NAMES_TABLE_SIZE> bytes{};
  kv::encode(table, bytes);
  kv::scramble_buffer(bytes, kv::SCRAMBLE_KEY_CONFIG);
  return {bytes.begin(), bytes.end()};
}

// A whole KV_VALID.LST with both tables, as written by the system.
Bytes whole_file(const ValidNamesTable& users, const ValidNamesTable& projects) {
  // The file is a 6-byte header, the user table at byte 6 and the project table at byte 5856,
  // which makes 11706 bytes. The order of the tables is fixed, as nothing between them tells which
  // is which.
  auto header = kv::make_data_file_header("KV51 ");
  Bytes file(header.begin(), header.end());
  for (const Bytes& table : {file_bytes(users), file_bytes(projects)}) file.insert(file.end(), table.begin(), table.end());
  return file;
}

TEST(ValidNamesLayout, EntriesOfTwentySixBytesFillTheTable) {
  const auto entry = kv::layout_table<ValidNameEntry>();
  ASSERT_EQ(entry.size(), 2u);
  EXPECT_EQ(entry[0].offset, 0u);
  EXPECT_EQ(entry[0].width, 10u);
  EXPECT_EQ(entry[1].offset, 10u);
  EXPECT_EQ(entry[1].width, 16u);
  // 225 entries of 10 + 16 bytes. The last one, index 224, starts at 224 * 26 = 5824 and ends with
  // the table, which is why the check below can take everything up to the end.
  EXPECT_EQ(kv::RecordLayout<ValidNamesTable>::size, 5850u);

  ValidNamesTable table;
  kv::set_entry(table.entries[224], "LAST", "SECRET");
  std::array<uint8_t, kv::VALID_NAMES_TABLE_SIZE> bytes{};
  kv::encode(table, bytes);
  const std::string expected = "LAST      SECRET          ";  // blank-padded
  EXPECT_EQ(std::string(bytes.begin() + 224 * 26, bytes.end()), expected);
  EXPECT_EQ(kv::decode<ValidNamesTable>(bytes), table);
}

TEST(ValidNameEntry, NamesCompareWithTrailingBlanksAndNulsAlike) {
  // Three ways a name can fill its ten bytes: padded with blanks by set_entry, ended by NULs by
  // set_text, or full with no room for a terminator. In the last case the name has to end at the
  // width of the field.
  ValidNameEntry blank_padded, nul_padded, full;
  kv::set_entry(blank_padded, "Ann", "");
  kv::set_text(nul_padded.name, "Ann");  // as the editor stores a typed name
  kv::set_text(full.name, "ABCDEFGHIJ");  // ten characters, no terminator
  struct Case {
    const ValidNameEntry& entry;
    std::string typed;
    bool expected;
  };
  // Case and trailing blanks or NULs make no difference, but the length of the name does: neither
  // "An" nor "Anne" matches "Ann". The explicit length 4 keeps the NUL in the typed string, which
  // would otherwise end at "Ann".
  const std::vector<Case> cases = {
      {blank_padded, "Ann", true},        {nul_padded, "Ann", true},
      {blank_padded, "ANN", true},        {nul_padded, "ann  ", true},
      {blank_padded, std::string("Ann\0", 4), true},
      {blank_padded, "An", false},        {nul_padded, "Anne", false},
      {blank_padded, "", false},          {full, "abcdefghij", true},
      {full, "ABCDEFGHI", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kv::same_valid_name(c.entry, c.typed), c.expected)
        << "'" << kv::entry_name(c.entry) << "' against '" << c.typed << "'";
  }
  EXPECT_EQ(kv::entry_name(blank_padded), kv::entry_name(nul_padded));
}

TEST(ValidNameEntry, EntryWithoutANameIsEmpty) {
  ValidNameEntry entry;
  kv::set_entry(entry, "Bob", "pw");
  EXPECT_TRUE(kv::is_used_entry(entry));
  EXPECT_EQ(kv::entry_password(entry), "pw");
  // A name of blanks alone clears the whole entry, the password included, so the entry equals a
  // new one.
  kv::set_entry(entry, "   ", "pw");
  EXPECT_FALSE(kv::is_used_entry(entry));
  EXPECT_EQ(entry, ValidNameEntry{});
}

class ValidNamesFile : public kvtest::DataFileTest {
 protected:
  int read(ValidNamesTable& table, uint16_t& count, int kind) { return kv::read_valid_list("C:", table, count, kind); }
  int write(const ValidNamesTable& table, int kind) { return kv::write_valid_list("C:", table, kind); }
};

TEST_F(ValidNamesFile, UserTableIntoAMissingFileGivesNoProjectList) {
  const ValidNamesTable users = table_of({{0, "ANN"}, {1, "BOB"}});
  EXPECT_EQ(write(users, kv::VALID_USERS), 1);
  // A user table alone ends the file at byte 5856. Nothing follows it, and that is read as no
  // project list rather than as a damaged one.
  EXPECT_EQ(host_size(kList), 6 + 5850);

  ValidNamesTable table;
  // The 99 is a value no result here can have, so the checks show that `count` is set to 0 even
  // when no table is read.
  uint16_t count = 99;
  EXPECT_EQ(read(table, count, kv::VALID_PROJECTS), kv::VALID_LIST_NONE);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(read(table, count, kv::VALID_USERS), kv::VALID_LIST_READ);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(table, users);
}

TEST_F(ValidNamesFile, ProjectTableIntoAMissingFileComesWithAnEmptyUserTable) {
  const ValidNamesTable projects = table_of({{5, "APOLLO"}});
  EXPECT_EQ(write(projects, kv::VALID_PROJECTS), 1);
  // The user table comes first in the file, so a project table can't be stored without one; 6 + 2
  // * 5850 bytes are written.
  EXPECT_EQ(host_size(kList), 11706);

  // Starts filled, so the comparison with an empty table proves that the read replaces old
  // entries.
  ValidNamesTable table = projects;
  uint16_t count = 99;
  EXPECT_EQ(read(table, count, kv::VALID_USERS), kv::VALID_LIST_READ);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(table, ValidNamesTable{}) << "225 empty entries";
  EXPECT_EQ(read(table, count, kv::VALID_PROJECTS), kv::VALID_LIST_READ);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(table, projects);
}

TEST_F(ValidNamesFile, EachWriteKeepsTheOtherTable) {
  const ValidNamesTable users = table_of({{0, "ANN"}}), projects = table_of({{0, "APOLLO"}, {9, "GEMINI"}});
  const ValidNamesTable more_users = table_of({{0, "ANN"}, {1, "CARL"}});
  ASSERT_EQ(write(users, kv::VALID_USERS), 1);
  ASSERT_EQ(write(projects, kv::VALID_PROJECTS), 1);
  // This write goes into the middle of the file, in front of an existing project table. Comparing
  // every byte shows that the projects were neither cut off nor moved.
  ASSERT_EQ(write(more_users, kv::VALID_USERS), 1);
  EXPECT_EQ(host_bytes(kList), whole_file(more_users, projects));
}

// Used and empty entries may alternate: only the used ones are counted.
TEST_F(ValidNamesFile, CountIsTheNumberOfUsedEntries) {
  // The gaps at 1 and 3 to 223 would stop a count that ends at the first empty entry. The entries
  // also keep their places; they are not moved together.
  const ValidNamesTable users = table_of({{0, "ONE"}, {2, "THREE"}, {224, "LAST"}});
  write_host_bytes(kList, whole_file(users, ValidNamesTable{}));
  ValidNamesTable table;
  uint16_t count = 0;
  EXPECT_EQ(read(table, count, kv::VALID_USERS), kv::VALID_LIST_READ);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(table, users);
}

TEST_F(ValidNamesFile, HiddenListIsReadAndWrittenAsANormalFile) {
  write_host_bytes(kList, whole_file(table_of({{0, "ANN"}}), ValidNamesTable{}));
  ASSERT_EQ(dos::set_attributes("C:\\KV_VALID.LST", dos::kAttrHidden), dos::kOk);
  ValidNamesTable table;
  uint16_t count = 0;
  EXPECT_EQ(read(table, count, kv::VALID_USERS), kv::VALID_LIST_READ);
  EXPECT_EQ(count, 1);
  // The write must succeed on the hidden file and leaves it without the attribute. The 0xFF below
  // has the hidden bit set, so the last check can't pass on an untouched variable.
  EXPECT_EQ(write(table, kv::VALID_USERS), 1);
  uint16_t attributes = 0xFF;
  ASSERT_EQ(dos::get_attributes("C:\\KV_VALID.LST", attributes), dos::kOk);
  EXPECT_EQ(attributes & dos::kAttrHidden, 0);
}

// The log-on must tell "no list" (anyone may log on) from a list it
// cannot read (nobody can be checked against it).
TEST_F(ValidNamesFile, ListThatExistsButCannotBeReadIsToldFromNoList) {
  const Bytes whole = whole_file(table_of({{0, "ANN"}}), table_of({{0, "APOLLO"}}));
  struct Case {
    std::string label;
    size_t length;
    int users, projects;
  };
  // A file that ends exactly where a table would begin has no such table; one that ends inside the
  // header or a table is unreadable. One byte short, 11705, spoils just the projects, while a cut
  // at 3000 falls in the user table and makes both unreadable.
  const std::vector<Case> cases = {
      {"both tables", 11706, kv::VALID_LIST_READ, kv::VALID_LIST_READ},
      {"user table only", 5856, kv::VALID_LIST_READ, kv::VALID_LIST_NONE},
      {"header only", 6, kv::VALID_LIST_NONE, kv::VALID_LIST_NONE},
      {"project table cut", 11705, kv::VALID_LIST_READ, kv::VALID_LIST_UNREADABLE},
      {"user table cut", 3000, kv::VALID_LIST_UNREADABLE, kv::VALID_LIST_UNREADABLE},
      {"header cut", 4, kv::VALID_LIST_UNREADABLE, kv::VALID_LIST_UNREADABLE},
  };
  for (const Case& c : cases) {
    write_host_bytes(kList, Bytes(whole.begin(), whole.begin() + static_cast<long>(c.length)));
    for (int kind : {kv::VALID_USERS, kv::VALID_PROJECTS}) {
      // The marker entry and the 99 show what a failed read does to its outputs: the table stays
      // as it was, the count becomes 0.
      ValidNamesTable table = table_of({{7, "KEPT"}});
      uint16_t count = 99;
      int expected = kind == kv::VALID_USERS ? c.users : c.projects;
      EXPECT_EQ(read(table, count, kind), expected) << c.label << ", kind " << kind;
      if (expected != kv::VALID_LIST_READ) {
        EXPECT_EQ(count, 0) << c.label;
        EXPECT_EQ(table, table_of({{7, "KEPT"}})) << c.label << ": table untouched";
      }
    }
  }
  ValidNamesTable table;
  uint16_t count = 99;
  ::unlink((drive_c / kList).c_str());
  EXPECT_EQ(read(table, count, kv::VALID_USERS), kv::VALID_LIST_NONE) << "no file";
  EXPECT_EQ(count, 0);
}

// Another program's file is neither read nor overwritten, and it is closed
// again: the next open gets the first file handle.
TEST_F(ValidNamesFile, FileWithAnotherSignatureIsLeftAsItIs) {
  Bytes foreign = whole_file(table_of({{0, "ANN"}}), ValidNamesTable{});
  // Changes one bit within the 6-byte header and leaves the tables valid, so the refusal can rest
  // on the header alone.
  foreign[1] ^= 0x01;
  write_host_bytes(kList, foreign);
  ValidNamesTable table;
  uint16_t count = 99;
  EXPECT_EQ(read(table, count, kv::VALID_USERS), kv::VALID_LIST_UNREADABLE);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(write(table_of({{0, "BOB"}}), kv::VALID_USERS), 0);
  EXPECT_EQ(host_bytes(kList), foreign);
  // DOS gives the lowest free handle, and 0 to 4 are the standard devices. A result above 5 would
  // mean that the refused read or write kept its file open.
  int handle = crt::open("C:\\OTHER.DAT", crt::OPEN_RDWR | crt::OPEN_CREAT | crt::OPEN_BINARY);
  EXPECT_EQ(handle, 5) << "a handle was left open";
  crt::close(handle);
}

TEST_F(ValidNamesFile, ListIsFoundInTheDataDirectory) {
  drive_c.mkdir("DATA");
  EXPECT_EQ(kv::valid_names_path("C:\\DATA"), "C:\\DATA\\KV_VALID.LST");
  EXPECT_EQ(kv::write_valid_list("C:\\DATA", table_of({{0, "ANN"}}), kv::VALID_USERS), 1);
  EXPECT_EQ(host_size("DATA/KV_VALID.LST"), 5856);
  ValidNamesTable table;
  uint16_t count = 0;
  EXPECT_EQ(kv::read_valid_list("C:\\DATA", table, count, kv::VALID_USERS), kv::VALID_LIST_READ);
  // The directory does not exist on this drive, which counts as no list, not as an unreadable one.
  EXPECT_EQ(kv::read_valid_list("C:\\ELSEWHERE", table, count, kv::VALID_USERS), kv::VALID_LIST_NONE);
}

}  // namespace
