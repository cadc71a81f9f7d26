#pragma once
// The DOS kernel of one emulated machine: the drive map, the handle table,
// the current drive and directories, directory searches, the environment
// and the printers. The free functions of dos.h work on the kernel of the
// current machine.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos.h"

namespace pc {
class Machine;
}

namespace dos {

enum class MediaState { Absent, Unreadable, Ready };

class Kernel {
 public:
  Kernel(pc::Machine& machine, const Settings& settings);
  ~Kernel();
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  // Whether a diskette drive holds a readable diskette (its mapped folder
  // exists and can be listed).
  MediaState diskette_media(char letter);

  bool printer_configured(int port) const;
  // Sends one byte to LPTn (0-based); false when no printer takes it.
  bool printer_write(int port, uint8_t byte);

  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

}  // namespace dos
