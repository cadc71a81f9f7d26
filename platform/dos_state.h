#pragma once
// Internal to the DOS kernel: the state of one machine's DOS and the
// helpers its service files share. The layers above use dos.h only.

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/crt_state.h"
#include "platform/dos.h"
#include "platform/dos_kernel.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/dos_printers.h"
#include "platform/host_folder_cache.h"

namespace pc {
class Machine;
}

namespace dos {

// DOS handles are bytes; FFh marks a free slot in a program's table.
inline constexpr int kHandleLimit = 255;
inline constexpr int kFirstFileHandle = 5;

enum class HandleKind : uint8_t { Closed, File, Console, Aux, Nul, Printer };

struct OpenFile {
  HandleKind kind = HandleKind::Closed;
  int fd = -1;
  uint8_t access = kOpenRead;
  int printer = -1;         // 0-2 for LPT1-LPT3
  bool printer_job = false; // a printer opened by name (not the standard handle 4)
  bool regular = false;     // a regular host file (a 0-byte write sets its length)
  char drive = 'C';
  bool written = false;
};

struct Search {
  std::shared_ptr<const FolderListing> listing;
  std::string folder;
  uint16_t generation = 0;
  uint64_t last_use = 0;
  bool in_use = false;
  // The folder's own entry, which "." and ".." both report: read once a
  // search.
  bool folder_read = false;
  struct stat folder_stat {};
  uint8_t folder_attribute = 0;
};

struct Kernel::State {
  State(pc::Machine& machine, const Settings& settings);
  ~State();

  pc::Machine& machine;
  // Host folder of each drive letter ("" = not mapped), and its real path
  // once asked for (links resolved; none when it does not exist).
  std::array<std::string, 26> roots;
  std::array<std::optional<std::optional<std::string>>, 26> real_roots;
  CurrentDirectories current;
  char current_drive = 'C';
  std::array<OpenFile, kHandleLimit> handles;
  HostFolderCache folders;
  std::array<Search, 128> searches;
  uint64_t search_counter = 0;
  std::vector<std::pair<std::string, std::string>> environment;
  std::array<Printer, 3> printers;
  crt::RuntimeState runtime;
  // Set while the machine goes away: nothing may raise interrupts then.
  bool tearing_down = false;
};

// The kernel of the current machine.
Kernel::State& kernel_state();

enum class Access { Read, Write };

// A drive may be used now: mapped, and for A: and B: holding a diskette.
// A diskette drive without one raises the critical error "drive not ready"
// and fails with what the handler answers; an unmapped letter is error 15.
uint16_t use_drive(Kernel::State& k, char letter, Access access);
// Raises the critical error for a failing device write (a printer that
// takes nothing); 0 when the handler chose Ignore.
uint16_t device_write_fault(Kernel::State& k);
// Raises the critical error "not ready" for the serial port (AUX), which
// the host does not have; 0 when the handler chose Ignore.
uint16_t device_not_ready(Kernel::State& k, Access access);

// A DOS path resolved against the drive map and the folder cache.
struct Resolved {
  DosPath path;
  std::string folder;                // host folder that holds the last component
  std::string host;                  // host path of the entry, or of what a create makes
  std::optional<FolderEntry> entry;  // present when the entry exists
  names::Device device = names::Device::None;
  bool root = false;                 // the path names a drive's root itself
};

// Canonicalises and resolves a DOS path: every directory on the way must
// exist (else 3); the last component may be missing (no `entry`). A
// pattern is not looked up.
uint16_t resolve(Kernel::State& k, std::string_view dos_path, Access access, bool allow_pattern,
                 Resolved& out);
// The host folder of the first `count` components of a canonical path.
uint16_t host_folder_of(Kernel::State& k, char drive, const std::vector<std::string>& parts, size_t count,
                        std::string& folder);

// The DOS form of a host path inside a drive, every existing component
// visible; the components that do not exist yet in their stored 8.3 form.
std::optional<std::string> dos_form_of_host(Kernel::State& k, std::string_view host_path);
// An absolute host path without ".", ".." and doubled separators; a
// relative one is taken from `base`.
std::string normalise_host_path(std::string_view path, std::string_view base);

void build_environment(Kernel::State& k, const Settings& settings);

// The handle services on an explicit kernel (the run-time flushes its
// streams through them while a machine goes away).
uint16_t read_handle(Kernel::State& k, Handle handle, void* buffer, uint32_t count, uint32_t& done);
uint16_t write_handle(Kernel::State& k, Handle handle, const void* buffer, uint32_t count, uint32_t& done);
uint16_t seek_handle(Kernel::State& k, Handle handle, int32_t offset, uint8_t origin, uint32_t& position);
uint16_t close_handle(Kernel::State& k, Handle handle);
uint16_t commit_handle(Kernel::State& k, Handle handle);

}  // namespace dos
