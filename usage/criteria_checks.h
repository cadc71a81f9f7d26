#pragma once
// What F2 of the criteria screens checks before the records are read: a
// report sent to a file needs a file name whose directory exists (or is
// made) and leave to overwrite the file; a bar graph cannot have the date
// as its primary key; and whether the record selection changed since the
// last report, which decides whether the logs are read again.

#include <string>
#include <string_view>

#include "toolkit/lowlevel/config_record.h"
#include "usage/criteria_form.h"

namespace kv {

constexpr std::string_view FILE_NAME_REQUIRED = "File Name Is Required.";
constexpr std::string_view FILE_EXISTS_QUESTION = "File Exists. Overwrite?";
constexpr std::string_view NO_BAR_GRAPH_BY_DATE = "No Bar Graph Available With\nDate As The Primary Sort!";
constexpr std::string_view PATH_NOT_MADE = "Could Not Open Output File";

// The field a failed check leaves current.
enum class CriteriaProblem { NONE, FILE_NAME, PRIMARY_KEY };

// The directory part of an output file name: the text before its last
// backslash, or the drive of a name such as "A:REPORT"; empty when the
// name has none. `has_directory` tells an empty directory (the root of
// the current drive, "\REPORT") from none.
std::string output_directory(std::string_view name, bool& has_directory);

// A drive written as "X:" without a backslash gets one after the colon
// ("A:REPORTS\U.TXT" gives "A:\REPORTS\U.TXT"); other names stay as they
// are. False when the result would be longer than the field's 65
// characters (the name is then left as it was).
bool add_root_after_drive(std::string& name);

// The checks in their order, with their messages and questions; for a
// deletion only the ones that apply to it. The output file name may get
// the root after its drive (in the field and in the settings).
CriteriaProblem check_criteria(CriteriaForm& f);

// Whether the record selection differs from the last report's: not when
// the whole record equals `last_run`; otherwise when the primary key, the
// operator or the Find Where text (ignoring case, over the criteria
// length) differ, or the date range reaches further on either side. A
// narrower range and other sorting, grouping, layout or device choices
// reuse the records read before.
bool selection_changed(const ConfigRecord& now, const ConfigRecord& last_run);

}  // namespace kv
