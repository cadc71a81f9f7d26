#include "shell/custom_batch.h"

#include <string>

#include "common/data_file.h"
#include "common/frame_state.h"
#include "common/program_paths.h"
#include "common/text_chain_file.h"
#include "common/text_chain_reader.h"
#include "platform/crt.h"
#include "shell/file_messages.h"
#include "shell/prompted_parameters.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace kv {

namespace {

enum class CustomText { Read, None, Unreadable };

// Reads the option's text from the custom-application file at `path`. The
// shell only reads: a missing file is not created.
CustomText read_custom_text(const MenuLine& line, const std::string& path, std::vector<std::string>& lines) {
  DataHandle handle = CLOSED_HANDLE;
  const int opened = open_data_file(handle, path, crt::OPEN_RDONLY | crt::OPEN_BINARY, DATA_FILE_SIGNATURE, 0);
  if (opened == DATA_FILE_NOT_OPEN) return CustomText::Unreadable;
  // Record numbers of a chain are 16-bit; a larger target names none.
  const uint16_t first = line.target <= 0xFFFF ? static_cast<uint16_t>(line.target) : 0;
  ChainText text = read_text_chain(handle, first);
  close_handle(handle);
  if (text.end == CHAIN_NONE) return CustomText::None;
  if (!text.whole()) return CustomText::Unreadable;
  lines = std::move(text.lines);
  if (!text.open_line.empty()) lines.push_back(std::move(text.open_line));
  return CustomText::Read;
}

}  // namespace

int write_custom_batch_lines(const MenuLine& line, BatchBody& body, uint16_t& batch_flags, const UserRecord& user) {
  const std::string menu_name = text_of(user.menu_name).substr(0, 8);
  const std::string path = text_file_path(program_path(PATH_DATA_DIRECTORY), menu_name, CUSTOM_TEXT_EXTENSION);
  std::vector<std::string> text;
  const CustomText read = read_custom_text(line, path, text);
  if (read == CustomText::Unreadable) {
    // A damaged text runs nothing, but the user is told which file it is.
    return report_file_problem(UNREADABLE_FILE, path) == KEY_IDLE_TIMEOUT ? KEY_IDLE_TIMEOUT : BATCH_CANCELLED;
  }
  if (read == CustomText::None) return BATCH_CANCELLED;

  // The lines go into a body of their own, so a cancelled prompt adds none.
  BatchBody lines;
  PromptedLines prompted;
  batch_flags = 0;
  for (std::string& current : text) {
    batch_flags = 0;
    if (substitute_batch_words(current, batch_flags, line.option_word, user) != 0) {
      free_buffered_lines(prompted);
      return BATCH_UNSAFE_NAME;
    }
    if (!prompted.parameters.empty()) substitute_parameters(current, prompted);
    PromptMarker marker;
    if (parse_prompt_marker(current, marker) == 1) {
      std::string answer;
      const int asked = ask_parameter(marker, answer);
      if (asked != 1) {
        free_buffered_lines(prompted);
        return asked == KEY_IDLE_TIMEOUT ? KEY_IDLE_TIMEOUT : BATCH_CANCELLED;
      }
      add_parameter(answer, marker.name, prompted);
    }
    // Only an empty line is left out; one of blanks is a line of the text.
    if (current.empty()) continue;
    const bool keeping = !prompted.kept.empty();
    if (current.find('%') != std::string::npos || keeping) substitute_parameters(current, prompted);
    if (current.find('%') != std::string::npos || keeping) {
      buffer_batch_line(current, prompted);
    } else {
      lines.push_back(std::move(current));
    }
  }
  // The flags of an option without a line are still its own.
  if (text.empty()) {
    std::string none;
    substitute_batch_words(none, batch_flags, line.option_word, user);
  }
  write_buffered_lines(lines, prompted);
  if ((batch_flags & BATCH_PAUSE) != 0) lines.push_back("PAUSE");
  body.insert(body.end(), lines.begin(), lines.end());
  return BATCH_WRITTEN;
}

}  // namespace kv
