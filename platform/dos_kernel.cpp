// The DOS kernel of one machine: its drive map and start-up state, the
// critical-error path, and the resolution of DOS paths to host paths that
// every service goes through.

#include "platform/dos_kernel.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/ascii_text.h"
#include "platform/dos_host_files.h"
#include "platform/dos_state.h"
#include "platform/machine.h"

namespace dos {

namespace {

using pc::upper_ascii;

constexpr uint8_t kCriticalWrite = 0x01;        // AH bit 0: the failing call wrote
constexpr uint8_t kCriticalNotDisk = 0x80;      // AH bit 7: a character device
constexpr uint8_t kErrorNotReady = 0x02;
constexpr uint8_t kErrorWriteFault = 0x0A;
constexpr uint8_t kErrorSectorNotFound = 0x08;

// Takes an upper-case letter: 'C' gives 2, but 'c' would give 34, beyond the drive tables, so
// callers upper-case and check the letter first.
size_t drive_index(char letter) { return static_cast<size_t>(letter - 'A'); }

bool is_drive_letter(char letter) { return letter >= 'A' && letter <= 'Z'; }

std::string host_working_directory() {
  std::string buffer(PATH_MAX, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return "/";
  // The buffer is PATH_MAX bytes of zeros, so it is cut back to the text before the first NUL;
  // otherwise the padding would count as part of the path.
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

std::optional<std::string> real_path(const std::string& path) {
  // With a null buffer realpath allocates the result itself, so it is copied and then freed here.
  // It fails for a path that does not exist.
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string out = resolved;
  free(resolved);
  return out;
}

// The components of `host` below `root`, when `host` lies inside it.
bool components_below(const std::string& root, const std::string& host, std::vector<std::string>& out) {
  std::string_view rest;
  if (host == root) {
    rest = {};
  } else if (root == "/") {
    // The root "/" already ends in the separator, so one character is skipped here instead of the
    // root's length plus one.
    rest = std::string_view(host).substr(1);
  } else if (host.size() > root.size() && host.compare(0, root.size(), root) == 0 && host[root.size()] == '/') {
    // The separator check after the prefix keeps a root /srv/dos from claiming /srv/dosbox. For
    // /srv/dos/a/b the rest is "a/b", which the loop below splits into "a" and "b".
    rest = std::string_view(host).substr(root.size() + 1);
  } else {
    return false;
  }
  out.clear();
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    out.emplace_back(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  return true;
}

// The real path of a host path whose last components may not exist yet.
std::optional<std::string> real_path_of_maybe_missing(const std::string& host) {
  // Names move from the end of head to the front of tail until head resolves. If only /a exists,
  // "/a/b/c" becomes head "/a/b" with tail "c", then head "/a" with tail "b/c", and the tail is
  // joined to the real path of /a.
  std::string head = host;
  std::string tail;
  while (true) {
    if (auto real = real_path(head)) return tail.empty() ? *real : join_host(*real, tail);
    size_t slash = head.find_last_of('/');
    if (slash == std::string::npos || head == "/") return std::nullopt;
    std::string name = head.substr(slash + 1);
    tail = tail.empty() ? name : name + "/" + tail;
    head = slash == 0 ? "/" : head.substr(0, slash);
  }
}

// A host path and, once asked for, its real path: a path is looked for in
// every drive, and resolving its links costs a call per component.
class HostPathInQuestion {
 public:
  explicit HostPathInQuestion(const std::string& path) : path_(path) {}
  const std::string& path() const { return path_; }
  const std::optional<std::string>& real() {
    if (!resolved_) {
      real_ = real_path_of_maybe_missing(path_);
      resolved_ = true;
    }
    return real_;
  }

 private:
  // A reference, not a copy: the caller's string must outlive this object.
  const std::string& path_;
  // Kept apart from real_, so that a failed resolution is remembered too and not tried again for
  // the next drive.
  bool resolved_ = false;
  std::optional<std::string> real_;
};

// The real path of a drive's folder, resolved once per kernel.
const std::optional<std::string>& real_root(Kernel::State& k, char letter) {
  size_t i = drive_index(letter);
  // The outer optional says whether the folder was resolved already, the inner one whether that
  // succeeded. A failure is therefore kept as well.
  if (!k.real_roots[i]) k.real_roots[i] = real_path(k.roots[i]);
  return *k.real_roots[i];
}

// The DOS components of a host path inside one drive, or false when it is
// outside the drive or a component on the way is not visible.
bool dos_components_in_drive(Kernel::State& k, char letter, HostPathInQuestion& in_question,
                             std::vector<std::string>& out) {
  const std::string& root = k.roots[drive_index(letter)];
  if (root.empty()) return false;
  const std::string& host = in_question.path();
  std::vector<std::string> host_parts;
  // The paths are compared as written first; links are resolved only when that fails, so a path
  // that reaches the drive's folder by another route is still found.
  if (!components_below(root, host, host_parts)) {
    const std::optional<std::string>& real_host = in_question.real();
    if (!real_host) return false;
    const std::optional<std::string>& real = real_root(k, letter);
    if (!real || !components_below(*real, *real_host, host_parts)) return false;
  }
  out.clear();
  std::string folder = root;
  bool missing = false;
  for (size_t i = 0; i < host_parts.size(); ++i) {
    const std::string& name = host_parts[i];
    if (!missing) {
      std::optional<FolderEntry> e;
      bool exists = false;
      if (k.folders.lookup_host(folder, name, e, exists) != 0) return false;
      if (e) {
        // Only the last component may be something other than a folder.
        if (i + 1 < host_parts.size() && e->kind != EntryKind::Directory) return false;
        out.push_back(e->dos_name);
        folder = join_host(folder, name);
        continue;
      }
      if (exists) return false;  // there, but invisible
      // From the first missing component on, the folder is not searched any more: nothing can
      // exist below it, and the remaining names only have to be valid DOS names.
      missing = true;
    }
    // A missing entry has no execute bit, so no .EXE is added to its name.
    auto dos_name = names::dos_name_for_host(name, false);
    if (!dos_name) return false;
    out.push_back(*dos_name);
  }
  return true;
}

char start_drive(const Kernel::State& k, const Settings& settings) {
  if (settings.start_drive && *settings.start_drive < 26) {
    char letter = static_cast<char>('A' + *settings.start_drive);
    // Setting 3 means D and counts only if D has a folder, while A and B are accepted without one.
    // A setting that is refused falls through to the first mapped drive from C on, then A or B,
    // and finally C.
    if (!k.roots[drive_index(letter)].empty() || letter <= 'B') return letter;
  }
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (!k.roots[drive_index(letter)].empty()) return letter;
  }
  for (char letter = 'A'; letter <= 'B'; ++letter) {
    if (!k.roots[drive_index(letter)].empty()) return letter;
  }
  return 'C';
}

// Asks the host again on each call, so a folder that appears or vanishes while the program runs
// acts like a diskette being changed.
MediaState diskette_state(const Kernel::State& k, char letter) {
  if (letter != 'A' && letter != 'B') return MediaState::Absent;
  const std::string& root = k.roots[drive_index(letter)];
  if (root.empty()) return MediaState::Absent;
  struct stat st{};
  if (stat(root.c_str(), &st) != 0) return MediaState::Absent;
  if (!S_ISDIR(st.st_mode)) return MediaState::Unreadable;
  // stat can succeed on a folder whose contents may not be listed, so opening it is the real test
  // of readability.
  DIR* dir = opendir(root.c_str());
  if (!dir) return MediaState::Unreadable;
  closedir(dir);
  return MediaState::Ready;
}

uint16_t critical_disk_error(Kernel::State& k, char letter, Access access, uint8_t error) {
  bool ignored = false;
  uint8_t info = access == Access::Write ? kCriticalWrite : 0;
  uint16_t result = k.machine.raise_critical_error(info, static_cast<uint8_t>(letter - 'A'), error, &ignored);
  // A drive without a diskette cannot be used whatever the handler says.
  if (ignored) return kNotReady;
  // The drive has failed at this point, so a handler result of kOk becomes kFailOnInt24; use_drive
  // would otherwise report the drive as usable.
  return result == kOk ? uint16_t{kFailOnInt24} : result;
}

}  // namespace

// ---- The kernel and its state --------------------------------------------------

Kernel::State::State(pc::Machine& m, const Settings& settings) : machine(m) {
  // Has to come before the first folder lookup, which happens below when the current directories
  // are worked out.
  if (settings.folder_store) folders.use_store(*settings.folder_store);
  std::string cwd = settings.host_working_directory ? *settings.host_working_directory : host_working_directory();
  for (const auto& [letter, folder] : settings.drives) {
    char l = upper_ascii(letter);
    // Entries with an invalid letter or an empty folder are skipped, and a later entry for the
    // same letter replaces an earlier one.
    if (is_drive_letter(l) && !folder.empty()) roots[drive_index(l)] = normalise_host_path(folder, cwd);
  }
  for (size_t port = 0; port < printers.size(); ++port) printers[port].set_target(settings.printers[port]);
  runtime.heap_budget = settings.heap_budget;

  // The five handles a DOS program finds open at its start: standard input, output, error,
  // auxiliary and printer, the last one on port 0 (LPT1).
  handles[0].kind = HandleKind::Console;
  handles[0].access = kOpenRead;
  handles[1].kind = HandleKind::Console;
  handles[1].access = kOpenWrite;
  handles[2].kind = HandleKind::Console;
  handles[2].access = kOpenWrite;
  handles[3].kind = HandleKind::Aux;
  handles[3].access = kOpenReadWrite;
  handles[4].kind = HandleKind::Printer;
  handles[4].access = kOpenWrite;
  handles[4].printer = 0;

  // Needs the roots filled in above, since it picks among the mapped drives.
  current_drive = start_drive(*this, settings);
  // The drive holding the host's working folder starts there, as a DOS
  // prompt opened in that folder would.
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    std::vector<std::string> parts;
    HostPathInQuestion in_question(cwd);
    // Each drive from C on that contains the folder gets it as current directory, not just the
    // starting drive. The others keep their initial one.
    if (dos_components_in_drive(*this, letter, in_question, parts)) current[drive_index(letter)] = parts;
  }
  // Comes last, so that it is handed a state whose drives, handles and current directories are
  // already set.
  build_environment(*this, settings);
}

Kernel::State::~State() {
  // Set before the flush: a printer or other device failing from here on gets a plain error code
  // instead of a call to the critical-error handler of a program that is ending.
  tearing_down = true;
  // Buffered output has to go out while the descriptors closed below are still open.
  crt::flush_all(*this);
  for (OpenFile& f : handles) {
    if (f.fd >= 0) ::close(f.fd);
    f = OpenFile{};
  }
}

Kernel::Kernel(pc::Machine& machine, const Settings& settings)
    : state_(std::make_unique<State>(machine, settings)) {}

// Defined here and not in the header, because unique_ptr can only destroy State where its full
// definition is known.
Kernel::~Kernel() = default;

MediaState Kernel::diskette_media(char letter) { return diskette_state(*state_, upper_ascii(letter)); }

bool Kernel::printer_configured(int port) const {
  return port >= 0 && port < 3 && state_->printers[static_cast<size_t>(port)].configured();
}

bool Kernel::printer_write(int port, uint8_t byte) {
  if (port < 0 || port >= 3) return false;
  char c = static_cast<char>(byte);
  return state_->printers[static_cast<size_t>(port)].write(std::string_view(&c, 1));
}

Kernel::State& kernel_state() {
  pc::Machine& m = pc::machine();
  // Not a plain getter: each call also reports DOS work to the machine. Code that already holds a
  // State& passes it on instead.
  m.note_dos_work();
  return m.dos().state();
}

// ---- Drives and the critical-error path --------------------------------------------

uint16_t use_drive(Kernel::State& k, char letter, Access access) {
  letter = upper_ascii(letter);
  if (!is_drive_letter(letter)) return kInvalidDrive;
  // A and B are valid letters even when nothing is mapped, so trouble with them goes through the
  // critical-error handler. From C on an unmapped drive is simply invalid, and whether its folder
  // still exists is left to the later lookups.
  if (letter <= 'B') {
    switch (diskette_state(k, letter)) {
      case MediaState::Ready: return kOk;
      case MediaState::Unreadable: return critical_disk_error(k, letter, access, kErrorSectorNotFound);
      case MediaState::Absent: return critical_disk_error(k, letter, access, kErrorNotReady);
    }
  }
  return k.roots[drive_index(letter)].empty() ? kInvalidDrive : kOk;
}

namespace {

uint16_t critical_device_error(Kernel::State& k, Access access, uint8_t error) {
  // DOS numbers its critical errors from 19 in the ordinary error list: not ready (2) becomes 21
  // and a write fault (0Ah) becomes 29.
  if (k.tearing_down) return static_cast<uint16_t>(19 + error);
  bool ignored = false;
  uint8_t info = kCriticalNotDisk | (access == Access::Write ? kCriticalWrite : 0);
  uint16_t result = k.machine.raise_critical_error(info, 0, error, &ignored);
  // Unlike for a diskette, ignoring a device error counts as success, so the program carries on as
  // if the transfer had worked.
  if (ignored) return kOk;
  return result == kOk ? uint16_t{kFailOnInt24} : result;
}

}  // namespace

uint16_t device_write_fault(Kernel::State& k) { return critical_device_error(k, Access::Write, kErrorWriteFault); }

uint16_t device_not_ready(Kernel::State& k, Access access) { return critical_device_error(k, access, kErrorNotReady); }

bool drive_exists(char letter) {
  letter = upper_ascii(letter);
  if (!is_drive_letter(letter)) return false;
  // True for A and B even without a folder, where drive_root returns nothing; a drive that exists
  // need not have a root.
  return letter <= 'B' || !kernel_state().roots[drive_index(letter)].empty();
}

bool is_diskette_drive(char letter) {
  letter = upper_ascii(letter);
  return letter == 'A' || letter == 'B';
}

std::optional<std::string> drive_root(char letter) {
  letter = upper_ascii(letter);
  if (!is_drive_letter(letter)) return std::nullopt;
  const std::string& root = kernel_state().roots[drive_index(letter)];
  if (root.empty()) return std::nullopt;
  return root;
}

// ---- Resolution ------------------------------------------------------------------------

uint16_t host_folder_of(Kernel::State& k, char drive, const std::vector<std::string>& parts, size_t count,
                        std::string& folder) {
  // Walks down from the drive's folder through the first count names. Each step continues with the
  // entry's host spelling: from /srv/c, GAMES leads to /srv/c/games if that is how the host has
  // it. The output is written only when the whole walk succeeds.
  std::string at = k.roots[drive_index(drive)];
  for (size_t i = 0; i < count && i < parts.size(); ++i) {
    std::optional<FolderEntry> entry;
    if (int error = k.folders.lookup(at, parts[i], entry); error != 0) {
      return folder_error(error);
    }
    if (!entry || entry->kind != EntryKind::Directory) return kPathNotFound;
    at = join_host(at, entry->host_name);
  }
  folder = std::move(at);
  return kOk;
}

uint16_t resolve(Kernel::State& k, std::string_view dos_path, Access access, bool allow_pattern,
                 Resolved& out) {
  char letter = path_drive(dos_path, k.current_drive);
  if (letter == 0) return kInvalidDrive;
  // The drive is tried before the path is parsed, so an empty diskette drive raises its critical
  // error even for a malformed name.
  if (uint16_t error = use_drive(k, letter, access); error != kOk) return error;
  Resolved r;
  if (uint16_t error = canonicalise(dos_path, k.current_drive, k.current, allow_pattern, r.path); error != kOk) {
    return error;
  }
  // No components are left for "C:\" and also for "C:\GAMES\..". The root has no directory entry
  // of its own, so one without names is made up, after a check that the mapped folder is really
  // there.
  if (r.path.parts.empty()) {
    r.root = true;
    r.folder = r.host = k.roots[drive_index(letter)];
    struct stat st{};
    if (stat(r.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
    r.entry = FolderEntry{"", "", EntryKind::Directory, false};
    out = std::move(r);
    return kOk;
  }
  // All but the last name must be existing folders. The subtraction cannot wrap, as an empty list
  // was handled above.
  if (uint16_t error = host_folder_of(k, letter, r.path.parts, r.path.parts.size() - 1, r.folder); error != kOk) {
    return error;
  }
  const std::string& last = r.path.parts.back();
  // For a pattern the entry and host path stay empty; the folder and the pattern are what a search
  // needs.
  if (!r.path.pattern) {
    // A device name wins over a file of that name, but its folder must exist: C:\DATA\CON.TXT is
    // the console only if DATA is there.
    r.device = names::device_named(last);
    if (r.device == names::Device::None) {
      if (int error = k.folders.lookup(r.folder, last, r.entry); error != 0) {
        return folder_error(error);
      }
      // A missing last name is no error: the result is kOk with an empty entry, and host is the
      // path under which a new file would be created.
      r.host = join_host(r.folder, r.entry ? r.entry->host_name : names::host_name_for_dos(last));
    }
  }
  out = std::move(r);
  return kOk;
}

std::optional<std::string> dos_form_of_host(Kernel::State& k, std::string_view host_path) {
  if (host_path.empty() || host_path.front() != '/') return std::nullopt;
  std::string host = normalise_host_path(host_path, "/");
  // The drive whose folder holds the path most closely.
  char best = 0;
  size_t best_length = 0;
  std::vector<std::string> best_parts;
  HostPathInQuestion in_question(host);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string& root = k.roots[drive_index(letter)];
    std::vector<std::string> parts;
    // The longest root wins, and of equal ones the first letter. With C on /srv and D on
    // /srv/games, /srv/games/x.txt becomes D:\X.TXT; if D cannot show the path, C's answer stands.
    if (root.empty() || (best != 0 && root.size() <= best_length)) continue;
    if (!dos_components_in_drive(k, letter, in_question, parts)) continue;
    best = letter;
    best_length = root.size();
    best_parts = std::move(parts);
  }
  if (best == 0) return std::nullopt;
  DosPath path;
  path.drive = best;
  path.parts = std::move(best_parts);
  return path.text();
}

std::optional<std::string> dos_path_from_host(std::string_view host_path) {
  return dos_form_of_host(kernel_state(), host_path);
}

// ---- Program end ---------------------------------------------------------------------

void terminate(int code) {
  pc::Machine& m = pc::machine();
  // The run-time's exit() runs the program's exit routines before DOS
  // ends it.
  crt::run_exit_routines(m.dos().state());
  // Follows the exit routines, since these may still write to buffered streams.
  crt::flush_all(m.dos().state());
  m.console().present(m);
  m.console().shutdown(m);
  // Does not return to the caller: the exception unwinds the program's stack, so code that catches
  // everything on the way would keep the program from ending.
  throw pc::ProgramExit{code};
}

}  // namespace dos
