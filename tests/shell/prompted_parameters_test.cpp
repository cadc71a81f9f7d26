// Custom applications with prompted parameters: how a marker is read and
// cut out, the length and wrap rules, the answers that may go into a
// batch line, and whole custom applications written into MAIN.BAT with
// the user typing the answers.

#include "shell/prompted_parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch_fixture.h"
#include "shell/custom_batch.h"
#include "support/data_files/text_file_image.h"
#include "toolkit/key_codes.h"

namespace {

using kvtest::LaunchTest;

// Key words as the PC BIOS gives them, with the scan code in the high byte and the character in
// the low byte.
constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, BACKSPACE = 0x0E08;

// One line as the author wrote it and what must come out: the rest of the line once the marker is
// cut, and the marker's fields. For a line without a marker only found and rest are checked.
struct MarkerCase {
  const char* line;
  int found;
  const char* rest;
  const char* name;
  const char* prompt;
  int length;
  char type;
  char drive;
};

// GoogleTest calls this to name a failing case; without it the struct would be printed as raw
// bytes.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << "[" << c.line << "]"; }

class Markers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(Markers, TheMarkerIsReadAndCutOut) {
  const MarkerCase& c = GetParam();
  std::string line = c.line;
  kv::PromptMarker marker;
  ASSERT_EQ(kv::parse_prompt_marker(line, marker), c.found);
  // The line is changed in place, so this also checks that a line without a marker is left
  // untouched.
  EXPECT_EQ(line, c.rest);
  if (c.found == 0) return;
  EXPECT_EQ(marker.name, c.name);
  EXPECT_EQ(marker.prompt, c.prompt);
  EXPECT_EQ(marker.length, c.length);
  EXPECT_EQ(marker.type, c.type);
  EXPECT_EQ(marker.drive, c.drive);
}

// A marker is a % name, an optional type and length, and a quoted prompt. A missing type becomes
// Z, small letters become capitals, and blanks around the commas do not count. For type D the
// third part is a drive letter instead of a length. The cut runs from the % to the closing quote,
// or to the end of the line if there is none, so COPY keeps both blanks around its marker. A name
// with no quote after it, as in %PATH%, is no marker.
INSTANTIATE_TEST_SUITE_P(
    Forms, Markers,
    ::testing::Values(
        MarkerCase{"%FILE,A,12 \"File to edit?\"", 1, "", "%FILE", "File to edit?", 12, 'A', 0},
        MarkerCase{"COPY %SRC \"Copy what?\" B:", 1, "COPY  B:", "%SRC", "Copy what?", 0, 'Z', 0},
        MarkerCase{"%N,,5 \"Count\"", 1, "", "%N", "Count", 5, 'Z', 0},
        MarkerCase{"%N, n ,7\"Count\"", 1, "", "%N", "Count", 7, 'N', 0},
        MarkerCase{"%DISK,D,B \"\"", 1, "", "%DISK", "", 0, 'D', 'B'},
        MarkerCase{"%DISK,d, b\"\"", 1, "", "%DISK", "", 0, 'D', 'B'},
        MarkerCase{"%GO,y \"Continue?\"", 1, "", "%GO", "Continue?", 0, 'Y', 0},
        MarkerCase{"%X,N \"no closing quote", 1, "", "%X", "no closing quote", 0, 'N', 0},
        MarkerCase{"%A \"one\" %B \"two\"", 1, " %B \"two\"", "%A", "one", 0, 'Z', 0},
        MarkerCase{"SET P=%PATH%", 0, "SET P=%PATH%", "", "", 0, 'Z', 0},
        MarkerCase{"ECHO \"hi\" %A", 0, "ECHO \"hi\" %A", "", "", 0, 'Z', 0},
        MarkerCase{"WP", 0, "WP", "", "", 0, 'Z', 0}));

// A marker that gives no length is read as 0, which is how the default of 30 comes into use.
TEST(PromptLength, ZeroOrLessIsThirtyAndAbove130Is130) {
  for (auto [length, taken] : std::vector<std::pair<int, int>>{{0, 30}, {-5, 30}, {1, 1}, {12, 12}, {130, 130},
                                                               {131, 130}, {500, 130}}) {
    EXPECT_EQ(kv::prompt_length(length), taken) << length;
  }
}

struct WrapCase {
  std::string text;
  size_t width;
  std::string wrapped;
};

// A line longer than the width breaks at its last blank that fits: with width 10, aaaa bbbb cccc
// breaks after bbbb. A break already in the text starts the count again. The new break takes the
// place of a character, so the text keeps its length: 65 letters become 60, a break and 4.
TEST(WrapPromptText, LongLinesBreakAtTheirLastBlankOrAtTheWidth) {
  const std::string sixty_five(65, 'x');
  for (const WrapCase& c : std::vector<WrapCase>{
           {"Short prompt", 60, "Short prompt"},
           {"aaaa bbbb cccc", 10, "aaaa bbbb\ncccc"},
           {"aaaa bbbbbbbbbbbb", 10, "aaaa\nbbbbbbbbbb\nb"},
           {"abcdefghijklmno", 10, "abcdefghij\nlmno"},
           {"one\naaaa bbbb cccc", 10, "one\naaaa bbbb\ncccc"},
           {sixty_five, 60, std::string(60, 'x') + "\n" + std::string(4, 'x')},
       }) {
    std::string text = c.text;
    kv::wrap_prompt_text(text, c.width);
    EXPECT_EQ(text, c.wrapped) << "[" << c.text << "]";
  }
}

// Besides the signs that DOS acts on, a carriage return is refused because it would split the
// batch line, and 0x1A because it marks the end of a DOS text file. An empty answer is allowed.
TEST(SafeAnswer, NothingThatPipesRedirectsOrExpands) {
  for (auto [answer, safe] : std::vector<std::pair<std::string, bool>>{
           {"notes.txt", true}, {"", true}, {"A B C", true}, {"C:\\DATA\\X.DOC", true}, {"a|b", false},
           {"a>b", false}, {"a<b", false}, {"50%", false}, {"q\" x", false}, {"a\rb", false},
           {std::string("a\x1A"), false}}) {
    EXPECT_EQ(kv::is_safe_answer(answer), safe) << answer;
  }
}

TEST(SubstituteParameters, EveryUseInAnyCaseInTheOrderAsked) {
  kv::PromptedLines lines;
  kv::add_parameter("notes", "%FILE", lines);
  kv::add_parameter("B", "%DRIVE", lines);
  // The same parameter stands here twice in different case, and the colon directly after %DRIVE
  // must survive the replacement.
  std::string line = "EDIT %file %DRIVE:%File";
  kv::substitute_parameters(line, lines);
  EXPECT_EQ(line, "EDIT notes B:notes");

  std::string long_line = "X %FILE";
  kv::PromptedLines long_value;
  // The full result would be 202 characters, the X, a blank and 200 letters, so the limit has to
  // cut it.
  kv::add_parameter(std::string(200, 'v'), "%FILE", long_value);
  kv::substitute_parameters(long_line, long_value);
  EXPECT_EQ(long_line.size(), kv::BATCH_LINE_LIMIT) << "bounded by the line buffer";
}

// ---- Whole custom applications -----------------------------------------------------------

class CustomApplication : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    kv::set_text(kv::user().menu_name, "MENU");
    enter_depth(1);
    // The old content shows later whether a launch rewrote the file or left it alone.
    drive_c.write("KV/MAIN.BAT", "old");
  }

  // MENU.CUS with the application's lines; the option runs it.
  void application(const std::vector<std::string>& lines, uint16_t option_word = 0) {
    kvtest::TextFileImage image;
    // The chain's place in the file becomes the option's target, which is how the launch finds
    // these lines. A test that wants another target must set it after this call.
    line.target = image.add_chain(lines);
    const kvtest::TextFileImage::Bytes bytes = image.bytes();
    drive_c.write("KV/MENU.CUS", std::string(bytes.begin(), bytes.end()));
    kv::set_text(line.description, "Editor");
    line.option_word = static_cast<uint16_t>(kv::OPTION_CUSTOM_APP | option_word);
  }
  int launch() {
    try {
      return kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH);
    } catch (const pc::InputClosed&) {
      // A prompt that wants more keys than were typed ends in this exception. Catching it gives a
      // clear failure in place of an aborted test, and it also catches any prompt a test did not
      // expect.
      ADD_FAILURE() << "a prompt was still waiting";
      return -99;
    }
  }
  // What the application wrote between the KV mark and the way back.
  std::string lines_written() {
    const std::string text = main_batch();
    const std::string start = head() + "SET KV=1\r\n";
    const std::string back = "C:\r\nCD \\KV\r\nMAIN\r\n\x1A";
    // The size is tested before the end is compared, since a text shorter than the way back would
    // make the subtraction wrap round. It also keeps start and end from overlapping, so the length
    // taken below cannot go negative.
    if (text.compare(0, start.size(), start) != 0 || text.size() < start.size() + back.size() ||
        text.compare(text.size() - back.size(), back.size(), back) != 0) {
      // Returning the whole batch makes the caller's comparison fail and shows what was really
      // written.
      return "unexpected: " + text;
    }
    return text.substr(start.size(), text.size() - start.size() - back.size());
  }

  kv::MenuLine line;
};

TEST_F(CustomApplication, APromptedFileIsEditedAndTheMarkerLineWritesNothing) {
  application({"%FILE,A,12 \"File to edit?\"", "EDIT %FILE"});
  watch_screen_for("File to edit?");
  type_text("notes");
  type_keys({ENTER});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  EXPECT_TRUE(seen());
  // Cutting the marker left the first line empty, and an empty line is dropped.
  EXPECT_EQ(lines_written(), "EDIT notes\r\n");
}

TEST_F(CustomApplication, ALetterPromptTakesLettersOnlyAndAtMostItsLength) {
  application({"%FILE,A,5 \"File?\"", "EDIT %FILE"});
  // The 1 is refused because type A takes letters only, and f, g and h come after the field's five
  // places are full. What remains is abcde.
  type_text("ab1cdefgh");
  type_keys({ENTER});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  EXPECT_EQ(lines_written(), "EDIT abcde\r\n");
}

TEST_F(CustomApplication, AParameterUsedBeforeItIsAskedForIsFilledIn) {
  // All questions are asked before any line is written, so the first line can use an answer that
  // is only asked for by the second.
  application({"ECHO %NAME", "%NAME \"Your name?\"", "WP"});
  type_text("bob");
  type_keys({ENTER});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  EXPECT_EQ(lines_written(), "ECHO bob\r\nWP\r\n") << "kept lines stay in their order";
}

TEST_F(CustomApplication, AYesNoQuestionGivesYesOrNo) {
  application({"%GO,Y \"Continue?\"", "ECHO %GO"});
  watch_screen_for("Continue?");
  // A single letter answers the question with no Enter, and the word YES goes into the line.
  type_keys({static_cast<uint16_t>('y')});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  EXPECT_TRUE(seen());
  EXPECT_EQ(lines_written(), "ECHO YES\r\n");
}

TEST_F(CustomApplication, TheDiskPromptNamesItsDriveAndAnswersNothing) {
  // The marker's own prompt is empty, so the text on the screen is built from its drive letter.
  // The parameter is replaced by nothing.
  application({"%DISK,D,B \"\"", "COPY *.DOC B:%DISK"});
  watch_screen_for("Insert Diskette In Drive B");
  type_keys({ENTER});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  EXPECT_TRUE(seen());
  EXPECT_EQ(lines_written(), "COPY *.DOC B:\r\n");
}

TEST_F(CustomApplication, AnOkBoxShowsItsPromptOnItsLines) {
  application({"%OK,O \"Put the data disk\\nin drive A\"", "WP"});
  watch_screen_for("in drive A");
  type_keys({ENTER});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  EXPECT_TRUE(seen()) << "backslash n is a line break";
  EXPECT_EQ(lines_written(), "WP\r\n");
}

TEST_F(CustomApplication, ABatchVariableIsNoMarkerAndIsWrittenAtTheEnd) {
  // No keys are queued, so taking %PATH% for a marker would fail at a prompt that nobody answers.
  application({"SET OLD=%PATH%", "WP"});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  EXPECT_EQ(lines_written(), "SET OLD=%PATH%\r\nWP\r\n");
}

TEST_F(CustomApplication, OnlyTheFirstMarkerOfALineIsAsked) {
  application({"%A \"First?\" %B \"Second?\"", "ECHO %A"});
  type_text("x");
  type_keys({ENTER});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  // The second marker stays in the line as plain text, with the blank before it.
  EXPECT_EQ(lines_written(), " %B \"Second?\"\r\nECHO x\r\n");
}

TEST_F(CustomApplication, ALineOfBlanksIsWrittenAndAnEmptyOneIsNot) {
  application({"echo a", "   ", "%X \"Value?\"", "  %Y \"Other?\"", "echo b"});
  type_text("1");
  type_keys({ENTER});
  type_text("2");
  type_keys({ENTER});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  // Only a line with no characters at all is dropped. %X leaves nothing behind and vanishes, while
  // %Y leaves the two blanks before it and is written, as is the line of three blanks.
  EXPECT_EQ(lines_written(), "echo a\r\n   \r\n  \r\necho b\r\n");
}

TEST_F(CustomApplication, EscAtAPromptRunsNothingAndLeavesMainBatAsItWas) {
  application({"CD \\DATA", "%FILE \"File?\"", "EDIT %FILE"});
  type_keys({ESC});
  EXPECT_EQ(launch(), kv::BATCH_CANCELLED);
  // The CD line before the prompt needed no answer, yet it is not written either: a cancel at any
  // prompt gives up the whole application.
  EXPECT_EQ(main_batch(), "old");
  EXPECT_FALSE(kv::launch_state().kv_mark_written);
}

TEST_F(CustomApplication, AnAnswerThatWouldRedirectIsAskedAgain) {
  application({"%FILE \"File?\"", "EDIT %FILE"});
  type_text("x>NUL");
  type_keys({ENTER});
  // The refused answer is still in the field, so its five characters have to be deleted before the
  // new one is typed.
  type_keys({BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE});
  type_text("safe");
  type_keys({ENTER});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  EXPECT_EQ(lines_written(), "EDIT safe\r\n");
}

// An answer is only text in the line: a quote in it would open or close
// the author's quoting and turn a quoted | or > into a pipe or a
// redirection.
class RefusedAnswer : public CustomApplication, public ::testing::WithParamInterface<char> {};

TEST_P(RefusedAnswer, IsOfferedAgainWithTheReasonInTheBox) {
  const char refused = GetParam();
  // The pipe stands inside the author's quotes and is plain text there. The answer lands between
  // the same quotes and must not be able to end them.
  application({"%ANS \"Answer?\"", "ECHO \"[%ANS] | wc -c\""});
  const std::string typed = std::string("q") + refused + " x";
  type_text(typed);
  type_keys({ENTER});
  watch_screen_for(std::string(kv::REFUSED_ANSWER));
  // The refused answer stands in the field to be put right.
  type_keys({BACKSPACE, BACKSPACE, BACKSPACE});
  type_text("ok");
  type_keys({ENTER});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  ASSERT_TRUE(seen()) << "the box never said why";
  // The reason, the question and the refused answer must all stand in the same picture of the
  // screen.
  const std::string& box = seen_screen();
  EXPECT_NE(box.find("Answer?"), std::string::npos) << box;
  EXPECT_NE(box.find(typed), std::string::npos) << box;
  EXPECT_EQ(lines_written(), "ECHO \"[qok] | wc -c\"\r\n");
}

// These are the printable characters among those refused in the SafeAnswer test.
INSTANTIATE_TEST_SUITE_P(Characters, RefusedAnswer, ::testing::Values('"', '|', '<', '>', '%'));

TEST_F(CustomApplication, UserWordsAndPauseApplyButOutputCommandsGetNoPause) {
  application({"CD \\WP", "WP %USER%", "dir"});
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  EXPECT_EQ(lines_written(), "CD \\WP\r\nWP ANN\r\ndir\r\n");

  // The launch state outlives a launch, the KV mark among it, so the second application needs a
  // fresh one to be written like a first.
  kv::reset_launch_state();
  application({"WP"}, kv::OPTION_PAUSE_AFTER);
  ASSERT_EQ(launch(), kv::BATCH_WRITTEN);
  // The PAUSE counts as part of the application's lines, so only the first four characters are
  // compared here. The next check fixes its place, after the last line and before the way back.
  EXPECT_EQ(lines_written().substr(0, 4), "WP\r\n");
  EXPECT_NE(main_batch().find("WP\r\nPAUSE\r\nC:\r\n"), std::string::npos);
}

TEST_F(CustomApplication, AMissingFileOrABrokenChainRunsNothing) {
  line.option_word = kv::OPTION_CUSTOM_APP;
  line.target = 1;
  watch_screen_for("Unable To Read The File!");
  // The message box waits for a key, and this Enter closes it.
  type_keys({ENTER});
  EXPECT_EQ(launch(), kv::BATCH_CANCELLED);
  EXPECT_TRUE(seen()) << "the user is told";
  EXPECT_NE(seen_screen().find("MENU.CUS"), std::string::npos) << seen_screen();
  EXPECT_FALSE(host_exists("KV/MENU.CUS")) << "the shell creates no .CUS file";
  EXPECT_EQ(main_batch(), "old");

  application({"WP"});
  // Now the file exists but the target lies outside it. The outcome must be the same as for the
  // missing file: a message, a cancel and an unchanged MAIN.BAT.
  line.target = 40;  // beyond the file
  watch_screen_for("Unable To Read The File!");
  type_keys({ENTER});
  EXPECT_EQ(launch(), kv::BATCH_CANCELLED);
  EXPECT_TRUE(seen());
  EXPECT_EQ(main_batch(), "old");
}

}  // namespace
