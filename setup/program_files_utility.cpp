#include "setup/program_files_utility.h"

#include <string>
#include <vector>

#include "common/frame_state.h"
#include "common/lzhuf_expand.h"
#include "common/program_paths.h"
#include "common/search_db_unpack.h"
#include "platform/crt.h"
#include "platform/isam_file.h"
#include "setup/config_save.h"
#include "setup/system_files.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_filter.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

// The work files KVUSAGE leaves in the temporary directory.
constexpr std::array<std::string_view, 2> USAGE_WORK_FILES = {"TEMP.RPT", "TEMP.SRT"};
constexpr std::string_view LOG_PATTERN = "*.LOG";
constexpr int RETRIEVE_COLUMNS = 40;
constexpr int RETRIEVE_TOP = 9;
// Where the percentage of an expansion ends, before the pop-up's right edge.
constexpr int PROGRESS_END_GAP = 8;
constexpr int PROGRESS_WIDTH = 5;  // "%4ld%%"

std::string in_directory(std::string_view directory, std::string_view name) {
  return std::string(directory) + "\\" + std::string(name);
}

std::string trimmed(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return std::string(name);
}

template <size_t N>
void delete_files(std::string_view directory, const std::array<std::string_view, N>& names) {
  // A file that is already missing is passed over.
  for (std::string_view name : names) crt::unlink(in_directory(directory, name));
}

bool deletion_confirmed(std::string_view question) {
  error_beep(1, 1);
  if (message_box(question, MB_CONTINUE_CANCEL, 1, 0, 0, nullptr) == 'O') return true;
  error_beep(1, 1);
  message_box(DELETION_CANCELLED, MB_OK, 1, 0, 0, nullptr);
  return false;
}

// The usage logs of the data directory: the .LOG files that carry the
// system's header (another program's log of that name is left alone).
std::vector<std::string> system_logs(std::string_view data_directory) {
  std::vector<std::string> logs;
  FindData found;
  for (int r = find_first_file(in_directory(data_directory, LOG_PATTERN), 0, found); r == 0;
       r = find_next_file(found)) {
    const std::string path = in_directory(data_directory, found_name(found));
    if (is_system_data_file(path)) logs.push_back(path);
  }
  return logs;
}

int delete_usage_tracking() {
  if (!deletion_confirmed(CONFIRM_DELETE_USAGE)) return 0;
  const std::vector<std::string> logs = system_logs(program_path(PATH_DATA_DIRECTORY));
  if (!logs.empty()) {
    error_beep(1, 1);
    const int answer = message_box(DELETE_LOGS_QUESTION, MB_YES_NO_CANCEL, 1, 0, 0, nullptr);
    if (answer != 'Y' && answer != 'N') {
      error_beep(1, 1);
      message_box(DELETION_CANCELLED, MB_OK, 1, 0, 0, nullptr);
      return 0;
    }
    if (answer == 'Y') {
      for (const std::string& log : logs) crt::unlink(log);
    }
  }
  // The temporary directory ends with its backslash.
  for (std::string_view name : USAGE_WORK_FILES) crt::unlink(program_path(PATH_TEMP_DIRECTORY) + std::string(name));
  // Without KVUSAGE nothing reads the usage logs any more.
  ConfigRecord& record = config();
  record.log_on_flags = static_cast<uint16_t>(record.log_on_flags & ~LOG_ON_USAGE_TRACKING);
  save_config_record(record);
  delete_files(program_path(PATH_PROGRAM_DIRECTORY), USAGE_TRACKING_FILES);
  return 1;
}

// DOS function 36h: the drive's total and free bytes; false for a drive
// DOS does not know.
bool drive_space(char letter, uint32_t& total, uint32_t& free) {
  RegisterBlock r;
  r.ah = 0x36;
  r.dl = static_cast<uint8_t>(letter - 'A' + 1);
  call_interrupt(0x21, r, r);
  const uint32_t sectors_per_cluster = static_cast<uint32_t>((r.ah << 8) | r.al);
  if (sectors_per_cluster == 0xFFFF) return false;
  const uint32_t free_clusters = static_cast<uint32_t>((r.bh << 8) | r.bl);
  const uint32_t bytes_per_sector = static_cast<uint32_t>((r.ch << 8) | r.cl);
  const uint32_t total_clusters = static_cast<uint32_t>((r.dh << 8) | r.dl);
  total = total_clusters * sectors_per_cluster * bytes_per_sector;
  free = free_clusters * sectors_per_cluster * bytes_per_sector;
  return true;
}

// The letter of the drive that holds the first distribution disk, or 0
// when the user gave up.
char distribution_drive() {
  for (;;) {
    error_beep(1, 1);
    std::string answer;
    if (message_box(DISTRIBUTION_DRIVE_QUESTION, MB_INPUT, 1, FILTER_ANY, 1, &answer, "A") != KEY_ENTER) return 0;
    const char c = answer.empty() ? '\0' : answer.front();
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return c;
  }
}

bool first_disk_inserted(char drive) {
  const std::string probe = crt::format("%c:\\%s", drive, std::string(FIRST_DISK_FILE).c_str());
  while (file_exists(probe) == 0) {
    error_beep(1, 1);
    const std::string text = crt::format("Insert Kelvara Distribution\nDisk #1, In Drive '%c'.", drive);
    if (message_box(text, MB_OK_CANCEL, 1, 0, 0, nullptr) != 'O') return false;
  }
  return true;
}

// The length a distribution file states for its expanded data, or 0.
uint32_t stated_length(const std::string& source) {
  const int handle = crt::open(source, crt::OPEN_RDONLY | crt::OPEN_BINARY);
  if (handle < 0) return 0;
  uint8_t bytes[4] = {};
  const int got = crt::read(handle, bytes, sizeof bytes);
  crt::close(handle);
  if (got != static_cast<int>(sizeof bytes)) return 0;
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void report_failed_expansion(const std::string& source, const std::string& target, std::string_view name) {
  uint32_t total = 0;
  uint32_t free = 0;
  const char drive = target.size() > 1 && target[1] == ':' ? target[0] : 'C';
  const bool full = drive_space(drive, total, free) && stated_length(source) > free;
  error_beep(1, 1);
  message_box(std::string(full ? DISK_FULL_MESSAGE : WRITE_FAILED_MESSAGE) + "\n" + std::string(name), MB_OK, 1, 0,
              0, nullptr);
}

// One restore from the distribution drive: the pop-up with a row per file,
// the prompts for the disks, each file's percentage.
class Retrieval {
 public:
  Retrieval(char drive, std::span<const RetrieveEntry> entries) : drive_(drive), entries_(entries) {
    uint32_t capacity = 0;
    uint32_t free = 0;
    drive_space(drive, capacity, free);
    set_ = distribution_set_for_capacity(capacity);
    open_popup(static_cast<int>(entries.size()) + 2, RETRIEVE_COLUMNS, POPUP_CENTRED, RETRIEVE_TOP, 0, box_, 0);
  }
  ~Retrieval() { close_popup(box_, 1); }
  Retrieval(const Retrieval&) = delete;
  Retrieval& operator=(const Retrieval&) = delete;

  // Expands entry k into `target` (its place in the program directory when
  // empty); false when the user gave up or it failed (reported).
  bool expand(size_t k, std::string target, LzhufFailure& failure) {
    const RetrieveEntry& entry = entries_[k];
    const std::string name = trimmed(entry.target);
    const std::string source = crt::format("%c:\\%s", drive_, std::string(entry.source).c_str());
    const std::string place = in_directory(program_path(PATH_PROGRAM_DIRECTORY), name);
    if (target.empty()) target = place;
    const ColourScheme& c = config().colours;
    const int row = box_.top + static_cast<int>(k) + 2;
    put_string(box_.left + 4, row, c.greeting_text_colour, c.greeting_background_colour, "Retrieving: " + name);
    while (file_exists(source) == 0) {
      error_beep(1, 1);
      const std::string text = crt::format("Insert Disk Containing '%s',\nNormally Disk '%d' in Drive '%c'.",
                                           name.c_str(), disk_number(entry, set_), drive_);
      if (message_box(text, MB_OK_CANCEL, 1, 0, 0, nullptr) != 'O') return false;
    }
    const int column = box_.right - PROGRESS_END_GAP - PROGRESS_WIDTH + 1;
    if (lzhuf_expand(source, target, row, column, c.greeting_text_colour, c.greeting_background_colour, failure) != 0) {
      // The expansion leaves no incomplete file behind.
      report_failed_expansion(source, place, name);
      return false;
    }
    return true;
  }

 private:
  char drive_;
  std::span<const RetrieveEntry> entries_;
  DistributionSet set_ = DistributionSet::Disks360K;
  PopupBox box_;
};

void report_database_in_use() {
  error_beep(1, 1);
  message_box(SEARCH_DATABASE_IN_USE, MB_OK, 1, 0, 0, nullptr);
}

std::string program_folder() { return program_path(PATH_PROGRAM_DIRECTORY) + "\\"; }

// The database's two files come first in its list: they are put in place
// together or not at all, through the routine of APPSCOUT's first start.
int retrieve(std::span<const RetrieveEntry> entries, bool database) {
  // Refused before any disk is asked for.
  if (database && search_database_in_use(program_folder())) {
    report_database_in_use();
    return 0;
  }
  const char drive = distribution_drive();
  if (drive == 0 || !first_disk_inserted(drive)) return 0;
  Retrieval retrieval(drive, entries);
  size_t k = 0;
  int result = 0;
  if (database) {
    const Expansion expansion = unpack_search_database(
        program_folder(), true, [&retrieval](int file, const std::string& target, LzhufFailure& failure) {
          return retrieval.expand(static_cast<size_t>(file), target, failure);
        });
    if (expansion == Expansion::IN_USE) report_database_in_use();
    if (expansion != Expansion::EXPANDED) return 0;
    remove_unpack_lock_file(program_folder());
    k = 2;
    result = 1;
  }
  for (; k < entries.size(); ++k) {
    LzhufFailure failure = LzhufFailure::NONE;
    if (!retrieval.expand(k, "", failure)) break;
    result = 1;
  }
  return result;
}

}  // namespace

DistributionSet distribution_set_for_capacity(uint32_t bytes) {
  return bytes > LARGEST_360K_SET_DISK ? DistributionSet::Disks1200K : DistributionSet::Disks360K;
}

int disk_number(const RetrieveEntry& entry, DistributionSet set) {
  return set == DistributionSet::Disks1200K ? entry.disk_1200k : entry.disk_360k;
}

int manage_program_files(int task) {
  draw_lower_frame(0, 0, 0, 0);
  switch (task) {
    case TASK_DELETE_SEARCH_DATABASE:
      if (search_database_in_use(program_folder())) {
        report_database_in_use();
        return 0;
      }
      if (!deletion_confirmed(CONFIRM_DELETE_SEARCH)) return 0;
      delete_files(program_path(PATH_PROGRAM_DIRECTORY), SEARCH_DATABASE_FILES);
      // The handler's hidden files too, which a database restored later
      // would take for its own.
      isam::remove_files(program_folder() + std::string(SEARCH_DATABASE_NAME));
      return 1;
    case TASK_RETRIEVE_SEARCH_DATABASE:
      return retrieve(SEARCH_DATABASE_RETRIEVE, true);
    case TASK_DELETE_USAGE_TRACKING:
      return delete_usage_tracking();
    case TASK_RETRIEVE_USAGE_TRACKING:
      return retrieve(USAGE_TRACKING_RETRIEVE, false);
    default:
      return 0;
  }
}

}  // namespace kv
