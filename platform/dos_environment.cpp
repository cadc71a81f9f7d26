// The DOS environment of the machine: built from the host environment at
// start, with the system's directory variables shown in DOS form; and the
// host environment of a program started from the machine.
//
// PATH: DOS and Linux both search one, in their own forms. The host's PATH
// is never changed by the DOS one: a batch file's "SET PATH=C:\BIN" changes
// what DOS searches, while a Linux command started afterwards still finds
// its programs. The DOS PATH travels to a started program as KV_DOS_PATH,
// from which the program's DOS view takes it (a program started from a
// Linux shell, without KV_DOS_PATH, shows the host PATH entries that lie
// inside a drive).

#include <algorithm>
#include <cstdlib>

#include "platform/ascii_text.h"
#include "platform/cp437.h"
#include "platform/dos_state.h"

extern char** environ;

namespace dos {

namespace {

using pc::upper_ascii;

bool same_name(std::string_view a, std::string_view b) { return upper_ascii(a) == upper_ascii(b); }

// Variables that name one directory or program of the system.
bool is_path_variable(std::string_view name) {
  return name == "KVEXE" || name == "KVDAT" || name == "TMP" || name == "COMSPEC";
}

constexpr const char* kDosPathVariable = "KV_DOS_PATH";

// Host variables by which the layer's processes find each other; no DOS
// program sees them.
bool is_layer_variable(std::string_view name) {
  return name == kDosPathVariable || name == "KV_SESSION" || name == "KV_INTERPRETER";
}

// Variables that `host_environment` writes from the machine's own state.
bool is_machine_variable(std::string_view name) {
  return is_layer_variable(name) || name == "PATH" || name == "KV_DRIVES" || name == "KV_LPT1" ||
         name == "KV_LPT2" || name == "KV_LPT3";
}

// PATH given as a host list ("/usr/bin:/bin"): the entries inside a drive
// in DOS form, the others dropped.
std::optional<std::string> dos_search_path(Kernel::State& k, std::string_view value) {
  std::string out;
  while (!value.empty()) {
    size_t colon = value.find(':');
    std::string_view entry = value.substr(0, colon);
    value = colon == std::string_view::npos ? std::string_view{} : value.substr(colon + 1);
    if (entry.empty() || entry.front() != '/') continue;
    if (auto dos = dos_form_of_host(k, entry)) {
      if (!out.empty()) out += ';';
      out += *dos;
    }
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::vector<std::pair<std::string, std::string>> process_environment() {
  std::vector<std::pair<std::string, std::string>> out;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry = *e;
    size_t equals = entry.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    out.emplace_back(std::string(entry.substr(0, equals)), std::string(entry.substr(equals + 1)));
  }
  return out;
}

}  // namespace

void build_environment(Kernel::State& k, const Settings& settings) {
  auto host = settings.host_environment ? *settings.host_environment : process_environment();
  k.environment.clear();
  std::optional<std::string> dos_path;
  for (auto& [host_name, host_value] : host) {
    if (host_name == kDosPathVariable) {
      dos_path = pc::utf8_to_cp437(host_value);
      continue;
    }
    if (is_layer_variable(host_name)) continue;
    // DOS keeps its environment in code page 437; what has no form there
    // stays out.
    bool name_ok = true, value_ok = true;
    std::string name = upper_ascii(pc::utf8_to_cp437(host_name, &name_ok));
    std::string value = pc::utf8_to_cp437(host_value, &value_ok);
    if (!name_ok || !value_ok || name.empty()) continue;
    if (std::any_of(k.environment.begin(), k.environment.end(),
                    [&](const auto& v) { return v.first == name; })) {
      continue;
    }
    if (!value.empty() && value.front() == '/') {
      std::optional<std::string> dos;
      if (is_path_variable(name)) {
        dos = dos_form_of_host(k, host_value);
      } else if (name == "PATH") {
        dos = dos_search_path(k, host_value);
      } else {
        dos = value;
      }
      if (!dos) continue;
      value = *dos;
    }
    k.environment.emplace_back(std::move(name), std::move(value));
  }
  if (dos_path) {
    // Started by a program of the system: its DOS PATH, which may be none.
    k.environment.erase(std::remove_if(k.environment.begin(), k.environment.end(),
                                       [](const auto& v) { return v.first == "PATH"; }),
                        k.environment.end());
    if (!dos_path->empty()) k.environment.emplace_back("PATH", *dos_path);
  }
}

std::vector<std::string> host_environment() {
  Kernel::State& k = kernel_state();
  std::vector<std::string> out;
  std::optional<std::string> dos_path;
  for (const auto& [name, value] : k.environment) {
    if (name == "PATH") {
      dos_path = value;
      continue;
    }
    if (is_machine_variable(name)) continue;
    std::string host_value = value;
    // A directory variable as the host knows it, so that a Linux program
    // can use it and a program of the system shows it in DOS form again.
    if (is_path_variable(name) && value.size() >= 2 && value[1] == ':' && !is_diskette_drive(value[0])) {
      Resolved r;
      if (resolve(k, value, Access::Read, false, r) == kOk && r.device == names::Device::None) {
        host_value = r.host;
        out.push_back(name + "=" + host_value);
        continue;
      }
    }
    out.push_back(name + "=" + pc::cp437_to_utf8(host_value));
  }
  if (const char* host_path = std::getenv("PATH")) out.push_back(std::string("PATH=") + host_path);
  out.push_back(std::string(kDosPathVariable) + "=" + pc::cp437_to_utf8(dos_path.value_or("")));
  std::string drives;
  for (size_t d = 0; d < k.roots.size(); ++d) {
    if (k.roots[d].empty()) continue;
    if (!drives.empty()) drives += ';';
    drives += static_cast<char>('A' + d);
    drives += '=';
    drives += k.roots[d];
  }
  out.push_back("KV_DRIVES=" + drives);
  for (size_t port = 0; port < k.printers.size(); ++port) {
    const std::string& target = k.printers[port].target();
    if (!target.empty()) out.push_back("KV_LPT" + std::to_string(port + 1) + "=" + target);
  }
  for (const char* name : {"KV_SESSION", "KV_INTERPRETER"}) {
    if (const char* value = std::getenv(name)) out.push_back(std::string(name) + "=" + value);
  }
  return out;
}

std::optional<std::string> get_env(std::string_view name) {
  for (const auto& [n, v] : kernel_state().environment) {
    if (same_name(n, name)) return v;
  }
  return std::nullopt;
}

void set_env(std::string_view name, std::string_view value) {
  auto& env = kernel_state().environment;
  std::string upper = upper_ascii(name);
  for (auto& [n, v] : env) {
    if (n == upper) {
      v = std::string(value);
      return;
    }
  }
  env.emplace_back(std::move(upper), std::string(value));
}

void unset_env(std::string_view name) {
  auto& env = kernel_state().environment;
  std::string upper = upper_ascii(name);
  env.erase(std::remove_if(env.begin(), env.end(), [&](const auto& v) { return v.first == upper; }), env.end());
}

std::vector<std::pair<std::string, std::string>> environment() { return kernel_state().environment; }

}  // namespace dos
