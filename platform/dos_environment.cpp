// The DOS environment of the machine: built from the host environment at
// start, with the system's directory variables shown in DOS form.

#include <algorithm>

#include "platform/cp437.h"
#include "platform/dos_state.h"

extern char** environ;

namespace dos {

namespace {

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool same_name(std::string_view a, std::string_view b) { return upper_ascii(a) == upper_ascii(b); }

// Variables that name one directory or program of the system.
bool is_path_variable(std::string_view name) {
  return name == "KVEXE" || name == "KVDAT" || name == "TMP" || name == "COMSPEC";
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
  for (auto& [host_name, host_value] : host) {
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
