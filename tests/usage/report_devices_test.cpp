// Reports on the screen a page at a time, with the three pause texts and
// Esc ending the report, and on the printer: the lines and the closing
// form feed as the printer gets them, the commands run before and after
// through the command interpreter, and a printer that is not there.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_state.h"
#include "report_fixture.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::ESC;
using kvtest::key_of;
using kvtest::operator+;

// The texts contain one another: NEXT_GRAPH is found inside MORE, and END inside both. Finding END
// on the screen therefore proves nothing about which pause is shown, so tests for the last pause
// also check that NEXT_GRAPH is absent.
constexpr const char* MORE = "More Output Follows, Press Any Key To Continue, [Esc] To Cancel Report";
constexpr const char* NEXT_GRAPH = "Press Any Key To Continue, [Esc] To Cancel";
constexpr const char* END = "Press Any Key To Continue";

class ReportDevices : public kvtest::ReportTest {
 protected:
  // Sets these four fields through criteria(), which writes the configuration at once. The sort
  // keys, the date range and the operator stay as they were, so a test that needs other keys makes
  // a further criteria() call.
  void on(uint8_t device, uint8_t type, uint8_t mode, uint8_t group) {
    criteria([=](kv::ReportSettings& s) {
      s.output_device = device;
      s.report_type = type;
      s.display_mode = mode;
      s.report_group = group;
    });
  }
  // Rows count from 0, so this is the last of 25 screen lines, where the pause texts stand.
  std::string row_24() const { return row(24); }
};

// Each stage runs the report again from its start with one more key, so that the screen left at
// the end of the run is the one to examine. Forty records are enough to fill more than one page.
TEST_F(ReportDevices, ADetailedReportOnTheScreenPausesEveryPageAndEscEndsIt) {
  write_log("USAGE.LOG", kvtest::mixed_runs(40, 2));
  on(kv::DEVICE_SCREEN, kv::REPORT_TYPE_DETAILED, 0, kv::GROUP_MONTHLY);
  // report() has already sent 'a' and F2, so 'y' is the answer that lets the report begin. With no
  // further key the run stops at the first pause.
  kvtest::UsageRun run = report({key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_NE(row_24().find(MORE), std::string::npos) << screen();
  EXPECT_NE(row(0).find("TIME   TIME    TOTAL"), std::string::npos) << screen();
  EXPECT_EQ(row(2), std::string(80, '\xCD')) << "the separator of the screen";
  // The runs of mixed_runs() begin on 2 February 2026 at the earliest, and a monthly group is
  // headed by the first day of its month, hence 02-01-26.
  EXPECT_NE(row(3).find("MONTH STARTING: 02-01-26"), std::string::npos) << screen();

  // Any key shows the next page with its headings again.
  restart();
  run = report({key_of('y'), key_of(' ')});
  ASSERT_TRUE(run.waiting);
  EXPECT_NE(row(1).find("USER NAME"), std::string::npos) << screen();

  restart();
  // Esc comes at the first pause, in the place where the run before it sent a space.
  run = report({key_of('y'), ESC});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("P R I N T   R E P O R T S")) << "back at the criteria, no message\n" << screen();
  EXPECT_FALSE(shows("Report Total")) << screen();
}

TEST_F(ReportDevices, AWeeklySummaryOnTheScreenEndsWithItsTotals) {
  write_log("USAGE.LOG", kvtest::mixed_runs(6, 9));
  on(kv::DEVICE_SCREEN, kv::REPORT_TYPE_SUMMARY, kv::DISPLAY_MODE_STANDARD_LINE, kv::GROUP_WEEKLY);
  // SetUp() chose SORT_APPLICATION as the secondary key. Without this change the summary would
  // have a second level and the check for no SUBTOTAL would not hold.
  criteria([](kv::ReportSettings& s) { s.secondary_key = kv::SORT_NONE; });
  const kvtest::UsageRun run = report({key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("R E P O R T   T O T A L")) << screen();
  EXPECT_TRUE(shows("W E E K L Y    T O T A L")) << screen();
  EXPECT_NE(row_24().find(END), std::string::npos) << screen();
  // The line above would also match the pause between graphs, which begins with the same words, so
  // this one rules that text out.
  EXPECT_EQ(row_24().find(NEXT_GRAPH), std::string::npos);
  EXPECT_FALSE(shows("SUBTOTAL")) << "no secondary key, no subtotals";
}

TEST_F(ReportDevices, BarGraphsOnTheScreenOneAtATime) {
  // The primary key is the user, so two users give two graphs: ANN with two records in March and
  // BOB with one.
  write_log("USAGE.LOG", {{"ALPHA", "ANN", "Editor", 2026, 3, 2, 9, 0, 125},
                          {"ALPHA", "ANN", "Editor", 2026, 3, 3, 10, 0, 30},
                          {"ALPHA", "BOB", "Editor", 2026, 3, 4, 14, 0, 60}});
  on(kv::DEVICE_SCREEN, kv::REPORT_TYPE_SUMMARY, kv::DISPLAY_MODE_BAR_GRAPH, kv::GROUP_MONTHLY);
  kvtest::UsageRun run = report({key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_NE(row_24().find(NEXT_GRAPH), std::string::npos) << screen();
  EXPECT_NE(row(1).find("Summary REPORT FOR USER NAME 'ANN'"), std::string::npos) << screen();
  EXPECT_NE(row(21).find("Jan Feb Mar"), std::string::npos) << screen();
  // Two records in March: a bar two rows high with its count above it.
  EXPECT_EQ(row(19).substr(26, 3), "\xDB\xDB\xDB") << screen();
  // A slot is four columns wide, three for the bar and one blank. January starts at column 18, so
  // March starts at 18 + 2 * 4 = 26 and February at 22. Two records at a scale of 1 fill rows 19
  // and 18, and the count stands in row 17 over the middle of the bar, column 27.
  EXPECT_EQ(row(18).substr(26, 3), "\xDB\xDB\xDB");
  EXPECT_EQ(row(17).substr(27, 1), "2");
  EXPECT_EQ(row(17).substr(22, 3), "   ") << "nothing in February";

  restart();
  // The space answers the pause after ANN's graph and brings up BOB's, which is the last.
  run = report({key_of('y'), key_of(' ')});
  ASSERT_TRUE(run.waiting);
  EXPECT_NE(row(1).find("'BOB'"), std::string::npos) << screen();
  EXPECT_NE(row_24().find(END), std::string::npos) << "the last graph";
  EXPECT_EQ(row_24().find(NEXT_GRAPH), std::string::npos);

  restart();
  run = report({key_of('y'), ESC});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("P R I N T   R E P O R T S")) << screen();
}

// Sets up a small log and a report to the printer, but attaches no printer. A test that expects
// output calls attach_printer() first, and the test of the absent printer leaves that call out.
class PrintedReports : public ReportDevices {
 protected:
  void SetUp() override {
    // Has to come first: the inherited SetUp() sets the output device to a file and would undo the
    // choice of the printer made by on().
    ReportDevices::SetUp();
    write_log("USAGE.LOG", kvtest::mixed_runs(5, 12));
    on(kv::DEVICE_PRINTER, kv::REPORT_TYPE_DETAILED, 0, kv::GROUP_WEEKLY);
  }
  // The first printer, LPT1, writes into a file on the test's drive, which the tests read back
  // with host_text().
  void attach_printer() { dos::kernel_state().printers[0].set_target(drive_c / "printed.txt"); }
  // COMSPEC names a script that notes each command it is given.
  void install_interpreter() {
    // The script appends, so the commands of one run stay in the order in which they were given,
    // one to a line.
    const std::string script = "#!/bin/sh\necho \"$@\" >> '" + drive_c / "commands.txt" + "'\n";
    drive_c.write("KV/cmd", script);
    ::chmod((drive_c / "KV/cmd").c_str(), 0755);
    set_environment({{"COMSPEC", "C:\\KV\\CMD.EXE"}});
    ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  }
};

TEST_F(PrintedReports, ThePrinterGetsTheLinesAndAFormFeed) {
  attach_printer();
  const kvtest::UsageRun run = report({key_of('y')});
  ASSERT_TRUE(run.waiting);
  const std::string printed = host_text("printed.txt");
  const std::vector<std::string> lines = kvtest::report_lines(printed);
  ASSERT_GT(lines.size(), 10u);
  EXPECT_NE(lines[2].find("PAGE 1"), std::string::npos);
  // report_lines() cuts at CR LF, so the form feed is a line of its own and is itself followed by
  // CR LF.
  EXPECT_EQ(lines.back(), "\x0C") << "a form feed ends the report";
  EXPECT_NE(printed.find("R E P O R T   T O T A L"), std::string::npos);
  EXPECT_FALSE(host_exists("commands.txt"));
}

// Each chart ends with a form feed, after which the printer's page starts
// again: the next chart's title block follows at once, with the next
// page number.
TEST_F(PrintedReports, BarGraphPagesEndWithAFormFeed) {
  attach_printer();
  // Takes the place of the log from SetUp(). Three users give three charts, one for each.
  write_log("USAGE.LOG", {{"ALPHA", "ANN", "Editor", 2026, 3, 2, 9, 0, 125},
                          {"ALPHA", "BOB", "Editor", 2026, 3, 4, 14, 0, 60},
                          {"ALPHA", "CARL", "Editor", 2026, 3, 5, 10, 0, 60}});
  on(kv::DEVICE_PRINTER, kv::REPORT_TYPE_SUMMARY, kv::DISPLAY_MODE_BAR_GRAPH, kv::GROUP_MONTHLY);
  const kvtest::UsageRun run = report({key_of('y')});
  ASSERT_TRUE(run.waiting);
  const std::vector<std::string> lines = kvtest::report_lines(host_text("printed.txt"));
  ASSERT_EQ(lines.size(), 3u * 31) << "title block, 25 rows, form feed; three times";
  for (size_t chart = 0; chart < 3; ++chart) {
    EXPECT_NE(lines[chart * 31 + 2].find("PAGE " + std::to_string(chart + 1)), std::string::npos) << chart;
    EXPECT_EQ(lines[chart * 31 + 30], "\x0C") << chart;
  }
}

TEST_F(PrintedReports, TheCommandsRunBeforeAndAfterThroughTheInterpreter) {
  install_interpreter();
  attach_printer();
  configure([](kv::ConfigRecord& c) {
    kv::set_text(c.report_before_command, "MODE LPT1: 132");
    // The semicolon shows that the command reaches the interpreter as plain arguments after /C. If
    // a host shell split the text there, the noted line would end at "done".
    kv::set_text(c.report_after_command, "ECHO done; rm -rf x");
  });
  const kvtest::UsageRun run = report({key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(host_text("commands.txt"), "/C MODE LPT1: 132\n/C ECHO done; rm -rf x\n");
  EXPECT_NE(host_text("printed.txt").find("R E P O R T   T O T A L"), std::string::npos);
}

// Without a printer on LPT1 the question comes after two seconds; No
// ends the report with "Printer Error", and nothing was printed.
TEST_F(PrintedReports, APrinterThatIsNotThereIsAskedForAndNoEndsTheReport) {
  kvtest::UsageRun run = report({key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("Please Check Printer Connection")) << screen();
  EXPECT_TRUE(shows("Is Online And Has Paper.")) << screen();

  restart();
  // report() would remove this file itself, but the next line calls run_usage() directly to pass a
  // late answer.
  std::filesystem::remove(drive_c / kv_file("REPORT.TXT"));
  // The first keys start the report; 'n' is held back for ten seconds, given in microseconds, so
  // that it arrives after the question has come up and not before.
  run = run_usage({key_of('a'), kvtest::F2, key_of('y')}, {key_of('n')}, 10'000'000);
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("Printer Error")) << screen();
  EXPECT_FALSE(shows("Continue?")) << screen();
}

}  // namespace
