/*
 * Builds a small installation on drive_c, resets the program-wide state around each test and runs
 * the maintenance program on keys queued in the headless console. The menu, custom, help and
 * config_record members are the source from which the files are written; a test that changes them
 * after SetUp has to write them again. A run stops by exception: ProgramExit from the program
 * itself, or NothingLeftToRead from the idle hook once no input remains, and run_setup turns both
 * into a SetupRun. For tests of single routines, start_program and build_editor set up an editor
 * state directly, with the same hook in place.
 */
#include "setup_fixture.h"

#include <filesystem>
#include <stdexcept>

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "common/menu_view.h"
#include "common/program_frame.h"
#include "maint/maintenance_hooks.h"
#include "maint/maintenance_main.h"
#include "maint/maintenance_state.h"
#include "maint/menu_editor_form.h"
#include "platform/headless_console.h"
#include "support/data_files/data_file_checks.h"
#include "support/test_paths.h"
#include "toolkit/form_context.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"

namespace kvtest {

namespace {

// In microseconds, the unit of monotonic_us: the first key arrives 0.3 s after now, the second at
// 0.6 s, the third at 0.9 s.
constexpr int64_t KEY_SPACING_US = 300'000;

}  // namespace

// The cast keeps a character above 0x7F from being sign-extended where char is signed.
uint16_t key_of(char c) { return pc::key_word_for_char(static_cast<uint8_t>(c)); }

std::vector<uint16_t> typed(std::string_view text) {
  std::vector<uint16_t> words;
  for (char c : text) words.push_back(key_of(c));
  return words;
}

std::vector<uint16_t> keys(std::initializer_list<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> all;
  for (const std::vector<uint16_t>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

void SetupTest::SetUp() {
  FrameTest::SetUp();
  reset_setup();
  drive_c.mkdir("KV");
  ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  kv::default_config(config_record);
  int monochrome = 0;
  kv::default_colours(config_record, monochrome);
  write_config();
  write_menu_files();
  // The help pages the screens ask for.
  std::filesystem::copy_file(build_path("help/KVSETUP.HLP"), drive_c / "KV/KVSETUP.HLP",
                             std::filesystem::copy_options::overwrite_existing);
}

void SetupTest::TearDown() {
  // resume_editor leaves pointers to the editor's form in the form context, so the context is
  // reset together with the editor and no later test meets a form that is gone.
  editor.reset();
  reset_setup();
  FrameTest::TearDown();
}

void SetupTest::reset_setup() {
  kv::reset_maintenance_state();
  kv::reset_maintenance_hooks();
  kv::reset_input_state();
  kv::reset_form_context();
}

void SetupTest::write_config() {
  ASSERT_EQ(kv::write_config("C:\\KV\\MENU.CNF", config_record, 0), kv::CONFIG_OK);
}

void SetupTest::write_menu_files() {
  drive_c.write("KV/MENU.DAT", [&] {
    // The bytes are held in a local because begin and end must come from one container, not from
    // two calls of bytes().
    const auto bytes = menu.bytes();
    return std::string(bytes.begin(), bytes.end());
  }());
  // An image without records writes nothing, so the file is absent rather than empty. A file from
  // an earlier write stays as it is.
  if (!custom.records.empty()) {
    const auto bytes = custom.bytes();
    drive_c.write("KV/MENU.CUS", std::string(bytes.begin(), bytes.end()));
  }
  if (!help.records.empty()) {
    const auto bytes = help.bytes();
    drive_c.write("KV/MENU.KVH", std::string(bytes.begin(), bytes.end()));
  }
}

MenuFileImage SetupTest::menu_on_disk() const { return MenuFileImage::from_bytes(host_bytes("KV/MENU.DAT")); }
TextFileImage SetupTest::help_on_disk() const { return TextFileImage::from_bytes(host_bytes("KV/MENU.KVH")); }
TextFileImage SetupTest::custom_on_disk() const { return TextFileImage::from_bytes(host_bytes("KV/MENU.CUS")); }

void SetupTest::expect_valid() const {
  // The check keeps only pointers, so these copies must live until menu_file_problems has
  // returned. A null pointer tells it that the file is absent, which differs from an empty one.
  const FileBytes custom_bytes = host_exists("KV/MENU.CUS") ? host_bytes("KV/MENU.CUS") : FileBytes{};
  const FileBytes help_bytes = host_exists("KV/MENU.KVH") ? host_bytes("KV/MENU.KVH") : FileBytes{};
  MenuFileCheck check;
  check.custom = host_exists("KV/MENU.CUS") ? &custom_bytes : nullptr;
  check.help = host_exists("KV/MENU.KVH") ? &help_bytes : nullptr;
  const auto problems = menu_file_problems(host_bytes("KV/MENU.DAT"), check);
  EXPECT_TRUE(problems.empty()) << describe_problems(problems);
}

void SetupTest::install(const std::string& name) { drive_c.write("KV/" + name, "not started by the tests"); }

void SetupTest::install_idle_stop() {
  pc::Machine* m = machine;
  pc::HeadlessConsole* c = console;
  kv::input_state().idle_hook = [this, m, c](kv::InputEvent& event) {
    // All three must be quiet: a key due later still counts as pending in the console, and one
    // already delivered may wait in the machine.
    if (event.ready == 0 && c->pending() == 0 && m->keys_waiting() == 0) {
      // Pop-ups that close as the stop unwinds them take their screen along.
      screen_at_stop = screen();
      throw NothingLeftToRead{};
    }
  };
}

void SetupTest::type_keys(const std::vector<uint16_t>& words) {
  uint64_t at = clock->now().monotonic_us;
  // Times count from now, so a second call before the clock moves overlaps the first instead of
  // following it.
  for (uint16_t w : words) console->key(w, at += KEY_SPACING_US);
}

SetupRun SetupTest::run_setup(const std::vector<uint16_t>& words) {
  type_keys(words);
  Arguments arguments{"C:\\KV\\KVSETUP.EXE", "\xFF"};
  SetupRun run;
  // Should maintenance_main simply return, both flags stay false, and a test that asserts either
  // of them fails.
  try {
    // The start-up sets the input state up; the stop goes in at its first
    // poll, through the program's own start.
    kv::input_state().idle_hook = nullptr;
    install_idle_stop();
    kv::maintenance_main(arguments.argc(), arguments.argv());
  } catch (const pc::ProgramExit& exit) {
    run.ended = true;
    run.code = exit.code;
  } catch (const NothingLeftToRead&) {
    run.waiting = true;
  }
  return run;
}

std::string SetupTest::row(int r) const { return pc::screen_row(*machine, r); }

int SetupTest::row_of(const std::string& text) const {
  // Row 0 is a valid answer, so callers compare with -1. Text on several rows gives the topmost.
  for (int r = 0; r < 25; ++r) {
    if (row(r).find(text) != std::string::npos) return r;
  }
  return -1;
}

std::string SetupTest::screen() const {
  std::string out;
  for (int r = 0; r < 25; ++r) out += row(r) + "\n";
  return out;
}

uint8_t SetupTest::attribute(int column, int r) const { return pc::screen_attribute(*machine, column, r); }

uint8_t SetupTest::bar_attribute() const {
  const kv::ColourScheme& c = kv::config().colours;
  // Background in the high four bits, text colour in the low ones: bar 1 with text 15 gives 31, or
  // 0x1F.
  return static_cast<uint8_t>(c.bar_colour * 16 + c.bar_text_colour);
}

bool SetupTest::shown_highlighted(const std::string& text) const {
  const int r = row_of(text);
  // Text that is not on the screen also gives false, so a test for "not highlighted" has to check
  // separately that the text is there.
  return r >= 0 && attribute(static_cast<int>(row(r).find(text)), r) == bar_attribute();
}

int SetupTest::beeps() const {
  int n = 0;
  for (uint32_t frequency : console->tones_started()) n += frequency == 700 ? 1 : 0;
  return n;
}

void SetupTest::start_program() {
  Arguments arguments{"C:\\KV\\KVSETUP.EXE", "\xFF"};
  ASSERT_EQ(exit_code_of([&] { kv::startup(arguments.argc(), arguments.argv(), 0, path, kv::user()); }), -1);
  install_idle_stop();
}

void SetupTest::open_editor(int mode) {
  start_program();
  build_editor(mode);
}

void SetupTest::build_editor(int mode) {
  editor = std::make_unique<kv::MenuEditState>(kv::maintenance_file_paths(), path);
  kv::MenuEditState& s = *editor;
  // The order matters: the form comes first, opening the file provides the handle that load_menu
  // reads through, and the lines are bound before they are placed. The sub-menu grid is the mode
  // that gets no placing here.
  kv::build_menu_editor_form(s, mode);
  kv::open_menu_file(s);
  kv::load_menu(s.fields, s.grid, 0, s.handle, s.paths.menu, s.first, s.second, mode != kv::EDITOR_SUB_MENU_GRID,
                0);
  kv::bind_line_items(s);
  if (mode == kv::EDITOR_MAIN_MENU) {
    kv::place_menu_lines(s, kv::MENU_LINES_FIRST_ROW, kv::MAIN_MENU_LEFT_COLUMN, kv::MAIN_MENU_RIGHT_COLUMN, 26, 0);
  } else if (mode == kv::EDITOR_CHOOSER) {
    kv::place_menu_lines(s, kv::MENU_LINES_FIRST_ROW, kv::CHOOSER_LEFT_COLUMN, kv::CHOOSER_RIGHT_COLUMN, 26, 0);
  }
  kv::init_input_event(s.event, 0);
}

void SetupTest::point_at(char letter) {
  kv::MenuEditState& s = *editor;
  s.event.previous_item = kv::line_first_item(s, letter - 'A');
  s.event.current_item = 0;  // the legend key that was pressed
  s.event.code = 0;
}

void SetupTest::resume_editor() {
  kv::FormContext& ctx = kv::form_context();
  // The exception that ended the wait may have left the context on the box's form, so its fields
  // are set back by hand.
  ctx.form = &editor->form;
  ctx.first_field = editor->first_line_item;
  ctx.last_field = editor->last_item;
  ctx.highlighted = -1;
}

kv::MenuLine& SetupTest::line(char letter) {
  kv::MenuLine* found = kv::menu_line_at(*editor, letter - 'A');
  if (found == nullptr) throw std::logic_error("no line bound to the letter");
  return *found;
}

}  // namespace kvtest
