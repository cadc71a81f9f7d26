#pragma once
// A fresh machine with the data directory C:\DATA, the usage log's state
// and the program records as at program start, a message box that answers
// from a script, and builders of logs of every version.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/data_file_fixture.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_state.h"
#include "usagelog/event_record.h"
#include "usagelog/legacy_usage_record.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_record.h"

namespace kvtest {

using Bytes = std::vector<uint8_t>;

// A fixed-width text field from a shorter text, NUL-padded.
template <size_t N>
std::array<char, N> text_field(std::string_view text) {
  std::array<char, N> field{};
  kv::set_text(field, text);
  return field;
}

// The same blank-padded, as the old versions' text records held it.
template <size_t N>
std::array<char, N> blank_field(std::string_view text) {
  std::array<char, N> field{};
  field.fill(' ');
  for (size_t i = 0; i < N && i < text.size(); ++i) field[i] = text[i];
  return field;
}

template <class Record>
Bytes record_bytes(const Record& record) {
  std::array<uint8_t, kv::RecordLayout<Record>::size> bytes{};
  kv::encode(record, bytes);
  return Bytes(bytes.begin(), bytes.end());
}

inline Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One record of an old log, in the fields all three versions share.
struct OldRecord {
  std::string project_id;
  std::string user_name;
  std::string activity;
  std::string start_date;   // "MM/DD/YY"
  std::string finish_date;  // V5.0 only
  std::string start_time;   // "HH:MM"
  std::string finish_time;
};

// The text header record an old version put first, with its marker.
Bytes legacy_header_record(uint16_t version);
// One old record in the layout of `version`.
Bytes legacy_record(uint16_t version, const OldRecord& record);
// A whole old log: the header record, then the records.
Bytes legacy_log(uint16_t version, const std::vector<OldRecord>& records);

// A current log: the 5.1 header, then the records as given.
Bytes current_log(const Bytes& records = {});
Bytes current_header();

class UsageLogTest : public DataFileTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The host name of a file of the data directory.
  static std::string data(const std::string& name) { return "DATA/" + name; }

  // Every whole usage record of a current log after its header.
  std::vector<kv::UsageRecord> usage_records_of(const std::string& name) const;
  std::vector<kv::EventRecord> event_records_of(const std::string& name) const;

  // What the message box was asked, and the answers it gives in turn (Esc
  // once they run out).
  struct Question {
    std::string text;
    int kind;
  };
  std::vector<Question> questions;
  std::deque<int> answers;
};

}  // namespace kvtest
