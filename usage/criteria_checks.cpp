/*
 * Tests the settings before a run and tells whether the record selection differs from an earlier
 * one. The settings come from the shared configuration record, not from the form's fields, so the
 * form has to be collected into that record first; the form itself supplies the kind of run and
 * receives a corrected file name. The first check that fails ends the sequence, and its result
 * tells the caller which field to return to.
 */
#include "usage/criteria_checks.h"

#include <algorithm>

#include "common/path_building.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/report_settings.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"
#include "usage/usage_settings.h"

namespace kv {

namespace {

constexpr int DIRECTORY_ATTRIBUTE = 0x10;
constexpr int FILE_NOT_FOUND = 2;
constexpr int NO_MORE_FILES = 18;
// The byte that sets a name apart in a question (a blank that is no
// blank to DOS).
constexpr char NAME_MARK = '\xFF';

void tell(std::string_view text) {
  error_beep(1, 1);
  message_box(text, MB_OK, 0, 0, 0, nullptr);
}

bool ask_yes(std::string_view text) {
  error_beep(1, 1);
  return message_box(text, MB_YES_NO, 0, 0, 0, nullptr) == 'Y';
}

// A directory with nothing in it is found too: the root of an empty
// drive has no entries at all, and DOS answers that nothing matched, not
// that the path is not there.
bool directory_found(const std::string& directory) {
  FindData found;
  // "C:" searches "C:\*.*", and an empty directory searches "\*.*", the root of the current drive.
  const int result = find_first_file(directory + "\\*.*", DIRECTORY_ATTRIBUTE, found);
  return result == 0 || result == FILE_NOT_FOUND || result == NO_MORE_FILES;
}

bool has_drive(std::string_view name) { return name.size() >= 2 && name[1] == ':'; }

// Checks 1 to 3: the output file of a report sent to a file.
CriteriaProblem check_output_file(CriteriaForm& f) {
  std::string name = text_of(config().report_settings.output_file);
  if (name.empty() || name.back() == '\\') {
    tell(FILE_NAME_REQUIRED);
    return CriteriaProblem::FILE_NAME;
  }
  bool has_directory = false;
  std::string directory = output_directory(name, has_directory);
  // A name with neither backslash nor drive goes to the current directory, so there is no path to
  // look for.
  if (has_directory && !directory_found(directory)) {
    if (!add_root_after_drive(name)) {
      tell(FILE_NAME_REQUIRED);
      return CriteriaProblem::FILE_NAME;
    }
    // The name may have changed, as from "A:REPORTS\U.TXT" to "A:\REPORTS\U.TXT", so field and
    // setting take it and the directory is worked out again, here as "A:\REPORTS".
    set_file_name_field(f, name);
    directory = output_directory(name, has_directory);
    const std::string question = std::string(1, NAME_MARK) + "\"" + directory + "\"" + NAME_MARK +
                                 "\nDoes Not Exist.\n\nDo You Want To Create This Path?";
    if (!ask_yes(question)) return CriteriaProblem::FILE_NAME;
    // A path that could not be made still passes when it can be found.
    if (make_directory_path(directory) != MAKE_PATH_CREATED && !directory_found(directory)) {
      tell(PATH_NOT_MADE);
      return CriteriaProblem::FILE_NAME;
    }
  }
  if (file_exists(name) != 0 && !ask_yes(FILE_EXISTS_QUESTION)) return CriteriaProblem::FILE_NAME;
  return CriteriaProblem::NONE;
}

}  // namespace

std::string output_directory(std::string_view name, bool& has_directory) {
  const size_t slash = name.rfind('\\');
  if (slash != std::string_view::npos) {
    has_directory = true;
    return std::string(name.substr(0, slash));
  }
  has_directory = has_drive(name);
  return has_directory ? std::string(name.substr(0, 2)) : std::string();
}

bool add_root_after_drive(std::string& name) {
  if (!has_drive(name) || (name.size() > 2 && name[2] == '\\')) return true;
  // A name of 64 characters may grow to 65; one of 65 is refused.
  if (name.size() + 1 > OUTPUT_FILE_LENGTH) return false;
  name.insert(2, 1, '\\');
  return true;
}

CriteriaProblem check_criteria(CriteriaForm& f) {
  const ReportSettings& s = config().report_settings;
  if (!f.print) return CriteriaProblem::NONE;
  if (s.output_device == DEVICE_FILE) {
    const CriteriaProblem problem = check_output_file(f);
    if (problem != CriteriaProblem::NONE) return problem;
  }
  // The display mode keeps its value while a detailed report hides it, so the report type has to
  // be tested too.
  if (s.primary_key == SORT_DATE && s.report_type == REPORT_TYPE_SUMMARY && s.display_mode == DISPLAY_MODE_BAR_GRAPH) {
    tell(NO_BAR_GRAPH_BY_DATE);
    return CriteriaProblem::PRIMARY_KEY;
  }
  return CriteriaProblem::NONE;
}

bool selection_changed(const ConfigRecord& now, const ConfigRecord& last_run) {
  if (now == last_run) return false;
  const ReportSettings& a = now.report_settings;
  const ReportSettings& b = last_run.report_settings;
  if (a.primary_key != b.primary_key || a.criteria_operator != b.criteria_operator) return true;
  // One length serves both texts: it follows from the primary key, and the keys are equal by now.
  const size_t length = std::min<size_t>(a.criteria_length, a.criteria_text.size());
  const std::string text_a = text_of(a.criteria_text).substr(0, length);
  const std::string text_b = text_of(b.criteria_text).substr(0, length);
  if (!same_text_ignoring_case(text_a, text_b)) return true;
  // DOS date words sort like the dates. After a run for 1 to 31 March, 5 to 20 March gives false,
  // but 28 February to 20 March gives true.
  return a.range_start < b.range_start || a.range_finish > b.range_finish;
}

}  // namespace kv
