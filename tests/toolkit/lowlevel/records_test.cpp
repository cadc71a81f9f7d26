/*
 * Pins the byte layout of the configuration and user records against literal offsets. The layout
 * tests flatten the field tables into rows and compare them with tables written out by hand. The
 * round-trip tests send seeded random bytes through decode and encode, and the encoding tests set
 * fields and then look at single bytes of the output. The last test works on the records shared by
 * the whole program, so it ends by putting them back to zero.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/user_record.h"

namespace {

using kv::ConfigRecord;
using kv::UserRecord;

// Holds the name as std::string, so rows compare by the text of the name.
struct Row {
  std::string name;
  size_t offset, width;
};

// The field table of a record, its offsets moved by `base` (the place of a
// block inside the record that holds it).
template <class Record>
std::vector<Row> table_of(size_t base = 0) {
  std::vector<Row> rows;
  for (const kv::FieldSpec& f : kv::layout_table<Record>())
    rows.push_back({std::string(f.name), base + f.offset, f.width});
  return rows;
}

// Returns void because ASSERT_EQ needs that. A size mismatch leaves only this helper, and it does
// so before the loop could index past the end of `actual`.
void expect_table(const std::vector<Row>& actual, const std::vector<Row>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // The row number labels a name mismatch, since the name itself is then in doubt; the offset
    // and width checks are labelled with the expected name.
    EXPECT_EQ(actual[i].name, expected[i].name) << "row " << i;
    EXPECT_EQ(actual[i].offset, expected[i].offset) << expected[i].name;
    EXPECT_EQ(actual[i].width, expected[i].width) << expected[i].name;
  }
}

// The rows leave no gap: offset plus width gives the next offset, as in 12 + 16 = 28 and 28 + 61 =
// 89, up to 772 + 286 = 1058. A changed width therefore shifts each field behind it. Nested blocks
// such as `colours` count as one row here and are opened up in the tests below.
TEST(ConfigRecordLayout, FieldsStandAtTheirFileOffsets) {
  expect_table(table_of<ConfigRecord>(),
               {{"display_flags", 0, 2},          {"function_key_flags", 2, 2},
                {"log_on_flags", 4, 2},           {"idle_timers_active", 6, 2},
                {"detection_flags", 8, 2},        {"display_options", 10, 2},
                {"colours", 12, 16},              {"menu_title_1", 28, 61},
                {"menu_title_2", 89, 61},         {"menu_greeting", 150, 45},
                {"date_style", 195, 1},           {"time_style", 196, 1},
                {"exit_password", 197, 17},       {"maintenance_password", 214, 17},
                {"exit_command", 231, 61},        {"log_off_command", 292, 61},
                {"meter_idle_time", 353, 1},      {"blanking_time", 354, 1},
                {"auto_log_off_time", 355, 1},    {"report_main_title", 356, 61},
                {"report_sub_title", 417, 61},    {"usage_log_name", 478, 9},
                {"report_before_command", 487, 61}, {"report_after_command", 548, 61},
                {"spare_text", 609, 9},           {"report_lines_per_page", 618, 1},
                {"reserved_619", 619, 1},         {"system_file_lengths", 620, 12},
                {"system_file_first_checks", 632, 6}, {"system_file_all_checks", 638, 6},
                {"report_settings", 644, 110},    {"detection_password", 754, 17},
                {"reserved_771", 771, 1},         {"menu_report_settings", 772, 286}});
}

TEST(ConfigRecordLayout, ColourSchemeBytesFollowFromOffset12) {
  const char* names[] = {"title_colour",           "selection_colour",
                         "border_colour",          "background_colour",
                         "screen_border_colour",   "menu_background_colour",
                         "greeting_text_colour",   "greeting_background_colour",
                         "greeting_border_colour", "contrast_colour",
                         "bar_colour",             "bar_text_colour",
                         "bar_letter_colour",      "saved_bar_colour",
                         "saved_bar_text_colour",  "saved_bar_letter_colour"};
  std::vector<Row> expected;
  // One byte per colour, so the index is the distance from the block's start: `bar_colour` has
  // index 10 and stands at 22, the last colour has index 15 and stands at 27.
  for (size_t i = 0; i < 16; ++i) expected.push_back({names[i], 12 + i, 1});
  expect_table(table_of<kv::ColourScheme>(12), expected);
}

// The block's own table starts at 0, and the base moves it to its place in the record. Its last
// row ends at 752 + 2 = 754, where `detection_password` begins, so the rows must add up to the 110
// bytes that the outer table gives the block.
TEST(ConfigRecordLayout, ReportSettingsFillOffsets644To753) {
  expect_table(table_of<kv::ReportSettings>(kv::REPORT_SETTINGS_OFFSET),
               {{"files_selected", 644, 2}, {"output_device", 646, 1},
                {"output_file", 647, 66},   {"display_mode", 713, 1},
                {"report_type", 714, 1},    {"report_group", 715, 1},
                {"primary_key", 716, 1},    {"secondary_key", 717, 1},
                {"criteria_length", 718, 2}, {"criteria_text", 720, 24},
                {"criteria_operator", 744, 1}, {"reserved_745", 745, 1},
                {"range_start", 746, 2},    {"range_finish", 748, 2},
                {"line_width", 750, 2},     {"reserved_752", 752, 2}});
}

// The last row ends at 1057 + 1 = 1058, which agrees with 772 + 286 in the outer table.
TEST(ConfigRecordLayout, MenuReportSettingsEndWithTheRecord) {
  expect_table(table_of<kv::MenuReportSettings>(kv::MENU_REPORT_SETTINGS_OFFSET),
               {{"flags", 772, 2},
                {"output_file", 774, 100},
                {"report_title", 874, 61},
                {"before_command", 935, 61},
                {"after_command", 996, 61},
                {"lines_per_page", 1057, 1}});
}

// Again without gaps: the last byte is 87, so the fields cover 88 bytes.
TEST(UserRecordLayout, FieldsStandAtTheirFileOffsets) {
  expect_table(table_of<UserRecord>(),
               {{"user_name", 0, 10},           {"menu_name", 10, 10},
                {"project_state", 20, 10},      {"user_number", 30, 2},
                {"name_suffix", 32, 2},         {"project_id", 34, 10},
                {"activity", 44, 24},           {"usage_record_number", 68, 4},
                {"spare_long", 72, 4},          {"exit_colours", 76, 2},
                {"break_byte", 78, 2},          {"pointer_x", 80, 2},
                {"pointer_y", 82, 2},           {"reset_mouse", 84, 1},
                {"close_usage_record", 85, 1},  {"meter_present", 86, 1},
                {"meter_mode", 87, 1}});
}

// A fixed seed gives the same bytes on each run with the same standard library, so the seed
// printed by a failing test is enough to repeat it.
template <size_t N>
std::array<uint8_t, N> random_bytes(unsigned seed) {
  std::mt19937 gen(seed);
  // Draws int and narrows afterwards, because the standard does not allow uint8_t as the result
  // type of this distribution.
  std::uniform_int_distribution<int> byte(0, 255);
  std::array<uint8_t, N> b{};
  for (auto& x : b) x = static_cast<uint8_t>(byte(gen));
  return b;
}

// Random bytes also land in reserved and spare fields and behind a zero inside a text. They must
// survive too, so decoding may not stop at a terminator or tidy up values it does not know.
TEST(RecordRoundTrip, AnyConfigBytesComeBackUnchanged) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    auto in = random_bytes<kv::CONFIG_RECORD_SIZE>(seed);
    ConfigRecord record = kv::decode<ConfigRecord>(in);
    std::array<uint8_t, kv::CONFIG_RECORD_SIZE> out{};
    kv::encode(record, out);
    EXPECT_EQ(out, in) << "seed " << seed;
    // Compares the records as well, which checks their equality operator on two separately decoded
    // copies.
    EXPECT_EQ(kv::decode<ConfigRecord>(out), record) << "seed " << seed;
  }
}

TEST(RecordRoundTrip, AnyUserBytesComeBackUnchanged) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    auto in = random_bytes<kv::USER_RECORD_SIZE>(seed);
    std::array<uint8_t, kv::USER_RECORD_SIZE> out{};
    kv::encode(kv::decode<UserRecord>(in), out);
    EXPECT_EQ(out, in) << "seed " << seed;
  }
}

TEST(RecordEncoding, ConfigValuesLandAtTheirOffsetsLittleEndian) {
  ConfigRecord r;
  r.display_flags = 0x01CF;
  r.colours.bar_colour = 0x04;
  r.colours.saved_bar_letter_colour = 0x0F;
  kv::set_text(r.usage_log_name, "USAGE");
  // The third of the four-byte lengths that start at 620, so it lands at 620 + 2 * 4 = 628.
  r.system_file_lengths[2] = 0x11223344;
  r.system_file_all_checks[0] = 0xBEEF;
  r.report_settings.report_group = kv::GROUP_WEEKLY;
  r.report_settings.range_start = 0x0021;
  r.report_settings.line_width = 80;
  r.menu_report_settings.flags = kv::MENU_REPORT_TO_FILE;
  r.menu_report_settings.lines_per_page = 16;
  std::array<uint8_t, kv::CONFIG_RECORD_SIZE> b{};
  kv::encode(r, b);
  // The low byte comes first: 0x01CF is stored as 0xCF, then 0x01.
  EXPECT_EQ(b[0], 0xCF);
  EXPECT_EQ(b[1], 0x01);
  EXPECT_EQ(b[22], 0x04);
  EXPECT_EQ(b[27], 0x0F);
  EXPECT_EQ(kv::get_text(b, 478, 9), "USAGE");
  EXPECT_EQ(kv::get_u32(b, 628), 0x11223344u);
  EXPECT_EQ(kv::get_u16(b, 638), 0xBEEF);
  EXPECT_EQ(b[715], 1);
  EXPECT_EQ(kv::get_u16(b, 746), 0x0021);
  EXPECT_EQ(kv::get_u16(b, 750), 80);
  EXPECT_EQ(kv::get_u16(b, 772), 0x0004);
  EXPECT_EQ(b[1057], 16);
}

TEST(RecordEncoding, UserTextsKeepTheirWidthWithoutTerminatorWhenFull) {
  UserRecord r;
  kv::set_text(r.user_name, "ABCDEFGHIJKL");  // cut to the field
  kv::set_text(r.menu_name, "MENU");
  r.exit_colours = 0x0007;
  std::array<uint8_t, kv::USER_RECORD_SIZE> b{};
  kv::encode(r, b);
  EXPECT_EQ(kv::get_text(b, 0, 10), "ABCDEFGHIJ");
  // Twelve letters are cut to ten and fill bytes 0..9, which leaves no room for a zero. Readers
  // must therefore stop at the field's width, or they would run on into "MENU".
  EXPECT_EQ(b[10], 'M') << "a full name runs straight into the next field";
  EXPECT_EQ(kv::get_text(b, 10, 10), "MENU");
  // "MENU" takes bytes 10..13, so a text shorter than its field is followed by a zero.
  EXPECT_EQ(b[14], 0);
  EXPECT_EQ(kv::get_u16(b, 76), 0x0007);
  UserRecord back = kv::decode<UserRecord>(b);
  EXPECT_EQ(kv::text_of(back.user_name), "ABCDEFGHIJ");
  EXPECT_EQ(kv::text_of(back.menu_name), "MENU");
}

TEST(ProgramRecords, ResetBringsBothRecordsBackToZero) {
  // These accessors return references to records that outlive the test; without the reset below,
  // later tests in the same process would see the values set here.
  kv::config().display_flags = kv::DISPLAY_ERROR_BEEP;
  kv::set_text(kv::user().menu_name, "MENU");
  EXPECT_EQ(kv::config().display_flags, kv::DISPLAY_ERROR_BEEP) << "one record for the program";
  kv::reset_program_records();
  EXPECT_EQ(kv::config(), ConfigRecord{});
  EXPECT_EQ(kv::user(), UserRecord{});
}

}  // namespace
