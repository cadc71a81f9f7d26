// The information screen, the Hardware Information screen and the Hard
// Disk Information screen, driven by keys on the headless PC.

#include <gtest/gtest.h>

#include <string>

#include "platform/dos.h"
#include "shell/disk_info.h"
#include "shell/system_info.h"
#include "shell_screen_fixture.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/user_record.h"

namespace {

using kvtest::ShellScreenTest;
namespace colour = kvtest::shell_colour;

// Fills a fixed field the way a record holds it: the rest is NUL, text beyond ten characters is
// cut, and exactly ten leave no terminator. Clearing first keeps the tail of an earlier, longer
// value from showing.
void set_field(std::array<char, 10>& field, const char* text) {
  field.fill('\0');
  for (size_t i = 0; text[i] != '\0' && i < field.size(); ++i) field[i] = text[i];
}

class InformationBoxTest : public ShellScreenTest {};

TEST_F(InformationBoxTest, WithoutUserOrProjectTheBoxSpansRowsSixToSixteen) {
  kv::config().log_on_flags = 0;
  // Keys are queued before the screen starts because the call does not return until a key ends it.
  // Without an ending key the idle hook throws after more than 2000 empty polls and run_screen
  // reports a failure.
  keys_later({kv::KEY_ESC});
  EXPECT_EQ(run_screen(kv::show_system_information), kv::KEY_ESC);
  EXPECT_EQ(ch(17, 6), 0xC9);
  EXPECT_EQ(ch(62, 16), 0xBC);
  // The codes are code page 437 frame characters: 0xC9 and 0xC8 are the left corners, 0xBC the
  // bottom right one. A separator row would put 0xC7 in this column instead.
  EXPECT_EQ(ch(17, 16), 0xC8);  // the bottom corner: no separator
  EXPECT_EQ(attribute(17, 6), attr(colour::GREETING_BORDER, colour::GREETING_BACKGROUND));
  EXPECT_NE(text(19, 7, 42).find("KELVARA MENU SYSTEM"), std::string::npos);
  EXPECT_EQ(attribute(35, 7), attr(colour::CONTRAST, colour::BACKGROUND));
  EXPECT_NE(text(0, 22, 80).find("Hardware Info"), std::string::npos);
  EXPECT_NE(text(0, 22, 80).find("Hard Disk Info"), std::string::npos);
}

TEST_F(InformationBoxTest, WithUserAndProjectTheBoxSpansRowsFourToSeventeen) {
  kv::config().log_on_flags = kv::LOG_ON_SHOW_USER | kv::LOG_ON_SHOW_PROJECT;
  // Padded with blanks to the full ten characters, so the field holds no NUL at all.
  set_field(kv::user().user_name, "ANN       ");
  set_field(kv::user().project_id, "");
  keys_later({kv::KEY_ESC});
  run_screen(kv::show_system_information);
  EXPECT_EQ(ch(17, 4), 0xC9);
  EXPECT_EQ(ch(17, 17), 0xC8);
  EXPECT_EQ(ch(17, 14), 0xC7);  // the separator joins the double frame
  EXPECT_EQ(ch(62, 14), 0xB6);
  EXPECT_EQ(text(22, 15, 16), "User Name:   ANN");
  EXPECT_EQ(text(22, 16, 17), "Project Id:  None");  // nothing signed on
  // The labels are padded to 13 columns, so the values start at 22 + 13 = 35 and have a colour of
  // their own.
  EXPECT_EQ(attribute(35, 15), attr(colour::SELECTION, colour::BACKGROUND));
  EXPECT_EQ(attribute(22, 16), attr(colour::CONTRAST, colour::BACKGROUND));
}

TEST_F(InformationBoxTest, WithTheProjectAloneTheBoxStartsOnRowFive) {
  kv::config().log_on_flags = kv::LOG_ON_SHOW_PROJECT;
  set_field(kv::user().project_id, "P-42");
  keys_later({kv::KEY_ESC});
  run_screen(kv::show_system_information);
  // One line fewer than with both names: the bottom stays on row 17 while the top and the
  // separator each move down a row, to 5 and 15.
  EXPECT_EQ(ch(17, 5), 0xC9);
  EXPECT_EQ(ch(17, 15), 0xC7);
  EXPECT_EQ(text(22, 16, 17), "Project Id:  P-42");
  EXPECT_EQ(ch(17, 17), 0xC8);
}

TEST_F(InformationBoxTest, F10AndTheTimeOutAreHandedUp) {
  keys_later({kv::KEY_F10});
  EXPECT_EQ(run_screen(kv::show_system_information), kv::KEY_F10);
  // F10 on the hardware screen ends the information screen too.
  keys_later({kv::KEY_F2, kv::KEY_F10});
  EXPECT_EQ(run_screen(kv::show_system_information), kv::KEY_F10);
  // The automatic log-off during the help page.
  kv::system_info_hooks().show_help = [](std::string_view file, int page) -> uint16_t {
    EXPECT_EQ(file, "KVSHELL.HLP");
    EXPECT_EQ(page, 6);
    // What the help hook returns decides how the box goes on: this value ends it and becomes its
    // result, while the 0 returned in the next test keeps it open.
    return kv::KEY_IDLE_TIMEOUT;
  };
  keys_later({kv::KEY_F1});
  EXPECT_EQ(run_screen(kv::show_system_information), kv::KEY_IDLE_TIMEOUT);
}

TEST_F(InformationBoxTest, EscOnASubScreenComesBackToTheBox) {
  int helps = 0;
  // The hook holds a reference to the local helps. It stays installed until TearDown resets the
  // hooks, so no screen may run after this test body has ended.
  kv::system_info_hooks().show_help = [&](std::string_view, int) -> uint16_t {
    ++helps;
    return 0;
  };
  // F2 opens the hardware screen and Esc leaves it, F1 calls the help hook, F3 opens the disk
  // screen and Esc leaves it. The last Esc closes the box; if a sub-screen handed its Esc up, the
  // box would end early and helps would stay 0.
  keys_later({kv::KEY_F2, kv::KEY_ESC, kv::KEY_F1, kv::KEY_F3, kv::KEY_ESC, kv::KEY_ESC});
  EXPECT_EQ(run_screen(kv::show_system_information), kv::KEY_ESC);
  EXPECT_EQ(helps, 1);
  EXPECT_EQ(ch(17, 6), 0xC9);  // the box again
}

class HardwareScreenTest : public ShellScreenTest {};

TEST_F(HardwareScreenTest, ShowsTheMachine) {
  kv::HardwareRecord record;
  keys_later({kv::KEY_ESC});
  // run_screen calls its argument without parameters, so the record is passed in through the
  // lambda.
  EXPECT_EQ(run_screen([&] { return kv::show_hardware_information(record); }), kv::KEY_ESC);
  EXPECT_NE(text(0, 2, 80).find("Hardware Information"), std::string::npos);
  EXPECT_EQ(text(5, 6, 33), "Machine Type: IBM AT (Compatible)");
  EXPECT_EQ(text(5, 7, 21), "CPU Type: Intel 80386");
  EXPECT_EQ(text(45, 7, 30), "Math Co-Processor: Intel 80387");
  EXPECT_EQ(text(5, 8, 25), "Operating System: DOS 5.0");
  EXPECT_EQ(text(5, 9, 26), "BIOS Date: January 1, 1990");
  EXPECT_EQ(ch(1, 10), 0xC7);
  EXPECT_EQ(text(5, 11, 35), "Total Main Memory:            640 K");
  EXPECT_EQ(text(45, 11, 20), "Serial Ports:      0");
  EXPECT_EQ(text(45, 14, 20), "Fixed Drives:      1");
  EXPECT_EQ(ch(1, 15), 0xC7);
  EXPECT_EQ(text(5, 16, 21), "Video Display Adapter");
  EXPECT_EQ(text(7, 17, 35), "Primary: Video Graphics Array (VGA)");
  EXPECT_EQ(text(7, 18, 15), "Secondary: None");
  EXPECT_EQ(attribute(5, 6), attr(colour::CONTRAST, colour::BACKGROUND));
  // "Machine Type: " is 14 characters long, so the value starts at 5 + 14 = 19, where the colour
  // changes from that of the label.
  EXPECT_EQ(attribute(19, 6), attr(colour::SELECTION, colour::BACKGROUND));
}

TEST_F(HardwareScreenTest, ARomDateThatDoesNotParseLeavesItsRowOut) {
  pc::MachineProfile p;
  p.rom_date = "13/45/90";
  make_machine(p);
  // make_machine replaces the machine that SetUp prepared, so the screen, colours and idle hook
  // have to be set up again before a screen runs.
  start();
  kv::HardwareRecord record;
  keys_later({kv::KEY_ESC});
  run_screen([&] { return kv::show_hardware_information(record); });
  // With a valid date the separator is on row 10 and the memory line on row 11. Leaving out the
  // date row lifts both by one, so no blank line remains.
  EXPECT_EQ(ch(1, 9), 0xC7);  // the separator moves up
  EXPECT_EQ(text(5, 10, 18), "Total Main Memory:");
}

// Gives the disk screen a known set of drives and, where needed, made-up free space figures. The
// order is map_drives, then fake_free_space, then active = true, and last run_disk or a direct
// get_drive_space call.
class DiskScreenTest : public ShellScreenTest {
 protected:
  // Drives C: and the letters given, each on a folder of its own.
  void map_drives(const std::string& letters) {
    // Starts from fresh settings on each call, so C: has to be put in by hand beside the letters
    // given.
    dos::Settings settings;
    settings.drives['C'] = drive_c.path();
    for (char letter : letters) {
      // folders_ keeps each temporary folder alive until the test object goes, since the drive
      // refers to it by path alone.
      folders_.emplace_back(std::make_unique<kvtest::TempDir>());
      settings.drives[letter] = folders_.back()->path();
    }
    machine->set_dos_settings(settings);
  }

  // Answers DOS function 36h for `letter` as `answer` says once `active`.
  void fake_free_space(char letter, std::function<void(pc::Registers&)> answer) {
    pc::FarPtr handler = machine->register_host_handler([this, letter, answer](pc::Registers& r) {
      // active is read at the time of the call, not when the handler is installed, so a fake can
      // be in place while DOS still answers. Function 36h counts drives from 1 for A:, which makes
      // D: 'D' - 'A' + 1 = 4.
      if (active && r.ah() == 0x36 && r.dl() == letter - 'A' + 1) {
        answer(r);
        return;
      }
      // Passes everything else to the machine's default handler, not to the one installed before.
      // A second fake therefore replaces the first and does not chain to it.
      machine->invoke(machine->default_vector(0x21), 0x21, r);
    });
    machine->set_vector(0x21, handler);
  }

  uint16_t run_disk() {
    return run_screen([&] { return kv::show_disk_information(record); });
  }

  bool active = false;
  kv::DriveSpaceRecord record;

 private:
  std::vector<std::unique_ptr<kvtest::TempDir>> folders_;
};

TEST_F(DiskScreenTest, OpensOnTheFirstDriveAndShowsItsFigures) {
  map_drives("D");
  keys_later({kv::KEY_ESC});
  EXPECT_EQ(run_disk(), kv::KEY_ESC);
  EXPECT_NE(text(17, 7, 45).find("Drive C: Information"), std::string::npos);
  EXPECT_EQ(text(19, 9, 16), "Storage Capacity");
  EXPECT_EQ(text(22, 10, 6), "Total:");
  EXPECT_NE(text(30, 10, 32).find(" bytes"), std::string::npos);
  EXPECT_NE(text(30, 11, 32).find("%)"), std::string::npos);
  EXPECT_EQ(text(22, 13, 13), "Bytes/Sector:");
  EXPECT_EQ(text(40, 13, 3), "512");
  EXPECT_EQ(text(40, 14, 2), "64");
  // A percentage of -1 means that none could be worked out, so the lower bound also shows that one
  // was calculated.
  EXPECT_GE(record.percent_free, 0);
  EXPECT_LE(record.percent_free, 100);
  EXPECT_EQ(attribute(22, 10), attr(colour::CONTRAST, colour::BACKGROUND));
  EXPECT_EQ(attribute(19, 9), attr(colour::TITLE, colour::BACKGROUND));
}

TEST_F(DiskScreenTest, OpensOnTheCurrentDosDrive) {
  map_drives("DE");
  // select_drive counts from 0 for A:, so E: is 4 here, whereas function 36h would call it 5.
  dos::select_drive(4);  // E:
  keys_later({kv::KEY_ESC});
  run_disk();
  EXPECT_NE(text(17, 7, 45).find("Drive E: Information"), std::string::npos);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(DiskScreenTest, ALowerCaseLetterShowsThatDriveAndAnUnlistedOneBeeps) {
  map_drives("DE");
  // The refused q leaves the display on E:, so the title still names that drive after the beep.
  keys_later({'e', 'q', kv::KEY_ESC});
  run_disk();
  EXPECT_NE(text(17, 7, 45).find("Drive E: Information"), std::string::npos);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(DiskScreenTest, ADriveOfNoBytesShowsNoPercentage) {
  map_drives("D");
  // Called while active is still false, so the list is made from the answers of DOS itself and not
  // from the fake.
  kv::usable_drive_list();
  fake_free_space('D', [](pc::Registers& r) {
    r.ax = 64;
    r.bx = 0;
    r.cx = 512;
    // DX is the total number of clusters. With 0 the total is 0 bytes, and a percentage would mean
    // dividing by zero.
    r.dx = 0;
  });
  active = true;
  keys_later({'D', kv::KEY_ESC});
  run_disk();
  EXPECT_NE(text(17, 7, 45).find("Drive D: Information"), std::string::npos);
  EXPECT_EQ(text(30, 10, 12), "0 bytes     ");
  EXPECT_EQ(text(30, 11, 12), "0 bytes     ");  // no "(0%)"
  EXPECT_EQ(record.percent_free, -1);
}

TEST_F(DiskScreenTest, ADriveThatCannotBeReadShowsInvalidAndNoFigures) {
  map_drives("D");
  kv::usable_drive_list();
  // 0xFFFF in AX is how function 36h reports an invalid drive; the other registers then carry no
  // figures.
  fake_free_space('D', [](pc::Registers& r) { r.ax = 0xFFFF; });
  active = true;
  keys_later({'D', kv::KEY_ESC});
  run_disk();
  EXPECT_NE(text(17, 7, 45).find("Drive D: Information (Invalid)"), std::string::npos);
  // C:'s figures, shown first, are gone.
  EXPECT_EQ(text(30, 10, 32), std::string(32, ' '));
  EXPECT_EQ(text(30, 11, 32), std::string(32, ' '));
  EXPECT_EQ(text(40, 13, 22), std::string(22, ' '));
  EXPECT_EQ(text(22, 10, 6), "Total:");
}

TEST_F(DiskScreenTest, TooManySectorsPerClusterIsUnreadable) {
  map_drives("D");
  kv::usable_drive_list();
  fake_free_space('D', [](pc::Registers& r) {
    // The other three registers hold plausible figures, so the sector count alone can be the
    // reason for the refusal.
    r.ax = 129;
    r.bx = 1;
    r.cx = 512;
    r.dx = 10;
  });
  active = true;
  kv::DriveSpaceRecord untouched;
  // A marker value: get_drive_space returns 1 for failure and must leave the caller's record as it
  // was.
  untouched.total_bytes = 77;
  EXPECT_EQ(kv::get_drive_space('D', untouched), 1);
  EXPECT_EQ(untouched.total_bytes, 77u);
}

TEST_F(DiskScreenTest, PercentageOfABigDriveDoesNotOverflow) {
  map_drives("D");
  fake_free_space('D', [](pc::Registers& r) {
    r.ax = 64;
    r.bx = 65000;
    r.cx = 512;
    r.dx = 65535;
  });
  active = true;
  ASSERT_EQ(kv::get_drive_space('D', record), 0);
  // A cluster is 64 * 512 = 32768 bytes, and 65535 of them make 2147450880. The free bytes, 65000
  // * 32768 = 2129920000, still fit in 32 bits, but a hundred times that does not; the right share
  // is 99.18, cut to 99.
  EXPECT_EQ(record.total_bytes, 2147450880u);
  EXPECT_EQ(record.percent_free, 99);
  // More free than there is (a damaged answer) is still at most 100.
  fake_free_space('D', [](pc::Registers& r) {
    r.ax = 1;
    r.bx = 500;
    r.cx = 512;
    r.dx = 100;
  });
  ASSERT_EQ(kv::get_drive_space('D', record), 0);
  // 500 free clusters out of 100 would be 500 percent, so the result is capped.
  EXPECT_EQ(record.percent_free, 100);
}

TEST(DriveStrip, Geometry) {
  // The expected widths are 3 * drives + 3, at least 48 and at most 81. The strip is centred on 79
  // columns: 16 drives give 51, left (79 - 51) / 2 = 14, right 14 + 51 = 65. A width of 81 would
  // run off both sides and is held to 0 and 79. first_column is (79 - 3 * drives) / 2 rounded up,
  // 15.5 to 16 for 16 drives, and 40 drives count as 26.
  struct Case {
    int drives, width, left, right, first;
  } cases[] = {{0, 48, 15, 63, 40},  {1, 48, 15, 63, 38},  {15, 48, 15, 63, 17},
               {16, 51, 14, 65, 16}, {25, 78, 0, 78, 2},   {26, 81, 0, 79, 1},
               {40, 81, 0, 79, 1}};
  for (const Case& c : cases) {
    kv::DriveStrip s = kv::drive_strip_geometry(c.drives);
    EXPECT_EQ(s.width, c.width) << c.drives;
    EXPECT_EQ(s.left, c.left) << c.drives;
    EXPECT_EQ(s.right, c.right) << c.drives;
    EXPECT_EQ(s.first_column, c.first) << c.drives;
  }
}

TEST_F(DiskScreenTest, FifteenDrivesKeepTheBoxCornersSixteenJoinTheWiderStrip) {
  map_drives("DEFGHIJKLMNOPQ");  // with C: 15 drives
  keys_later({kv::KEY_ESC});
  run_disk();
  // With 15 drives the strip is as wide as the box, so the shared corners become side junctions,
  // 0xCC and 0xB9. At 16 it reaches from 14 to 65, and the box's sides meet its top edge in 0xCA.
  EXPECT_EQ(ch(15, 16), 0xCC);
  EXPECT_EQ(ch(63, 16), 0xB9);
  EXPECT_EQ(ch(16, 17), ' ');
  EXPECT_NE(text(16, 17, 45).find('Q'), std::string::npos);

  // The second half needs a new machine. map_drives works on the current one, so it has to come
  // after make_machine and start.
  make_machine(pc::MachineProfile{});
  start();
  map_drives("DEFGHIJKLMNOPQR");  // 16 drives
  keys_later({kv::KEY_ESC});
  run_disk();
  EXPECT_EQ(ch(15, 16), 0xCA);
  EXPECT_EQ(ch(63, 16), 0xCA);
  EXPECT_EQ(ch(14, 16), 0xC9);  // the strip's own corners beyond the box
  EXPECT_EQ(ch(65, 16), 0xBB);
  EXPECT_NE(text(16, 17, 48).find('R'), std::string::npos);
}

TEST_F(DiskScreenTest, WithoutAnyDriveTheBoxesAndLegendShowAndLettersBeep) {
  drive_c.write("KV_DRIVE.LST", "X,Y");  // drives that do not exist
  // C: exists, but the list file names only X and Y, so its letter is refused like x, which makes
  // two beeps.
  keys_later({'x', 'C', kv::KEY_ESC});
  EXPECT_EQ(run_disk(), kv::KEY_ESC);
  EXPECT_EQ(ch(15, 6), 0xC9);
  EXPECT_EQ(ch(15, 16), 0xCC);
  EXPECT_NE(text(0, 22, 80).find("Exit"), std::string::npos);
  EXPECT_EQ(beeps(), 2);
}

}  // namespace
