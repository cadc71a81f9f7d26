// The libFuzzer harness of every fuzz target: one reader of readers.cpp,
// chosen by the target's name, on a headless PC with a fake clock and drive
// C: on a folder of its own. A reader of a file gets the input as that file,
// once as it comes and once behind a correct header; a reader in memory
// gets the input alone.

#include "fuzz/harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "common/data_file.h"
#include "fuzz/readers.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/headless_console.h"
#include "platform/machine.h"
#include "platform/profile.h"

namespace kvfuzz {

namespace {

std::string drive_folder;
const FuzzReader* reader = nullptr;

void install_fresh_machine() {
  auto machine = std::make_unique<pc::Machine>(pc::MachineProfile{},
                                               std::make_unique<pc::FakeClock>(2026, 3, 14, 10, 30, 0));
  machine->set_console(std::make_unique<pc::HeadlessConsole>());
  dos::Settings settings;
  settings.drives['C'] = drive_folder;
  settings.host_environment = std::vector<std::pair<std::string, std::string>>{};
  machine->set_dos_settings(settings);
  pc::install_machine(std::move(machine));
}

// Written through DOS, so its view of the folder stays in step.
void write_file(const char* path, const std::vector<uint8_t>& bytes) {
  dos::Handle handle = -1;
  if (dos::create_file(path, 0, handle) != dos::kOk) return;
  uint32_t done = 0;
  dos::write_file(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done);
  dos::close_file(handle);
}

// Whatever a reader made or left (a fresh MENU.CNF, MENU.BAD) goes.
void clear_drive() {
  std::vector<std::string> names;
  dos::FindData found;
  for (uint16_t error = dos::find_first("C:\\*.*", 0x07, found); error == dos::kOk; error = dos::find_next(found)) {
    names.emplace_back(found.name.data());
  }
  for (const std::string& name : names) {
    dos::set_attributes("C:\\" + name, 0);
    dos::delete_file("C:\\" + name);
  }
}

void remove_drive_folder() {
  if (drive_folder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(drive_folder, ec);
  drive_folder.clear();
}

}  // namespace

int start_target(const char* name) {
  reader = find_reader(name);
  if (reader == nullptr) {
    std::fprintf(stderr, "no fuzz reader named %s\n", name);
    std::abort();
  }
  static const bool cleaned_at_exit = std::atexit(remove_drive_folder) == 0;
  (void)cleaned_at_exit;
  remove_drive_folder();
  std::string pattern = (std::filesystem::temp_directory_path() / "kvfuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  drive_folder = pattern;
  install_fresh_machine();
  return 0;
}

int run_target(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  kv::reset_common_state();
  if (reader->file == nullptr) {
    reader->read(input);
    return 0;
  }
  std::vector<std::vector<uint8_t>> contents = {std::vector<uint8_t>(input.begin(), input.end())};
  if (reader->signature) {
    auto header = kv::make_data_file_header(reader->signature);
    std::vector<uint8_t> behind_header(header.begin(), header.end());
    behind_header.insert(behind_header.end(), input.begin(), input.end());
    contents.push_back(std::move(behind_header));
  }
  for (const std::vector<uint8_t>& bytes : contents) {
    kv::reset_common_state();
    write_file(reader->file, bytes);
    reader->read(bytes);
    clear_drive();
  }
  return 0;
}

}  // namespace kvfuzz
