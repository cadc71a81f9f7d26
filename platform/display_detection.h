#pragma once
// What the graphics kit's display detection tells a program about the
// display hardware: the subsystem and the display of the active and of the
// alternate adapter, and the SVGA chipset of a VGA. Answered from the
// machine profile; the active adapter is the one the last mode set
// addressed, so the answer follows an adapter switch.

#include <cstdint>

namespace pc {

class Machine;

// Subsystem codes as the kit reports them.
enum : uint8_t {
  kSubsystemNone = 0x00,
  kSubsystemMDA = 0x01,
  kSubsystemCGA = 0x02,
  kSubsystemEGA = 0x03,
  kSubsystemMCGA = 0x04,
  kSubsystemVGA = 0x05,
  kSubsystemHGC = 0x80,  // bit 7: a Hercules card
  kSubsystemHGCPlus = 0x81,
  kSubsystemInColor = 0x82,
};

// Display codes.
enum : uint8_t {
  kDisplayNone = 0,
  kDisplayMono = 1,
  kDisplayCGAColour = 2,
  kDisplayEGAColour = 3,
  kDisplayPS2Mono = 4,
  kDisplayPS2Colour = 5,
};

struct DisplayIdentity {
  uint8_t active_subsystem = kSubsystemNone;
  uint8_t active_display = kDisplayNone;
  uint8_t alternate_subsystem = kSubsystemNone;
  uint8_t alternate_display = kDisplayNone;
};

// The four bytes of the display detection for machine `m`.
DisplayIdentity identify_displays(const Machine& m);

// The SVGA chipset routine: 1 Tseng, 2 Paradise, 3 Video Seven, 0 none or
// unknown (also on a machine without a VGA).
uint8_t identify_svga_chipset(const Machine& m);

}  // namespace pc
