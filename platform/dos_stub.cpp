// TEMPORARY: replaced by the DOS kernel.
#include "platform/dos.h"
#include "platform/dos_kernel.h"
#include "platform/machine.h"

namespace dos {
// Empty, but it must be a complete type before the constructor and destructor below, because
// state_ creates and deletes it through a unique_ptr.
struct Kernel::State {};
Kernel::Kernel(pc::Machine&, const Settings&) : state_(std::make_unique<State>()) {}
Kernel::~Kernel() = default;
MediaState Kernel::diskette_media(char) { return MediaState::Absent; }
bool Kernel::printer_configured(int) const { return false; }
bool Kernel::printer_write(int, uint8_t) { return false; }
Settings Settings::from_environment() { return {}; }
// The file calls fail with a fixed DOS error and leave their output arguments untouched.
uint16_t open_file(std::string_view, uint8_t, Handle&) { return kPathNotFound; }
uint16_t create_new_file(std::string_view, uint16_t, Handle&) { return kPathNotFound; }
uint16_t delete_file(std::string_view) { return kPathNotFound; }
uint16_t close_file(Handle) { return kInvalidHandle; }
uint16_t seek_file(Handle, int32_t, uint8_t, uint32_t&) { return kInvalidHandle; }
uint16_t get_file_time(Handle, uint16_t&, uint16_t&) { return kInvalidHandle; }
uint16_t set_file_time(Handle, uint16_t, uint16_t) { return kInvalidHandle; }
uint16_t device_info(Handle, uint16_t&) { return kInvalidHandle; }
// Drives count from 0 for A, so 2 is C. select_drive ignores its argument, and this answer stays
// the same after it.
uint8_t current_drive() { return 2; }
uint8_t select_drive(uint8_t) { return 26; }
uint16_t free_space(uint8_t, FreeSpace&) { return kInvalidDrive; }
void terminate(int code) {
  // The last screen is presented while the console is still up; the throw comes last because
  // nothing after it would run.
  pc::machine().console().present(pc::machine());
  pc::machine().console().shutdown(pc::machine());
  throw pc::ProgramExit{code};
}
}  // namespace dos
