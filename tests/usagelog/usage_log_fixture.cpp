/*
 * Builds log images in memory, old text layouts as well as the current binary one, and reads
 * written logs back as decoded records. The builders return plain bytes and touch no disk; a test
 * writes them to the data folder, runs the code under test, then decodes the result with the
 * readers. The fixture's set-up and tear-down reset the global log, program and video state around
 * the test, and route questions to a scripted message box.
 */
#include "usage_log_fixture.h"

#include "common/scrambler.h"
#include "usagelog/usage_log_versions.h"

namespace kvtest {

namespace {

constexpr std::array<uint8_t, 2> kLineEnd = {'\r', '\n'};

// P is the project field's width, the one difference between the 4.0 and 4.1 layouts. Longer text
// is cut, so "ALPHABET" becomes "ALPHAB" when P is 6. The finish date is ignored, since these
// records hold a single date.
template <size_t P>
Bytes v4_record(const OldRecord& r) {
  kv::LegacyUsageRecordV4<P> old;
  old.project_id = blank_field<P>(r.project_id);
  old.user_name = blank_field<10>(r.user_name);
  old.activity = blank_field<23>(r.activity);
  old.date = blank_field<kv::LEGACY_DATE_WIDTH>(r.start_date);
  old.start_time = blank_field<kv::LEGACY_TIME_WIDTH>(r.start_time);
  old.finish_time = blank_field<kv::LEGACY_TIME_WIDTH>(r.finish_time);
  old.rest = kLineEnd;
  return record_bytes(old);
}

}  // namespace

Bytes legacy_header_record(uint16_t version) {
  const size_t size = kv::legacy_record_size(version);
  std::string text(size, ' ');
  // Both 4.x versions share a marker and differ in its offset; 5.0 has its own marker at the 4.1
  // offset.
  const std::string_view marker = version == kv::USAGE_LOG_VERSION_50 ? kv::LEGACY_MARKER_50 : kv::LEGACY_MARKER_4X;
  const size_t at = version == kv::USAGE_LOG_VERSION_40 ? kv::LEGACY_MARKER_OFFSET_40 : kv::LEGACY_MARKER_OFFSET_41;
  text.replace(0, 5, "Usage");
  text.replace(at, marker.size(), marker);
  text[size - 2] = '\r';
  text[size - 1] = '\n';
  return Bytes(text.begin(), text.end());
}

Bytes legacy_record(uint16_t version, const OldRecord& r) {
  using kv::LEGACY_DATE_WIDTH;
  using kv::LEGACY_TIME_WIDTH;
  if (version == kv::USAGE_LOG_VERSION_40) return v4_record<6>(r);
  if (version == kv::USAGE_LOG_VERSION_41) return v4_record<10>(r);
  // Any version other than 4.0 and 4.1 ends up in this layout.
  kv::LegacyUsageRecordV50 old;
  old.project_id = blank_field<10>(r.project_id);
  old.user_name = blank_field<10>(r.user_name);
  old.activity = blank_field<23>(r.activity);
  old.start_date = blank_field<LEGACY_DATE_WIDTH>(r.start_date);
  old.finish_date = blank_field<LEGACY_DATE_WIDTH>(r.finish_date);
  old.start_time = blank_field<LEGACY_TIME_WIDTH>(r.start_time);
  old.finish_time = blank_field<LEGACY_TIME_WIDTH>(r.finish_time);
  old.rest = kLineEnd;
  return record_bytes(old);
}

Bytes legacy_log(uint16_t version, const std::vector<OldRecord>& records) {
  Bytes log = legacy_header_record(version);
  for (const OldRecord& r : records) log = concat(log, legacy_record(version, r));
  return log;
}

Bytes current_header() {
  const auto header = kv::make_data_file_header(kv::DATA_FILE_SIGNATURE);
  return Bytes(header.begin(), header.end());
}

// The records are appended unchecked, so a test can pass filler or a cut-off record.
Bytes current_log(const Bytes& records) { return concat(current_header(), records); }

void UsageLogTest::SetUp() {
  DataFileTest::SetUp();
  // The reset comes before the directory and message box are set, as it would clear them.
  kv::reset_usage_log_state();
  kv::reset_program_records();
  kv::reset_video_state();
  drive_c.mkdir("DATA");
  kv::usage_log_state().data_directory = "C:\\DATA";
  kv::usage_log_state().message_box = [this](std::string_view text, int kind) {
    // Recorded before the answer is chosen, so unanswered questions count too: with one 'Y'
    // scripted and two questions asked, the second gets Esc and both are listed.
    questions.push_back({std::string(text), kind});
    if (answers.empty()) return kv::USAGE_BOX_ESCAPE;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  };
}

void UsageLogTest::TearDown() {
  // The message box captures this fixture, so it must not stay in the global state after the test.
  kv::reset_usage_log_state();
  kv::reset_program_records();
  kv::reset_video_state();
  DataFileTest::TearDown();
}

std::vector<kv::UsageRecord> UsageLogTest::usage_records_of(const std::string& name) const {
  const Bytes bytes = host_bytes(data(name));
  std::vector<kv::UsageRecord> out;
  // The bound drops a partial last record and yields nothing for a file shorter than its header.
  // With 68-byte records after a 6-byte header, 172 bytes give two records, as a third would need
  // 210. The header's content is not checked.
  for (size_t at = kv::DATA_FILE_HEADER_SIZE; at + kv::USAGE_RECORD_SIZE <= bytes.size(); at += kv::USAGE_RECORD_SIZE) {
    out.push_back(kv::decode<kv::UsageRecord>(std::span<const uint8_t>(bytes).subspan(at).first<kv::USAGE_RECORD_SIZE>()));
  }
  return out;
}

std::vector<kv::EventRecord> UsageLogTest::event_records_of(const std::string& name) const {
  const Bytes bytes = host_bytes(data(name));
  std::vector<kv::EventRecord> out;
  for (size_t at = kv::DATA_FILE_HEADER_SIZE; at + kv::EVENT_RECORD_SIZE <= bytes.size(); at += kv::EVENT_RECORD_SIZE) {
    out.push_back(kv::decode<kv::EventRecord>(std::span<const uint8_t>(bytes).subspan(at).first<kv::EVENT_RECORD_SIZE>()));
  }
  return out;
}

}  // namespace kvtest
