#pragma once
// The text editor run on its own, on a chain of MENU.CUS or MENU.KVH, with
// the fakes of the sub-menu editor's fixture.

#include <cstdint>
#include <string>
#include <vector>

#include "grid_fixture.h"
#include "maint/custom_text_editor.h"
#include "maint/maintenance_main.h"

namespace kvtest {

inline std::vector<std::string> numbered_lines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}

class TextEditorTest : public GridTest {
 protected:
  struct Edit {
    bool returned = false;
    uint16_t code = 0;
    uint8_t empty_target = kv::EMPTY_TARGET_NONE;
  };
  // Runs the editor on the chain at `record` of MENU.CUS (MENU.KVH with
  // `help`) on the typed keys, titled "Backup", its Tree starting in
  // C:\APPS.
  Edit edit(const std::vector<uint16_t>& typed_keys, uint16_t record, bool help = false) {
    if (!started_) start_program();
    started_ = true;
    type_keys(typed_keys);
    const kv::MenuFilePaths paths = kv::maintenance_file_paths();
    kv::InputEvent event;
    kv::init_input_event(event, 0);
    Edit e;
    e.returned = returns([&] {
      e.code = kv::edit_custom_text(help ? paths.help : paths.custom, record, "Backup", event, e.empty_target, "C",
                                    "\\APPS", help);
    });
    return e;
  }
  std::vector<std::string> stored(uint16_t record, bool help = false) const {
    return kvtest::lines_of_chain(help ? help_on_disk() : custom_on_disk(), record);
  }

 private:
  bool started_ = false;
};

}  // namespace kvtest
