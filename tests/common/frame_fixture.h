#pragma once
// A fresh machine for the tests of the program frame: drive C: on a
// temporary folder, an empty DOS environment (the host's own never leaks
// in), and the frame, the common services, the screen layer and the
// program records as at program start.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/frame_state.h"
#include "common/menu_path.h"
#include "data_file_fixture.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "toolkit/form_context.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

// A level of the menu path as the test output shows it.
inline void PrintTo(const MenuPathEntry& entry, std::ostream* out) {
  *out << "{page key " << entry.page_key << ", position " << static_cast<int>(entry.position) << ", selection "
       << entry.selection << ", title [" << entry.title << "]}";
}

}  // namespace kv

namespace kvtest {

// An argument vector that outlives the call it is passed to.
class Arguments {
 public:
  Arguments(std::initializer_list<std::string> arguments) : text_(arguments) {
    for (std::string& a : text_) pointers_.push_back(a.data());
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(text_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> text_;
  std::vector<char*> pointers_;
};

class FrameTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    use_profile(pc::MachineProfile{});
  }
  void TearDown() override {
    reset_all();
    DataFileTest::TearDown();
  }

  // A machine of `profile` (DOS version, mouse) with the empty environment.
  void use_profile(const pc::MachineProfile& profile) {
    make_machine(profile);
    environment_.clear();
    apply_settings();
    reset_all();
  }

  // The DOS environment the next start sees (host-side values, such as a
  // host program reads them).
  void set_environment(std::vector<std::pair<std::string, std::string>> variables) {
    environment_ = std::move(variables);
    apply_settings();
  }

  // Runs `body` as a program's code that may end the program; the exit code,
  // or -1 when it returned.
  template <typename Body>
  int exit_code_of(Body&& body) {
    try {
      body();
    } catch (const pc::ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }

 private:
  void apply_settings() {
    dos::Settings settings;
    settings.drives['C'] = drive_c.path();
    settings.host_environment = environment_;
    machine->set_dos_settings(settings);
  }
  static void reset_all() {
    kv::reset_frame_state();
    kv::reset_input_state();
    kv::reset_form_context();
    kv::reset_common_state();
    kv::reset_video_state();
    kv::reset_program_records();
  }

  std::vector<std::pair<std::string, std::string>> environment_;
};

}  // namespace kvtest
