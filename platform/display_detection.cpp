/*
 * Turns the adapters recorded in a machine's profile into the byte codes that a program gets from
 * display detection. Both queries only read the Machine and keep nothing between calls. The
 * display query first settles which profile slot is active, then sends both slots through one
 * table, so an adapter gets the same codes in either role.
 */
#include "platform/display_detection.h"

#include <tuple>
#include <utility>

#include "platform/machine.h"

namespace pc {

namespace {

std::pair<uint8_t, uint8_t> subsystem_and_display(Adapter a) {
  switch (a) {
    case Adapter::None: return {kSubsystemNone, kDisplayNone};
    case Adapter::MDA: return {kSubsystemMDA, kDisplayMono};
    case Adapter::CGA: return {kSubsystemCGA, kDisplayCGAColour};
    case Adapter::Hercules: return {kSubsystemHGC, kDisplayMono};
    case Adapter::HerculesPlus: return {kSubsystemHGCPlus, kDisplayMono};
    // The InColor card drives an EGA colour display.
    case Adapter::HerculesInColor: return {kSubsystemInColor, kDisplayEGAColour};
    case Adapter::EGAColour: return {kSubsystemEGA, kDisplayEGAColour};
    case Adapter::EGAMono: return {kSubsystemEGA, kDisplayMono};
    case Adapter::MCGAColour: return {kSubsystemMCGA, kDisplayPS2Colour};
    case Adapter::MCGAMono: return {kSubsystemMCGA, kDisplayPS2Mono};
    case Adapter::VGAColour: return {kSubsystemVGA, kDisplayPS2Colour};
    case Adapter::VGAMono: return {kSubsystemVGA, kDisplayPS2Mono};
  }
  // A value that matches no case reads as no adapter.
  return {kSubsystemNone, kDisplayNone};
}

}  // namespace

DisplayIdentity identify_displays(const Machine& m) {
  Adapter active = m.active_adapter();
  // The alternate is the slot that is not active: with VGAColour first and MDA second, an active
  // MDA makes the VGA the alternate.
  Adapter alternate = active == m.profile.adapter ? m.profile.second_adapter : m.profile.adapter;
  DisplayIdentity id;
  std::tie(id.active_subsystem, id.active_display) = subsystem_and_display(active);
  std::tie(id.alternate_subsystem, id.alternate_display) = subsystem_and_display(alternate);
  return id;
}

uint8_t identify_svga_chipset(const Machine& m) {
  bool vga = m.profile.adapter == Adapter::VGAColour || m.profile.adapter == Adapter::VGAMono ||
             m.profile.second_adapter == Adapter::VGAColour ||
             m.profile.second_adapter == Adapter::VGAMono;
  // A VGA in either slot is enough; a profile value above 3 has no code and reads as 0.
  if (!vga || m.profile.svga_chipset > 3) return 0;
  return m.profile.svga_chipset;
}

}  // namespace pc
