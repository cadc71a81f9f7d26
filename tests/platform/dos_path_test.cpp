// DOS names and the canonical form of DOS paths: the pure rules every drive
// relies on.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"

namespace {

// Test names stay readable: bytes outside printable ASCII as \xNN.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Plain char may be signed; byte 0x82 would then be negative and index `hex` before its start.
    // As unsigned char it gives the digits 8 and 2, so the name shows \x82.
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

// `canonical` is compared only when the call gives dos::kOk, so rows that expect a refusal leave
// it "".
struct PathCase {
  const char* path;
  bool pattern;        // a pattern is expected (find first)
  uint16_t error;
  const char* canonical;  // with C: current at \KV and D: at \DATA
};

// GoogleTest prints a failing row's parameter through this operator, found because it stands in
// the namespace of PathCase; without it the report would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const PathCase& c) { return out << '"' << printable(c.path) << '"'; }

// The table's rows run in suite Table/CanonicalPathTest, while the plain TEST further down lands
// in CanonicalPathTest. The suite names differ, so GoogleTest accepts their different fixture
// classes.
class CanonicalPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(CanonicalPathTest, GivesTheStoredFormOrTheDosError) {
  const PathCase& c = GetParam();
  dos::CurrentDirectories current;
  // Index 0 is drive A, so C is 2 and D is 3. E keeps its default, the root, which is why "E:f"
  // gives E:\F.
  current['C' - 'A'] = {"KV"};
  current['D' - 'A'] = {"DATA"};
  dos::DosPath out;
  // 'C' is the drive for paths that name none: "menu.dat" starts from C:\KV, but "d:x" takes D's
  // own directory and gives D:\DATA\X.
  uint16_t error = dos::canonicalise(c.path, 'C', current, c.pattern, out);
  ASSERT_EQ(error, c.error);
  if (error == dos::kOk) {
    EXPECT_EQ(out.text(), c.canonical);
  }
}

// From C:\KV, "..\x" removes KV and gives C:\X; a second ".." finds nothing to remove and is an
// error, not a stop at the root. Each component is cut to 8 and 3 characters, so
// "longfilename.text" ends as LONGFILE.TEX. In the code page 437 row the hex escapes end at 't'
// and '.', which are no hex digits; a letter from a to f there would be swallowed.
INSTANTIATE_TEST_SUITE_P(
    Table, CanonicalPathTest,
    ::testing::Values(
        // Absolute and relative forms, both separators, '.' and '..'.
        PathCase{"C:\\MENU\\MENU.DAT", false, dos::kOk, "C:\\MENU\\MENU.DAT"},
        PathCase{"menu.dat", false, dos::kOk, "C:\\KV\\MENU.DAT"},
        PathCase{"/kv/sub/../x.txt", false, dos::kOk, "C:\\KV\\X.TXT"},
        PathCase{".\\a\\.\\b", false, dos::kOk, "C:\\KV\\A\\B"},
        PathCase{"..\\x", false, dos::kOk, "C:\\X"},
        PathCase{"c:/kv//menu.dat/", false, dos::kOk, "C:\\KV\\MENU.DAT"},
        PathCase{"C:", false, dos::kOk, "C:\\KV"},
        PathCase{"C:\\", false, dos::kOk, "C:\\"},
        // Each drive keeps its own current directory.
        PathCase{"d:x", false, dos::kOk, "D:\\DATA\\X"},
        PathCase{"D:..\\Y", false, dos::kOk, "D:\\Y"},
        PathCase{"E:f", false, dos::kOk, "E:\\F"},
        // Escapes above the root are refused.
        PathCase{"..\\..\\x", false, dos::kPathNotFound, ""},
        PathCase{"\\..", false, dos::kPathNotFound, ""},
        PathCase{"D:\\..\\DATA", false, dos::kPathNotFound, ""},
        // DOS 5 truncates long components; a trailing dot is no extension.
        PathCase{"longfilename.text", false, dos::kOk, "C:\\KV\\LONGFILE.TEX"},
        PathCase{"\\abcdefghi\\x.abcd", false, dos::kOk, "C:\\ABCDEFGH\\X.ABC"},
        PathCase{"\\WP.", false, dos::kOk, "C:\\WP"},
        // Refused names: 2 in the last component, 3 on the way.
        PathCase{"a.b.c", false, dos::kFileNotFound, ""},
        PathCase{"dir.x.y\\f", false, dos::kPathNotFound, ""},
        PathCase{"bad name.txt", false, dos::kFileNotFound, ""},
        PathCase{"bad name\\f", false, dos::kPathNotFound, ""},
        PathCase{"a+b", false, dos::kFileNotFound, ""},
        PathCase{"a,b", false, dos::kFileNotFound, ""},
        PathCase{"a;b", false, dos::kFileNotFound, ""},
        PathCase{"a=b", false, dos::kFileNotFound, ""},
        PathCase{"a[b]", false, dos::kFileNotFound, ""},
        PathCase{"a|b", false, dos::kFileNotFound, ""},
        PathCase{"a<b", false, dos::kFileNotFound, ""},
        PathCase{"a\"b", false, dos::kFileNotFound, ""},
        PathCase{"\x01x", false, dos::kFileNotFound, ""},
        PathCase{"...", false, dos::kFileNotFound, ""},
        PathCase{".txt", false, dos::kFileNotFound, ""},
        PathCase{"", false, dos::kPathNotFound, ""},
        PathCase{"1:\\x", false, dos::kInvalidDrive, ""},
        // Only ASCII letters fold; code page 437 letters are kept.
        PathCase{"\\\x82t\xe9.txt", false, dos::kOk, "C:\\\x82T\xE9.TXT"},
        // Wildcards: only in the last component, only where a pattern goes.
        PathCase{"*.*", false, dos::kFileNotFound, ""},
        PathCase{"\\logo_*.pcx", true, dos::kOk, "C:\\LOGO_*.PCX"},
        PathCase{"dir*\\x", true, dos::kPathNotFound, ""}));

TEST(CanonicalPathTest, MarksAPatternOnlyWhenItHasWildcards) {
  dos::CurrentDirectories current;
  dos::DosPath out;
  // The `true` only permits wildcards; out.pattern tells whether there were any. The path is
  // absolute, so the default `current` plays no part.
  ASSERT_EQ(dos::canonicalise("\\x\\a?.*", 'C', current, true, out), dos::kOk);
  EXPECT_TRUE(out.pattern);
  // `out` is used again without a reset, so the call itself has to clear the flag that "a?.*" set.
  ASSERT_EQ(dos::canonicalise("\\x\\abc", 'C', current, true, out), dos::kOk);
  EXPECT_FALSE(out.pattern);
}

// Only the pattern is normalised by the test, so it may be in lower case; `name` must be written
// in its stored upper-case form.
struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

std::ostream& operator<<(std::ostream& out, const MatchCase& c) {
  return out << '"' << printable(c.pattern) << "\" against \"" << printable(c.name) << '"';
}

class WildcardTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardTest, MatchesAsTheFcbTemplateDoes) {
  const MatchCase& c = GetParam();
  std::string pattern;
  ASSERT_TRUE(dos::names::normalise_component(c.pattern, true, pattern));
  EXPECT_EQ(dos::names::fcb_matches(dos::names::fcb_template(pattern), dos::names::fcb_name(c.name)), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WildcardTest,
    ::testing::Values(
        MatchCase{"*", "README", true},       // "*" alone: names without extension
        MatchCase{"*", "MENU.DAT", false},
        MatchCase{"*.", "README", true},
        MatchCase{"*.*", "MENU.DAT", true},   // "*.*": everything
        MatchCase{"*.*", "README", true},
        MatchCase{"*.*", ".", true},
        MatchCase{"logo_*.pcx", "LOGO_EGA.PCX", true},
        MatchCase{"LOGO_*.PCX", "LOGO.PCX", false},
        MatchCase{"LOGO_*.PCX", "LOGO_X.TXT", false},
        MatchCase{"?", "A", true},            // '?' also matches the end of a field
        MatchCase{"?", "AB", false},
        MatchCase{"??", "A", true},
        MatchCase{"A?C", "ABC", true},
        MatchCase{"?", ".", true},
        MatchCase{"?", "..", false},
        MatchCase{"M*", "MENU", true},
        MatchCase{"M*", "MENU.DAT", false},
        MatchCase{"*.BAT", "MAIN.BAT", true},
        MatchCase{"*.B?", "MAIN.BAT", false},
        MatchCase{"KV*.EXE", "KVSHELL.EXE", true}));

TEST(WildcardTest, TemplateSpellsOutTheStar) {
  EXPECT_EQ(dos::names::name_from_fcb(dos::names::fcb_template("*.*")), "????????.???");
  // A star fills only the rest of its own field: after AB six places remain, after C two.
  EXPECT_EQ(dos::names::name_from_fcb(dos::names::fcb_template("AB*.C*")), "AB??????.C??");
}

// An empty `dos` means that the host file has no DOS name and stays out of the DOS view.
struct HostNameCase {
  const char* host;
  bool executable;
  std::optional<std::string> dos;
};

std::ostream& operator<<(std::ostream& out, const HostNameCase& c) {
  return out << '"' << printable(c.host) << '"' << (c.executable ? " (executable)" : "");
}

class HostNameTest : public ::testing::TestWithParam<HostNameCase> {};

TEST_P(HostNameTest, ShowsAsItsDosNameOrNotAtAll) {
  const HostNameCase& c = GetParam();
  EXPECT_EQ(dos::names::dos_name_for_host(c.host, c.executable), c.dos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostNameTest,
    ::testing::Values(
        HostNameCase{"menu.dat", false, "MENU.DAT"},
        HostNameCase{"Menu.Dat", false, "MENU.DAT"},
        HostNameCase{"kvshell", true, "KVSHELL.EXE"},
        HostNameCase{"vi", true, "VI.EXE"},
        HostNameCase{"abcdefgh", true, "ABCDEFGH.EXE"},
        HostNameCase{"readme", false, "README"},
        HostNameCase{"run.sh", true, "RUN.SH"},  // an extension already: as it is
        HostNameCase{"caf\xc3\xa9.txt", false, "CAF\x82.TXT"},  // UTF-8 to code page 437
        HostNameCase{"abcdefghi", true, std::nullopt},
        HostNameCase{"longfilename", false, std::nullopt},
        HostNameCase{"toolong.text", false, std::nullopt},
        HostNameCase{".profile", false, std::nullopt},
        HostNameCase{"a b", false, std::nullopt},
        HostNameCase{"a.b.c", false, std::nullopt},
        HostNameCase{"x.", false, std::nullopt},
        HostNameCase{"lib+x", false, std::nullopt},
        HostNameCase{"\xe6\x97\xa5\xe6\x9c\xac", false, std::nullopt},  // no code page 437 form
        HostNameCase{"\xff\xfe", false, std::nullopt}));                 // not UTF-8

TEST(DeviceNameTest, DevicesAreKnownByTheirBaseName) {
  using dos::names::Device;
  EXPECT_EQ(dos::names::device_named("NUL"), Device::Nul);
  // An extension does not make a device name an ordinary file name.
  EXPECT_EQ(dos::names::device_named("NUL.TXT"), Device::Nul);
  EXPECT_EQ(dos::names::device_named("PRN"), Device::Lpt1);
  EXPECT_EQ(dos::names::device_named("LPT1.DOC"), Device::Lpt1);
  EXPECT_EQ(dos::names::device_named("LPT3"), Device::Lpt3);
  // The whole base name has to match: NULL merely begins with NUL, and the printer numbers end at
  // 3.
  EXPECT_EQ(dos::names::device_named("NULL"), Device::None);
  EXPECT_EQ(dos::names::device_named("LPT4"), Device::None);
}

}  // namespace
