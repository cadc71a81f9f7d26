// Directory searches: DOS wildcards, the attribute selection the callers
// use (00h, 07h, 10h, 27h), '.' and '..', interleaved searches and the
// result codes.

#include <sys/xattr.h>

#include <string>
#include <vector>

#include "dos_test_support.h"

namespace {

// A folder like a program directory: plain, read-only, hidden and
// executable files and a sub-directory.
class FindTest : public kvtest::DosTest {
 protected:
  // The host names come in upper, lower and no particular order so that the searches must fold and
  // sort them. The plain files hold five bytes, which gives the size checks a known number. Mode
  // 0755 makes "tool" show as TOOL.EXE, and 0444 makes RO.TXT read-only.
  void SetUp() override {
    DosTest::SetUp();
    for (const char* name : {"LOGO_EGA.PCX", "logo_cga.pcx", "LOGO.TXT", "README", "MENU.DAT", "a", "RO.TXT"}) {
      drive_c.write(std::string("kv/") + name, "12345");
    }
    drive_c.write("kv/tool", "#!");
    host_chmod("kv/tool", 0755);
    host_chmod("kv/RO.TXT", 0444);
    drive_c.write("kv/sub/inner.txt", "inner");
    // The hidden bit is kept in an extended attribute of the host file, which not every file
    // system offers. Where it is not offered the file is not written at all, since it would show
    // as a plain one and upset the expected lists.
    hidden = xattrs_supported();
    if (hidden) {
      drive_c.write("kv/secret.txt", "s");
      uint8_t bits = dos::kAttrHidden | dos::kAttrArchive;
      setxattr(host("kv/secret.txt").c_str(), "user.kv.dosattr", &bits, 1, 0);
    }
  }

  // Every name a search gives, in order.
  std::vector<std::string> names(const std::string& pattern, uint16_t attributes) {
    // Collects names until a call fails, then checks the failing code: a search that gave nothing
    // must end with kFileNotFound, one that gave something with kNoMoreFiles. Every list expected
    // below tests the end code as well, and a pattern in a missing folder does not belong here.
    std::vector<std::string> out;
    dos::FindData dta;
    uint16_t error = dos::find_first(pattern, attributes, dta);
    while (error == dos::kOk) {
      out.emplace_back(dta.name.data());
      error = dos::find_next(dta);
    }
    EXPECT_EQ(error, out.empty() ? dos::kFileNotFound : dos::kNoMoreFiles) << pattern;
    return out;
  }

  // Set by SetUp; tests that need the hidden file skip themselves while it is false.
  bool hidden = false;
};

using Names = std::vector<std::string>;

// "*.*" also takes names without an extension, while "*" alone takes only those, here A and
// README. The program appears as TOOL.EXE, so "*" does not match it. With attribute 0 the
// directory SUB is left out.
TEST_F(FindTest, WildcardsSelectAsDosDoes) {
  EXPECT_EQ(names("KV\\*.*", 0), (Names{"A", "LOGO.TXT", "LOGO_CGA.PCX", "LOGO_EGA.PCX", "MENU.DAT", "README",
                                        "RO.TXT", "TOOL.EXE"}));
  EXPECT_EQ(names("KV\\*", 0), (Names{"A", "README"}));
  EXPECT_EQ(names("KV\\LOGO_*.PCX", 0), (Names{"LOGO_CGA.PCX", "LOGO_EGA.PCX"}));
  EXPECT_EQ(names("KV\\?", 0), (Names{"A"}));
  EXPECT_EQ(names("KV\\*.PCX", 0), (Names{"LOGO_CGA.PCX", "LOGO_EGA.PCX"}));
  EXPECT_EQ(names("KV\\MENU.DAT", 0), (Names{"MENU.DAT"}));
  EXPECT_EQ(names("kv\\menu.d?t", 0), (Names{"MENU.DAT"}));
}

// 10h adds directories to the plain files and does not replace them. The dot entries come first,
// but only below a root, which has no parent to name.
TEST_F(FindTest, DirectoriesAndTheDotEntriesComeWithAttribute10h) {
  EXPECT_EQ(names("KV\\*.*", 0x10), (Names{".", "..", "A", "LOGO.TXT", "LOGO_CGA.PCX", "LOGO_EGA.PCX", "MENU.DAT",
                                           "README", "RO.TXT", "SUB", "TOOL.EXE"}));
  EXPECT_EQ(names("KV\\SUB\\*.*", 0x10), (Names{".", "..", "INNER.TXT"}));
  // No dot entries in a root.
  EXPECT_EQ(names("C:\\*.*", 0x10), (Names{"KV"}));
  EXPECT_EQ(names("KV\\S*", 0x10), (Names{"SUB"}));
}

// 07h asks for hidden files, and 27h adds the archive bit; neither holds 10h. "S*.*" would match
// SUB too, so its absence shows that directories stay out.
TEST_F(FindTest, HiddenFilesOnlyWhenAskedAndNeverDirectoriesWith27h) {
  if (!hidden) GTEST_SKIP() << "no user extended attributes on this file system";
  Names plain = names("KV\\*.TXT", 0);
  EXPECT_EQ(plain, (Names{"LOGO.TXT", "RO.TXT"}));
  EXPECT_EQ(names("KV\\*.TXT", 0x07), (Names{"LOGO.TXT", "RO.TXT", "SECRET.TXT"}));
  EXPECT_EQ(names("KV\\S*.*", 0x27), (Names{"SECRET.TXT"}));
}

TEST_F(FindTest, TheEntryCarriesAttributeSizeDateAndName) {
  dos::FindData dta;
  ASSERT_EQ(dos::find_first("KV\\RO.TXT", 0x27, dta), dos::kOk);
  EXPECT_EQ(dta.attribute, dos::kAttrReadOnly | dos::kAttrArchive);
  EXPECT_EQ(dta.size, 5u);
  EXPECT_STREQ(dta.name.data(), "RO.TXT");
  // The top seven bits of the date are years since 1980; 40 or more means the entry has the host's
  // recent time and not an empty date.
  EXPECT_GE(dta.date >> 9, 2020 - 1980);
  ASSERT_EQ(dos::find_first("KV\\SUB", 0x10, dta), dos::kOk);
  EXPECT_EQ(dta.attribute, dos::kAttrDirectory);
  EXPECT_EQ(dta.size, 0u);
  ASSERT_EQ(dos::find_first("KV\\README", 0x27, dta), dos::kOk);
  EXPECT_EQ(dta.attribute, dos::kAttrArchive);
}

// An existing folder with no match and a missing folder give different codes. A search for a
// volume label alone has a third answer, kNoMoreFiles, on the first call. A finished search keeps
// giving that code, and a record that never began a search counts as finished.
TEST_F(FindTest, ResultCodesForNoMatchABadPathAndTheEnd) {
  dos::FindData dta;
  EXPECT_EQ(dos::find_first("KV\\*.XYZ", 0x27, dta), dos::kFileNotFound);
  EXPECT_EQ(dos::find_first("NODIR\\*.*", 0x27, dta), dos::kPathNotFound);
  EXPECT_EQ(dos::find_first("KV\\SUB", 0x27, dta), dos::kFileNotFound);  // a directory without 10h
  EXPECT_EQ(dos::find_first("KV\\*.*", dos::kAttrVolume, dta), dos::kNoMoreFiles);
  ASSERT_EQ(dos::find_first("KV\\MENU.DAT", 0, dta), dos::kOk);
  EXPECT_EQ(dos::find_next(dta), dos::kNoMoreFiles);
  EXPECT_EQ(dos::find_next(dta), dos::kNoMoreFiles);
  dos::FindData fresh;
  EXPECT_EQ(dos::find_next(fresh), dos::kNoMoreFiles);
}

// Two searches advance in turn, and each must go on from its own place. A position kept in one
// shared spot would be overwritten by the other search, and names would be lost or repeated in the
// list at the end.
TEST_F(FindTest, SearchesInterleaveBecauseTheirStateIsInTheCallersRecord) {
  dos::FindData outer, inner;
  ASSERT_EQ(dos::find_first("KV\\LOGO*.*", 0, outer), dos::kOk);
  ASSERT_EQ(dos::find_first("KV\\SUB\\*.*", 0x10, inner), dos::kOk);
  Names seen{outer.name.data(), inner.name.data()};
  ASSERT_EQ(dos::find_next(outer), dos::kOk);
  seen.emplace_back(outer.name.data());
  ASSERT_EQ(dos::find_next(inner), dos::kOk);
  seen.emplace_back(inner.name.data());
  ASSERT_EQ(dos::find_next(outer), dos::kOk);
  seen.emplace_back(outer.name.data());
  ASSERT_EQ(dos::find_next(inner), dos::kOk);
  seen.emplace_back(inner.name.data());
  EXPECT_EQ(dos::find_next(outer), dos::kNoMoreFiles);
  EXPECT_EQ(dos::find_next(inner), dos::kNoMoreFiles);
  EXPECT_EQ(seen, (Names{"LOGO.TXT", ".", "LOGO_CGA.PCX", "..", "LOGO_EGA.PCX", "INNER.TXT"}));
}

// NUL is found without a host file of that name, but only when the folder before it exists.
// Programs use this to test whether a directory is there, so a missing folder must still give
// kPathNotFound.
TEST_F(FindTest, ADeviceIsFoundInEveryDirectoryThatExists) {
  dos::FindData dta;
  ASSERT_EQ(dos::find_first("KV\\SUB\\NUL", 0x27, dta), dos::kOk);
  EXPECT_STREQ(dta.name.data(), "NUL");
  EXPECT_EQ(dos::find_first("KV\\NOSUCH\\NUL", 0x27, dta), dos::kPathNotFound);
}

// Function 36h counts drives from A: = 1, so 3 is C:. It answers 64 sectors of 512 bytes, a
// cluster of 32768 bytes. AX carries the result back, so it must be loaded again before the second
// call, where FFFFh says that the drive is invalid.
TEST_F(FindTest, TheRegisterLevelFreeSpaceCallAnswersForDriveC) {
  pc::Registers r;
  r.ax = 0x3600;
  r.dx = 3;
  machine->interrupt(0x21, r);
  EXPECT_EQ(r.ax, 64);
  EXPECT_EQ(r.cx, 512);
  r.ax = 0x3600;
  r.dx = 17;  // Q: is no drive
  machine->interrupt(0x21, r);
  EXPECT_EQ(r.ax, 0xFFFF);
}

}  // namespace
