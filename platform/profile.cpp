#include "platform/profile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace pc {

bool is_mono_adapter(Adapter a) {
  switch (a) {
    case Adapter::MDA:
    case Adapter::Hercules:
    case Adapter::HerculesPlus:
    case Adapter::HerculesInColor:
    case Adapter::EGAMono:
    case Adapter::MCGAMono:
    case Adapter::VGAMono:
      return true;
    default:
      return false;
  }
}

bool is_hercules(Adapter a) {
  return a == Adapter::Hercules || a == Adapter::HerculesPlus || a == Adapter::HerculesInColor;
}

bool is_ega(Adapter a) { return a == Adapter::EGAColour || a == Adapter::EGAMono; }

bool is_vga_class(Adapter a) {
  return a == Adapter::VGAColour || a == Adapter::VGAMono || a == Adapter::MCGAColour ||
         a == Adapter::MCGAMono;
}

namespace {

// Extended memory as an AT BIOS reports it: what lies above 1 MB, at most
// the 15 MB below the ISA memory hole.
uint16_t host_extended_kb() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long kb = 0;
  while (in >> key) {
    if (key == "MemTotal:") {
      in >> kb;
      break;
    }
    std::string rest;
    std::getline(in, rest);
  }
  if (kb <= 1024) return 0;
  long ext = kb - 1024;
  return static_cast<uint16_t>(ext > 15360 ? 15360 : ext);
}

// The firmware date as the ROM shows it ("MM/DD/YY"), from the host's
// "MM/DD/YYYY" when it can be read.
std::string host_rom_date(const std::string& fallback) {
  std::ifstream in("/sys/class/dmi/id/bios_date");
  std::string text;
  if (!std::getline(in, text)) return fallback;
  int m = 0, d = 0, y = 0;
  char s1 = 0, s2 = 0;
  std::istringstream parse(text);
  if (!(parse >> m >> s1 >> d >> s2 >> y) || s1 != '/' || s2 != '/') return fallback;
  if (m < 1 || m > 12 || d < 1 || d > 31 || y < 0) return fallback;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", m, d, y % 100);
  return buf;
}

}  // namespace

MachineProfile MachineProfile::host_default() {
  MachineProfile p;
  p.extended_kb = host_extended_kb();
  p.rom_date = host_rom_date(p.rom_date);
  return p;
}

}  // namespace pc
