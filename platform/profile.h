#pragma once
// What kind of PC the layer pretends to be. The default is what the system
// meets on Linux; tests pick others so that every branch of the display,
// DOS-version and equipment code can run.

#include <cstdint>
#include <string>

namespace pc {

// Display adapters the layer can emulate.
enum class Adapter : uint8_t {
  None,
  MDA,
  CGA,
  Hercules,      // HGC
  HerculesPlus,  // HGC+
  HerculesInColor,
  EGAColour,
  EGAMono,
  MCGAColour,
  MCGAMono,
  VGAColour,
  VGAMono,
};

bool is_mono_adapter(Adapter a);
bool is_hercules(Adapter a);
bool is_ega(Adapter a);
bool is_vga_class(Adapter a);  // VGA or MCGA: answer the display-combination call

// The processor and the numeric coprocessor the layer answers for. The
// host's own processor is newer than anything a DOS program of this kind
// knows, so the default is the newest pair such programs tell apart.
enum class Processor : uint8_t { I8088, I80186, NecV20, I80286, I80386 };
enum class Coprocessor : uint8_t { None, I8087, I80287, I80387 };

struct MachineProfile {
  uint8_t dos_major = 5;
  uint8_t dos_minor = 0;
  Adapter adapter = Adapter::VGAColour;   // the active display
  Adapter second_adapter = Adapter::None; // an alternate display, if any
  uint8_t svga_chipset = 0;               // 0 none, 1 Tseng, 2 Paradise, 3 Video Seven
  uint16_t conventional_kb = 640;
  uint16_t extended_kb = 0;               // set from the host by the default profile
  uint8_t printers = 1;
  uint8_t serial_ports = 0;
  bool game_port = false;
  uint8_t diskettes = 0;                  // diskette drives in the equipment word
  Processor processor = Processor::I80386;
  Coprocessor coprocessor = Coprocessor::I80387;  // also the equipment word's bit 1
  uint8_t model_byte = 0xFC;              // AT class (F000:FFFE)
  uint8_t submodel_byte = 0x00;           // F000:FFFF
  std::string rom_date = "01/01/90";      // MM/DD/YY as the ROM holds it
  bool mouse = false;                     // a mouse driver is loaded

  // The profile for a process on Linux: VGA colour, DOS 5.00, the host's
  // memory and firmware date where they can be read.
  static MachineProfile host_default();
};

}  // namespace pc
