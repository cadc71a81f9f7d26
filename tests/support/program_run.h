#pragma once
// A program's main routine run in a test on the keys the test typed: it
// runs until the program ends (pc::ProgramExit) or waits for a key that
// will never come, which its idle poll reports by throwing
// NothingLeftToRead (see nothing_left_to_read).

#include <functional>
#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "platform/machine.h"

namespace kvtest {

// How a run ended.
struct ProgramRun {
  bool ended = false;  // the program ended, with `code`
  int code = -1;
  bool waiting = false;  // it was waiting for a key when the typed keys ran out
};

// What the idle poll throws once the program waits in vain.
struct NothingLeftToRead {};

// True when a poll found nothing (`ready` 0) and no key is typed ahead or
// on its way.
bool nothing_left_to_read(int ready, pc::Machine& m, pc::HeadlessConsole& console);

// Runs `entry` with `words` as its argument vector.
ProgramRun run_entry(std::vector<std::string> words, const std::function<void(int, const char* const*)>& entry);

}  // namespace kvtest
