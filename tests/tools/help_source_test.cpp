/*
 * Checks the compiler that turns help text into a file of fixed-size pages and lines, and the dump
 * that turns such a file back into text. Most tests call the two functions in memory and look at
 * the bytes or at the errors with their line numbers. The last two run the command-line tool
 * through the shell on files in a temporary directory, and judge it by exit status, output file
 * and messages. Pages count from 1 in the source but from 0 in the image offsets used here.
 */
#include "tools/help_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "support/temp_dir.h"
#include "toolkit/help_file.h"

namespace {

// The bytes of one line of a built file.
std::string line_bytes(const std::vector<uint8_t>& image, int page, int line) {
  const size_t at = static_cast<size_t>(page) * kv::HELP_PAGE_BYTES + static_cast<size_t>(line) * kv::HELP_LINE_BYTES;
  std::string out;
  // A line ends at its first zero byte, or at its full width if it has none.
  for (size_t i = at; i < at + kv::HELP_LINE_BYTES && image[i] != 0; ++i) out.push_back(static_cast<char>(image[i]));
  return out;
}

// Joins the errors as "line: message" rows to be shown when an assertion fails.
std::string errors_of(const kv::HelpBuild& b) {
  std::string out;
  for (const auto& e : b.errors) out += std::to_string(e.line) + ": " + e.message + "\n";
  return out;
}

// Covers links by name and by number, a link to a page that comes later, and a page without a
// number, which takes the one after its predecessor. The doubled backslashes are C++ spelling; the
// help source itself has single ones.
TEST(HelpSource, PagesLinesAndLinksBecomeTheFileBytes) {
  const kv::HelpBuild b = kv::build_help_file(
      "@# the index\n"
      "@page 1 index\n"
      "See {Menus|menus} or {F1|3}.\n"
      "\tTabbed \\{x\\} a|b \\@\n"
      "\n"
      "@page menus\n"
      "\\@Back {to|index}\n"
      "@page 3\n"
      "Raw \\x80\\x05 bytes\n");
  // Stops the test here, because a source with errors yields an empty image and the reads below
  // would go past its end.
  ASSERT_TRUE(b.errors.empty()) << errors_of(b);
  ASSERT_EQ(b.image.size(), 3u * kv::HELP_PAGE_BYTES) << "every page from 1 to the highest, whole";
  // 'M' is 4Dh and becomes CDh with bit 7 set, and '1' (31h) becomes B1h. "menus" was given number
  // 2, so 80h 02h closes the first link.
  EXPECT_EQ(line_bytes(b.image, 0, 0), "See \xCD\xE5\xEE\xF5\xF3\x80\x02 or \xC6\xB1\x80\x03.")
      << "link characters with bit 7 set, then 80h and the page as show_help counts it";
  EXPECT_EQ(line_bytes(b.image, 0, 1), "        Tabbed {x} a|b @");
  EXPECT_EQ(line_bytes(b.image, 0, 2), "") << "the blank line before the next page is dropped";
  EXPECT_EQ(line_bytes(b.image, 1, 0), "@Back \xF4\xEF\x80\x01");
  EXPECT_EQ(line_bytes(b.image, 2, 0), "Raw \x80\x05 bytes");
}

TEST(HelpSource, PagesMayComeInAnyOrderAndGapsAreEmpty) {
  const kv::HelpBuild b = kv::build_help_file("@page 4\nfour\n@page 2\ntwo {four|4}\n");
  ASSERT_TRUE(b.errors.empty()) << errors_of(b);
  // Pages 1 and 3 are not in the source but still take up their space, because a page is found by
  // its number alone.
  ASSERT_EQ(b.image.size(), 4u * kv::HELP_PAGE_BYTES);
  EXPECT_EQ(line_bytes(b.image, 0, 0), "");
  EXPECT_EQ(line_bytes(b.image, 1, 0), "two \xE6\xEF\xF5\xF2\x80\x04");
  EXPECT_EQ(line_bytes(b.image, 3, 0), "four");
}

// A faulty source, the line the first error must name, and a piece of its message; the rest of the
// wording is free to change.
struct BadSource {
  const char* source;
  int line;
  const char* message_part;
};

const BadSource BAD_SOURCES[] = {
    {"text first\n@page 1\n", 1, "before the first @page"},
    {"@page 1\n@page 1\n", 2, "given twice"},
    {"@page 1 a\n@page 2 a\n", 2, "page name a is given twice"},
    {"@page 128\n", 1, "page numbers are 1..127"},
    {"@page 0\n", 1, "page numbers are 1..127"},
    {"@page 1\n{x|nowhere}\n", 2, "no page is named nowhere"},
    {"@page 1\n{x|9}\n", 2, "does not give"},
    {"@page 1\n{x|0}\n", 2, "leads to pages 1..127"},
    {"@page 1\n{|1}\n", 2, "needs a text"},
    {"@page 1\n{open\n", 2, "not closed"},
    {"@page 1\n{a{b|1}\n", 2, "inside another"},
    {"@page 1\nstray }\n", 2, "outside a cross-reference"},
    {"@page 1\n\xC3\xA9t\xC3\xA9\n", 2, "printable ASCII"},
    {"@page 1\nnul \\x00\n", 2, "would end the line"},
    {"@page 1\nbad \\q\n", 2, "unknown escape"},
    {"@include x\n", 1, "unknown directive"},
};

TEST(HelpSource, MistakesAreReportedWithTheirLine) {
  for (const BadSource& c : BAD_SOURCES) {
    const kv::HelpBuild b = kv::build_help_file(c.source);
    ASSERT_FALSE(b.errors.empty()) << c.source;
    EXPECT_TRUE(b.image.empty()) << "no file from a source with errors: " << c.source;
    // Just the first error is compared, so a mistake may cause further ones without failing the
    // row.
    EXPECT_EQ(b.errors.front().line, c.line) << c.source << errors_of(b);
    EXPECT_NE(b.errors.front().message.find(c.message_part), std::string::npos) << c.source << errors_of(b);
  }
}

TEST(HelpSource, LinesAndPagesAreHeldToWhatTheViewerShows) {
  // 74 shown characters fit, the hidden pairs of links not counted.
  std::string fits = "@page 1\n" + std::string(70, 'x') + "{ab|1}{cd|1}\n";
  EXPECT_TRUE(kv::build_help_file(fits).errors.empty()) << errors_of(kv::build_help_file(fits));
  const kv::HelpBuild wide = kv::build_help_file("@page 1\n" + std::string(75, 'x') + "\n");
  // Exactly one error is expected, so a line that is too wide must not set off others.
  ASSERT_EQ(wide.errors.size(), 1u);
  EXPECT_NE(wide.errors[0].message.find("75 characters"), std::string::npos);

  // 22 text lines do not fit; 21 and blank lines after them do.
  std::string page = "@page 1\n";
  for (int i = 0; i < 21; ++i) page += "line\n";
  EXPECT_TRUE(kv::build_help_file(page + "\n\n@page 2\n").errors.empty());
  const kv::HelpBuild tall = kv::build_help_file(page + "one more\n");
  ASSERT_EQ(tall.errors.size(), 1u) << errors_of(tall);
  EXPECT_EQ(tall.errors[0].line, 23);
}

// The images are compared and not the sources, since the dump may spell things differently: it
// writes {Menus|2} where the source had the page's name. The source mixes in escaped braces,
// control bytes and bytes with bit 7 set outside a link, which must not come back as link text.
TEST(HelpSource, DumpBuildsBackToTheSameFile) {
  const std::string source =
      "@page 1 index\n"
      "\\@home {Menus|menus} \\{braces\\} \\| \\\\ {a\\}b|3}\n"
      "\n"
      "  indented, after an empty line\n"
      "@page menus\n"
      "odd bytes \\x07 \\x80 \\xC1\\xC2 and {\\x01x|1}\n"
      "@page 3\n"
      "three\n";
  const kv::HelpBuild first = kv::build_help_file(source);
  ASSERT_TRUE(first.errors.empty()) << errors_of(first);
  const std::string dumped = kv::dump_help_file(first.image);
  const kv::HelpBuild again = kv::build_help_file(dumped);
  ASSERT_TRUE(again.errors.empty()) << dumped << errors_of(again);
  EXPECT_EQ(again.image, first.image) << dumped;
  EXPECT_NE(dumped.find("{Menus|2}"), std::string::npos) << dumped;
}

TEST(HelpSource, DumpLeavesOutEmptyPagesAndReadsAShortFile) {
  // Two whole pages of zeros and 10 bytes of a third. The dump must skip the empty pages yet keep
  // the number 3, and must not read beyond the short end.
  std::vector<uint8_t> image(2 * kv::HELP_PAGE_BYTES + 10, 0);
  const std::string text = "end";
  std::copy(text.begin(), text.end(), image.begin() + 2 * kv::HELP_PAGE_BYTES);
  EXPECT_EQ(kv::dump_help_file(image), "@page 3\nend\n");
}

// The tool itself: a file from a good source, none and a message from a
// bad one.
TEST(Kvhelp, BuildsAFileOrReportsTheSourceLine) {
  // The path of the built tool is a macro that has to be defined when this test is compiled.
  const std::string tool = KV_KVHELP_PATH;
  kvtest::TempDir dir;
  dir.write("good.txt", "@page 1\nHello {again|1}\n");
  // The / binds tighter than +, so each file name is joined to the directory before the command is
  // put together. The single quotes keep paths with spaces whole in the shell.
  ASSERT_EQ(std::system(("'" + tool + "' '" + dir / "good.txt" + "' '" + dir / "GOOD.HLP" + "'").c_str()), 0);
  const std::string built = dir.read("GOOD.HLP");
  EXPECT_EQ(built.size(), static_cast<size_t>(kv::HELP_PAGE_BYTES));
  // 13 bytes are "Hello " (6), the five letters of the link, 80h and the page number.
  EXPECT_EQ(built.substr(0, 13), "Hello \xE1\xE7\xE1\xE9\xEE\x80\x01");

  dir.write("bad.txt", "@page 1\n{broken\n");
  const std::string errors = dir / "errors.txt";
  EXPECT_NE(std::system(("'" + tool + "' '" + dir / "bad.txt" + "' '" + dir / "BAD.HLP" + "' 2>'" + errors + "'").c_str()), 0);
  struct stat st {};
  // stat returns 0 when the file exists, so a non-zero result shows that the failed run left none
  // behind.
  EXPECT_NE(stat((dir / "BAD.HLP").c_str(), &st), 0) << "no file is written";
  EXPECT_NE(dir.read("errors.txt").find("bad.txt:2: "), std::string::npos) << dir.read("errors.txt");

  // With -d the tool writes the text to standard output, so the shell redirects it into a file
  // that can be read back.
  ASSERT_EQ(std::system(("'" + tool + "' -d '" + dir / "GOOD.HLP" + "' >'" + dir / "dump.txt" + "'").c_str()), 0);
  EXPECT_EQ(dir.read("dump.txt"), "@page 1\nHello {again|1}\n");
}

// A source in several files: read one after the other, so links cross
// them, a page given in two is an error, and a message names the file and
// its own line.
TEST(Kvhelp, JoinsSourcesAndReportsTheFileOfAMistake) {
  const std::string tool = KV_KVHELP_PATH;
  kvtest::TempDir dir;
  // The first file's last line has no line end.
  dir.write("a.txt", "@page 1 index\nSee {more|more}");
  dir.write("b.txt", "@page 2 more\nBack to the {index|index}.\n");
  // The sources arrive already quoted, since there can be several; the target is quoted here and
  // goes last on the command line.
  const auto run = [&](const std::string& sources, const std::string& target) {
    return std::system(("'" + tool + "' " + sources + " '" + dir / target + "' 2>'" + dir / "errors.txt" + "'").c_str());
  };
  ASSERT_EQ(run("'" + dir / "a.txt" + "' '" + dir / "b.txt" + "'", "AB.HLP"), 0) << dir.read("errors.txt");
  ASSERT_EQ(std::system(("'" + tool + "' -d '" + dir / "AB.HLP" + "' >'" + dir / "dump.txt" + "'").c_str()), 0);
  // Both links cross from one file to the other, and both names have been replaced by page
  // numbers.
  EXPECT_EQ(dir.read("dump.txt"), "@page 1\nSee {more|2}\n\n@page 2\nBack to the {index|1}.\n");

  dir.write("c.txt", "@# again\n@page 2 other\n");
  EXPECT_NE(run("'" + dir / "a.txt" + "' '" + dir / "b.txt" + "' '" + dir / "c.txt" + "'", "ABC.HLP"), 0);
  EXPECT_NE(dir.read("errors.txt").find("c.txt:2: "), std::string::npos) << dir.read("errors.txt");
}

}  // namespace
