/*
 * Runs a main routine and turns the two exceptions that stop it into flags; a plain return leaves
 * both false and the code -1.
 */
#include "support/program_run.h"

#include "platform/machine.h"

namespace kvtest {

bool nothing_left_to_read(int ready, pc::Machine& m, pc::HeadlessConsole& console) {
  return ready == 0 && console.pending() == 0 && m.keys_waiting() == 0;
}

ProgramRun run_entry(std::vector<std::string> words, const std::function<void(int, const char* const*)>& entry) {
  std::vector<char*> argv;
  // The pointers lead into the strings of `words`, which must not change during the run.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ProgramRun run;
  try {
    entry(static_cast<int>(words.size()), argv.data());
  } catch (const pc::ProgramExit& exit) {
    run.ended = true;
    run.code = exit.code;
  } catch (const NothingLeftToRead&) {
    run.waiting = true;
  }
  return run;
}

}  // namespace kvtest
