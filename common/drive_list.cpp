/*
 * Works out which drive letters can be offered to the user. check_drives puts up a box and calls
 * usable_drives, which takes its candidates from the list file or the built-in range and tests
 * them one by one. The order of the candidates is kept to the end, so the list file also sets the
 * order of the result.
 */
#include "common/drive_list.h"

#include <array>

#include "common/program_paths.h"
#include "platform/crt.h"
#include "toolkit/drive_ready.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

constexpr size_t MAX_DRIVES = 26;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// For example "d:, e,,D" gives "DE": only the first character of an item counts, the empty item is
// skipped and the second D is a repeat.
std::string parse_drive_list(std::string_view text) {
  std::string letters;
  // With 26 different letters found, the rest of the text could add nothing, so the loop may stop.
  while (!text.empty() && letters.size() < MAX_DRIVES) {
    const size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    // After the last item there is no comma, and the emptied text ends the loop.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    while (!item.empty() && is_blank(item.front())) item.remove_prefix(1);
    if (item.empty()) continue;
    char letter = item.front();
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') continue;
    if (letters.find(letter) != std::string::npos) continue;
    letters += letter;
  }
  return letters;
}

std::string drive_candidates(std::string_view data_directory) {
  std::string list_path(data_directory);
  list_path += '\\';
  list_path += DRIVE_LIST_NAME;
  const int handle = crt::open(list_path, crt::OPEN_RDONLY | crt::OPEN_BINARY);
  // Only a failed open brings the built-in range. A file that opens but holds no letters gives an
  // empty list, and so no drives.
  if (handle < 0) {
    std::string all;
    for (char letter = 'C'; letter <= 'Z'; ++letter) all += letter;
    return all;
  }
  std::array<char, DRIVE_LIST_READ_LIMIT> bytes{};
  const int got = crt::read(handle, bytes.data(), static_cast<unsigned>(bytes.size()));
  crt::close(handle);
  // A failed read gives a negative count, which is taken as empty text rather than converted to a
  // huge size.
  const std::string_view text(bytes.data(), got > 0 ? static_cast<size_t>(got) : 0);
  // A NUL ends the text, as a zero-terminated read of the file would.
  return parse_drive_list(text.substr(0, text.find('\0')));
}

std::string usable_drives(std::string_view data_directory) {
  std::string ready;
  for (char letter : drive_candidates(data_directory)) {
    char drive = letter;
    if (check_drive_ready(drive, 1) == DRIVE_READY) ready += drive;
  }
  return ready;
}

int check_drives(std::string* letters) {
  PopupBox box;
  open_popup(5, 40, POPUP_CENTRED, 9, 0, box, 0);
  const ColourScheme& colours = config().colours;
  center_text(box.top + 2, box.left, box.right, "Checking Drives", colours.selection_colour,
              colours.background_colour);
  center_text(box.top + 4, box.left, box.right, "Please Wait", colours.selection_colour,
              colours.background_colour);
  const std::string ready = usable_drives(program_path(PATH_DATA_DIRECTORY));
  close_popup(box, 1);
  if (letters != nullptr) *letters = ready;
  return static_cast<int>(ready.size());
}

}  // namespace kv
