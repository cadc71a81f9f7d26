#pragma once
// For tests of long file operations that show their progress: a fresh
// machine with the screen layer started and a diskette drive whose
// diskette can be taken out, and a log of every text the screen routines
// write through the video BIOS (the /BIOS output path), so a test sees
// each state of a progress display, not only the last one.
//
// On that path a text is written as: set the cursor to its first cell,
// then for every cell write it (int 10h function 09h) and set the cursor
// to the next one. So a text begins where one cursor setting follows
// another; that is where the log starts a new entry and calls
// `on_text_start`, the moment a test can change the world in the middle
// of the operation (take a diskette out, say).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace kvtest {

struct WrittenText {
  int column = 0;
  int row = 0;
  std::string text;  // code page 437 bytes
  uint8_t attribute = 0;
};

class VideoWriteLog {
 public:
  explicit VideoWriteLog(pc::Machine& m) : machine_(m), previous_(m.vector(0x10)) {
    m.set_vector(0x10, m.register_host_handler([this](pc::Registers& r) { video_call(r); }));
  }
  ~VideoWriteLog() { machine_.set_vector(0x10, previous_); }
  VideoWriteLog(const VideoWriteLog&) = delete;
  VideoWriteLog& operator=(const VideoWriteLog&) = delete;

  // The texts written at `row`, in order.
  std::vector<std::string> texts_on_row(int row) const {
    std::vector<std::string> out;
    for (const WrittenText& t : texts) {
      if (t.row == row) out.push_back(t.text);
    }
    return out;
  }

  std::vector<WrittenText> texts;
  // Called with the position of a text about to be written (its text still
  // empty).
  std::function<void(const WrittenText&)> on_text_start;

 private:
  void video_call(pc::Registers& r) {
    if (r.ah() == 0x02) {
      if (last_was_cursor_ || texts.empty()) {
        texts.push_back(WrittenText{r.dl(), r.dh(), "", 0});
        if (on_text_start) on_text_start(texts.back());
      }
      last_was_cursor_ = true;
    } else {
      if (r.ah() == 0x09 && !texts.empty()) {
        if (texts.back().text.empty()) texts.back().attribute = r.bl();
        texts.back().text.append(r.cx, static_cast<char>(r.al()));
      }
      last_was_cursor_ = false;
    }
    machine_.invoke(previous_, 0x10, r);
  }

  pc::Machine& machine_;
  pc::FarPtr previous_;
  bool last_was_cursor_ = false;
};

// A machine with the screen started on the BIOS path and the program
// records at their start.
class ProgressScreenTest : public MachineTest {
 protected:
  // A diskette in A: holding `name` with `content` (C: stays).
  void insert_diskette(const std::string& name, const std::string& content) {
    floppy.write("disk/" + name, content);
    dos::Settings settings;
    settings.drives['C'] = drive_c.path();
    settings.drives['A'] = floppy / "disk";
    machine->set_dos_settings(settings);
  }
  void take_diskette_out() { std::filesystem::rename(floppy / "disk", floppy / "out"); }
  // Back in the drive, for the next insert_diskette.
  void discard_diskette() { std::filesystem::remove_all(floppy / "out"); }

  void SetUp() override {
    MachineTest::SetUp();
    kv::reset_video_state();
    kv::reset_program_records();
    kv::init_screen();
    kv::video_state().use_bios = 1;
  }
  void TearDown() override {
    kv::reset_video_state();
    kv::reset_program_records();
  }

  TempDir floppy;
};

}  // namespace kvtest
