// The printed menu structure: the report of a MENU.DAT with nested
// sub-menus and second pages against its golden files, the page length and
// the page break, entries kept on one page, the settings out of range, the
// header's date form, output to a file (no commands, no form feed) and to
// the printer (with them), a printer that is not ready, and the walk of a
// damaged MENU.DAT.
//
// KV_UPDATE_GOLDEN=1 writes the golden files anew from what the report
// gives.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "platform/dos.h"
#include "setup/menu_report.h"
#include "setup_screen_fixture.h"
#include "support/data_files/menu_file_image.h"
#include "toolkit/date_time.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::MenuFileImage;
namespace key = kvtest::key;

// Builds on option_line and adds what that leaves out: drive C, a directory and, if given, a
// password. An option meant to have no drive is made with option_line directly, as "Nothing Set"
// is below.
kv::MenuLine app(char letter, const std::string& description, const std::string& directory,
                 const std::string& command, const std::string& password = "") {
  kv::MenuLine line = kvtest::option_line(letter, description, command);
  line.drive = 'C';
  kv::set_text(line.directory, directory);
  kv::set_text(line.password, password);
  return line;
}

// The page is the number of the menu the option leads to. It has to match the first argument of a
// put_menu call for the link to lead anywhere.
kv::MenuLine sub(char letter, const std::string& description, uint32_t page, const std::string& password = "") {
  kv::MenuLine line = kvtest::sub_menu_line(letter, description, page);
  kv::set_text(line.password, password);
  return line;
}

// The main menu, "Spreadsheets" of 16 options over two pages whose last
// option leads two levels further down, a custom application and an
// option without a drive.
MenuFileImage nested_menus() {
  MenuFileImage menu;
  // In this menu tree the second argument of put_menu is the menu above, and the third is the
  // position there of the option that leads here: B is 2, P is 16.
  menu.put_menu(0, 0, 1,
                {app('A', "Word Processing", "\\WP", "WP.EXE", "wpsecret"), sub('B', "Spreadsheets", 1500, "sheets"),
                 kvtest::custom_line('C', "Backup Script", 1), kvtest::option_line('D', "Nothing Set")});
  std::vector<kv::MenuLine> sheets;
  // Fifteen options, A to O. Charts then becomes the sixteenth, so the way further down starts on
  // the second page of the menu.
  for (char c = 'A'; c <= 'O'; ++c) sheets.push_back(app(c, std::string("Sheet ") + c, "\\CALC", "CALC " + std::string(1, c)));
  sheets.push_back(sub('P', "Charts", 4500));
  // The 3000 at the end is where the second page of this menu goes, which is why Charts lies at
  // 4500 and not at 3000.
  menu.put_menu(1500, 0, 2, sheets, 3000);
  menu.put_menu(4500, 1500, 16, {app('A', "Bar Charts", "\\CHART", "BARS.COM"), sub('B', "Deeper", 6000)});
  menu.put_menu(6000, 4500, 2, {app('A', "Deep Tool", "\\DEEP\\TOOLS\\LONG\\PATH", "DEEPTOOL.EXE /ALL /QUIET", "deep")});
  return menu;
}

std::string golden_path(const std::string& name) { return std::string(KV_TEST_FILES) + "/menu_report/" + name; }

class MenuReportTest : public kvtest::SetupScreenTest {
 protected:
  // Each test starts from a report to C:\REPORT.TXT of 66 lines a page and 80 columns, and changes
  // only what it is about.
  void SetUp() override {
    SetupScreenTest::SetUp();
    kv::config().date_style = 5;  // MM-DD-YY
    // Copied after the date style is set, so both records begin with the same one. Later changes
    // to kv::config() do not reach this copy.
    settings = kv::config();
    kv::MenuReportSettings& m = settings.menu_report_settings;
    m.flags = kv::MENU_REPORT_TO_FILE;
    kv::set_text(m.output_file, "C:\\REPORT.TXT");
    kv::set_text(m.report_title, "Kelvara Test Menus");
    // An index, not a count: the page has 50 lines more than this, so 16 gives 66.
    m.lines_per_page = 16;
    settings.report_settings.line_width = 80;
  }
  void put(const MenuFileImage& image) {
    const MenuFileImage::Bytes bytes = image.bytes();
    drive_c.write("KV/MENU.DAT", std::string(bytes.begin(), bytes.end()));
  }
  // Gives back the result of run_menu_report: 0 when the screen was left as it was, 1 when it was
  // cleared for the commands.
  int report() {
    return run([this] { return kv::run_menu_report(settings); });
  }
  std::string written() const { return drive_c.read("REPORT.TXT"); }
  // The report compared with its golden file (or that file written).
  void expect_golden(const std::string& name) {
    const std::string text = written();
    // With the variable set nothing is compared, so the test passes whatever the report holds. The
    // new golden files have to be read by eye before they are kept.
    if (std::getenv("KV_UPDATE_GOLDEN") != nullptr) {
      // Binary here and in the read below, so that the CR LF pairs of the report are kept and
      // compared as they are.
      std::ofstream(golden_path(name), std::ios::binary) << text;
      return;
    }
    std::ifstream in(golden_path(name), std::ios::binary);
    // A failed ASSERT leaves only this helper, not the test that called it, so the remaining cases
    // still run.
    ASSERT_TRUE(in.good()) << golden_path(name);
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << name;
  }
  // Splits at CR LF and keeps empty lines, so an index into the result is a line number of the
  // report counted from 0. Text after the last CR LF is dropped: "A\r\n\r\nB" gives "A" and "".
  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) lines.push_back(text.substr(at, end - at));
    return lines;
  }
  // A program of the DOS view that writes down how it was started: the
  // command interpreter the report's commands go to (set after the drives,
  // which start the environment afresh).
  void record_commands() {
    // The script appends its arguments as one line to COMMANDS.TXT in its own folder, so several
    // commands stand there in the order they were run.
    drive_c.write("REC", "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/COMMANDS.TXT\"\n");
    std::filesystem::permissions(drive_c / "REC", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    dos::set_env("COMSPEC", "C:\\REC.EXE");
  }
  // No COMMANDS.TXT means that no command was started, which the tests see as an empty text.
  std::string commands() const {
    return std::filesystem::exists(drive_c / "COMMANDS.TXT") ? drive_c.read("COMMANDS.TXT") : "";
  }
  // LPT1 into a host file.
  void printer_to(const std::string& name) {
    // The settings are built anew and handed over whole, so drive C has to be named again beside
    // the printer.
    dos::Settings s;
    s.drives['C'] = drive_c.path();
    s.printers[0] = drive_c / name;
    machine->set_dos_settings(s);
  }

  // The record handed to the report. It is apart from kv::config(), from which the report still
  // takes its date style.
  kv::ConfigRecord settings;
};

TEST_F(MenuReportTest, TheReportOfNestedMenusReadsAsItsGoldenFile) {
  const struct {
    const char* golden;
    uint16_t flags;
    uint8_t lines_per_page;
    uint16_t width;
  } cases[] = {
      {"menu_structure.txt", kv::MENU_REPORT_TO_FILE, 16, 80},
      {"menu_structure_passwords.txt", kv::MENU_REPORT_TO_FILE | kv::MENU_REPORT_PASSWORDS, 16, 80},
      {"menu_structure_50_narrow.txt", kv::MENU_REPORT_TO_FILE, 0, 60},
  };
  put(nested_menus());
  // MENU.DAT is written once and serves all three cases, while each report replaces the REPORT.TXT
  // of the one before. The index 0 of the last case stands for 50 lines a page.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    settings.menu_report_settings.flags = c.flags;
    settings.menu_report_settings.lines_per_page = c.lines_per_page;
    settings.report_settings.line_width = c.width;
    EXPECT_EQ(report(), 0);
    expect_golden(c.golden);
  }
}

TEST_F(MenuReportTest, APageHoldsSixtyLinesThenSixBlankOnesAndTheNextBeginsWithItsHeader) {
  drive_c.write("REPORT.TXT", "");
  // The report is put together by hand to reach the page break directly, without walking a menu
  // file. Fixed texts for date and time keep the header independent of the clock.
  kv::MenuReport r;
  r.settings = &settings;
  r.to_file = true;
  ASSERT_EQ(kv::open_data_file(r.file, "C:\\REPORT.TXT", kv::DATA_FILE_FLAGS, "", kv::DATA_FILE_NO_HEADER),
            kv::DATA_FILE_OPEN);
  r.date = "DATE";
  r.time = "TIME";
  ASSERT_EQ(kv::report_page_header(r), 0);
  // The header takes 7 of the 60 lines, so 53 fit below it. The 54th does not, and it is this call
  // that ends the page and writes the next header.
  for (int i = 1; i <= 54; ++i) ASSERT_EQ(kv::report_line(r, "L" + std::to_string(i), ""), 0);
  kv::close_handle(r.file);
  const std::vector<std::string> lines = lines_of(written());
  // First header 7, L1 to L53, 6 blank lines, second header 7, the continuation text and L54: 75
  // lines in all. The second page therefore begins at index 66.
  ASSERT_EQ(lines.size(), 7u + 53 + 6 + 7 + 1 + 1);
  EXPECT_EQ(lines[59], "L53") << "the 60th line of the page";
  for (int i = 60; i < 66; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], " ") << i;
  EXPECT_EQ(lines[66], "   ");
  EXPECT_NE(lines[67].find("DETAILED MENU REPORT"), std::string::npos);
  EXPECT_NE(lines[68].find("PAGE 2"), std::string::npos);
  // The last argument of report_line is the text repeated below the header of a new page. It is
  // empty here but still takes a line, which puts L54 at index 74.
  EXPECT_EQ(lines[73], "") << "the continuation text";
  EXPECT_EQ(lines[74], "L54");
  // The counter holds the number the next header will show, so after the header of page 2 it is
  // already 3.
  EXPECT_EQ(r.page, 3);
}

TEST_F(MenuReportTest, AnApplicationNeverSplitsAcrossPages) {
  for (const bool passwords : {false, true}) {
    SCOPED_TRACE(passwords);
    settings.menu_report_settings.flags =
        static_cast<uint16_t>(kv::MENU_REPORT_TO_FILE | (passwords ? kv::MENU_REPORT_PASSWORDS : 0));
    put(nested_menus());
    EXPECT_EQ(report(), 0);
    const std::vector<std::string> lines = lines_of(written());
    // The password adds a line to each entry, so an entry has to move to the next page one line
    // earlier than without it.
    const size_t per_entry = passwords ? 5 : 4;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find("DRIVE") == std::string::npos) continue;
      // The entry's lines up to its blank one, all before the page's end.
      const size_t line_on_page = i % 66;
      // Pages are 66 lines long here, so the remainder is the place on the page. An entry of 4
      // lines may start at 56 at the latest, filling 56 to 59, and one of 5 lines at 55.
      EXPECT_LE(line_on_page + per_entry, 60u) << "line " << i << ": " << lines[i];
    }
  }
}

TEST_F(MenuReportTest, SettingsOutOfRangeTakeTheirDefaults) {
  const struct {
    uint16_t width;
    int expected;
  } widths[] = {{0, 80}, {39, 80}, {40, 40}, {132, 132}, {255, 255}, {256, 80}};
  // Widths from 40 to 255 are taken as they are. The values on either side, 39 and 256, fall back
  // to 80 and are not moved to the nearest limit.
  for (const auto& w : widths) {
    settings.report_settings.line_width = w.width;
    EXPECT_EQ(kv::report_line_width(settings), w.expected) << w.width;
  }
  const struct {
    uint8_t index;
    int expected;
  } lengths[] = {{0, 50}, {16, 66}, {49, 99}, {50, 66}, {255, 66}};
  // Indexes 0 to 49 give 50 to 99 lines. From 50 on the default of 66 applies, so 50 does not give
  // 100.
  for (const auto& l : lengths) {
    settings.menu_report_settings.lines_per_page = l.index;
    // The braces turn the uint8_t into a number. Streamed as it is, it would be printed as a
    // character.
    EXPECT_EQ(kv::report_page_length(settings), l.expected) << int{l.index};
  }
}

TEST_F(MenuReportTest, TheHeaderDateTakesItsFormFromTheConfiguredDate) {
  // Choices without a form of their own share one: 0 reads like 5, and 12 like 6. The day is 14,
  // which can't be a month, so a swap of day and month would show.
  const struct {
    int choice;
    int style;
    const char* shown;
  } cases[] = {
      {0, kv::DATE_MM_DD_YY_DASH, "03-14-26"}, {4, kv::DATE_MM_DD_YY_SLASH, "03/14/26"},
      {5, kv::DATE_MM_DD_YY_DASH, "03-14-26"}, {6, kv::DATE_DD_MM_YY_DASH, "14-03-26"},
      {10, kv::DATE_DD_MM_YY_SLASH, "14/03/26"}, {12, kv::DATE_DD_MM_YY_DASH, "14-03-26"},
  };
  put(nested_menus());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    EXPECT_EQ(kv::report_date_style(c.choice), c.style);
    // Only the configuration in force is changed here, while the settings passed to the report
    // keep style 5. The date has to follow kv::config() for the cases to hold.
    kv::config().date_style = static_cast<uint8_t>(c.choice);
    EXPECT_EQ(report(), 0);
    // The date begins the third line of the header, the line that also carries the page number.
    EXPECT_EQ(lines_of(written()).at(2).substr(0, 8), c.shown);
  }
}

TEST_F(MenuReportTest, AReportToAFileRunsNoCommandsAndEndsWithoutAFormFeed) {
  record_commands();
  // Both commands are set although neither may run: the empty COMMANDS.TXT below would prove
  // nothing without them.
  kv::set_text(settings.menu_report_settings.before_command, "MODE BEFORE");
  kv::set_text(settings.menu_report_settings.after_command, "MODE AFTER");
  put(nested_menus());
  EXPECT_EQ(report(), 0) << "the screen stays";
  EXPECT_EQ(commands(), "");
  EXPECT_EQ(written().find('\f'), std::string::npos);
  EXPECT_TRUE(written().ends_with("  \r\n"));
}

TEST_F(MenuReportTest, APrintedReportRunsItsCommandsAroundItAndEndsWithAFormFeed) {
  // The printer comes first, because setting the drives starts the environment afresh and would
  // lose the COMSPEC that record_commands sets.
  printer_to("PRINTER.TXT");
  record_commands();
  settings.menu_report_settings.flags = 0;
  kv::set_text(settings.menu_report_settings.before_command, "MODE BEFORE");
  kv::set_text(settings.menu_report_settings.after_command, "MODE AFTER");
  put(nested_menus());
  EXPECT_EQ(report(), 1) << "the screen was cleared for the commands";
  // Each command goes to the interpreter behind a /C, the one before the report first.
  EXPECT_EQ(commands(), "/C MODE BEFORE\n/C MODE AFTER\n");
  const std::string printed = drive_c.read("PRINTER.TXT");
  EXPECT_TRUE(printed.ends_with("\f\r\n"));
  EXPECT_NE(printed.find("A) Word Processing"), std::string::npos);
  EXPECT_TRUE(shows("Done"));
}

TEST_F(MenuReportTest, WithoutCommandsThePrinterGetsTheReportUnderAMessage) {
  printer_to("PRINTER.TXT");
  settings.menu_report_settings.flags = 0;
  put(nested_menus());
  EXPECT_EQ(report(), 0);
  // The message is still on row 22 after the report has returned, as nothing was cleared without
  // commands to run.
  EXPECT_EQ(row_showing("Printing ... "), 22);
  EXPECT_NE(drive_c.read("PRINTER.TXT").find("D) Nothing Set"), std::string::npos);
}

TEST_F(MenuReportTest, APrinterThatIsNotReadyIsAskedAboutAndNoStopsTheReport) {
  record_commands();
  settings.menu_report_settings.flags = 0;
  kv::set_text(settings.menu_report_settings.after_command, "MODE AFTER");
  put(nested_menus());
  // Three seconds ahead on the test's clock, given to the console with its time and not through
  // keys(), so the answer does not come before the question.
  console->key(0x316E, clock->monotonic_us() + 3'000'000);  // "n", once the question is up
  watch_for("Printer Error.");
  // The result is 1 here too, though no before command was set and the after command was not run.
  EXPECT_EQ(report(), 1);
  EXPECT_GE(seen_row, 0);
  EXPECT_EQ(commands(), "") << "no after command once the printer was given up";
}

TEST_F(MenuReportTest, TheWalkOfADamagedMenuFileStopsWhereItGoesWrongAndKeepsWhatWasWritten) {
  const struct {
    const char* name;
    MenuFileImage menu;
    const char* last;  // the last option reported
  } cases[] = {
      {"a sub-menu met twice",
       [] {
         MenuFileImage m;
         // The second option leads to a menu already walked. It is still reported itself, but the
         // walk ends there, so "After" is missing from the report.
         m.put_menu(0, 0, 1, {sub('A', "First Way", 1500), sub('B', "Second Way", 1500), app('C', "After", "\\", "X")});
         m.put_menu(1500, 0, 2, {app('A', "Shared", "\\", "S")});
         return m;
       }(),
       "B) Second Way"},
      {"a sub-menu owned by another menu",
       [] {
         MenuFileImage m;
         m.put_menu(0, 0, 1, {sub('A', "Stray", 1500), app('B', "After", "\\", "X")});
         // This menu names 3000 as the one above it, yet the option that leads here is in menu 0.
         // Neither "Inside" nor "After" is reported.
         m.put_menu(1500, 3000, 2, {app('A', "Inside", "\\", "I")});
         return m;
       }(),
       "A) Stray"},
      {"sub-menus nested past any editor's depth",
       [] {
         MenuFileImage m;
         m.put_menu(0, 0, 1, {sub('A', "Level 1", 1500)});
         // A chain of menus 1500 apart, each owned by the one before: level 2 lies at 3000 and
         // belongs to 1500. The main menu holds "Level 1" and the menu at 12000 "Level 9", so the
         // walk reports nine menus and leaves the rest.
         for (uint32_t level = 1; level <= 12; ++level)
           m.put_menu(1500 * level, level == 1 ? 0 : 1500 * (level - 1), 1,
                      {sub('A', "Level " + std::to_string(level + 1), 1500 * (level + 1))});
         return m;
       }(),
       "A) Level 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(c.menu);
    // Damage is no failure to the caller: the report ends with 0, as a whole one does.
    EXPECT_EQ(report(), 0);
    const std::vector<std::string> lines = lines_of(written());
    std::string last;
    // Options are printed as a letter, a bracket and the description. The column heading can hold
    // the same bracket and is passed over, so the last match is the last option reported.
    for (const std::string& line : lines)
      if (line.find(") ") != std::string::npos && line.find("DESCRIPTION") == std::string::npos) last = line;
    EXPECT_NE(last.find(c.last), std::string::npos) << last;
  }
}

TEST_F(MenuReportTest, ADataFileOfTheSystemIsNeverOverwritten) {
  put(nested_menus());
  const std::string before = drive_c.read("KV/MENU.DAT");
  kv::set_text(settings.menu_report_settings.output_file, "C:\\KV\\MENU.DAT");
  // Enter closes the message, which would otherwise wait for a key. watch_for leaves in seen_row
  // the row where the text stood, or a negative number if it never appeared.
  keys({key::ENTER});
  watch_for("Is A Data File Of The System.");
  EXPECT_EQ(report(), 0);
  EXPECT_GE(seen_row, 0);
  EXPECT_EQ(drive_c.read("KV/MENU.DAT"), before);
}

TEST_F(MenuReportTest, AFileThatCannotBeOpenedIsReportedAndNothingIsWritten) {
  put(nested_menus());
  // The folder is not there, and the report must not make it either.
  kv::set_text(settings.menu_report_settings.output_file, "C:\\NOWHERE\\REPORT.TXT");
  keys({key::ENTER});
  watch_for("Unable To Open File:");
  EXPECT_EQ(report(), 0);
  EXPECT_GE(seen_row, 0);
  EXPECT_FALSE(std::filesystem::exists(drive_c / "NOWHERE"));
}

TEST_F(MenuReportTest, ALineTheDiskDoesNotTakeStopsTheReportWithItsMessage) {
  // /dev/full can be opened like any file but refuses each write for want of space, so the error
  // comes from the line and not from the open.
  ASSERT_EQ(::symlink("/dev/full", (drive_c / "FULL.TXT").c_str()), 0);
  kv::MenuReport r;
  r.settings = &settings;
  r.to_file = true;
  ASSERT_EQ(kv::open_data_file(r.file, "C:\\FULL.TXT", kv::DATA_FILE_FLAGS, "", kv::DATA_FILE_NO_HEADER),
            kv::DATA_FILE_OPEN);
  keys({key::ENTER});
  watch_for("ERROR: Insufficient Disk Space!");
  // Called through run, because the message needs the screen and the Enter queued above.
  EXPECT_EQ(run([&] { return kv::report_line(r, "a line", ""); }), kv::REPORT_DISK_FULL);
  EXPECT_GE(seen_row, 0);
  EXPECT_EQ(r.line, 0) << "the line was not counted";
  kv::close_handle(r.file);
  // Removes the link alone; remove does not follow it to the device.
  std::filesystem::remove(drive_c / "FULL.TXT");
}

}  // namespace
