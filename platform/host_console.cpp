/*
 * Picks the console at program start and reports through ConsoleStart how that went. Both standard
 * streams must be terminals, or the headless console is installed. Otherwise the terminal's
 * capabilities are gathered first, the console attaches with them, and the machine takes ownership
 * only when that worked; a console that failed or was left is destroyed on return.
 */
#include "platform/host_console.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/headless_console.h"
#include "platform/machine.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_console.h"
#include "platform/terminal_io.h"

namespace pc {

namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;

}  // namespace

std::optional<TerminalCaps> host_terminal_caps(int fd, std::string& problem) {
  std::optional<TerminalCaps> caps = TerminalCaps::from_terminfo(nullptr, fd, problem);
  if (!caps) {
    // A terminal type this host's terminfo lacks is nearly always a
    // relative of xterm; without any type there is nothing to go on.
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb") {
      problem += " Set TERM to the terminal's type (for example xterm-256color).";
      return std::nullopt;
    }
    caps = TerminalCaps::xterm_like(16);
    // The real type name replaces the one of the assumed xterm entry.
    caps->name = term;
  }
  caps->direct_colour = announces_direct_colour(std::getenv("COLORTERM"));
  return caps;
}

ConsoleStart install_host_console(Machine& m) {
  if (!is_terminal(kStdin) || !is_terminal(kStdout)) {
    auto headless = std::make_unique<HeadlessConsole>();
    headless->close_when_empty = true;
    m.set_console(std::move(headless));
    return {};
  }
  std::string error;
  std::optional<TerminalCaps> caps = host_terminal_caps(kStdout, error);
  if (!caps) return {error};
  auto console =
      std::make_unique<TerminalConsole>(kStdin, kStdout, *caps, TerminalSettings::from_environment());
  std::string problem = console->attach_when_used(m);
  if (!problem.empty()) return {problem};
  // The user left while waiting: the problem text is empty, and the flag tells this from a normal
  // start.
  if (console->left()) return {{}, true};
  m.set_console(std::move(console));
  return {};
}

}  // namespace pc
