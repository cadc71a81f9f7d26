// The settings that map the DOS view onto the host, and the DOS
// environment built from the host's: directory variables and PATH in DOS
// form.

#include <map>
#include <optional>

#include "dos_test_support.h"

namespace {

using kvtest::DosTest;
using Environment = std::vector<std::pair<std::string, std::string>>;

// Builds Settings from a map in place of the process environment. A name that is not in the map is
// reported as unset, which differs from an empty value; the last argument is the folder that
// relative paths start from.
dos::Settings parse(const std::map<std::string, std::string>& values) {
  return dos::Settings::from_values(
      [&](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
      },
      "/home/ann");
}

TEST(SettingsTest, TheHeapBudgetTakesBytesKilobytesMegabytesOrGigabytes) {
  struct Case {
    std::optional<std::string> value;
    uint64_t budget;
  };
  // Blanks around the value and a small suffix letter are accepted, so "512k" is 524288. Zero, an
  // unknown suffix, a suffix without a number and a size that is too large all fall back to the
  // 256 MB used when nothing is set.
  const std::vector<Case> cases = {
      {std::nullopt, uint64_t{256} << 20}, {"262144", 262144},      {"512k", 512 << 10},
      {" 64M ", uint64_t{64} << 20},       {"2G", uint64_t{2} << 30}, {"0", uint64_t{256} << 20},
      {"12x", uint64_t{256} << 20},        {"M", uint64_t{256} << 20}, {"2048G", uint64_t{256} << 20},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> values;
    if (c.value) values["KV_HEAP"] = *c.value;
    EXPECT_EQ(parse(values).heap_budget, c.budget) << c.value.value_or("(unset)");
  }
}

TEST(SettingsTest, DrivesAndPrintersComeFromTheirVariables) {
  // Entries are separated by semicolons. The second has its letter raised to D, its blanks
  // trimmed, and its path joined to the home folder with ".." resolved. "bad", "Q=" and "1=/x" are
  // dropped without harm to the others.
  dos::Settings s = parse({{"KV_DRIVES", "C=/srv/kelvara; d=data/../files ;A=/media/floppy/;bad;Q=;1=/x"},
                           {"KV_LPT1", "|lp -d office"},
                           {"KV_LPT2", "print/out.txt"}});
  EXPECT_EQ(s.drives, (std::map<char, std::string>{
                          {'A', "/media/floppy"}, {'C', "/srv/kelvara"}, {'D', "/home/ann/files"}}));
  // A value that starts with a bar is a command and stays as written, while the relative file name
  // below is joined to the home folder.
  EXPECT_EQ(s.printers[0], "|lp -d office");
  EXPECT_EQ(s.printers[1], "/home/ann/print/out.txt");
  EXPECT_EQ(s.printers[2], "");
}

TEST(SettingsTest, WithNothingSetTheHostRootIsDriveC) {
  dos::Settings s = parse({});
  EXPECT_EQ(s.drives, (std::map<char, std::string>{{'C', "/"}}));
  // A list without a usable entry counts as no list, so C: is still there.
  EXPECT_EQ(parse({{"KV_DRIVES", ";;"}}).drives, (std::map<char, std::string>{{'C', "/"}}));
}

class EnvironmentTest : public DosTest {
 protected:
  void start(const Environment& host_environment) {
    drive_c.mkdir("kv");
    drive_c.mkdir("bin");
    drive_d.mkdir("tmp");
    drive_d.mkdir("tools");
    drive_d.mkdir("My Tools");
    remap([&](dos::Settings& s) {
      s.drives['D'] = drive_d.path();
      s.host_environment = host_environment;
    });
  }
  kvtest::TempDir drive_d;
  // No drive is mapped to this folder, so paths in it have no DOS form.
  kvtest::TempDir outside;
};

TEST_F(EnvironmentTest, HostPathsInsideADriveShowInDosForm) {
  start({{"KVEXE", host("kv")},
         {"KVDAT", outside.path()},
         {"TMP", drive_d / "tmp/"},
         {"COMSPEC", "C:\\COMMAND.COM"},
         {"PATH", host("bin") + ":" + outside.path() + ":" + (drive_d / "tools") + ":" + (drive_d / "My Tools")},
         {"HOME", "/root"}});
  EXPECT_EQ(dos::get_env("KVEXE"), "C:\\KV");
  EXPECT_EQ(dos::get_env("KVDAT"), std::nullopt);  // outside every drive: left out
  EXPECT_EQ(dos::get_env("TMP"), "D:\\TMP");
  EXPECT_EQ(dos::get_env("COMSPEC"), "C:\\COMMAND.COM");  // already DOS form
  EXPECT_EQ(dos::get_env("PATH"), "C:\\BIN;D:\\TOOLS");
  // HOME passes through untouched although it holds a host path, so translation applies to certain
  // variables and not to whatever looks like a path.
  EXPECT_EQ(dos::get_env("HOME"), "/root");
}

TEST_F(EnvironmentTest, ADosFormPathStaysAndAPathWithNothingInsideGoes) {
  // The colons here belong to drive letters and must not be taken for the host's separator.
  start({{"PATH", "C:\\DOS;C:\\KV"}, {"TMP", outside.path()}});
  EXPECT_EQ(dos::get_env("PATH"), "C:\\DOS;C:\\KV");
  start({{"PATH", outside.path() + ":/definitely/not/here"}});
  EXPECT_EQ(dos::get_env("PATH"), std::nullopt);
}

TEST_F(EnvironmentTest, TheDriveThatHoldsAPathMostCloselyNamesIt) {
  drive_c.mkdir("nested/deep");
  remap([&](dos::Settings& s) {
    // E: lies inside C:, so nested/deep could also be C:\NESTED\DEEP; the deeper root has to win.
    s.drives['E'] = host("nested");
    s.host_environment = Environment{{"KVDAT", host("nested/deep")}, {"KVEXE", host("bin")}};
  });
  EXPECT_EQ(dos::get_env("KVDAT"), "E:\\DEEP");
  EXPECT_EQ(dos::get_env("KVEXE"), "C:\\BIN");  // not there yet: its DOS name all the same
}

TEST_F(EnvironmentTest, NamesAreFoundWhateverTheirCaseAndChangesStayInTheMachine) {
  start({{"kvexe", host("kv")}, {"User", "ann"}});
  EXPECT_EQ(dos::get_env("KVEXE"), "C:\\KV");
  EXPECT_EQ(dos::get_env("user"), "ann");
  dos::set_env("proj", "A1");
  EXPECT_EQ(dos::get_env("PROJ"), "A1");
  // set_env must not reach the environment of the host process.
  EXPECT_EQ(getenv("PROJ"), nullptr);
  dos::set_env("USER", "bob");
  EXPECT_EQ(dos::get_env("User"), "bob");
  dos::unset_env("user");
  EXPECT_EQ(dos::get_env("USER"), std::nullopt);
  Environment all = dos::environment();
  // The list holds names in upper case whatever case they were set in, and the removed USER leaves
  // no empty entry behind.
  EXPECT_EQ(all, (Environment{{"KVEXE", "C:\\KV"}, {"PROJ", "A1"}}));
}

}  // namespace
