#pragma once
// Helpers of the emulated-PC tests: one interrupt call by value, profiles by
// adapter, and adapter names for failure messages.

#include <cstdint>
#include <ostream>

#include "platform/machine.h"
#include "platform/profile.h"

namespace kvtest {

// Performs interrupt `number` with `r` and gives back the registers as the
// service left them.
inline pc::Registers call(pc::Machine& m, uint8_t number, pc::Registers r) {
  m.interrupt(number, r);
  return r;
}

inline pc::Registers with_ax(uint16_t ax) {
  pc::Registers r;
  r.ax = ax;
  return r;
}

inline pc::MachineProfile adapters(pc::Adapter active, pc::Adapter second = pc::Adapter::None) {
  pc::MachineProfile p;
  p.adapter = active;
  p.second_adapter = second;
  return p;
}

inline const char* adapter_name(pc::Adapter a) {
  switch (a) {
    case pc::Adapter::None: return "none";
    case pc::Adapter::MDA: return "MDA";
    case pc::Adapter::CGA: return "CGA";
    case pc::Adapter::Hercules: return "Hercules";
    case pc::Adapter::HerculesPlus: return "Hercules Plus";
    case pc::Adapter::HerculesInColor: return "Hercules InColor";
    case pc::Adapter::EGAColour: return "EGA colour";
    case pc::Adapter::EGAMono: return "EGA mono";
    case pc::Adapter::MCGAColour: return "MCGA colour";
    case pc::Adapter::MCGAMono: return "MCGA mono";
    case pc::Adapter::VGAColour: return "VGA colour";
    case pc::Adapter::VGAMono: return "VGA mono";
  }
  return "?";
}

// "VGA colour" or "VGA colour + MDA".
struct AdapterPair {
  pc::Adapter active;
  pc::Adapter second = pc::Adapter::None;
};

inline std::ostream& operator<<(std::ostream& os, const AdapterPair& p) {
  os << adapter_name(p.active);
  if (p.second != pc::Adapter::None) os << " + " << adapter_name(p.second);
  return os;
}

}  // namespace kvtest
